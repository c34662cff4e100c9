// Reference results for the nearest-neighbour, integer-ratio and subsampling
// tests, computed pixel by pixel from the position rules.
#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "pixel/netpbm_check.h"
#include "pixel/sample_run.h"

namespace scale_reference {

using netpbm_check::Image;

// Source index of every output index: centres at half a step, advanced by
// repeated addition of old / new (the sums differ from i * step in the last bit).
inline std::vector<uint64_t> nn_indices(uint64_t old_size, uint64_t new_size) {
  std::vector<uint64_t> out;
  double step = static_cast<double>(old_size) / static_cast<double>(new_size);
  double position = step / 2;
  for (uint64_t i = 0; i < new_size; ++i, position += step) out.push_back(static_cast<uint64_t>(position));
  return out;
}

inline std::vector<uint64_t> indices(uint64_t count, const std::function<uint64_t(uint64_t)>& f) {
  std::vector<uint64_t> out;
  for (uint64_t i = 0; i < count; ++i) out.push_back(f(i));
  return out;
}

// Output column i is source column columns[i]; 1-bit pad bits come out 0.
inline Image pick_columns(const Image& in, const std::vector<uint64_t>& columns) {
  Image out{columns.size(), in.height, in.bits, in.samples, {}};
  out.data.assign(out.line_bytes() * out.height, 0);
  uint64_t pixel_bits = uint64_t{in.bits} * in.samples;
  for (uint64_t y = 0; y < in.height; ++y) {
    const uint8_t* s = in.data.data() + y * in.line_bytes();
    uint8_t* d = out.data.data() + y * out.line_bytes();
    for (uint64_t i = 0; i < columns.size(); ++i) {
      if (in.bits == 1) {
        uint64_t b = columns[i];
        if (s[b / 8] & (0x80 >> (b % 8))) d[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
      } else {
        std::memcpy(d + i * pixel_bits / 8, s + columns[i] * pixel_bits / 8, pixel_bits / 8);
      }
    }
  }
  return out;
}

// Output line j is source line rows[j], copied whole.
inline Image pick_rows(const Image& in, const std::vector<uint64_t>& rows) {
  Image out{in.width, rows.size(), in.bits, in.samples, {}};
  for (uint64_t r : rows)
    out.data.insert(out.data.end(), in.data.begin() + r * in.line_bytes(), in.data.begin() + (r + 1) * in.line_bytes());
  return out;
}

// Lines first to last - 1 of an image.
inline Image slice_rows(const Image& in, uint64_t first, uint64_t last) {
  return pick_rows(in, indices(last - first, [&](uint64_t j) { return first + j; }));
}

// Builds one engine of class E on input, as the scaling operations do, so the
// engines can be checked apart from the operations that choose them.
template <class E>
class BuildEngine : public cip::CIP_EngineCreator {
 public:
  explicit BuildEngine(cip::CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  template <class... A>
  cip::CIP_Engine* engine(cip::CIP_Engine* input, A... args) {
    if (!input) return nullptr;
    cip::CIP_SrcBuffer* src = input->src_buffer();
    cip::CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
    cip::CIP_Engine* e = dst ? manager_->create_initiated<E>(input->header(), src, dst, args...) : nullptr;
    return regist_engine(e, src, dst);
  }
};

// Fails the allocations of build and run one after the other: each failure is
// reported as exhausted memory and leaks nothing; a run that gets through
// delivers expected.
inline void expect_allocation_failures(const Image& in, const cip::CIP_DataType* type, const sample_test::Build& build,
                                       const std::vector<uint8_t>& expected) {
  sample_test::Image image{in.width, in.height, in.bits, in.samples, type};
  bool failed_once = false;
  for (uint64_t fail_at = 1; fail_at < 40; ++fail_at) {
    sample_test::Outcome out = sample_test::run(image, in.data, build, fail_at);
    EXPECT_EQ(out.leaked, 0u) << fail_at;
    if (out.code != 0) {
      failed_once = true;
      EXPECT_EQ(out.code, 0x80010000u) << fail_at << " " << out.text;
    } else {
      EXPECT_EQ(out.bytes, expected) << fail_at;
    }
  }
  EXPECT_TRUE(failed_once);
}

}  // namespace scale_reference
