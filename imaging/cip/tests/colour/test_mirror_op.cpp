// The vertical mirror operation against netpbm's pamflip -tb.
#include <gtest/gtest.h>

#include "core/mirror/source/cip_mirrory.h"
#include "pixel/netpbm_check.h"

using namespace cip;
using namespace netpbm_check;

namespace {

// Hands the single input engine to the operation; run() turns what engine() returns into an
// Outcome. The allocation test repeats this lambda because it also has to pass run() a failure
// number.
Outcome mirror(const Image& in) {
  return run({in}, [](CIP_Manager* m, std::vector<CIP_Engine*>& e) { return CIP_MirrorY(m).engine(e[0]); });
}

TEST(MirrorYOperation, EqualsPamflipTopBottom) {
  const struct { uint16_t bits, samples; } formats[] = {{1, 1}, {8, 1}, {16, 1}, {8, 3}, {16, 3}};
  for (auto f : formats)
    for (uint64_t height : {2u, 3u, 9u}) {
      SCOPED_TRACE(testing::Message() << f.bits << "-bit x" << f.samples << " height " << height);
      // Width 11 makes a 1-bit line end inside a byte: 2 bytes, the last 5 bits being padding.
      Image in = random_image(11, height, f.bits, f.samples, static_cast<uint32_t>(height));
      Outcome out = mirror(in);
      ASSERT_EQ(out.code, 0u) << out.text;
      EXPECT_FALSE(out.returned_input);
      EXPECT_EQ(out.leaked, 0u);
      Image expected = run_tool("pamflip -tb {0}", {in});
      ASSERT_NE(expected.width, 0u);
      EXPECT_EQ(out.image, expected);
    }
}

TEST(MirrorYOperation, OneLinePassesThrough) {
  // 4-bit input is refused when it has three lines (see Refusals), yet passes here, so the
  // one-line rule has to win over the format check.
  for (uint16_t bits : {1, 4, 8}) {
    Outcome out = mirror(random_image(6, 1, bits, 1, 4));
    EXPECT_TRUE(out.returned_input);
    EXPECT_EQ(out.code, 0u) << out.text;
  }
}

TEST(MirrorYOperation, Refusals) {
  const struct {
    uint16_t bits, samples;
    bool no_input;
    uint32_t code;
    const char* text;
  } cases[] = {
      {4, 1, false, 0x81000000u, "CIP_MirrorYEngine::initiate()"},
      {1, 3, false, 0x81000000u, "CIP_MirrorYEngine::initiate()"},
      {8, 1, true, 0x80800000u, "CIP_MirrorY::engine()"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Outcome out = run({random_image(5, 3, c.bits, c.samples, 1)}, [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) {
      return CIP_MirrorY(m).engine(c.no_input ? nullptr : e[0]);
    });
    EXPECT_EQ(out.image.width, 0u);
    EXPECT_EQ(out.code, c.code);
    EXPECT_EQ(out.text, c.text);
    EXPECT_EQ(out.leaked, 0u);
  }
}

TEST(MirrorYOperation, EveryAllocationFailureIsCleanedUp) {
  Image in = random_image(9, 4, 8, 3, 5);
  Outcome good = mirror(in);
  ASSERT_EQ(good.code, 0u) << good.text;
  for (uint64_t n = 1; n <= good.allocations; ++n) {
    SCOPED_TRACE(testing::Message() << "allocation " << n << " fails");
    Outcome out = run(
        {in}, [](CIP_Manager* m, std::vector<CIP_Engine*>& e) { return CIP_MirrorY(m).engine(e[0]); }, n);
    EXPECT_EQ(out.leaked, 0u);
    // Code 0 is tolerated, but a run that does report an error must report this one.
    if (out.code != 0) {
      EXPECT_EQ(out.code, 0x80010000u) << out.text;
    }
  }
}

}  // namespace
