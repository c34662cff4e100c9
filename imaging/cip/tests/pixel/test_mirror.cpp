// The vertical mirror engine against netpbm's pamflip -tb.
#include <gtest/gtest.h>

#include "core/mirror/source/cip_mirroryengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "netpbm_check.h"

using namespace cip;
using namespace netpbm_check;

namespace {

// Builds the engine as an operation would.
class MirrorYForTest : public CIP_EngineCreator {
 public:
  explicit MirrorYForTest(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  // The source buffer comes from the input, the destination is a proxy from the manager, and the
  // engine is created with the input's header.
  CIP_Engine* engine(CIP_Engine* input) {
    CIP_SrcBuffer* src = input->src_buffer();
    CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
    // Without a destination no engine is created and e stays null. regist_engine() is called on
    // both paths with whatever exists, so a refused depth also passes through it, and the tests
    // then expect no leak.
    CIP_Engine* e = dst ? manager_->create_initiated<CIP_MirrorYEngine>(input->header(), src, dst) : nullptr;
    return regist_engine(e, src, dst);
  }
};

TEST(MirrorY, EqualsPamflipForOddWidthsAndAllDepths) {
  const struct {
    uint16_t bits, samples;
  } formats[] = {{1, 1}, {8, 1}, {16, 1}, {8, 3}, {16, 3}};
  for (auto f : formats)
    for (uint64_t height : {1u, 3u, 8u}) {
      SCOPED_TRACE(testing::Message() << f.bits << "-bit x" << f.samples << " height " << height);
      Image in = random_image(13, height, f.bits, f.samples, 9);
      Outcome out = run({in}, [](CIP_Manager* m, std::vector<CIP_Engine*>& e) { return MirrorYForTest(m).engine(e[0]); });
      ASSERT_EQ(out.code, 0u) << out.text;
      EXPECT_EQ(out.leaked, 0u);
      Image expected = run_tool("pamflip -tb {0}", {in});
      ASSERT_NE(expected.width, 0u);
      EXPECT_EQ(out.image, expected);
    }
}

// One bit per sample is handled only with a single sample per pixel: {1, 1} passes above, {1, 2}
// is refused here.
TEST(MirrorY, RefusesDepthsItDoesNotHandle) {
  const struct {
    uint16_t bits, samples;
  } cases[] = {{1, 2}, {4, 1}, {2, 1}};
  for (auto c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << "-bit x" << c.samples);
    Outcome out = run({random_image(5, 3, c.bits, c.samples, 1)},
                      [](CIP_Manager* m, std::vector<CIP_Engine*>& e) { return MirrorYForTest(m).engine(e[0]); });
    EXPECT_EQ(out.code, 0x81000000u);
    EXPECT_EQ(out.text, "CIP_MirrorYEngine::initiate()");
    EXPECT_EQ(out.leaked, 0u);
  }
}

}  // namespace
