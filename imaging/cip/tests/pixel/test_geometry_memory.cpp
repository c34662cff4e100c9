// Crop, join, mirror and margins when the job's memory runs out at any point.
#include <gtest/gtest.h>

#include "core/align/source/cip_alignx.h"
#include "core/align/source/cip_aligny.h"
#include "core/appendmargin/source/cip_appendmargin.h"
#include "core/crop/source/cip_crop.h"
#include "core/mirror/source/cip_mirroryengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "netpbm_check.h"

using namespace cip;
using namespace netpbm_check;

namespace {

// Fails the allocations of a job one after another and checks that nothing leaks and that the
// status is the memory error. A Build makes one engine from the inputs, for crop, both joins,
// mirror and margins. An undisturbed run supplies the reference image and the number of
// allocations, which then bounds the loop of failing runs.
typedef std::function<CIP_Engine*(CIP_Manager*, std::vector<CIP_Engine*>&)> Build;

CIP_Engine* mirror(CIP_Manager* m, std::vector<CIP_Engine*>& e) {
  struct Op : CIP_EngineCreator {
    using CIP_EngineCreator::CIP_EngineCreator;
    CIP_Engine* engine(CIP_Engine* input) {
      CIP_SrcBuffer* src = input ? input->src_buffer() : nullptr;
      if (!src) return nullptr;
      CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
      // Without a destination there is no engine to create, but regist_engine() is still called
      // with all three pointers, null or not, so the source buffer is handed over on failure too.
      CIP_Engine* r = dst ? manager_->create_initiated<CIP_MirrorYEngine>(input->header(), src, dst) : nullptr;
      return regist_engine(r, src, dst);
    }
  };
  return Op(m).engine(e[0]);
}

CIP_Engine* join(CIP_Manager* m, std::vector<CIP_Engine*>& e, bool side_by_side) {
  CIP_Vector<CIP_Engine*> v(m);
  for (CIP_Engine* x : e)
    if (!v.push_back(x)) return nullptr;
  return side_by_side ? CIP_AlignX(m).engine(v) : CIP_AlignY(m).engine(v);
}

TEST(GeometryMemory, EveryFailedAllocationEndsCleanlyWithTheMemoryError) {
  Image one = random_image(13, 6, 1, 1, 1);
  const struct {
    const char* name;
    std::vector<Image> in;
    Build build;
  } cases[] = {
      {"crop", {one}, [](CIP_Manager* m, std::vector<CIP_Engine*>& e) { return CIP_Crop(m).engine(e[0], 3, 1, 7, 4); }},
      {"join x", {one, one, one}, [](CIP_Manager* m, std::vector<CIP_Engine*>& e) { return join(m, e, true); }},
      {"join y", {one, one}, [](CIP_Manager* m, std::vector<CIP_Engine*>& e) { return join(m, e, false); }},
      {"mirror", {one}, mirror},
      {"margins", {one}, [](CIP_Manager* m, std::vector<CIP_Engine*>& e) {
         CIP_Vector<unsigned int> white(m);
         // The cast gives both returns one type, which the deduced return type of the lambda
         // requires.
         if (!white.push_back(0)) return static_cast<CIP_Engine*>(nullptr);
         return CIP_AppendMargin(m).engine(e[0], 1, 2, 3, 4, white);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome good = run(c.in, c.build);
    ASSERT_EQ(good.code, 0u) << good.text;
    // Numbering starts at 1, so the loop covers the first through the last allocation of the good
    // run.
    for (uint64_t n = 1; n <= good.allocations; ++n) {
      SCOPED_TRACE(n);
      Outcome out = run(c.in, c.build, n);
      EXPECT_EQ(out.leaked, 0u);
      // The failure is the job's outcome unless that allocation was not needed.
      if (out.code != 0) EXPECT_EQ(out.code, 0x80010000u) << out.text;
      else EXPECT_EQ(out.image, good.image);
    }
  }
}

}  // namespace
