// Copies a Net-SNMP answer PDU into our PDU: kind, error fields and the
// bindings, reusing the bindings already there.
#pragma once
#include <cstdint>

#include "snmp/CPmsPdu.h"

struct snmp_pdu;

class CPmsNetSnmpAnswer {
 public:
  static int32_t translate(const snmp_pdu* answer, IPmsPdu* pdu);
};
