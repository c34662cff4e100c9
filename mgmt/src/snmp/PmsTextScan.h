// Checked reading of the numeric text patterns of the value kinds: numbers
// that do not fit are refused instead of wrapping.
#pragma once
#include <cstdint>

class PmsTextScan {
 public:
  explicit PmsTextScan(const char* text) : p_(text) {}
  // Decimal digits, at least one, value at most max.
  bool decimal(uint64_t max, uint64_t* out);
  // Hexadecimal digits, at least one and at most max_digits (0: any), value at most max.
  bool hex(int max_digits, uint64_t max, uint64_t* out);
  bool literal(char c);
  bool at_end() const { return *p_ == 0; }
  const char* rest() const { return p_; }

 private:
  const char* p_;
};
