// What the channel selection engines share: the argument rule of a run of
// channels, the output header, the block sizes and the one-line step.
#pragma once
#include "framework/base/cip_header.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"

namespace cip {

// A run of count channels from first inside samples; two channels take no colour
// type, any other count one of exactly count channels.
inline bool cip_select_run_valid(uint16_t first, uint16_t count, uint16_t samples, const CIP_ColorType* color_type) {
  return uint32_t{first} + count <= samples && count != 0 &&
         (count == 2 || (color_type && color_type->channels() == count));
}

inline bool cip_select_is_raw_1bit(const CIP_Header& header) {
  return header.is_raw() && header.bits_per_sample == 1 && header.data_type() == CIP_DataType_u_integer::instance();
}

// Output header count channels under color_type (unknown for two channels of a
// run), then one source line in and one output line out per block.
inline bool cip_select_output(CIP_Header& output, const CIP_Header& source, uint16_t count, bool run,
                              const CIP_ColorType* color_type, CIP_SrcBuffer* src, CIP_DstBuffer* dst) {
  output.samples_per_pixel = count;
  if (!output.color_type(run && count == 2 ? CIP_ColorType_unknown::instance() : color_type)) return false;
  return src->block_bytes(source.line_bytes()) && dst->block_bytes(output.line_bytes());
}

// One step: build(source line, output line) over the next blocks; both blocks
// are released whatever happens to the other.
template <class Build>
bool cip_select_line_step(CIP_SrcBuffer* src, CIP_DstBuffer* dst, uint64_t output_bytes, Build build) {
  const uint8_t* in = src->get(nullptr);
  if (!in) return false;
  uint8_t* out = dst->get();
  if (!out) {
    src->release();
    return false;
  }
  build(in, out);
  const bool released_in = src->release();
  const bool released_out = dst->release(output_bytes);
  return released_in && released_out;
}

}  // namespace cip
