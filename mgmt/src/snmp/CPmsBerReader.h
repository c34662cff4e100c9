// Reads BER forwards over [start, end) of a raw packet. Reading past the end
// sets a sticky flag; nothing is ever read beyond the data.
#pragma once
#include <cstdint>

#include "snmp/CPmsRawPacket.h"

class IPmcByteString;

class CPmsBerReader {
 public:
  // Longest OID we accept, as the value objects do.
  static constexpr int32_t kMaxSubids = 128;

  CPmsBerReader(CPmsRawPacket* buffer, const uint8_t* start, const uint8_t* end)
      : buffer_(buffer), start_(start), cursor_(start), end_(end) {}

  uint8_t get_byte();
  uint8_t peek_byte();
  // The definite length that follows; -250 for the indefinite form, more than
  // four length octets or a cut-off length.
  int32_t get_length(uint32_t* length);
  // The tag and its length; -250 when the tag differs or the length runs past
  // the end.
  int32_t expect(uint8_t tag, uint32_t* length);
  // INTEGER contents of n octets as 32 bits.
  int32_t get_integer_contents(uint32_t n, uint32_t* value);
  // Copies n bytes into a new byte string.
  int32_t take(uint32_t n, IPmcByteString** out);
  // Sub-identifiers of an OID's contents as dotted text.
  int32_t get_oid_text(uint32_t n, char* text, uint32_t capacity);

  CPmsRawPacket* buffer() const { return buffer_; }
  const uint8_t* start() const { return start_; }
  const uint8_t* cursor() const { return cursor_; }
  const uint8_t* end() const { return end_; }
  void set_end(const uint8_t* end) { end_ = end; }
  uint32_t remaining() const { return uint32_t(end_ - cursor_); }
  bool at_end() const { return cursor_ >= end_; }
  bool end_reached() const { return end_reached_; }
  int32_t status() const { return end_reached_ ? -250 : 0; }

 private:
  CPmsRawPacket* buffer_;
  const uint8_t* start_;
  const uint8_t* cursor_;
  const uint8_t* end_;
  bool end_reached_ = false;
};
