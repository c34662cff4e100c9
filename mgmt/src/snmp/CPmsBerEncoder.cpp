#include "snmp/CPmsBerEncoder.h"

#include <new>

#include "log/CPmcLogManager.h"
#include "util/PmcStatus.h"

CPmsBerEncoder::~CPmsBerEncoder() { delete writer_; }

void CPmsBerEncoder::close(uint32_t mark, uint8_t tag) {
  writer_->put_length(writer_->written() - mark);
  writer_->put_byte(tag);
}

int32_t CPmsBerEncoder::translate_message(IPmsSnmpPacket* packet) {
  if (!packet || !buffer_) return pmc::kBadArgument;
  IPmsSnmpTarget* target = packet->get_target();
  IPmsPdu* pdu = packet->get_pdu();
  if (!target || !pdu) return pmc::kBadArgument;
  version_ = target->get_version();
  uint32_t max = target->get_max_message_size();
  if (max == 0) return pmc::kBadArgument;
  if (!buffer_->allocate(max)) return pmc::kNoMemory;
  delete writer_;
  writer_ = new (std::nothrow) CPmsBerWriter(buffer_);
  if (!writer_) return pmc::kNoMemory;
  written_ = 0;
  int32_t status = translate_pdu(pdu);
  if (status != 0) return status;
  status = target->accept(this);
  if (status != 0) return status;
  close(0, 0x30);
  if (writer_->overflow()) return pmc::kMessageTooLong;
  buffer_->set_start_offset(uint32_t(writer_->position() - buffer_->begin()));
  return 0;
}

int32_t CPmsBerEncoder::translate_target(IPmsSnmpTarget* target) {
  return target ? target->accept(this) : pmc::kBadArgument;
}

int32_t CPmsBerEncoder::visit_community_target(IPmsCommunityTarget* target) {
  if (!writer_) return pmc::kBadArgument;
  int32_t status = 0;
  IPmsSmiValue* community = pmc_create_value(pms_tag::kOctetString, &status);
  if (!community) return status;
  const char* text = target->get_community();
  status = community->set_from_text(text ? text : "");
  if (status == 0) status = community->accept(this);
  community->destroy();
  if (status != 0) return status;
  return put_integer(version_);
}

int32_t CPmsBerEncoder::translate_pdu(IPmsPdu* pdu) {
  if (!pdu || !writer_) return pmc::kBadArgument;
  kind_ = pdu->get_kind();
  if (kind_ == pms_pdu::kTrap && version_ != 0) return pmc::kNotSupported;
  if (!pdu->get_bindings()) {
    int32_t status = 0;
    IPmsVarBindList* list = pmc_create_varbind_list(&status);
    if (!list) return status;
    pdu->set_bindings(list);
  }
  int32_t status = translate_varbind_list(pdu->get_bindings());
  if (status != 0) return status;
  status = kind_ == pms_pdu::kTrap ? translate_v1_trap_fields(pdu) : translate_request_fields(pdu);
  if (status != 0) return status;
  close(0, uint8_t(0xA0 + kind_));
  return writer_->overflow() ? pmc::kMessageTooLong : 0;
}

int32_t CPmsBerEncoder::translate_varbind_list(IPmsVarBindList* list) {
  if (!list || !writer_) return pmc::kBadArgument;
  uint32_t mark = writer_->written();
  for (int32_t i = list->count() - 1; i >= 0; --i) {
    int32_t status = translate_varbind(list->get(i));
    if (status != 0) return status;
    ++written_;
  }
  close(mark, 0x30);
  return 0;
}

int32_t CPmsBerEncoder::translate_varbind(IPmsVarBind* binding) {
  if (!binding || !writer_ || !binding->get_oid()) return pmc::kBadArgument;
  uint32_t mark = writer_->written();
  IPmsSmiValue* value = binding->get_value();
  int32_t status = value ? value->accept(this) : put_empty(0x05);
  if (status != 0) return status;
  status = visit_object_id(binding->get_oid()->as_value());
  if (status != 0) return status;
  close(mark, 0x30);
  return writer_->overflow() ? pmc::kMessageTooLong : 0;
}

int32_t CPmsBerEncoder::translate_request_fields(IPmsPdu* pdu) {
  if (!pdu || !writer_) return pmc::kBadArgument;
  put_integer(pdu->get_error_index());
  put_integer(pdu->get_error_status());
  return put_integer(pdu->get_request_id());
}

int32_t CPmsBerEncoder::translate_v1_trap_fields(IPmsPdu* pdu) {
  if (!pdu || !writer_) return pmc::kBadArgument;
  IPmsSmiValue* stamp = pdu->get_time_stamp();
  IPmsObjectId* trap = pdu->get_enterprise();
  if (!stamp || !trap) return pmc::kBadArgument;
  int32_t n = trap->subid_count();
  if (n < 2) return pmc::kBadArgument;
  IPmsSmiValue* tv = trap->as_value();
  int32_t status = 0;
  if (tv->element_at(n - 2, &status) != 0 || status != 0) return pmc::kBadArgument;
  uint32_t last = tv->element_at(n - 1, &status);
  IPmsObjectId* enterprise = trap->clone_oid(&status);
  if (!enterprise) return status;
  enterprise->erase(n - 2, 2);
  int32_t generic = 6, specific = int32_t(last);
  if (enterprise->compare(kPmsSnmpTrapsOid, &status) == pms_relation::kEqual && status == 0) {
    generic = int32_t(last) - 1;
    specific = 0;
  }
  status = stamp->accept(this);
  if (status == 0) status = put_integer(specific);
  if (status == 0) status = put_integer(generic);
  if (status == 0) {
    static const uint8_t kZeroAddress[6] = {0x40, 0x04, 0, 0, 0, 0};
    writer_->put_bytes(kZeroAddress, sizeof kZeroAddress);
    status = visit_object_id(enterprise->as_value());
  }
  enterprise->as_value()->destroy();
  return status;
}

int32_t CPmsBerEncoder::put_integer(int32_t number) {
  int32_t size = CPmsBerWriter::signed_size(number);
  writer_->put_contents(uint32_t(number), size);
  int32_t len = writer_->put_length(uint32_t(size));
  writer_->put_byte(0x02);
  last_size_ = size + len + 1;
  return 0;
}

int32_t CPmsBerEncoder::visit_integer(IPmsSmiValue* v) {
  int32_t status = 0;
  int32_t number = v->get_integer(&status);
  return status != 0 ? status : put_integer(number);
}

int32_t CPmsBerEncoder::put_unsigned(IPmsSmiValue* v) {
  int32_t status = 0;
  uint32_t number = v->get_unsigned(&status);
  if (status != 0) return status;
  int32_t size = CPmsBerWriter::unsigned_size(number);
  writer_->put_contents(number, size);
  int32_t len = writer_->put_length(uint32_t(size));
  writer_->put_byte(uint8_t(v->tag()));
  last_size_ = size + len + 1;
  return 0;
}

int32_t CPmsBerEncoder::visit_counter64(IPmsSmiValue* v) {
  int32_t status = 0;
  uint32_t high = v->get_high(&status);
  if (status != 0) return status;
  uint32_t low = v->get_low(&status);
  if (status != 0) return status;
  int32_t size = high ? CPmsBerWriter::unsigned_size(high) + 4 : CPmsBerWriter::unsigned_size(low);
  writer_->put_contents(low, size < 4 ? size : 4);
  if (size > 4) writer_->put_contents(high, size - 4);
  int32_t len = writer_->put_length(uint32_t(size));
  writer_->put_byte(uint8_t(v->tag()));
  last_size_ = size + len + 1;
  return 0;
}

int32_t CPmsBerEncoder::put_octets(IPmsSmiValue* v) {
  int32_t status = 0;
  uint32_t length = 0;
  const uint8_t* data = v->get_octets(&length, &status);
  if (status != 0) return status;
  writer_->put_bytes(data, length);
  int32_t len = writer_->put_length(length);
  writer_->put_byte(uint8_t(v->tag()));
  last_size_ = int32_t(length) + len + 1;
  return 0;
}

int32_t CPmsBerEncoder::put_empty(uint8_t tag) {
  writer_->put_byte(0);
  writer_->put_byte(tag);
  last_size_ = 2;
  return 0;
}

int32_t CPmsBerEncoder::visit_object_id(IPmsSmiValue* v) {
  if (!v) return pmc::kBadArgument;
  int32_t n = v->count();
  if (n == 1) {
    pmc_log("snmp", PMC_LOG_ERROR, "encode error:oid size is 1.");
    return pmc::kBadArgument;
  }
  int32_t size = 0;
  int32_t status = 0;
  if (n >= 2) {
    for (int32_t i = n - 1; i >= 2; --i) size += writer_->put_base128(v->element_at(i, &status));
    uint32_t first = v->element_at(0, &status);
    uint32_t second = v->element_at(1, &status);
    size += writer_->put_base128(40 * first + second);
  }
  int32_t len = writer_->put_length(uint32_t(size));
  writer_->put_byte(0x06);
  last_size_ = size + len + 1;
  return 0;
}

CPmsBerEncoder* pmc_create_ber_encoder(int32_t* status) {
  auto* e = new (std::nothrow) CPmsBerEncoder;
  pmc::put_status(status, e ? 0 : pmc::kNoMemory);
  return e;
}
