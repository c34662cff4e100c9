#include "snmp/CPmsTransport.h"

#include <cstring>

#include "snmp/CPmsBerDecoder.h"
#include "snmp/CPmsBerEncoder.h"
#include "util/PmcStatus.h"

namespace {
class TransStreamFactory final : public IPmsTranslatorFactory {
 public:
  const char* name() const override { return "TransStream"; }
  IPmsTranslator* create_encoder(int32_t* status) override { return pmc_create_ber_encoder(status); }
  IPmsTranslator* create_decoder(int32_t* status) override { return pmc_create_ber_decoder(status); }
};

TransStreamFactory trans_stream;

// Lends a PDU and a target to a packet for one call; both go back to the
// caller whatever the call answers.
struct LentPacket {
  IPmsSnmpPacket* packet;
  int32_t status = 0;
  LentPacket(IPmsPdu* pdu, IPmsSnmpTarget* target) : packet(pmc_create_packet(&status)) {
    if (packet) {
      packet->set_pdu(pdu);
      packet->set_target(target);
    } else if (status == 0) {
      status = pmc::kNoMemory;
    }
  }
  ~LentPacket() {
    if (packet) {
      packet->take_pdu();
      packet->take_target();
      packet->destroy();
    }
  }
};
}  // namespace

CPmsTransport::~CPmsTransport() { factories_.clear(); }

int32_t CPmsTransport::register_factory(IPmsTranslatorFactory* factory) {
  if (!factory) return pmc::kBadArgument;
  int32_t status = factories_.push_back(factory);
  if (status == 0) current_ = factory;
  return status;
}

int32_t CPmsTransport::select_translator(const char* name) {
  if (!name) {
    current_ = nullptr;
    return 0;
  }
  int32_t status = 0;
  auto* it = factories_.create_iterator(&status);
  if (!it) return status ? status : pmc::kNoMemory;
  IPmsTranslatorFactory* found = nullptr;
  for (IPmsTranslatorFactory* f = factories_.current(it); f && !found; f = factories_.current(factories_.next(it)))
    if (std::strcmp(f->name(), name) == 0) found = f;
  factories_.destroy_iterator(it);
  if (!found) return pmc::kBadArgument;
  current_ = found;
  return 0;
}

const char* CPmsTransport::get_translator_name() const { return current_ ? current_->name() : nullptr; }

int32_t CPmsTransport::encode_packet(IPmsSnmpPacket* packet, CPmsRawPacket* raw, int32_t* written) {
  if (!current_) return pmc::kNoCurrent;
  if (!packet || !raw) return pmc::kBadArgument;
  int32_t status = 0;
  IPmsTranslator* encoder = current_->create_encoder(&status);
  if (!encoder) return status ? status : pmc::kNoMemory;
  encoder->set_buffer(raw);
  status = encoder->translate_message(packet);
  if (written) *written = encoder->varbinds_written();
  encoder->release();
  return status;
}

int32_t CPmsTransport::encode(IPmsPdu* pdu, IPmsSnmpTarget* target, CPmsRawPacket* raw, int32_t* written) {
  if (!current_) return pmc::kNoCurrent;
  if (!pdu || !target || !raw) return pmc::kBadArgument;
  LentPacket lent(pdu, target);
  if (!lent.packet) return lent.status;
  return encode_packet(lent.packet, raw, written);
}

int32_t CPmsTransport::run_decoder(CPmsRawPacket* raw, IPmsSnmpPacket* packet, int32_t type, bool header_only) {
  if (!current_) return pmc::kNoCurrent;
  if (!raw || !packet) return pmc::kBadArgument;
  int32_t status = 0;
  IPmsTranslator* decoder = current_->create_decoder(&status);
  if (!decoder) return status ? status : pmc::kNoMemory;
  decoder->set_buffer(raw);
  decoder->set_translate_type(type);
  if (header_only) decoder->set_header_only(true);
  status = decoder->translate_message(packet);
  decoder->release();
  return status;
}

int32_t CPmsTransport::decode_packet(CPmsRawPacket* raw, IPmsSnmpPacket* packet, int32_t type) {
  return run_decoder(raw, packet, type, false);
}

int32_t CPmsTransport::decode(CPmsRawPacket* raw, IPmsPdu* pdu, IPmsSnmpTarget* target, int32_t type) {
  if (!current_) return pmc::kNoCurrent;
  if (!raw || !pdu || !target) return pmc::kBadArgument;
  LentPacket lent(pdu, target);
  if (!lent.packet) return lent.status;
  return decode_packet(raw, lent.packet, type);
}

int32_t CPmsTransport::decode_header(CPmsRawPacket* raw, int32_t* error_status, int32_t* request_id, int32_t type) {
  if (!current_) return pmc::kNoCurrent;
  if (!raw || !error_status || !request_id) return pmc::kBadArgument;
  int32_t status = 0;
  PmcHolder<IPmsSnmpPacket> packet(pmc_create_packet(&status));
  if (!packet.get()) return status ? status : pmc::kNoMemory;
  status = decode_header_packet(raw, packet.get(), type);
  if (status != 0) return status;
  IPmsPdu* pdu = packet->get_pdu();
  if (!pdu) return pmc::kBadArgument;
  *request_id = pdu->get_request_id();
  *error_status = pdu->get_error_status();
  return 0;
}

int32_t CPmsTransport::decode_header_packet(CPmsRawPacket* raw, IPmsSnmpPacket* packet, int32_t type) {
  return run_decoder(raw, packet, type, true);
}

IPmsTransport* pmc_get_transport() {
  static CPmsTransport* transport = [] {
    static CPmsTransport instance;
    instance.register_factory(&trans_stream);
    return &instance;
  }();
  return transport;
}

int32_t register_translator_factory(IPmsTranslatorFactory* factory) {
  return static_cast<CPmsTransport*>(pmc_get_transport())->register_factory(factory);
}
