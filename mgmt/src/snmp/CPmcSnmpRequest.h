// What the get-data and find-device request objects share: the PDU, the
// targets, the destination and the read community.
#pragma once
#include <cstdint>

#include "net/CPmcNetworkAddress.h"
#include "snmp/CPmsPdu.h"
#include "snmp/IPmsSnmpTarget.h"

class CPmcSnmpRequest {
 public:
  CPmcSnmpRequest();
  CPmcSnmpRequest(const CPmcSnmpRequest&) = delete;
  CPmcSnmpRequest& operator=(const CPmcSnmpRequest&) = delete;

  // Bytes copied with the NUL; a longer text is cut to the field's 255 characters.
  int32_t set_community(const char* text);
  int32_t init(const char* address, int32_t protocol, uint16_t port, int32_t version, const char* security_name,
               int32_t value1, int32_t value2, int32_t value3, const char* text1, const char* text2,
               const char* text3, int32_t time_out, int32_t retries, uint32_t max_size);
  int32_t get_protocol(const char* address, int32_t* protocol);

  IPmsPdu* pdu() const { return pdu_; }
  IPmsSnmpTarget* active_target() const { return version_ == 2 ? user_target_ : community_target_; }

 protected:
  virtual ~CPmcSnmpRequest();
  int32_t add_oid(const char* text, bool add_zero);
  void release_fields();

  IPmsPdu* pdu_ = nullptr;
  IPmsSnmpTarget* community_target_ = nullptr;
  IPmsSnmpTarget* user_target_ = nullptr;
  IPmcNetworkAddress* address_ = nullptr;
  char community_[256] = {};
  int32_t version_ = 0;
};
