// The translation of a Net-SNMP answer PDU, built from the input: each
// variable is a type octet, a name length, name octets as sub-identifiers,
// a value length and the value's bytes.
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <cstddef>
#include <cstdint>

#include "snmp/CPmsNetSnmpAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  netsnmp_pdu* answer = snmp_pdu_create(data[0] & 1 ? SNMP_MSG_RESPONSE : SNMP_MSG_REPORT);
  if (!answer) return 0;
  answer->errstat = data[1] % 20;
  answer->errindex = data[2] % 8;
  size_t i = 3;
  while (i + 2 <= size) {
    u_char type = data[i];
    size_t name_len = data[i + 1] % (MAX_OID_LEN + 1);
    i += 2;
    if (i + name_len + 1 > size) break;
    oid name[MAX_OID_LEN];
    for (size_t k = 0; k < name_len; ++k) name[k] = data[i + k];
    i += name_len;
    size_t value_len = data[i++];
    if (i + value_len > size) break;
    snmp_pdu_add_variable(answer, name, name_len, type, data + i, value_len);
    i += value_len;
  }
  IPmsPdu* pdu = pmc_create_pdu(nullptr);
  if (pdu) {
    CPmsNetSnmpAnswer::translate(answer, pdu);
    CPmsNetSnmpAnswer::translate(answer, pdu);  // again, reusing the bindings
    pdu->destroy();
  }
  snmp_free_pdu(answer);
  return 0;
}
