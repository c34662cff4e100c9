#include "snmp/CPmsBerDecoder.h"

#include <new>

#include "log/CPmcLogManager.h"
#include "snmp/CPmsCommunityTarget.h"
#include "util/CPmcByteString.h"
#include "util/PmcStatus.h"

namespace {
constexpr int32_t kBad = pmc::kUndecodable;

int32_t pdu_kind(uint8_t tag) {
  switch (tag) {
    case 0xA0: case 0xA1: case 0xA2: case 0xA3: case 0xA4: case 0xA5: case 0xA6: case 0xA8:
      return tag - 0xA0;
    case 0xA7:
      return 4;
    default:
      return -1;
  }
}

bool known_value_tag(uint8_t tag) {
  switch (tag) {
    case 0x02: case 0x04: case 0x05: case 0x06: case 0x40: case 0x41: case 0x42: case 0x43:
    case 0x44: case 0x46: case 0x80: case 0x81: case 0x82:
      return true;
    default:
      return false;
  }
}
}  // namespace

CPmsBerDecoder::~CPmsBerDecoder() { delete reader_; }

int32_t CPmsBerDecoder::translate_message(IPmsSnmpPacket* packet) {
  if (!packet || !buffer_ || !buffer_->start()) return pmc::kBadArgument;
  const uint8_t* start = buffer_->start();
  const uint8_t* end = buffer_->begin() + buffer_->size();
  delete reader_;
  reader_ = new (std::nothrow) CPmsBerReader(buffer_, start, end);
  if (!reader_) return pmc::kNoMemory;
  uint32_t length = 0;
  if (reader_->get_byte() != 0x30 || reader_->end_reached()) return kBad;
  if (reader_->get_length(&length) != 0) return kBad;
  uint64_t total = uint64_t(reader_->cursor() - start) + length;
  uint32_t available = buffer_->data_length();
  if (total < available) {
    pmc_log("snmp", PMC_LOG_INFO, "received packet is redundancy. be cut down.");
    reader_->set_end(start + total);
  } else if (total > available) {
    pmc_log("snmp", PMC_LOG_ERROR, "decode error: lack of received packet. can't go on decoding any more.");
    return kBad;
  }
  int32_t status = 0;
  if (!packet->get_target()) {
    if (translate_type_ == -1) {
      pmc_log("snmp", PMC_LOG_ERROR, "decode error: unknown translate type.");
      return pmc::kBadArgument;
    }
    if (translate_type_ != 0) return pmc::kBadArgument;
    IPmsSnmpTarget* target = pmc_create_target(0, &status);
    if (!target) return status;
    packet->set_target(target);
  }
  if (!packet->get_pdu()) {
    IPmsPdu* pdu = pmc_create_pdu(&status);
    if (!pdu) return status;
    packet->set_pdu(pdu);
  }
  // Only our own community target is filled from the header.
  if (packet->get_target()->get_kind() != 0) return pmc::kNotSupported;
  IPmsSnmpTarget* target = packet->get_target();
  status = target->accept(this);
  if (status != 0) return status;
  target->set_version(version_);
  return translate_pdu(packet->get_pdu());
}

int32_t CPmsBerDecoder::translate_target(IPmsSnmpTarget* target) {
  return target ? target->accept(this) : pmc::kBadArgument;
}

int32_t CPmsBerDecoder::visit_community_target(IPmsCommunityTarget* target) {
  if (!reader_) return pmc::kBadArgument;
  int32_t version = 0;
  int32_t status = get_integer(&version);
  if (status != 0) return status;
  if (version != 0 && version != 1) {
    pmc_log("snmp", PMC_LOG_ERROR, "decode error: unsupported snmp version.");
    return kBad;
  }
  version_ = version;
  uint32_t length = 0;
  status = reader_->expect(0x04, &length);
  if (status != 0) return status;
  IPmcByteString* bytes = nullptr;
  status = reader_->take(length, &bytes);
  if (status != 0) return status;
  status = bytes->append("", 1);
  if (status == 0) status = target->set_community(bytes->data());
  bytes->destroy();
  return status;
}

int32_t CPmsBerDecoder::translate_pdu(IPmsPdu* pdu) {
  if (!pdu || !reader_) return pmc::kBadArgument;
  uint8_t tag = reader_->get_byte();
  kind_ = reader_->end_reached() ? -1 : pdu_kind(tag);
  if (kind_ < 0) {
    pmc_log("snmp", PMC_LOG_ERROR, "decode error: unknown pdu type.");
    return kBad;
  }
  uint32_t length = 0;
  if (reader_->get_length(&length) != 0 || length != reader_->remaining()) {
    pmc_log("snmp", PMC_LOG_ERROR, "decode error: pdu length is wrong.");
    return kBad;
  }
  pdu->set_kind(kind_);
  int32_t status;
  if (kind_ != pms_pdu::kTrap) status = translate_request_fields(pdu);
  else if (version_ == 0) status = translate_v1_trap_fields(pdu);
  else status = pmc::kNotSupported;
  if (status != 0 || header_only_) return status;
  if (!pdu->get_bindings()) {
    IPmsVarBindList* list = pmc_create_varbind_list(&status);
    if (!list) return status;
    pdu->set_bindings(list);
  }
  IPmsVarBindList* list = pdu->get_bindings();
  status = translate_varbind_list(list);
  if (status != 0) return status;
  if (kind_ != pms_pdu::kTrap && pdu->get_error_status() != 0) list->mark_error(pdu->get_error_status(), pdu->get_error_index());
  else list->mark_all(0);
  return 0;
}

int32_t CPmsBerDecoder::translate_varbind_list(IPmsVarBindList* list) {
  if (!list || !reader_) return pmc::kBadArgument;
  uint32_t length = 0;
  if (reader_->expect(0x30, &length) != 0 || length != reader_->remaining()) {
    pmc_log("snmp", PMC_LOG_ERROR, "decode error: length of var bind list is wrong.");
    return kBad;
  }
  int32_t j = 0;
  int32_t status = 0;
  while (!reader_->at_end()) {
    if (list->count() < j + 1) {
      IPmsVarBind* binding = pmc_create_varbind(&status);
      if (!binding) return status;
      status = list->push_back(binding);
      if (status != 0) {
        binding->destroy();
        return status;
      }
    }
    status = translate_varbind(list->get(j));
    if (status != 0) return status;
    ++j;
  }
  while (list->count() > j) {
    IPmsVarBind* gone = nullptr;
    if (list->remove(j, &gone) != 0) break;
    if (gone) gone->destroy();
  }
  return 0;
}

int32_t CPmsBerDecoder::translate_varbind(IPmsVarBind* binding) {
  if (!binding || !reader_) return pmc::kBadArgument;
  uint32_t length = 0;
  int32_t status = reader_->expect(0x30, &length);
  if (status != 0) return status;
  const uint8_t* first = reader_->cursor();
  if (!binding->get_oid()) {
    IPmsObjectId* oid = pmc_create_object_id(&status);
    if (!oid) return status;
    binding->set_oid(oid);
  }
  status = visit_object_id(binding->get_oid()->as_value());
  if (status != 0) return status;
  uint8_t tag = reader_->peek_byte();
  if (reader_->end_reached() || !known_value_tag(tag)) {
    pmc_log("snmp", PMC_LOG_ERROR, "decode error: unknown asn type.");
    return kBad;
  }
  IPmsSmiValue* value = binding->get_value();
  if (!value || value->tag() != tag) {
    value = pmc_create_value(tag, &status);
    if (!value) return status;
    binding->set_value(value);
  }
  status = value->accept(this);
  if (status != 0) return status;
  if (uint32_t(reader_->cursor() - first) != length) {
    pmc_log("snmp", PMC_LOG_ERROR, "decode error: length of var bind is wrong.");
    return kBad;
  }
  return 0;
}

int32_t CPmsBerDecoder::translate_request_fields(IPmsPdu* pdu) {
  int32_t id = 0, error = 0, index = 0;
  int32_t status = get_integer(&id);
  if (status != 0) return status;
  pdu->set_request_id(id);
  status = get_integer(&error);
  if (status != 0) return status;
  if (error < 0 || error > 18) {
    pmc_log("snmp", PMC_LOG_ERROR, "decode error: error_status's value is wrong.");
    return kBad;
  }
  pdu->set_error_status(error);
  status = get_integer(&index);
  if (status != 0) return status;
  pdu->set_error_index(index);
  return 0;
}

int32_t CPmsBerDecoder::translate_v1_trap_fields(IPmsPdu* pdu) {
  int32_t status = 0;
  if (!pdu->get_enterprise()) {
    IPmsObjectId* oid = pmc_create_object_id(&status);
    if (!oid) return status;
    pdu->set_enterprise(oid->as_value());
  }
  IPmsObjectId* trap = pdu->get_enterprise();
  status = visit_object_id(trap->as_value());
  if (status != 0) return status;
  IPmsSmiValue* address = pmc_create_value(pms_tag::kIpAddress, &status);
  if (!address) return status;
  status = address->accept(this);
  address->destroy();
  if (status != 0) return status;
  int32_t generic = 0, specific = 0;
  if ((status = get_integer(&generic)) != 0) return status;
  if ((status = get_integer(&specific)) != 0) return status;
  if (generic == 6) {
    trap->append_subid(0);
    trap->append_subid(uint32_t(specific));
  } else if (generic >= 0 && generic <= 5) {
    trap->set_text("1.3.6.1.6.3.1.1.5.0");
    trap->append_subid(uint32_t(generic + 1));
  } else {
    pmc_log("snmp", PMC_LOG_ERROR, "decode error: generic trap No. > 6. ");
    return kBad;
  }
  if (!pdu->get_time_stamp()) {
    IPmsSmiValue* stamp = pmc_create_value(pms_tag::kTimeTicks, &status);
    if (!stamp) return status;
    pdu->set_time_stamp(stamp);
  }
  return pdu->get_time_stamp()->accept(this);
}

int32_t CPmsBerDecoder::get_integer(int32_t* out) {
  uint32_t length = 0, value = 0;
  int32_t status = reader_->expect(0x02, &length);
  if (status == 0) status = reader_->get_integer_contents(length, &value);
  if (status != 0) return status;
  *out = int32_t(value);
  return 0;
}

int32_t CPmsBerDecoder::visit_integer(IPmsSmiValue* v) {
  int32_t number = 0;
  int32_t status = get_integer(&number);
  return status != 0 ? status : v->set_integer(number);
}

int32_t CPmsBerDecoder::get_unsigned(IPmsSmiValue* v) {
  uint32_t length = 0, value = 0;
  int32_t status = reader_->expect(uint8_t(v->tag()), &length);
  if (status == 0) status = reader_->get_integer_contents(length, &value);
  return status != 0 ? status : v->set_unsigned(value);
}

int32_t CPmsBerDecoder::visit_counter64(IPmsSmiValue* v) {
  uint32_t length = 0;
  int32_t status = reader_->expect(uint8_t(v->tag()), &length);
  if (status != 0) return status;
  // Nine octets at most, the first then only a leading zero.
  if (length > 9 || (length == 9 && reader_->peek_byte() != 0)) {
    pmc_log("snmp", PMC_LOG_ERROR, "decode error: counter64 format is wrong.");
    return kBad;
  }
  uint32_t high = 0, low = 0;
  for (uint32_t i = 0; i < length; ++i) {
    uint8_t b = reader_->get_byte();
    if (length - i > 4) high = (high << 8) | b;
    else low = (low << 8) | b;
  }
  if (reader_->end_reached()) {
    pmc_log("snmp", PMC_LOG_ERROR, "decode error: counter64 format is wrong.");
    return kBad;
  }
  status = v->set_high(high);
  return status != 0 ? status : v->set_low(low);
}

int32_t CPmsBerDecoder::get_octets(IPmsSmiValue* v) {
  uint32_t length = 0;
  int32_t status = reader_->expect(uint8_t(v->tag()), &length);
  if (status != 0) return status;
  IPmcByteString* bytes = nullptr;
  status = reader_->take(length, &bytes);
  if (status != 0) return status;
  status = v->set_from_octets_object(bytes);
  bytes->destroy();
  return status;
}

int32_t CPmsBerDecoder::get_empty(IPmsSmiValue* v) {
  uint32_t length = 0;
  int32_t status = reader_->expect(uint8_t(v->tag()), &length);
  if (status != 0) return status;
  return length == 0 ? 0 : kBad;
}

int32_t CPmsBerDecoder::visit_object_id(IPmsSmiValue* v) {
  if (!v) return pmc::kBadArgument;
  uint32_t length = 0;
  int32_t status = reader_->expect(0x06, &length);
  if (status != 0) return status;
  char text[CPmsBerReader::kMaxSubids * 11 + 16];
  status = reader_->get_oid_text(length, text, sizeof text);
  if (status != 0) {
    pmc_log("snmp", PMC_LOG_ERROR, "decode error. oid format is wrong.");
    return status;
  }
  return v->set_from_text(text);
}

CPmsBerDecoder* pmc_create_ber_decoder(int32_t* status) {
  auto* d = new (std::nothrow) CPmsBerDecoder;
  pmc::put_status(status, d ? 0 : pmc::kNoMemory);
  return d;
}
