// MCU colour conversion and channel split rows: worked values in both
// arithmetic forms, the form by tier and Y alignment, exact-size buffers and
// the argument checks in their order.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "jprim_test_util.h"

using namespace jprim_test;

namespace {

using McuRow = jprim_status (*)(const uint8_t*, int32_t, const jprim_mcu_planes*);

// Describes one conversion row and the pixel area it consumes. The width and height also fix the
// chroma subsampling, width / 8 by height / 8 pixels per chroma value, and colour tells a real
// conversion from a plain channel split.
struct Layout {
  const char* name;
  McuRow row;
  int width, height;  // pixels
  bool colour;
};
const Layout kLayouts[] = {
    {"ycc444", &jprim_rgb_to_ycbcr_mcu_444, 8, 8, true},  {"ycc422", &jprim_rgb_to_ycbcr_mcu_422, 16, 8, true},
    {"ycc420", &jprim_rgb_to_ycbcr_mcu_420, 16, 16, true}, {"split444", &jprim_split_mcu_444, 8, 8, false},
    {"split422", &jprim_split_mcu_422, 16, 8, false},     {"split420", &jprim_split_mcu_420, 16, 16, false},
};

// Rounds towards minus infinity, where C++ division rounds towards zero: -133 / 2 gives -67 here
// instead of -66. b must be positive.
int32_t floor_div(int32_t a, int32_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The expected blocks, straight from the formulas.
struct Expected {
  // y holds its 8x8 blocks one after another, 64 values each; cb and cr hold one block each.
  std::vector<int16_t> y, cb, cr;
};

// Computes the blocks in plain integer arithmetic, either truncating with 16-bit weights or
// rounding with 14-bit weights. The rounding flag has no effect on split layouts, which have no
// weights.
Expected model(const Layout& l, const uint8_t* src, int32_t stride, bool rounding) {
  Expected e;
  e.y.resize(size_t(l.width * l.height));
  e.cb.resize(64);
  e.cr.resize(64);
  auto px = [&](int x, int r, int c) { return int32_t(src[ptrdiff_t(stride) * r + 3 * x + c]); };
  for (int r = 0; r < l.height; ++r)
    for (int x = 0; x < l.width; ++x) {
      // Blocks are numbered left to right, then down. In a 16x16 MCU the pixel at x = 8, r = 8
      // falls in block 1 + 2 * 1 = 3.
      const int b = x / 8 + (l.width / 8) * (r / 8);
      const int32_t R = px(x, r, 0), G = px(x, r, 1), B = px(x, r, 2);
      int32_t v = R - 128;
      if (l.colour)
        v = rounding ? floor_div(4899 * R + 9617 * G + 1868 * B + 8192, 16384) - 128
                     : floor_div(19595 * R + 38470 * G + 7471 * B, 65536) - 128;
      e.y[size_t(b * 64 + (r % 8) * 8 + x % 8)] = int16_t(v);
    }
  const int sx = l.width / 8, sy = l.height / 8, n = sx * sy;
  for (int r = 0; r < 8; ++r)
    for (int x = 0; x < 8; ++x) {
      // The channels are summed over the n pixels that share a chroma value, and the division
      // comes last. Dividing per pixel first would lose fractions and could change the result by
      // one.
      int32_t S[3] = {};
      for (int dy = 0; dy < sy; ++dy)
        for (int dx = 0; dx < sx; ++dx)
          for (int c = 0; c < 3; ++c) S[c] += px(sx * x + dx, sy * r + dy, c);
      int32_t cb, cr;
      if (!l.colour) {
        cb = floor_div(S[1], n) - 128;
        cr = floor_div(S[2], n) - 128;
      } else if (rounding) {
        // Each set of chroma weights adds up to zero, so grey pixels give 0 and no 128 is
        // subtracted. Rounding can reach 128 for pure red or blue, one above the signed 8-bit
        // range, which the 16-bit blocks can hold.
        cb = floor_div(8192 * S[2] - 2764 * S[0] - 5428 * S[1] + 8192 * n, 16384 * n);
        cr = floor_div(8192 * S[0] - 6860 * S[1] - 1332 * S[2] + 8192 * n, 16384 * n);
      } else {
        cb = floor_div(32768 * S[2] - 11059 * S[0] - 21709 * S[1], 65536 * n);
        cr = floor_div(32768 * S[0] - 27439 * S[1] - 5329 * S[2], 65536 * n);
      }
      e.cb[size_t(r * 8 + x)] = int16_t(cb);
      e.cr[size_t(r * 8 + x)] = int16_t(cr);
    }
  return e;
}

// Runs a row over a source of exactly the MCU's bytes (its last byte the
// buffer's last) into exact-size block storage, Y placed `y_offset` bytes
// past a 16-byte boundary.
Expected run(const Layout& l, const std::vector<uint8_t>& pixels, int32_t stride, int y_offset,
             jprim_status* status) {
  // The last row contributes only its pixels, not a full stride. Reading beyond them leaves the
  // allocation, where a memory checker can catch it.
  const size_t bytes = size_t(stride) * size_t(l.height - 1) + size_t(3 * l.width);
  std::unique_ptr<uint8_t[]> src(new uint8_t[bytes]);
  std::memcpy(src.get(), pixels.data(), bytes);
  const size_t ny = size_t(l.width * l.height);
  // Eight spare values, 16 bytes, make room for shifting Y by y_offset. The offset must be even
  // and no larger than that.
  std::unique_ptr<int16_t[]> ystore(new int16_t[ny + 8]);  // new[] gives 16-byte alignment
  int16_t* y = reinterpret_cast<int16_t*>(reinterpret_cast<uint8_t*>(ystore.get()) + y_offset);
  std::unique_ptr<int16_t[]> cb(new int16_t[64]), cr(new int16_t[64]);
  jprim_mcu_planes planes{{y, cb.get(), cr.get()}};
  std::fill(ystore.get(), ystore.get() + ny + 8, int16_t(0x5A5A));
  *status = l.row(src.get(), stride, &planes);
  // Y storage is not exact-size (it is shifted for alignment): its tail must stay.
  const int16_t* tail = y + ny;
  const int16_t* store_end = ystore.get() + ny + 8;
  for (; tail < store_end; ++tail) EXPECT_EQ(*tail, int16_t(0x5A5A));
  Expected e;
  e.y.assign(y, y + ny);
  e.cb.assign(cb.get(), cb.get() + 64);
  e.cr.assign(cr.get(), cr.get() + 64);
  return e;
}

TEST(JprimMcu, EveryTierMatchesItsFormOnRandomPixels) {
  std::mt19937 rng(18);
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.name);
    // Strides 1 and 7 are shorter than a row of pixels, so the source rows overlap. The rows read
    // the source only, and the model uses the same addressing, so the results remain comparable.
    for (int32_t stride : {3 * l.width, 3 * l.width + 5, 1, 7}) {
      SCOPED_TRACE(stride);
      std::vector<uint8_t> pixels(size_t(stride) * size_t(l.height) + size_t(3 * l.width));
      // About a quarter of the bytes are forced to 0 or 255 to bring out the extreme sums.
      for (uint8_t& p : pixels) p = uint8_t(rng() % 4 == 0 ? (rng() & 1) * 255 : rng());
      for (int tier = 0; tier < 4; ++tier) {
        SCOPED_TRACE(tier);
        TierScope scope(tier);
        for (int y_offset : {0, 8}) {
          SCOPED_TRACE(y_offset);
          // Row 20 on tiers 1-3 rounds only with 16-byte aligned Y storage.
          const bool rounding = tier > 0 && !(l.width == 16 && l.height == 16 && y_offset != 0);
          jprim_status status = -1;
          const Expected got = run(l, pixels, stride, y_offset, &status);
          ASSERT_EQ(status, 0);
          const Expected want = model(l, pixels.data(), stride, rounding);
          EXPECT_EQ(got.y, want.y);
          EXPECT_EQ(got.cb, want.cb);
          EXPECT_EQ(got.cr, want.cr);
        }
      }
    }
  }
}

TEST(JprimMcu, WorkedValues) {
  struct Case {
    const char* what;
    int layout;                            // index into kLayouts
    // Pixels are placed row by row inside the subsampling cell, so the third pixel of a 4:2:0
    // group lands at x = 0, r = 1.
    std::vector<std::array<uint8_t, 3>> group;  // the pixels of chroma value (0, 0); the rest black
    int16_t y[2], cb[2], cr[2];            // truncating, rounding; y of pixel (0, 0)
  };
  const Case cases[] = {
      {"red", 0, {{255, 0, 0}}, {-52, -52}, {-44, -43}, {127, 128}},
      {"green", 0, {{0, 255, 0}}, {21, 22}, {-85, -84}, {-107, -107}},
      {"blue", 0, {{0, 0, 255}}, {-99, -99}, {127, 128}, {-21, -21}},
      {"100 150 200", 0, {{100, 150, 200}}, {12, 13}, {33, 33}, {-30, -29}},
      {"1 0 0", 0, {{1, 0, 0}}, {-128, -128}, {-1, 0}, {0, 1}},
      {"white", 0, {{255, 255, 255}}, {127, 127}, {0, 0}, {0, 0}},
      {"422 pair", 1, {{199, 221, 1}, {228, 136, 117}}, {0, 0}, {-66, -66}, {0, 0}},
      {"420 one blue", 2, {{0, 0, 255}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {-99, -99}, {31, 32}, {-6, -5}},
      {"split 0 1", 4, {{0, 0, 0}, {0, 1, 1}}, {-128, -128}, {-128, -128}, {-128, -128}},
      {"split 254 255", 4, {{0, 254, 254}, {0, 255, 255}}, {-128, -128}, {126, 126}, {126, 126}},
      {"split 1 2", 4, {{0, 1, 1}, {0, 2, 2}}, {-128, -128}, {-127, -127}, {-127, -127}},
      {"split 127 128", 4, {{0, 127, 127}, {0, 128, 128}}, {-128, -128}, {-1, -1}, {-1, -1}},
      {"split 420", 5, {{0, 255, 255}, {0, 255, 255}, {0, 255, 255}, {0, 254, 254}}, {-128, -128}, {126, 126}, {126, 126}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Layout& l = kLayouts[c.layout];
    const int32_t stride = 3 * l.width;
    std::vector<uint8_t> pixels(size_t(stride * l.height), 0);
    const int sx = l.width / 8;
    for (size_t i = 0; i < c.group.size(); ++i) {
      const int x = int(i) % sx, r = int(i) / sx;
      std::memcpy(&pixels[size_t(r * stride + 3 * x)], c.group[i].data(), 3);
    }
    for (int tier = 0; tier < 4; ++tier) {
      SCOPED_TRACE(tier);
      TierScope scope(tier);
      jprim_status status = -1;
      const Expected got = run(l, pixels, stride, 0, &status);
      ASSERT_EQ(status, 0);
      // Y is 16-byte aligned in this test, so the tier and the colour flag alone decide the form.
      const int form = (tier > 0 && l.colour) ? 1 : 0;
      // The 4:2:2 colour case is there for Cb only. Its Y and Cr entries are left at zero and are
      // not compared.
      if (c.what[0] != '4' || c.layout == 2) {
        EXPECT_EQ(got.y[0], c.y[form]);
      }
      EXPECT_EQ(got.cb[0], c.cb[form]);
      if (c.layout != 1) {
        EXPECT_EQ(got.cr[0], c.cr[form]);
      }
    }
  }
  // The 4:2:2 pair: the floor of the mean of the pixels' own values is -67.
  EXPECT_EQ(floor_div(-107 + -26, 2), -67);
}

TEST(JprimMcu, ArgumentChecksInOrderAndNothingWritten) {
  // Sixteen rows of 48 bytes cover the largest layout, and 256 values per plane cover its four Y
  // blocks.
  std::vector<uint8_t> src(16 * 48, 0);
  int16_t blocks[3][256];
  struct Case {
    const char* what;
    bool source, planes;
    int32_t stride;
    int null_plane;  // -1 none
    jprim_status expected;
  };
  // A null source or planes pointer (-8) is found before a bad stride (-14), and the stride is
  // checked before the pointers inside planes, which again give -8.
  const Case cases[] = {
      {"null source, stride 0", false, true, 0, -1, -8},
      {"null planes", true, false, 48, -1, -8},
      {"stride 0", true, true, 0, -1, -14},
      {"negative stride", true, true, -48, -1, -14},
      {"null Cr, stride 0", true, true, 0, 2, -14},
      {"null Y", true, true, 48, 0, -8},
      {"null Cb", true, true, 48, 1, -8},
      {"null Cr", true, true, 48, 2, -8},
  };
  for (const Layout& l : kLayouts)
    for (int tier = 0; tier < 4; ++tier) {
      SCOPED_TRACE(l.name);
      SCOPED_TRACE(tier);
      TierScope scope(tier);
      for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each byte is 0x5A, so an untouched 16-bit value reads 0x5A5A. Refilling before each case
        // ties a stray write to the case that made it.
        std::memset(blocks, 0x5A, sizeof blocks);
        jprim_mcu_planes planes{{blocks[0], blocks[1], blocks[2]}};
        if (c.null_plane >= 0) planes.plane[c.null_plane] = nullptr;
        EXPECT_EQ(l.row(c.source ? src.data() : nullptr, c.stride, c.planes ? &planes : nullptr), c.expected);
        for (auto& b : blocks)
          for (int16_t v : b) ASSERT_EQ(v, 0x5A5A);
      }
    }
}

}  // namespace
