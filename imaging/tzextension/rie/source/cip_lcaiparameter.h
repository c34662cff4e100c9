// The options of the LCAI scaling, copied by value through every step.
#pragma once
#include <cstdint>

namespace cip {

struct CIP_LCAIParameter {
  int32_t passes = 0;       // noise-reduction passes after each doubling; 0 or less: none
  int32_t repair_mode = 0;  // repair before each doubling, 0 (none) to 4
  double strength = 0.5;    // noise-reduction strength of the first pass, 0 to 2
};

// The record is exchanged with callers as these 16 bytes.
static_assert(sizeof(CIP_LCAIParameter) == 16, "CIP_LCAIParameter must stay 16 bytes");

}  // namespace cip
