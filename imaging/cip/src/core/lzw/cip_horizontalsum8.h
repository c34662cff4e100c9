// Undoing the TIFF horizontal predictor on 8-bit samples: each sample is the
// running sum of its channel along the row.
#pragma once
#include <cstdint>

namespace cip {

// out[i] = in[i] + out[i - samples] over bytes; in and out do not overlap.
// The sums of one to four channels run in registers (sixteen bytes at a time
// where the processor has SSSE3), so no byte waits on a store.
void cip_horizontal_sum8(const uint8_t* in, uint8_t* out, uint64_t bytes, uint64_t samples);

}  // namespace cip
