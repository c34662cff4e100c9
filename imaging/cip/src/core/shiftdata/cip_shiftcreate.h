// What the two shift operations share: the choice of the output sample type.
#pragma once
#include "framework/base/cip_datatype.h"

namespace cip {

// Calls make.template operator()<T>() for the sample type that bits (8, 16,
// anything else counting as 32) and data type (u_integer unsigned, else signed)
// name; initiate refuses what does not fit.
template <class Make>
inline auto cip_shift_by_type(const CIP_DataType* data_type, uint16_t bits, Make make) {
  bool is_unsigned = data_type == CIP_DataType_u_integer::instance();
  if (bits == 8) return is_unsigned ? make.template operator()<unsigned char>() : make.template operator()<signed char>();
  if (bits == 16) return is_unsigned ? make.template operator()<unsigned short>() : make.template operator()<short>();
  return is_unsigned ? make.template operator()<unsigned int>() : make.template operator()<int>();
}

}  // namespace cip
