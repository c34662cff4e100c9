// Reverses the bit order of every byte read (TIFF fill order 2).
#pragma once
#include <array>

#include "framework/io/cip_decorator.h"

namespace cip {

// Bit 7 of a byte becomes bit 0, and so on.
inline constexpr std::array<uint8_t, 256> kBitReverseInputTable = [] {
  std::array<uint8_t, 256> table{};
  for (int i = 0; i < 256; ++i) {
    int r = 0;
    for (int bit = 0; bit < 8; ++bit)
      if (i & (1 << bit)) r |= 0x80 >> bit;
    table[i] = static_cast<uint8_t>(r);
  }
  return table;
}();

template <class T = CIP_InputStorage>
class CIP_BitReverseInput : public CIP_Decorator<CIP_Pointer<T>> {
 public:
  explicit CIP_BitReverseInput(CIP_Manager* manager) : CIP_Decorator<CIP_Pointer<T>>(manager) {}

  int get() override {
    int byte = CIP_Decorator<CIP_Pointer<T>>::get();
    return byte < 0 ? byte : kBitReverseInputTable[static_cast<uint8_t>(byte)];
  }
  int64_t read(void* dest, int64_t n) override {
    int64_t got = CIP_Decorator<CIP_Pointer<T>>::read(dest, n);
    auto* bytes = static_cast<uint8_t*>(dest);
    for (int64_t i = 0; i < got; ++i) bytes[i] = kBitReverseInputTable[bytes[i]];
    return got;
  }
};

extern template class CIP_BitReverseInput<CIP_InputStorage>;

}  // namespace cip
