// Any datagram through the SNMP client's decoder; what it accepts is encoded
// again as a request would be.
#include <cstddef>
#include <cstdint>

#include "device/snmp_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static probe::SnmpMessage message;
  static uint8_t out[probe::kSnmpDatagramBytes];
  if (!probe::DecodeSnmpMessage(data, size, &message)) return 0;
  message.pduKind = probe::kSnmpGetRequest;
  size_t length = 0;
  probe::EncodeSnmpMessage(message, out, sizeof out, &length);
  return 0;
}
