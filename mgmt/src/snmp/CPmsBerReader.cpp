#include "snmp/CPmsBerReader.h"

#include <cstdio>

#include "util/CPmcByteString.h"
#include "util/PmcStatus.h"

uint8_t CPmsBerReader::get_byte() {
  if (cursor_ >= end_) {
    end_reached_ = true;
    return 0;
  }
  return *cursor_++;
}

uint8_t CPmsBerReader::peek_byte() {
  if (cursor_ >= end_) {
    end_reached_ = true;
    return 0;
  }
  return *cursor_;
}

int32_t CPmsBerReader::get_length(uint32_t* length) {
  uint8_t first = get_byte();
  if (end_reached_) return pmc::kUndecodable;
  if (first < 0x80) {
    *length = first;
    return 0;
  }
  uint32_t count = first & 0x7F;
  // 0x80 is the indefinite form; more than four octets cannot be held.
  if (count == 0 || count > 4) return pmc::kUndecodable;
  uint32_t n = 0;
  for (uint32_t i = 0; i < count; ++i) n = (n << 8) | get_byte();
  if (end_reached_) return pmc::kUndecodable;
  *length = n;
  return 0;
}

int32_t CPmsBerReader::expect(uint8_t tag, uint32_t* length) {
  uint8_t got = get_byte();
  if (end_reached_ || got != tag) return pmc::kUndecodable;
  int32_t status = get_length(length);
  if (status != 0) return status;
  return *length > remaining() ? pmc::kUndecodable : 0;
}

int32_t CPmsBerReader::get_integer_contents(uint32_t n, uint32_t* value) {
  *value = 0;
  if (n == 0) return 0;
  if (n > remaining()) {
    end_reached_ = true;
    return pmc::kUndecodable;
  }
  const uint8_t* p = cursor_;
  if (n == 5 && p[0] != 0) return pmc::kUndecodable;
  if (n > 5) {
    // Longer contents only when the extra octets are sign extension of a
    // 32-bit value: all zero, or all 0xFF before a negative value.
    uint32_t extra = n - 4;
    bool zeros = true, ones = true;
    for (uint32_t i = 0; i < extra; ++i) {
      zeros = zeros && p[i] == 0x00;
      ones = ones && p[i] == 0xFF;
    }
    if (!zeros && !(ones && (p[extra] & 0x80))) return pmc::kUndecodable;
  }
  uint32_t v = (p[0] & 0x80) ? 0xFFFFFFFFu : 0;
  for (uint32_t i = 0; i < n; ++i) v = (v << 8) | p[i];
  cursor_ += n;
  *value = v;
  return 0;
}

int32_t CPmsBerReader::take(uint32_t n, IPmcByteString** out) {
  *out = nullptr;
  if (n > remaining()) {
    end_reached_ = true;
    return pmc::kUndecodable;
  }
  int32_t status = 0;
  IPmcByteString* s = pmc_create_byte_string(&status);
  if (!s) return pmc::kNoMemory;
  if (n && s->assign(cursor_, n) != 0) {
    s->destroy();
    return pmc::kNoMemory;
  }
  cursor_ += n;
  *out = s;
  return 0;
}

int32_t CPmsBerReader::get_oid_text(uint32_t n, char* text, uint32_t capacity) {
  text[0] = 0;
  if (n > remaining()) {
    end_reached_ = true;
    return pmc::kUndecodable;
  }
  const uint8_t* stop = cursor_ + n;
  uint32_t used = 0;
  int32_t count = 0;
  bool first = true;
  while (cursor_ < stop) {
    uint64_t v = 0;
    uint8_t b;
    do {
      if (cursor_ >= stop) return pmc::kUndecodable;  // cut off inside the contents
      b = *cursor_++;
      v = (v << 7) | (b & 0x7F);
      if (v > 0xFFFFFFFFull) return pmc::kUndecodable;
    } while (b & 0x80);
    uint32_t parts[2];
    int32_t k = 0;
    if (first) {
      uint32_t x = uint32_t(v), steps = 0;
      while (x >= 40 && steps < 2) {
        x -= 40;
        ++steps;
      }
      parts[k++] = steps;
      parts[k++] = x;
      first = false;
    } else {
      parts[k++] = uint32_t(v);
    }
    for (int32_t i = 0; i < k; ++i) {
      if (++count > kMaxSubids) return pmc::kUndecodable;
      int w = std::snprintf(text + used, capacity - used, used ? ".%u" : "%u", parts[i]);
      if (w < 0 || uint32_t(w) >= capacity - used) return pmc::kUndecodable;
      used += uint32_t(w);
    }
  }
  return 0;
}
