// Overwrite at signed positions: clipping against the base, the base handed back
// when nothing overlaps, masks widened to the overlay's samples; refusals.
#include <gtest/gtest.h>

#include <random>

#include "core/operation/cip_overwrite.h"
#include "sample_run.h"

using namespace cip;
using namespace sample_test;

namespace {

Image image(uint64_t width, uint64_t height, uint16_t bits = 8, uint16_t samples = 1) {
  Image im;
  im.width = width;
  im.height = height;
  im.bits = bits;
  im.samples = samples;
  return im;
}

// Lines end on a whole byte, so the bit count is rounded up: 21 one-bit pixels take (21 + 7) / 8 =
// 3 bytes, and 7 RGB pixels of 8 bits take 21.
uint64_t line_bytes(const Image& im) { return (uint64_t{im.samples} * im.bits * im.width + 7) / 8; }

// The standard fixes the mt19937 sequence, so a seed gives the same bytes in every run and a
// failing case can be repeated. Pad bits at the end of 1-bit lines are random too.
Input random_input(const Image& im, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> v(line_bytes(im) * im.height);
  for (auto& b : v) b = static_cast<uint8_t>(rng());
  return {im, v};
}

// The leftmost pixel is the highest bit of its byte: x = 10 reads byte 1 and shifts right by 5.
int bit(const Input& in, uint64_t x, uint64_t y) {
  return (in.data[y * line_bytes(in.image) + x / 8] >> (7 - x % 8)) & 1;
}

// Overwrite of 8-bit samples or 1-bit pixels (one sample) at a signed position.
std::vector<uint8_t> model(const Input& base, const Input& overlay, const Input* mask, int64_t x, int64_t y) {
  // Starting from a copy of the base keeps every pixel the overlay doesn't reach, and the pad bits
  // as well.
  std::vector<uint8_t> out = base.data;
  const uint64_t s = base.image.samples;
  // The counters are signed so that adding a negative position gives a negative coordinate instead
  // of a huge unsigned one.
  for (int64_t oy = 0; oy < static_cast<int64_t>(overlay.image.height); ++oy)
    for (int64_t ox = 0; ox < static_cast<int64_t>(overlay.image.width); ++ox) {
      // Clipping is decided pixel by pixel. A 10-wide overlay at x = -3 on a 5-wide base loses
      // columns 0 to 2, puts 3 to 7 on base columns 0 to 4 and loses 8 and 9.
      int64_t bx = x + ox, by = y + oy;
      if (bx < 0 || by < 0 || bx >= static_cast<int64_t>(base.image.width) ||
          by >= static_cast<int64_t>(base.image.height))
        continue;
      // The mask is read at overlay coordinates, so it moves and is clipped with the overlay; a 0
      // bit leaves the base pixel.
      if (mask && !bit(*mask, ox, oy)) continue;
      if (base.image.bits == 1) {
        // Just one bit changes, because the other seven pixels of the byte may lie outside the
        // overlay. For bx = 12 this is byte 1 with m = 0x08.
        uint8_t& b = out[by * line_bytes(base.image) + bx / 8];
        uint8_t m = static_cast<uint8_t>(0x80 >> (bx % 8));
        b = bit(overlay, ox, oy) ? (b | m) : (b & ~m);
      } else {
        for (uint64_t c = 0; c < s; ++c)
          out[by * line_bytes(base.image) + bx * s + c] = overlay.data[oy * line_bytes(overlay.image) + ox * s + c];
      }
    }
  return out;
}

// The tests that let the operation run undisturbed leave fail_at at 0; the allocation test counts
// it up from 1.
Outcome overwrite(const std::vector<Input>& inputs, int64_t x, int64_t y, bool masked, uint64_t fail_at = 0) {
  return run(
      inputs,
      [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) {
        // A masked call with two inputs passes a null mask to the masked overload, which is how
        // the "no mask" refusal is reached.
        CIP_Engine* mask = masked ? (e.size() > 2 ? e[2] : nullptr) : nullptr;
        return masked ? CIP_Overwrite(m).engine(e[0], e[1], mask, x, y) : CIP_Overwrite(m).engine(e[0], e[1], x, y);
      },
      fail_at);
}

// The cases put the overlay over each edge and, at (-7, -3), over the whole base. The 1-bit cases
// use x positions that are not multiples of 8, so overlay bits must be shifted across byte
// borders.
TEST(Overwrite, ClipsTheOverlayAtEveryEdge) {
  struct Case {
    uint16_t bits, samples;
    uint64_t bw, bh, ow, oh;
    int64_t x, y;
    bool masked;
  } cases[] = {
      {8, 1, 5, 3, 10, 2, -3, 0, false},  {8, 1, 6, 4, 9, 9, 0, 0, false},   {8, 3, 7, 5, 4, 3, 5, 3, false},
      {8, 1, 7, 5, 4, 3, -2, -2, false},  {1, 1, 21, 4, 16, 3, 5, 1, false}, {1, 1, 20, 6, 30, 9, -7, -3, false},
      {8, 1, 7, 5, 4, 3, 2, -1, true},    {8, 3, 7, 5, 4, 3, -1, 3, true},   {1, 1, 19, 4, 11, 4, 12, 1, true},
      {1, 1, 19, 4, 11, 4, -4, 2, true},
  };
  uint32_t seed = 1;
  for (const Case& c : cases) {
    Input base = random_input(image(c.bw, c.bh, c.bits, c.samples), ++seed);
    if (c.bits == 1)  // pad bits of a 1-bit base stay; the model keeps them too
      base.data = random_input(base.image, seed).data;
    Input overlay = random_input(image(c.ow, c.oh, c.bits, c.samples), ++seed);
    // The mask is drawn even for unmasked cases, so each case uses up three seeds whatever its
    // kind.
    Input mask = random_input(image(c.ow, c.oh, 1, 1), ++seed);
    std::vector<Input> inputs = {base, overlay};
    if (c.masked) inputs.push_back(mask);
    Outcome out = overwrite(inputs, c.x, c.y, c.masked);
    EXPECT_EQ(out.code, 0u) << out.text;
    EXPECT_EQ(out.bytes, model(base, overlay, c.masked ? &mask : nullptr, c.x, c.y))
        << c.bits << "-bit x" << c.samples << " overlay " << c.ow << "x" << c.oh << " at " << c.x << "," << c.y
        << (c.masked ? " masked" : "");
    EXPECT_EQ(out.leaked, 0u);
  }
}

// For a 6x4 base and a 3x2 overlay, 6, 4, -3 and -2 are the nearest positions without overlap. At
// the int64_t extremes, x + width or -x would overflow if computed directly.
TEST(Overwrite, OverlayThatMissesGivesTheBase) {
  struct Case {
    int64_t x, y;
  } cases[] = {{6, 0}, {100, 0}, {0, 4}, {-3, 0}, {0, -2}, {INT64_MIN, 0}, {INT64_MAX, INT64_MAX}};
  for (const Case& c : cases) {
    Input base = random_input(image(6, 4), 1), overlay = random_input(image(3, 2), 2);
    Outcome out = overwrite({base, overlay}, c.x, c.y, false);
    // Equal bytes alone would also pass for a needless copy, so the identity of the engine is
    // checked too.
    EXPECT_TRUE(out.same_engine) << c.x << "," << c.y;
    EXPECT_EQ(out.bytes, base.data);
    EXPECT_EQ(out.code, 0u) << out.text;
    EXPECT_EQ(out.leaked, 0u);
  }
}

TEST(Overwrite, EveryFailedAllocationEndsCleanly) {
  // A masked RGB overwrite builds crops, a widening, a branch and a merge.
  Input base = random_input(image(7, 5, 8, 3), 1), overlay = random_input(image(4, 3, 8, 3), 2);
  Input mask = random_input(image(4, 3, 1, 1), 3);
  Input bits_base = random_input(image(19, 4, 1), 4), bits_overlay = random_input(image(11, 4, 1), 5);
  for (bool bits : {false, true}) {
    bool reached_success = false;
    // Each round fails a later allocation until n lies beyond the last one and the operation
    // succeeds. The bound of 400 stops a run that never succeeds, which the check after the loop
    // then reports.
    for (uint64_t n = 1; n < 400 && !reached_success; ++n) {
      Outcome out = bits ? overwrite({bits_base, bits_overlay}, -3, 1, false, n)
                         : overwrite({base, overlay, mask}, -1, 3, true, n);
      EXPECT_EQ(out.leaked, 0u) << n;
      if (out.code == 0) {
        reached_success = true;
      } else {
        // The low 16 bits of the code are left open; the upper half must match.
        EXPECT_EQ(out.code & 0xFFFF0000u, 0x80010000u) << n << " " << out.text;
      }
    }
    EXPECT_TRUE(reached_success);
  }
}

TEST(Overwrite, Refusals) {
  // Two 64-bit samples make the 16 bytes that the "double base" case supplies.
  Image f64 = image(2, 1, 64);
  f64.type = CIP_DataType_floating::instance();
  struct Case {
    const char* name;
    std::vector<Input> inputs;
    bool masked;
    uint32_t code;
    const char* text;
  } cases[] = {
      {"no mask", {{image(2, 1), {1, 2}}, {image(2, 1), {1, 2}}}, true, 0x80800000u, "CIP_OpPixels<OPBin>::engine()"},
      {"8-bit mask",
       {{image(2, 1), {1, 2}}, {image(2, 1), {1, 2}}, {image(2, 1), {1, 2}}},
       true,
       0x81000000u,
       "CIP_OpPixelsMasked<OPBin, DataType>::create_engine() - mask must be 1-bit."},
      {"double base",
       {{f64, std::vector<uint8_t>(16)}, {f64, std::vector<uint8_t>(16)}, {image(2, 1, 1), {0xC0}}},
       true,
       0x81000000u,
       "CIP_Overwrite::engine()"},
      {"bits differ", {{image(2, 1), {1, 2}}, {image(2, 1, 16), {1, 2, 3, 4}}}, false, 0x81000000u,
       "CIP_OpPixelsEngine::initiate()"},
  };
  // The expected text names the stage that refuses, so a check that moves to another class shows
  // up here even if its code stays the same.
  for (const Case& c : cases) {
    Outcome out = overwrite(c.inputs, 0, 0, c.masked);
    EXPECT_FALSE(out.built) << c.name;
    EXPECT_EQ(out.code, c.code) << c.name;
    EXPECT_EQ(out.text, c.text) << c.name;
    EXPECT_EQ(out.leaked, 0u) << c.name;
  }
  // With null base and overlay CIP_Overwrite itself refuses, while a null mask alone is reported
  // by CIP_OpPixels.
  cip_test::TestManager manager;
  EXPECT_EQ(CIP_Overwrite(&manager).engine(nullptr, nullptr, nullptr, 0, 0), nullptr);
  EXPECT_STATUS(manager, 0x80800000u, "CIP_Overwrite::engine()");
}

}  // namespace
