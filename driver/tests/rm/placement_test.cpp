// Where the job control puts a page on its sheet: the layout transform per
// pages-per-sheet and side, the stamp transform, and the tray code byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "DAccess.h"
#include "IMGROT.h"
#include "JCTL_PDL.h"
#include "JOBDATA.h"
#include "Layout.h"
#include "ddd_env.h"
#include "item_device.h"
#include "jout_PDL.h"
#include "VPRINT.h"

namespace {

// At 254 dots per inch a pixel is 0.1 mm; a point is 254/72 of them.
constexpr float kPt = 72.0f / 254.0f;
constexpr LONG kW = 2100, kH = 2970;

PAGEGEOM A4() {
  PAGEGEOM g{};
  g.paperId = 9;
  g.paperWidth = g.imageableWidth = kW;
  g.paperHeight = g.imageableHeight = kH;
  g.fits = 1;
  return g;
}

JOBOUTOPTIONS Options(WORD perSheet) {
  JOBOUTOPTIONS o{};
  o.page = o.sheet = A4();
  o.pagesPerSheet = perSheet;
  o.zoomPercent = 100;
  o.xResolution = o.yResolution = 254;
  return o;
}

struct Pt {
  float x, y;
};
Pt Apply(const LAYOUTXFORM& m, float x, float y) { return {m.a * x + m.c * y + m.e, m.b * x + m.d * y + m.f}; }

// The box, in points, that the page's four corners land in.
struct Box {
  float left, bottom, right, top;
};
Box Extent(const LAYOUTXFORM& m) {
  const Pt c[4] = {Apply(m, 0, 0), Apply(m, kW, 0), Apply(m, 0, kH), Apply(m, kW, kH)};
  Box b{c[0].x, c[0].y, c[0].x, c[0].y};
  for (const Pt& p : c) {
    b.left = std::min(b.left, p.x), b.right = std::max(b.right, p.x);
    b.bottom = std::min(b.bottom, p.y), b.top = std::max(b.top, p.y);
  }
  return b;
}

TEST(LayoutTransform, PagesLandInTheirCellsPerSide) {
  // Expected boxes in 0.1 mm of the sheet, y upwards.
  struct Case {
    const char* name;
    WORD perSheet;
    LONG index, side;
    Box expected;
  } cases[] = {
      {"1-up front", 1, 0, 0, {0, 0, kW, kH}},
      {"1-up back", 1, 0, 1, {0, 0, kW, kH}},
      {"2-up first, lower half", 2, 0, 0, {0, 0, kW, kH / 2.0f}},
      {"2-up second, upper half", 2, 1, 0, {0, kH / 2.0f, kW, kH}},
      {"2-up second on the back", 2, 1, 1, {0, kH / 2.0f, kW, kH}},
      {"4-up first, top left", 4, 0, 0, {0, kH / 2.0f, kW / 2.0f, kH}},
      {"4-up second, top right", 4, 1, 0, {kW / 2.0f, kH / 2.0f, kW, kH}},
      {"4-up fourth, bottom right", 4, 3, 1, {kW / 2.0f, 0, kW, kH / 2.0f}},
  };
  for (const Case& c : cases) {
    const JOBOUTOPTIONS o = Options(c.perSheet);
    LAYOUTXFORM m{};
    ASSERT_EQ(JCTL_GetLayoutTransform(&m, &o, c.index, c.side), 0) << c.name;
    const Box b = Extent(m);
    // 2-up pages are fitted by 1/sqrt(2), which A4 meets to within a point.
    EXPECT_NEAR(b.left, c.expected.left * kPt, 1.0f) << c.name;
    EXPECT_NEAR(b.right, c.expected.right * kPt, 1.0f) << c.name;
    EXPECT_NEAR(b.bottom, c.expected.bottom * kPt, 1.0f) << c.name;
    EXPECT_NEAR(b.top, c.expected.top * kPt, 1.0f) << c.name;
  }
}

TEST(LayoutTransform, PageTopStaysUpAndOnlySidesZeroAndOneExist) {
  const JOBOUTOPTIONS o = Options(4);
  LAYOUTXFORM m{};
  ASSERT_EQ(JCTL_GetLayoutTransform(&m, &o, 0, 0), 0);
  // The page's top left pixel is the top left of its cell.
  const Pt top = Apply(m, 0, 0);
  EXPECT_NEAR(top.x, 0.0f, 0.01f);
  EXPECT_NEAR(top.y, kH * kPt, 0.01f);
  const LAYOUTXFORM before = m;
  EXPECT_EQ(JCTL_GetLayoutTransform(&m, &o, 0, 2), -1);
  EXPECT_EQ(JCTL_GetLayoutTransform(&m, &o, 0, -1), -1);
  EXPECT_EQ(JCTL_GetLayoutTransform(&m, nullptr, 0, 0), -1);
  EXPECT_EQ(m.e, before.e);
}

TEST(LayoutTransform, BindingShiftMovesFrontAndBackApart) {
  // Left-edge binding with a long-edge duplex: the front moves right by its
  // amount, the back (the partner side) left by the back amount.
  JOBOUTOPTIONS o = Options(1);
  o.duplex = 2;
  o.bindingKind = 1;
  o.binding1 = 100;
  o.binding2 = 200;
  LAYOUTXFORM front{}, back{};
  ASSERT_EQ(JCTL_GetLayoutTransform(&front, &o, 0, 0), 0);
  ASSERT_EQ(JCTL_GetLayoutTransform(&back, &o, 0, 1), 0);
  EXPECT_NEAR(Apply(front, 0, 0).x, 100 * kPt, 0.01f);
  EXPECT_NEAR(Apply(back, 0, 0).x, -200 * kPt, 0.01f);
  EXPECT_NEAR(Apply(back, 0, 0).y, kH * kPt, 0.01f);
}

TEST(PageTransform, FollowsTheCurrentPlaceAndSide) {
  ItemDevice d;
  d.pdev->outOptions = Options(4);
  d.pdev->logIndex = 2;
  d.pdev->sideIndex = 0;
  LAYOUTXFORM page{}, layout{};
  ASSERT_EQ(JCTL_GetPageTransform(d.pdev.get(), &page), 0);
  ASSERT_EQ(JCTL_GetLayoutTransform(&layout, &d.pdev->outOptions, 2, 0), 0);
  EXPECT_EQ(0, std::memcmp(&page, &layout, sizeof page));
  // The third page of four: bottom left.
  EXPECT_NEAR(Extent(page).top, kH / 2.0f * kPt, 1.0f);
  EXPECT_NEAR(Extent(page).left, 0.0f, 1.0f);
}

TEST(StampTransform, MovedTurnedAndHalfTurned) {
  // A stamp 100 across and 50 down (0.1 mm) on a 4-up page: the stamp is
  // placed as on the page alone, at 100 %.
  struct Case {
    const char* name;
    LONG turned, booklet;
    Pt origin;  // where the page's top left pixel goes, in points
  } cases[] = {
      {"upright", 0, 0, {100 * kPt, (kH - 50) * kPt}},
      {"turned with the page", 1, 0, {50 * kPt, (kH - 100) * kPt}},
      // Half round: (x, y) becomes (100 - x, 50 - y) in the points of 0.1 mm.
      {"booklet", 0, 1, {100 * kPt - 100 * kPt, 50 * kPt - (kH - 50) * kPt}},
  };
  for (const Case& c : cases) {
    ItemDevice d;
    d.pdev->outOptions = Options(4);
    d.pdev->jobOptions.booklet = c.booklet;
    LAYOUTXFORM m{};
    ASSERT_EQ(JCTL_GetStampTransform(d.pdev.get(), &m, 100.0f, 50.0f, c.turned), 0) << c.name;
    const Pt p = Apply(m, 0, 0);
    EXPECT_NEAR(p.x, c.origin.x, 0.01f) << c.name;
    EXPECT_NEAR(p.y, c.origin.y, 0.01f) << c.name;
    // Unscaled: a pixel stays a pixel's worth of points.
    EXPECT_NEAR(std::fabs(m.a) + std::fabs(m.c), kPt, 1e-5f) << c.name;
  }
}

TEST(StampTransform, MoveStampComposesOntoTheAnnotationGeometry) {
  ItemDevice d;
  d.pdev->jobData = JobData_Create(nullptr);
  VPRINTCTX* vp = Vprint_Create(d.pdev.get(), 0);
  ASSERT_NE(vp, nullptr);
  d.pdev->vprint = vp;
  // The drawing layer's geometry doubles; the stamp goes after it.
  const LAYOUTXFORM doubled = {2, 0, 0, 2, 0, 0};
  ASSERT_EQ(Vprint_SetGeometry(vp, reinterpret_cast<const BYTE*>(&doubled)), 0);
  // Without a page there is no stamp placement: nothing changes.
  EXPECT_EQ(ImgRot_MoveStamp(d.pdev.get(), 100, 50), -1);
  LAYOUTXFORM read{};
  ASSERT_EQ(Vprint_GetGeometry(vp, reinterpret_cast<BYTE*>(&read)), 0);
  EXPECT_EQ(0, std::memcmp(&read, &doubled, sizeof read));

  d.pdev->outOptions = Options(1);
  ASSERT_EQ(ImgRot_MoveStamp(d.pdev.get(), 100, 50), 0);
  ASSERT_EQ(Vprint_GetGeometry(vp, reinterpret_cast<BYTE*>(&read)), 0);
  // A point (1, 1) doubles to (2, 2), then moves 100 right and 50 down the page.
  const Pt p = Apply(read, 1, 1);
  EXPECT_NEAR(p.x, (2 + 100) * kPt, 0.01f);
  EXPECT_NEAR(p.y, (kH - 2 - 50) * kPt, 0.01f);
  // A repeated stamp's next copy moves from the same geometry, not from the
  // one the copy before it left.
  ASSERT_EQ(ImgRot_MoveStamp(d.pdev.get(), 300, 200), 0);
  ASSERT_EQ(Vprint_GetGeometry(vp, reinterpret_cast<BYTE*>(&read)), 0);
  const Pt q = Apply(read, 1, 1);
  EXPECT_NEAR(q.x, (2 + 300) * kPt, 0.01f);
  EXPECT_NEAR(q.y, (kH - 2 - 200) * kPt, 0.01f);
  Vprint_Destroy(vp);
  JobData_Free(d.pdev->jobData);
}

TEST(TrayCode, CodeByteOfTheTrayRecord) {
  DddFixture f("7905");
  OpenPair pair(f.wide(f.mainPath()));
  ASSERT_EQ(pair.rc, 0);
  ItemDevice d;
  d.pdev->dataReaders[0] = &pair.main;
  d.pdev->dataReaders[1] = &pair.sub;
  struct Case {
    SHORT tray;
    int result;
    BYTE code;
  } cases[] = {{1, 0, 1}, {4, 0, 0}, {2, -1, 0}, {static_cast<SHORT>(0xFFFF), -1, 0}, {0, -1, 0}};
  for (const Case& c : cases) {
    BYTE code = 0xEE;
    EXPECT_EQ(JCTL_GetTrayCode(d.pdev.get(), c.tray, &code), c.result) << c.tray;
    EXPECT_EQ(code, c.code) << c.tray;
  }
  ItemDevice bare;
  BYTE code = 0xEE;
  EXPECT_EQ(JCTL_GetTrayCode(bare.pdev.get(), 1, &code), -1);
  EXPECT_EQ(code, 0);
}

}  // namespace
