/*
 * Tells whether a header describes plain integer samples of a given size, through one shared test
 * that takes the bit count.
 */
#include "core/scale/source/cip_israwinteger.h"

namespace cip {

namespace {

// A null header answers false. The number of samples per pixel is not tested.
bool is_raw_integer(const CIP_Header* header, uint16_t bits) {
  if (!header || !header->is_raw() || header->bits_per_sample != bits || !header->palette().empty()) return false;
  const CIP_DataType* type = header->data_type();
  return type == CIP_DataType_u_integer::instance() || type == CIP_DataType_s_integer::instance();
}

}  // namespace

bool is_raw_integer_8bit(const CIP_Header* header) { return is_raw_integer(header, 8); }
bool is_raw_integer_16bit(const CIP_Header* header) { return is_raw_integer(header, 16); }

}  // namespace cip
