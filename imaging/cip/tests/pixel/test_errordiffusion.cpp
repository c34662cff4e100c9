// Error diffusion: a plain model of the three kernels, worked values, refusals.
#include <gtest/gtest.h>

#include <random>

#include "conv_run.h"
#include "core/errordiffusion/cip_errordiffusion.h"
#include "core/errordiffusion/cip_errordiffusiontype1.h"

using namespace cip;
using namespace conv_test;

namespace {

// Checks CIP_ErrorDiffusion against a slow reference that spreads the error pixel by pixel. A Tap
// names one neighbour by its offset and by its place in the weight list; model() walks the taps of
// a type over a full error plane and packs the result to 1 bit. diffusion() wraps the real engine
// for run(), with built-in or caller-given weights. Random images compare the two, worked values
// pin the rounding by hand, and the remaining tests cover bilevel input, refusals and failed
// allocations.
struct Tap {
  int dx, dy, weight_index;
};

// Neighbours of each kernel type; index into the weights (reverse scan order).
const std::vector<Tap> kTaps[3] = {
    {{1, 0, 3}, {-1, 1, 2}, {0, 1, 1}},
    {{1, 0, 11},
     {2, 0, 10},
     {-2, 1, 9},
     {-1, 1, 8},
     {0, 1, 7},
     {1, 1, 6},
     {2, 1, 5},
     {-2, 2, 4},
     {-1, 2, 3},
     {0, 2, 2},
     {1, 2, 1},
     {2, 2, 0}},
    {{1, 0, 8}, {2, 0, 7}, {3, 0, 6}, {-3, 1, 5}, {-2, 1, 4}, {-1, 1, 3}, {0, 1, 2}, {1, 1, 1}, {2, 1, 0}},
};
// Types 1 and 2 sum to their divisors, 48 and 16. Type 0 sums to 15 of 16: its entry 0 has no tap,
// because the neighbour at (+1, +1) receives whatever is left over.
const std::vector<int> kConstWeights[3] = {
    {0, 5, 3, 7}, {1, 3, 5, 3, 1, 3, 5, 7, 5, 3, 5, 7}, {0, 0, 4, 2, 1, 1, 0, 0, 8}};
const int kConstDivisor[3] = {16, 48, 16};
const size_t kWeightCount[3] = {4, 12, 9};

// The kernels written out pixel by pixel over a whole-image error plane.
std::vector<uint8_t> model(int type, const std::vector<int>& k, int divisor, const std::vector<int64_t>& samples,
                           uint64_t width, uint64_t height, int bits) {
  const int64_t half = bits == 8 ? 128 : 32768, full = bits == 8 ? 255 : 65535;
  // Type 1 reaches two lines down, so two spare rows take what the last lines pass on and no
  // bounds check on y is needed.
  std::vector<int64_t> err((height + 2) * width, 0);
  uint64_t line = (width + 7) / 8;
  std::vector<uint8_t> out(line * height, 0);
  auto add = [&](int64_t x, uint64_t y, int64_t v) {
    // Shares that fall beside the image are dropped, not handed to another pixel.
    if (x >= 0 && x < static_cast<int64_t>(width)) err[y * width + x] += v;
  };
  for (uint64_t y = 0; y < height; ++y)
    for (uint64_t x = 0; x < width; ++x) {
      int64_t n = samples[y * width + x] + err[y * width + x];
      int64_t e = n;
      if (n >= half) {
        out[y * line + x / 8] |= 0x80 >> (x % 8);
        // A bright pixel stands for the full value, so 128 leaves 128 - 255 = -127, while a dark
        // pixel passes its whole value on.
        e = n - full;
      }
      int64_t given = 0;
      for (const Tap& t : kTaps[type]) {
        // Rounding works on the magnitude so that negative errors mirror positive ones. For e = -8
        // and weight 7 of 16, (56 + 8) / 16 = 4 gives -4; rounding the signed product, (-56 + 8) /
        // 16, would give -3.
        int64_t magnitude = e < 0 ? -e : e;
        int64_t s = (k[t.weight_index] * magnitude + divisor / 2) / divisor;
        if (e < 0) s = -s;
        given += s;
        add(static_cast<int64_t>(x) + t.dx, y + t.dy, s);
      }
      // This makes the type 0 shares add up to the error exactly, and its sign can differ from
      // that of e: -8 gives -4, -2 and -3, so +1 remains. Shares dropped at the border count as
      // given and do not enlarge it. Types 1 and 2 let their rounding loss go.
      if (type == 0) add(static_cast<int64_t>(x) + 1, y + 1, e - given);
    }
  return out;
}

Build diffusion(uint32_t type, const std::vector<uint8_t>* weights) {
  // Only the pointer is captured, so the weight list must outlive the returned Build. A null
  // pointer selects the call without weights.
  return [type, weights](CIP_Manager* m, CIP_Engine* in) -> CIP_Engine* {
    if (!weights) return CIP_ErrorDiffusion(m).engine(in, type);
    CIP_Vector<unsigned char> w(m);
    w.assign(weights->begin(), weights->end());
    return CIP_ErrorDiffusion(m).engine(in, type, w);
  };
}

std::vector<uint8_t> as_bytes(const std::vector<int64_t>& samples, int bits) {
  std::vector<uint8_t> b;
  for (int64_t s : samples) {
    // The low byte goes first, so 32768 becomes 0x00, 0x80.
    b.push_back(static_cast<uint8_t>(s));
    if (bits == 16) b.push_back(static_cast<uint8_t>(s >> 8));
  }
  return b;
}

TEST(ErrorDiffusion, EveryKernelFormAndDepthMatchesThePixelModel) {
  std::mt19937 random(7);
  for (int type = 0; type < 3; ++type)
    for (bool weighted : {false, true})
      for (int bits : {8, 16})
        for (uint64_t width : {1u, 2u, 3u, 7u, 8u, 9u, 61u}) {
          // Widths 1 to 3 push many taps over the border, and 7, 8 and 9 surround a full output
          // byte.
          SCOPED_TRACE(testing::Message()
                       << "type " << type << " weighted " << weighted << " bits " << bits << " width " << width);
          const uint64_t height = 11;
          std::vector<int64_t> samples(width * height);
          const int64_t top = bits == 8 ? 255 : 65535;
          for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = i % 5 == 0 ? top / 2 + (i % 3) : static_cast<int64_t>(random() % (top + 1));
          std::vector<uint8_t> weights;
          std::vector<int> k = kConstWeights[type];
          int divisor = kConstDivisor[type];
          if (weighted) {
            int left = 256;
            for (size_t i = 0; i < kWeightCount[type]; ++i) {
              // Taking at most half of what is left keeps a weight at 128 or less, so it fits a
              // byte, and the sum below 256. A sum of 257 is refused, as the Refusals test shows.
              int w = static_cast<int>(random() % (left / 2 + 1));
              left -= w;
              weights.push_back(static_cast<uint8_t>(w));
            }
            k.assign(weights.begin(), weights.end());
            divisor = 256;
          }
          Outcome o = run({width, height, static_cast<uint16_t>(bits)}, as_bytes(samples, bits),
                          diffusion(type, weighted ? &weights : nullptr));
          ASSERT_TRUE(o.built) << o.text;
          EXPECT_EQ(o.code, 0u) << o.text;
          EXPECT_EQ(o.bits, 1);
          EXPECT_EQ(o.bytes, model(type, k, divisor, samples, width, height, bits));
          EXPECT_EQ(o.leaked, 0u);
        }
}

struct Worked {
  const char* what;
  int type;
  std::vector<uint8_t> weights;  // empty: the built-in kernel
  int bits;
  uint64_t width, height;
  std::vector<int64_t> samples;
  std::vector<uint8_t> expected;
};

TEST(ErrorDiffusion, WorkedValues) {
  // Neighbouring rows differ by one in a sample to pin a share exactly: 108 + 20 reaches 128 and
  // is bright, 107 + 20 stays dark. The remainder rows do the same with 50 + 78 and 49 + 78. A
  // width of 13 fills two bytes and leaves 3 clear pad bits, hence 0xF8.
  const std::vector<Worked> cases = {
      {"128 is bright, its error -127 darkens the next", 0, {}, 8, 2, 1, {128, 128}, {0x80}},
      {"127 is dark; 127 + 56 = 183 is bright", 0, {}, 8, 2, 1, {127, 127}, {0x40}},
      {"all 255", 1, {}, 8, 13, 3, std::vector<int64_t>(39, 255), {0xFF, 0xF8, 0xFF, 0xF8, 0xFF, 0xF8}},
      {"all 0", 2, {}, 8, 13, 2, std::vector<int64_t>(26, 0), {0, 0, 0, 0}},
      {"error -8: right share -4 (131 - 4 stays dark)", 0, {}, 8, 2, 1, {247, 131}, {0x80}},
      {"error -8: right share -4 (132 - 4 is bright)", 0, {}, 8, 2, 1, {247, 132}, {0xC0}},
      {"error -8: share below -3 (130 - 3 stays dark)", 0, {}, 8, 1, 2, {247, 130}, {0x80, 0x00}},
      {"error -8: share below -3 (131 - 3 is bright)", 0, {}, 8, 1, 2, {247, 131}, {0x80, 0x80}},
      {"16-bit 32767 is dark", 0, {}, 16, 1, 1, {32767}, {0x00}},
      {"16-bit 32768 is bright", 0, {}, 16, 1, 1, {32768}, {0x80}},
      // Weights {200, 50, 3, 3}, error 100: right +1, below +20, (+1,+1) the remainder 78.
      {"weighted: right share 1", 0, {200, 50, 3, 3}, 8, 2, 1, {100, 127}, {0x40}},
      {"weighted: share below 20", 0, {200, 50, 3, 3}, 8, 1, 2, {100, 108}, {0x00, 0x80}},
      {"weighted: share below 20 (one less)", 0, {200, 50, 3, 3}, 8, 1, 2, {100, 107}, {0x00, 0x00}},
      {"weighted: remainder 78", 0, {200, 50, 3, 3}, 8, 2, 2, {100, 0, 0, 50}, {0x00, 0x40}},
      {"weighted: remainder 78 (one less)", 0, {200, 50, 3, 3}, 8, 2, 2, {100, 0, 0, 49}, {0x00, 0x00}},
  };
  for (const Worked& c : cases) {
    SCOPED_TRACE(c.what);
    Outcome o = run({c.width, c.height, static_cast<uint16_t>(c.bits)}, as_bytes(c.samples, c.bits),
                    diffusion(c.type, c.weights.empty() ? nullptr : &c.weights));
    ASSERT_TRUE(o.built) << o.text;
    EXPECT_EQ(o.bytes, c.expected);
  }
}

TEST(ErrorDiffusion, BilevelInputComesBackAndUnknownTypesGiveNothing) {
  // Type 7 does not exist, yet 1-bit input comes back, so the depth is looked at before the type.
  Outcome same = run({8, 1, 1}, {0x5A}, diffusion(7, nullptr));
  EXPECT_TRUE(same.same_engine);
  EXPECT_EQ(same.bytes, std::vector<uint8_t>{0x5A});
  Outcome unknown = run({8, 1, 8}, std::vector<uint8_t>(8, 0), diffusion(3, nullptr));
  EXPECT_FALSE(unknown.built);
  // An unknown type returns null without setting an error, so a caller must test the pointer as
  // well as the status.
  EXPECT_EQ(unknown.code, 0u);
}

TEST(ErrorDiffusion, Refusals) {
  // The 13-entry list sums to 1 and is accepted for type 1, which takes 12. The last list sums to
  // 257 only with its entry 0, so that entry counts in the check although the model gives it no
  // tap.
  const std::vector<uint8_t> three = {1, 2, 3}, sum257 = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                             type0_257 = {200, 50, 4, 3};
  struct Case {
    const char* what;
    Image image;
    uint32_t type;
    const std::vector<uint8_t>* weights;
    uint32_t code;
    const char* text;
  };
  const Case cases[] = {
      {"1 bit with 3 samples", {4, 1, 1, 3}, 0, nullptr, 0x81000000, "CIP_ErrorDiffusionType1::engine()"},
      {"4 bits", {4, 1, 4}, 1, nullptr, 0x81000000, "CIP_ErrorDiffusionType2::engine()"},
      {"3 weights for type 0", {4, 1}, 0, &three, 0x80800000, "CIP_ErrorDiffusionType1::engine()"},
      {"3 weights for type 2", {4, 1}, 2, &three, 0x80800000, "CIP_ErrorDiffusionType3::engine()"},
      {"weights summing to 257", {4, 1}, 0, &type0_257, 0x80800000, "CIP_ErrorDiffusionType1Engine::initiate()"},
      {"13 weights, the 13th ignored", {4, 1}, 1, &sum257, 0, ""},
      {"palette",
       {4, 1, 8, 1, CIP_DataType_u_integer::instance(), true},
       0,
       nullptr,
       0x81000000,
       "CIP_ErrorDiffusionEngine::initiate()"},
      {"s_integer",
       {4, 1, 8, 1, CIP_DataType_s_integer::instance()},
       1,
       nullptr,
       0x81000000,
       "CIP_ErrorDiffusionEngine::initiate()"},
      {"2 samples", {4, 1, 8, 2}, 2, nullptr, 0x81000000, "CIP_ErrorDiffusionEngine::initiate()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Lines are rounded up to whole bytes before the height is applied: 4 pixels of 3 one-bit
    // samples need 12 bits, so 2 bytes.
    uint64_t bytes = (c.image.width * c.image.bits * c.image.samples + 7) / 8 * c.image.height;
    Outcome o = run(c.image, std::vector<uint8_t>(bytes, 0), diffusion(c.type, c.weights));
    EXPECT_EQ(o.code, c.code);
    EXPECT_EQ(o.text, c.text);
    EXPECT_EQ(o.built, c.code == 0);
    EXPECT_EQ(o.leaked, 0u);
  }
  {
    cip_test::TestManager manager;
    EXPECT_EQ(CIP_ErrorDiffusion(&manager).engine(nullptr, 0), nullptr);
    EXPECT_STATUS(manager, 0x80800000u, "CIP_ErrorDiffusion::engine()");
  }
}

TEST(ErrorDiffusion, EveryFailedAllocationIsCleanedUp) {
  // Twelve weights are enough for all three types, and their sum of 240 stays within 256.
  const std::vector<uint8_t> weights(12, 20);
  for (int type = 0; type < 3; ++type)
    for (bool weighted : {false, true})
      for (uint64_t n = 1; n < 40; ++n) {
        Outcome o = run({19, 4}, std::vector<uint8_t>(19 * 4, 100), diffusion(type, weighted ? &weights : nullptr), n);
        EXPECT_EQ(o.leaked, 0u);
        // The allocation numbered n is made to fail. A clean status means that n has passed the
        // last one or that the failure did no harm, and ends the loop.
        if (o.code == 0) break;
        EXPECT_NE(o.code & 0x80000000u, 0u);
      }
}

}  // namespace
