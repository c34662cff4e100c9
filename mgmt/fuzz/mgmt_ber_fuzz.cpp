// The BER decoder on arbitrary bytes: the whole message, the header only,
// and a decoded message encoded again must decode once more, to a message
// that encodes to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "snmp/CPmsBerDecoder.h"
#include "snmp/CPmsBerEncoder.h"

namespace {
int32_t decode(const uint8_t* data, size_t size, bool header_only, IPmsSnmpPacket* packet) {
  CPmsRawPacket raw;
  if (!raw.allocate(uint32_t(size))) return -3;
  if (size) std::memcpy(raw.begin(), data, size);
  CPmsBerDecoder* d = pmc_create_ber_decoder(nullptr);
  if (!d) return -3;
  d->set_buffer(&raw);
  d->set_translate_type(0);
  d->set_header_only(header_only);
  int32_t st = d->translate_message(packet);
  d->release();
  return st;
}

// The message in BER; false when the encoder refuses it.
bool encode(IPmsSnmpPacket* packet, uint32_t limit, std::vector<uint8_t>& out) {
  packet->get_target()->set_max_message_size(limit);
  CPmsRawPacket raw;
  CPmsBerEncoder* e = pmc_create_ber_encoder(nullptr);
  e->set_buffer(&raw);
  const int32_t st = e->translate_message(packet);
  e->release();
  if (st != 0) return false;
  out.assign(raw.start(), raw.start() + raw.data_length());
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (bool header_only : {true, false}) {
    IPmsSnmpPacket* packet = pmc_create_packet(nullptr);
    if (!packet) return 0;
    std::vector<uint8_t> once, twice;
    if (decode(data, size, header_only, packet) == 0 && !header_only && packet->get_pdu()->get_kind() != 4 &&
        encode(packet, uint32_t(size) + 64, once)) {
      IPmsSnmpPacket* again = pmc_create_packet(nullptr);
      if (decode(once.data(), once.size(), false, again) != 0) std::abort();
      if (!encode(again, uint32_t(size) + 64, twice) || twice != once) std::abort();
      again->destroy();
    }
    packet->destroy();
  }
  return 0;
}
