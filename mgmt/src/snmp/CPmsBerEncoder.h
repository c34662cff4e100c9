// Encodes SNMP v1 and v2c messages from a packet's target and PDU.
#pragma once
#include "snmp/CPmsBerWriter.h"
#include "snmp/IPmsTranslator.h"

class CPmsBerEncoder final : public IPmsTranslator, public IPmsValueVisitor, public IPmsTargetVisitor {
 public:
  CPmsBerEncoder() = default;
  CPmsBerEncoder(const CPmsBerEncoder&) = delete;
  CPmsBerEncoder& operator=(const CPmsBerEncoder&) = delete;

  int32_t translate_target(IPmsSnmpTarget* target) override;
  int32_t reserved() override { return -5; }
  void destroy() override { delete this; }
  void release() override { delete this; }
  int32_t translate_message(IPmsSnmpPacket* packet) override;
  int32_t translate_pdu(IPmsPdu* pdu) override;
  int32_t translate_varbind_list(IPmsVarBindList* list) override;
  int32_t translate_varbind(IPmsVarBind* binding) override;
  int32_t translate_request_fields(IPmsPdu* pdu) override;
  int32_t translate_v1_trap_fields(IPmsPdu* pdu) override;
  int32_t translate_v2_trap_fields(IPmsPdu*) override { return -5; }
  void set_buffer(CPmsRawPacket* buffer) override { buffer_ = buffer; }
  int32_t get_version() const override { return version_; }

  // Bindings already written, counted from the end of the list.
  int32_t varbinds_written() const override { return written_; }
  int32_t last_size() const { return last_size_; }

  int32_t visit_integer(IPmsSmiValue* v) override;
  int32_t visit_octet_string(IPmsSmiValue* v) override { return put_octets(v); }
  int32_t visit_null(IPmsSmiValue*) override { return put_empty(0x05); }
  int32_t visit_object_id(IPmsSmiValue* v) override;
  int32_t visit_ip_address(IPmsSmiValue* v) override { return put_octets(v); }
  int32_t visit_counter32(IPmsSmiValue* v) override { return put_unsigned(v); }
  int32_t visit_gauge32(IPmsSmiValue* v) override { return put_unsigned(v); }
  int32_t visit_time_ticks(IPmsSmiValue* v) override { return put_unsigned(v); }
  int32_t visit_opaque(IPmsSmiValue* v) override { return put_octets(v); }
  int32_t visit_counter64(IPmsSmiValue* v) override;
  int32_t visit_ipv6_address(IPmsSmiValue* v) override { return put_octets(v); }
  int32_t visit_udp_address(IPmsSmiValue*) override { return -5; }
  int32_t visit_ipx_address(IPmsSmiValue*) override { return -5; }
  int32_t visit_exception(IPmsSmiValue* v) override { return put_empty(uint8_t(v->tag())); }

  int32_t visit_community_target(IPmsCommunityTarget* target) override;
  int32_t visit_usm_target(IPmsUsmTarget*) override { return -5; }

 private:
  ~CPmsBerEncoder() override;
  int32_t put_unsigned(IPmsSmiValue* v);
  int32_t put_octets(IPmsSmiValue* v);
  int32_t put_empty(uint8_t tag);
  int32_t put_integer(int32_t number);
  // Length and tag in front of what was written since mark.
  void close(uint32_t mark, uint8_t tag);

  CPmsRawPacket* buffer_ = nullptr;
  int32_t version_ = -1;
  int32_t written_ = 0;
  CPmsBerWriter* writer_ = nullptr;
  int32_t last_size_ = 0;
  int32_t kind_ = -1;
};

CPmsBerEncoder* pmc_create_ber_encoder(int32_t* status);
