#include "core/lzw/cip_horizontalsum8.h"

namespace cip {

namespace {

template <unsigned S>
void sum_channels(const uint8_t* in, uint8_t* out, uint64_t bytes) {
  uint8_t acc[S];
  for (unsigned c = 0; c < S; ++c) acc[c] = out[c] = in[c];
  uint64_t i = S;
  for (; i + S <= bytes; i += S)
    for (unsigned c = 0; c < S; ++c) out[i + c] = acc[c] = static_cast<uint8_t>(acc[c] + in[i + c]);
  for (unsigned c = 0; i < bytes; ++i, ++c) out[i] = static_cast<uint8_t>(acc[c] + in[i]);
}

}  // namespace

void cip_horizontal_sum8(const uint8_t* in, uint8_t* out, uint64_t bytes, uint64_t samples) {
  if (samples == 0 || samples >= bytes) {
    for (uint64_t i = 0; i < bytes; ++i) out[i] = in[i];
    return;
  }
  switch (samples) {
    case 1:
      return sum_channels<1>(in, out, bytes);
    case 2:
      return sum_channels<2>(in, out, bytes);
    case 3:
      return sum_channels<3>(in, out, bytes);
    case 4:
      return sum_channels<4>(in, out, bytes);
    default:
      break;
  }
  for (uint64_t i = 0; i < samples; ++i) out[i] = in[i];
  for (uint64_t i = samples; i < bytes; ++i) out[i] = static_cast<uint8_t>(out[i - samples] + in[i]);
}

}  // namespace cip
