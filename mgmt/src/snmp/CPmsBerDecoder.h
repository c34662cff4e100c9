// Decodes SNMP v1 and v2c messages into a packet, reusing the objects the
// packet already holds.
#pragma once
#include "snmp/CPmsBerReader.h"
#include "snmp/IPmsTranslator.h"

class CPmsBerDecoder final : public IPmsTranslator, public IPmsValueVisitor, public IPmsTargetVisitor {
 public:
  CPmsBerDecoder() = default;
  CPmsBerDecoder(const CPmsBerDecoder&) = delete;
  CPmsBerDecoder& operator=(const CPmsBerDecoder&) = delete;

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

  // Target kind made for a packet without one (0: community target).
  void set_translate_type(int32_t type) override { translate_type_ = type; }
  // Stop after request-id, error-status and error-index.
  void set_header_only(bool on) override { header_only_ = on; }

  int32_t visit_integer(IPmsSmiValue* v) override;
  int32_t visit_octet_string(IPmsSmiValue* v) override { return get_octets(v); }
  int32_t visit_null(IPmsSmiValue* v) override { return get_empty(v); }
  int32_t visit_object_id(IPmsSmiValue* v) override;
  int32_t visit_ip_address(IPmsSmiValue* v) override { return get_octets(v); }
  int32_t visit_counter32(IPmsSmiValue* v) override { return get_unsigned(v); }
  int32_t visit_gauge32(IPmsSmiValue* v) override { return get_unsigned(v); }
  int32_t visit_time_ticks(IPmsSmiValue* v) override { return get_unsigned(v); }
  int32_t visit_opaque(IPmsSmiValue* v) override { return get_octets(v); }
  int32_t visit_counter64(IPmsSmiValue* v) override;
  int32_t visit_ipv6_address(IPmsSmiValue* v) override { return get_octets(v); }
  int32_t visit_udp_address(IPmsSmiValue*) override { return -5; }
  int32_t visit_ipx_address(IPmsSmiValue*) override { return -5; }
  int32_t visit_exception(IPmsSmiValue* v) override { return get_empty(v); }

  int32_t visit_community_target(IPmsCommunityTarget* target) override;
  int32_t visit_usm_target(IPmsUsmTarget*) override { return -5; }

 private:
  ~CPmsBerDecoder() override;
  int32_t get_integer(int32_t* out);
  int32_t get_unsigned(IPmsSmiValue* v);
  int32_t get_octets(IPmsSmiValue* v);
  int32_t get_empty(IPmsSmiValue* v);

  CPmsRawPacket* buffer_ = nullptr;
  int32_t version_ = -1;
  int32_t translate_type_ = -1;
  bool header_only_ = false;
  CPmsBerReader* reader_ = nullptr;
  int32_t kind_ = -1;
};

CPmsBerDecoder* pmc_create_ber_decoder(int32_t* status);
