// The vector 8x8 transform against the 64-bit one it stands in for: the same
// samples for every block, including blocks whose products would pass 32 bits.
#include <random>

#include "jcodec_test_support.h"

#include "core/jprim/jprim.h"

namespace {

using namespace jcodec_test;

class JcodecIdctTest : public JcodecTest {};

// The largest dequantiser an 8-bit table gives the scaled transform
// (255 times the largest scale factor, 31521, over 16).
constexpr int32_t kLargestDequant = 502370;

struct Case {
  const char* name;
  int32_t dequant_low, dequant_high;  // dequantisers drawn from this range
  int coefficient_range;              // coefficients drawn from -range..range
  int nonzero;                        // coefficients set per block (the rest 0)
  bool dc_only;
};

const Case cases[] = {
    {"photograph-like", 1, 4000, 64, 10, false},
    {"dense, small tables", 1, 200, 2000, 64, false},
    {"first coefficient alone", 1, kLargestDequant, 32768, 1, true},
    {"near the 32-bit bound", 900, 1100, 1300, 64, false},
    {"large tables, large values", 100000, kLargestDequant, 32768, 64, false},
    {"one large coefficient", 1, kLargestDequant, 32768, 1, false},
    {"sparse, the whole range", 1, kLargestDequant, 32768, 4, false},
};

TEST_F(JcodecIdctTest, VectorTransformGivesTheSamplesOfThe64BitOne) {
  if (!jprim_has_avx2()) GTEST_SKIP() << "no AVX2 on this processor";
  jcodec_context* c = jcodec_new_context(nullptr, nullptr);
  ASSERT_NE(c, nullptr);
  c->clamp = jcodec_clamp_table + 640;
  std::mt19937 random(106);
  for (const Case& t : cases) {
    for (int round = 0; round < 2000; ++round) {
      const int k = round % 4;
      std::uniform_int_distribution<int32_t> dequant(t.dequant_low, t.dequant_high);
      for (int32_t& q : c->dequant[k]) q = dequant(random);
      jcodec_idct_limits(c->dequant[k], c->idct_limit[k]);
      int16_t block[64] = {};
      std::uniform_int_distribution<int> value(-t.coefficient_range, t.coefficient_range - 1);
      std::uniform_int_distribution<int> position(t.dc_only ? 0 : 1, t.dc_only ? 0 : 63);
      for (int n = 0; n < t.nonzero; ++n) block[position(random)] = int16_t(value(random));
      // Output rows 12 bytes apart, with guard bytes that must stay.
      uint8_t expected[8 * 12], actual[8 * 12];
      std::memset(expected, 0x5A, sizeof expected);
      std::memset(actual, 0x5A, sizeof actual);
      jcodec_idct_8x8(c, block, c->dequant[k], expected, 12);
      jcodec_idct_8x8_avx2(c, block, c->dequant[k], actual, 12);
      ASSERT_EQ(0, std::memcmp(expected, actual, sizeof expected)) << t.name << ", round " << round;
    }
  }
  jcodec_destroy(c);
}

}  // namespace
