// Neutral answers when nothing is asked: an identity curve, an empty image
// list, no band or record to work on; and the raster-operation codes.
#include <gtest/gtest.h>

#include "CMPIMAGE.h"
#include "Cmd_Bnd.h"
#include "ColorCnv.h"
#include "IMAGELNK.h"
#include "JCTL_PDL.h"
#include "Layout.h"
#include "Lcomp.h"
#include "PATFILL.h"
#include "VPRINT.h"

namespace {

TEST(StandIns, CurveIsTheIdentity) {
  LONG curve[1001];
  Curve_Build(curve, 1001, 0);
  for (LONG i = 0; i < 1001; ++i) ASSERT_EQ(curve[i], i);
}

TEST(StandIns, NewListIsEmptyAndFlushesNothing) {
  IMAGELINK* list = nullptr;
  ASSERT_EQ(ImgLnk_Create(&list), 0);
  IMAGENODE* node = reinterpret_cast<IMAGENODE*>(1);
  EXPECT_EQ(ImgLnk_GetEnd(list, TRUE, &node), 1);
  EXPECT_EQ(node, nullptr);
  EXPECT_EQ(ImgLnk_Flush(nullptr, list), 0);
  EXPECT_EQ(ImgLnk_Create(nullptr), -2);
  ImgLnk_Destroy(&list);
  EXPECT_EQ(list, nullptr);
}

TEST(StandIns, OutputWorkFailsAsItsCallersExpect) {
  JOBDATA* none = nullptr;
  EXPECT_EQ(CmdBnd_FillSpan(none, 0, 0, 10), 0);  // nothing drawn
  EXPECT_EQ(JCTL_StartPosterPage(nullptr), -1);
  EXPECT_EQ(JCTL_NeedsBlankBack(nullptr, 0), 0);
}

TEST(RasterCodes, MixAndRopConvertBothWays) {
  struct { ULONG mix; ULONG rop; } table[] = {
      {0x0D0D, 0xF0F0},  // copy pen on both halves
      {0x0B0D, 0xAAF0},  // background no-op
      {0x0101, 0x0000},  // black
      {0x1010, 0xFFFF},  // white: code 16 shares slot 0
  };
  for (const auto& t : table) {
    EXPECT_EQ(Rop_FromMix(t.mix), t.rop) << std::hex << t.mix;
    EXPECT_EQ(Mix_FromRop(t.rop), t.mix) << std::hex << t.rop;
  }
  EXPECT_EQ(Mix_FromRop(0xCCCC), 0x0D0Du);  // uses a source: copy pen
}

TEST(RasterCodes, IntHypotRoundsUp) {
  struct { LONG a, b, want; } table[] = {{0, -5, 5}, {-7, 0, 7}, {3, 4, 5}, {1, 1, 2}, {5, 12, 13}, {10, 1, 11}};
  for (const auto& t : table) EXPECT_EQ(IntHypot(t.a, t.b), t.want) << t.a << "," << t.b;
}

}  // namespace
