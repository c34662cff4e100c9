// Any datagram through the SNMP client's decoder; what it accepts is encoded
// again as a request would be. A response written back that way, its PDU tag
// set back to a response's, decodes to the same message (the error fields,
// which a request leaves 0, aside).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "device/snmp_codec.h"

namespace {

// Offset of the byte after a BER header at `at` (its length in *content).
size_t after_header(const uint8_t* b, size_t at, size_t* content) {
  const uint8_t first = b[at + 1];
  if (first < 0x80) {
    *content = first;
    return at + 2;
  }
  size_t n = 0;
  for (size_t i = 0; i < (first & 0x7Fu); ++i) n = n << 8 | b[at + 2 + i];
  *content = n;
  return at + 2 + (first & 0x7Fu);
}

bool same_community(const probe::SnmpMessage& a, const probe::SnmpMessage& b) {
  return strnlen(a.community, sizeof a.community) == strnlen(b.community, sizeof b.community) &&
         std::memcmp(a.community, b.community, strnlen(a.community, sizeof a.community)) == 0;
}

bool same_binding(const probe::SnmpVarBind& a, const probe::SnmpVarBind& b) {
  return a.nameLength == b.nameLength && std::memcmp(a.name, b.name, a.nameLength) == 0 &&
         a.valueType == b.valueType && a.valueLength == b.valueLength &&
         std::memcmp(a.value, b.value, a.valueLength) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static probe::SnmpMessage message, again;
  static uint8_t out[probe::kSnmpDatagramBytes];
  if (!probe::DecodeSnmpMessage(data, size, &message)) return 0;
  const bool response = message.pduKind == probe::kSnmpGetResponse;
  message.pduKind = probe::kSnmpGetRequest;
  size_t length = 0;
  if (!probe::EncodeSnmpMessage(message, out, sizeof out, &length) || !response) return 0;
  // The message holds the version and the community, then the PDU.
  size_t content = 0;
  size_t at = after_header(out, 0, &content);
  for (int skip = 0; skip < 2; ++skip) {
    const size_t body = after_header(out, at, &content);
    at = body + content;
  }
  if (out[at] != 0xA0) __builtin_trap();
  out[at] = 0xA2;
  if (!probe::DecodeSnmpMessage(out, length, &again)) __builtin_trap();
  if (again.version != message.version || !same_community(again, message) || again.requestId != message.requestId ||
      again.errorStatus != 0 || again.errorIndex != 0 || again.bindingCount != message.bindingCount)
    __builtin_trap();
  for (int i = 0; i < message.bindingCount; ++i)
    if (!same_binding(again.bindings[i], message.bindings[i])) __builtin_trap();
  return 0;
}
