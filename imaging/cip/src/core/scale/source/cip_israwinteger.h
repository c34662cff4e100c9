// Header tests of the interpolating engines: raw integer samples of one size,
// without a palette.
#pragma once
#include "framework/base/cip_header.h"

namespace cip {

// Raw encoding, u_integer or s_integer data, 8 bits per sample, no palette.
bool is_raw_integer_8bit(const CIP_Header* header);
// The same with 16 bits per sample.
bool is_raw_integer_16bit(const CIP_Header* header);

}  // namespace cip
