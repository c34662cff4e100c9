// A small BER writer of the tests' own (definite lengths, short or 0x81/0x82
// form), to build the datagrams an agent might send.
#pragma once
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace probe::testutil {

using Bytes = std::vector<uint8_t>;

inline Bytes Hex(const char* text) {
  Bytes out;
  unsigned v;
  int used;
  while (std::sscanf(text, " %2x%n", &v, &used) == 1) {
    out.push_back(static_cast<uint8_t>(v));
    text += used;
  }
  return out;
}

inline Bytes Tlv(uint8_t tag, const Bytes& content) {
  Bytes out{tag};
  const size_t n = content.size();
  if (n < 128) {
    out.push_back(static_cast<uint8_t>(n));
  } else if (n < 256) {
    out.insert(out.end(), {0x81, static_cast<uint8_t>(n)});
  } else {
    out.insert(out.end(), {0x82, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)});
  }
  out.insert(out.end(), content.begin(), content.end());
  return out;
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

inline Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

inline Bytes Integer(uint8_t tag, int64_t v) {
  Bytes content;
  for (int i = 3; i >= 0; --i) content.push_back(static_cast<uint8_t>(v >> (i * 8)));
  while (content.size() > 1 && ((content[0] == 0 && !(content[1] & 0x80)) || (content[0] == 0xFF && (content[1] & 0x80))))
    content.erase(content.begin());
  return Tlv(tag, content);
}

// An object identifier from its sub-identifiers (two at least).
inline Bytes Oid(const std::vector<uint32_t>& ids) {
  Bytes content{static_cast<uint8_t>(ids[0] * 40 + ids[1])};
  for (size_t i = 2; i < ids.size(); ++i) {
    Bytes groups;
    uint32_t v = ids[i];
    groups.insert(groups.begin(), static_cast<uint8_t>(v & 0x7F));
    while (v >>= 7) groups.insert(groups.begin(), static_cast<uint8_t>(0x80 | (v & 0x7F)));
    content.insert(content.end(), groups.begin(), groups.end());
  }
  return Tlv(0x06, content);
}

inline Bytes Binding(const Bytes& name, const Bytes& value) { return Tlv(0x30, Cat({name, value})); }

inline Bytes Response(const Bytes& bindings, const std::string& community = "walnut", uint8_t pdu = 0xA2,
                      int64_t requestId = 1, int64_t errorStatus = 0) {
  return Tlv(0x30, Cat({Hex("02 01 00"), Tlv(0x04, Text(community)),
                        Tlv(pdu, Cat({Integer(0x02, requestId), Integer(0x02, errorStatus), Integer(0x02, 0),
                                      Tlv(0x30, bindings)}))}));
}

}  // namespace probe::testutil
