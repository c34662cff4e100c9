// Helpers of the run-length tests: run lists, packed 1-bit images and a
// runner that pushes bytes through one operation into a sink.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/memory/cip_readbytearray.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "support/cip_test_engines.h"
#include "support/cip_test_memory.h"

namespace rle_test {

typedef std::vector<std::pair<uint32_t, uint32_t>> Runs;
typedef std::vector<Runs> Lines;

inline void put32(std::vector<uint8_t>& out, uint32_t v, bool big_endian = false) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (big_endian ? 24 - 8 * i : 8 * i)));
}

// The tz_rle stream of the lines.
inline std::vector<uint8_t> stream_of(const Lines& lines) {
  std::vector<uint8_t> out;
  for (const Runs& line : lines) {
    for (auto [s, e] : line) {
      put32(out, s);
      put32(out, e);
    }
    put32(out, 0xFFFFFFFFu);
    put32(out, 0xFFFFFFFFu);
  }
  return out;
}

// Parses a tz_rle stream back into lines; false on a stream that does not end
// with a whole line.
inline bool lines_of(const std::vector<uint8_t>& bytes, Lines* lines) {
  lines->clear();
  if (bytes.size() % 8 != 0) return false;
  Runs line;
  bool open = false;
  for (size_t i = 0; i < bytes.size(); i += 8) {
    uint32_t s = bytes[i] | bytes[i + 1] << 8 | bytes[i + 2] << 16 | static_cast<uint32_t>(bytes[i + 3]) << 24;
    uint32_t e = bytes[i + 4] | bytes[i + 5] << 8 | bytes[i + 6] << 16 | static_cast<uint32_t>(bytes[i + 7]) << 24;
    open = true;
    if (s == 0xFFFFFFFFu) {
      lines->push_back(line);
      line.clear();
      open = false;
    } else {
      line.push_back({s, e});
    }
  }
  return !open;
}

inline uint64_t row_bytes(uint64_t width) { return (width + 7) / 8; }

inline bool bit(const uint8_t* row, uint64_t x) { return (row[x / 8] >> (7 - x % 8)) & 1; }

// Runs of one packed line, found pixel by pixel.
inline Runs runs_of_row(const uint8_t* row, uint64_t width) {
  Runs runs;
  for (uint64_t x = 0; x < width; ++x) {
    if (!bit(row, x)) continue;
    uint64_t s = x;
    while (x + 1 < width && bit(row, x + 1)) ++x;
    runs.push_back({static_cast<uint32_t>(s), static_cast<uint32_t>(x)});
  }
  return runs;
}

// A random packed image with zero pad bits; density is the chance of a 1 and
// stretch the mean length of equal pixels.
inline std::vector<uint8_t> random_image(uint64_t width, uint64_t height, uint32_t seed, double density = 0.5,
                                         int stretch = 4) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<uint8_t> image(row_bytes(width) * height, 0);
  for (uint64_t y = 0; y < height; ++y) {
    bool on = u(rng) < density;
    for (uint64_t x = 0; x < width; ++x) {
      if (u(rng) < 1.0 / stretch) on = u(rng) < density;
      if (on) image[y * row_bytes(width) + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  }
  return image;
}

// A 1-bit tz_rle header.
inline void tz_header(cip::CIP_Header& header, uint64_t width, uint64_t height) {
  cip_test::make_header(header, width, height, 1, 1);
  header.encode_type(cip::CIP_EncodeType_tz_rle::instance());
}

// Builds engine E over the input with the extra initiate arguments.
class TestOp : public cip::CIP_EngineCreator {
 public:
  explicit TestOp(cip::CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  template <class E, class... A>
  cip::CIP_Engine* engine(cip::CIP_Engine* input, A... args) {
    if (!input) return nullptr;
    cip::CIP_SrcBuffer* src = input->src_buffer();
    if (!src) return nullptr;
    cip::CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
    cip::CIP_Engine* e = dst ? manager_->create_initiated<E>(input->header(), src, dst, args...) : nullptr;
    return regist_engine(e, src, dst);
  }
};

struct Outcome {
  std::vector<uint8_t> bytes;
  bool built = false;
  bool same_engine = false;
  uint64_t width = 0, height = 0;  // output header
  uint16_t bits = 0;
  const cip::CIP_EncodeType* encode = nullptr;
  uint32_t code = 0;
  std::string text;
  uint64_t leaked = 0;
};

typedef std::function<void(cip::CIP_Header&)> HeaderSetup;
typedef std::function<cip::CIP_Engine*(cip::CIP_Manager*, cip::CIP_Engine*)> Build;

// bytes (described by setup) -> build -> sink, on a counting manager.
inline Outcome run(const HeaderSetup& setup, const std::vector<uint8_t>& data, const Build& build) {
  Outcome out;
  {
    cip_test::TestManager manager(&out.leaked);
    cip::CIP_Header header(&manager);
    setup(header);
    static const uint8_t none = 0;
    cip::CIP_Engine* input =
        cip::CIP_ReadByteArray(&manager).engine(&header, data.empty() ? &none : data.data(), data.empty() ? 1 : data.size());
    cip::CIP_Engine* e = input ? build(&manager, input) : nullptr;
    out.built = e != nullptr;
    out.same_engine = e && e == input;
    if (e) {
      out.width = e->header()->width;
      out.height = e->header()->height;
      out.bits = e->header()->bits_per_sample;
      out.encode = e->header()->encode_type();
      cip::CIP_Engine* sink = cip_test::TestSink(&manager).engine(e, &out.bytes);
      cip_test::pull(sink);
    }
    cip::CIP_Status status(&manager);
    manager.terminate(status);
    out.code = static_cast<uint32_t>(status.code());
    out.text = status.text();
  }
  return out;
}

}  // namespace rle_test
