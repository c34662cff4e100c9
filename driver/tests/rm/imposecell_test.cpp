// Placing one imposed cell: what the imposition step asks of the layout
// steps, checked against recording doubles of them.
#include <gtest/gtest.h>

#include <vector>

#include "Layout.h"
#include "cCom.h"

namespace {

struct Recorder {
  std::vector<LAYOUTREQUEST> requests;
  std::vector<LAYOUTXFORM> composed;
  std::vector<const void*> sheets;
  int fitResult = 0;
  int mapResult = 0;
} g_rec;

}  // namespace

int Layout_FitToCell(const LAYOUTREQUEST* request, LAYOUTXFORM* transform) {
  g_rec.requests.push_back(*request);
  *transform = {2, 0, 0, 2, 10, 20};
  return g_rec.fitResult;
}
int Layout_ComposeTransform(LAYOUTXFORM*, const LAYOUTXFORM* matrix) {
  g_rec.composed.push_back(*matrix);
  return 0;
}
int Layout_ExportTransform(const LAYOUTXFORM* transform, float* placement) {
  const float* f = &transform->a;
  for (int i = 0; i < 6; ++i) placement[i] = f[i];
  return 0;
}
int JobOut_MapToOutputRect(LAYOUTXFORM*, const void* sheet) {
  g_rec.sheets.push_back(sheet);
  return g_rec.mapResult;
}

namespace {

struct Case {
  const char* name;
  LONG turned, gutterSide, flipped;
  int fitResult, mapResult;
  float wantRight, wantBottom, wantGutter;
  LONG wantGutterMode;
  int wantResult;
};

TEST(ImposePlaceCell, AsksTheLayoutStepsForOneCell) {
  const Case cases[] = {
      {"plain", 0, 0, 0, 0, 0, 110, 220, 0, 0, 0},
      {"turned swaps width and height", 1, 0, 0, 0, 0, 210, 120, 0, 0, 0},
      {"gutter on side 1 at the midpoint", 0, 1, 0, 0, 0, 110, 220, 45, 1, 0},
      {"gutter on side 2", 0, 2, 0, 0, 0, 110, 220, 45, 2, 0},
      {"side 3 has no gutter", 0, 3, 0, 0, 0, 110, 220, 0, 0, 0},
      {"flipped adds a half turn", 0, 0, 1, 0, 0, 110, 220, 0, 0, 0},
      {"results are ORed", 0, 0, 0, 4, 1, 110, 220, 0, 0, 5},
  };
  int sheet = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_rec = {};
    g_rec.fitResult = c.fitResult;
    g_rec.mapResult = c.mapResult;
    IMPOSECELL cell{};
    cell.sourceLeft = 10;
    cell.sourceTop = 20;
    cell.sourceRight = 110;
    cell.sourceBottom = 220;
    cell.turned = c.turned;
    cell.gutterSide = c.gutterSide;
    cell.edgeA = 40;
    cell.edgeB = 50;
    cell.flipped = c.flipped;
    cell.cellWidth = 300;
    cell.cellHeight = 400;
    cell.placementFlags = 0x12;
    cell.sheet = &sheet;
    LAYOUTXFORM out{};
    EXPECT_EQ(cCom_ImposePlaceCell(&out, &cell), c.wantResult);

    ASSERT_EQ(g_rec.requests.size(), 1u);
    const LAYOUTREQUEST& r = g_rec.requests[0];
    EXPECT_EQ(r.sourceLeft, 10);
    EXPECT_EQ(r.sourceTop, 20);
    EXPECT_EQ(r.sourceRight, c.wantRight);
    EXPECT_EQ(r.sourceBottom, c.wantBottom);
    EXPECT_EQ(r.gutterLine, c.wantGutter);
    EXPECT_EQ(r.gutterMode, c.wantGutterMode);
    EXPECT_EQ(r.scalePercent, 100);
    EXPECT_EQ(r.placementFlags, 0x12u);

    // A half turn only when flipped, then always the quarter turn.
    ASSERT_EQ(g_rec.composed.size(), c.flipped ? 2u : 1u);
    if (c.flipped) {
      const LAYOUTXFORM& h = g_rec.composed[0];
      EXPECT_EQ(h.a, -1);
      EXPECT_EQ(h.d, -1);
      EXPECT_EQ(h.e, 300);
      EXPECT_EQ(h.f, 400);
    }
    const LAYOUTXFORM& q = g_rec.composed.back();
    EXPECT_EQ(q.a, 0);
    EXPECT_EQ(q.b, 1);
    EXPECT_EQ(q.c, -1);
    EXPECT_EQ(q.d, 0);
    EXPECT_EQ(q.e, 400);
    EXPECT_EQ(q.f, 0);

    ASSERT_EQ(g_rec.sheets.size(), 1u);
    EXPECT_EQ(g_rec.sheets[0], &sheet);
    EXPECT_EQ(out.a, 2);
    EXPECT_EQ(out.e, 10);
    EXPECT_EQ(out.f, 20);
  }
}

TEST(ImposePlaceCell, RefusesMissingArguments) {
  IMPOSECELL cell{};
  LAYOUTXFORM out{};
  EXPECT_EQ(cCom_ImposePlaceCell(nullptr, &cell), -1);
  EXPECT_EQ(cCom_ImposePlaceCell(&out, nullptr), -1);
}

}  // namespace
