// What the transport drives to turn packets into bytes and back.
#pragma once
#include <cstdint>

#include "snmp/CPmsRawPacket.h"
#include "snmp/CPmsSnmpPacket.h"

class IPmsTranslator {
 public:
  virtual int32_t translate_target(IPmsSnmpTarget* target) = 0;
  virtual int32_t reserved() = 0;
  virtual void destroy() = 0;
  virtual void release() = 0;
  virtual int32_t translate_message(IPmsSnmpPacket* packet) = 0;
  virtual int32_t translate_pdu(IPmsPdu* pdu) = 0;
  virtual int32_t translate_varbind_list(IPmsVarBindList* list) = 0;
  virtual int32_t translate_varbind(IPmsVarBind* binding) = 0;
  virtual int32_t translate_request_fields(IPmsPdu* pdu) = 0;
  virtual int32_t translate_v1_trap_fields(IPmsPdu* pdu) = 0;
  virtual int32_t translate_v2_trap_fields(IPmsPdu* pdu) = 0;

  // Set-up by the transport before translate_message, results after it.
  virtual void set_buffer(CPmsRawPacket* buffer) = 0;
  virtual int32_t get_version() const = 0;
  // Encoders: bindings written, counted from the end of the list.
  virtual int32_t varbinds_written() const { return 0; }
  // Decoders: target kind made for a packet without one; header only.
  virtual void set_translate_type(int32_t) {}
  virtual void set_header_only(bool) {}

 protected:
  virtual ~IPmsTranslator() = default;
};

namespace pms_pdu {
constexpr int32_t kGet = 0;
constexpr int32_t kGetNext = 1;
constexpr int32_t kResponse = 2;
constexpr int32_t kSet = 3;
constexpr int32_t kTrap = 4;
constexpr int32_t kGetBulk = 5;
constexpr int32_t kInform = 6;
constexpr int32_t kReport = 8;
}  // namespace pms_pdu

// The generic-trap prefix of SNMPv2 trap OIDs.
constexpr const char* kPmsSnmpTrapsOid = "1.3.6.1.6.3.1.1.5";
