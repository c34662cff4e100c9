// Get, get-next walk and set for one device.
#pragma once
#include "snmp/CPmcSnmpRequest.h"
#include "snmp/CPmsSnmpPacket.h"

class CPmcGetData final : public CPmcSnmpRequest {
 public:
  // A walk stops with -250 rather than read more rows than this.
  static constexpr int32_t kMaxWalkRows = 10000;

  void destroy() { delete this; }
  int32_t add_oid_string(const char* text, bool add_zero) { return add_oid(text, add_zero); }
  int32_t add_oid_value(const char* text, const char* instance, const char* value);
  int32_t set_data();
  int32_t walk(IPmsPduList* out, const char* root);
  // The first answer value as text, cut to the buffer's size.
  int32_t get_data(char* buffer, uint32_t size);
  int32_t get_data(int32_t* values, int32_t count);
  int32_t get_data(int32_t* value);

 private:
  ~CPmcGetData() override = default;
  int32_t fetch(int32_t kind);
  // The answer's first value, or -7 for an error answer or a value-less one.
  int32_t first_value(IPmsSmiValue** value);
};

CPmcGetData* pmc_create_get_data(int32_t* status);
