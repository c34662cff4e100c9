// Sample access shared by the shift engines: lines carry no alignment promise.
#pragma once
#include <cstdint>
#include <cstring>

#include "framework/base/cip_types.h"

// Applies M(In, Out) to each of the 36 pairs of integer sample types.
#define CIP_SHIFT_ROW_(M, IN) \
  M(IN, signed char) M(IN, unsigned char) M(IN, short) M(IN, unsigned short) M(IN, int) M(IN, unsigned int)
#define CIP_SHIFT_FOR_EACH_PAIR(M)                                                            \
  CIP_SHIFT_ROW_(M, signed char) CIP_SHIFT_ROW_(M, unsigned char) CIP_SHIFT_ROW_(M, short) \
  CIP_SHIFT_ROW_(M, unsigned short) CIP_SHIFT_ROW_(M, int) CIP_SHIFT_ROW_(M, unsigned int)

namespace cip {

template <class T>
inline T cip_shift_load(const uint8_t* line, uint64_t i) {
  T v;
  std::memcpy(&v, line + i * sizeof(T), sizeof(T));
  return v;
}

template <class T>
inline void cip_shift_store(uint8_t* line, uint64_t i, T v) {
  std::memcpy(line + i * sizeof(T), &v, sizeof(T));
}

}  // namespace cip
