/*
 * Each reader moves p_ only on success, so after a refusal the caller can try another pattern from
 * the same place.
 */
#include "snmp/PmsTextScan.h"

bool PmsTextScan::decimal(uint64_t max, uint64_t* out) {
  const char* p = p_;
  uint64_t v = 0;
  if (*p < '0' || *p > '9') return false;
  for (; *p >= '0' && *p <= '9'; ++p) {
    v = v * 10 + uint64_t(*p - '0');
    if (v > max) return false;
  }
  p_ = p;
  *out = v;
  return true;
}

bool PmsTextScan::hex(int max_digits, uint64_t max, uint64_t* out) {
  const char* p = p_;
  uint64_t v = 0;
  int digits = 0;
  // Stops at max_digits even if more digits follow: with 2, "1A2" gives 26 and leaves "2" for the
  // next read.
  for (; max_digits == 0 || digits < max_digits; ++p, ++digits) {
    char c = *p;
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
          : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) break;
    v = v * 16 + uint64_t(d);
    if (v > max) return false;
  }
  if (digits == 0) return false;
  p_ = p;
  *out = v;
  return true;
}

bool PmsTextScan::literal(char c) {
  if (*p_ != c) return false;
  ++p_;
  return true;
}
