// Plane geometry: point in polygon, segment cutting, scan-line fills and the
// small segment tools.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Cmd_Bnd.h"
#include "JOBDATA.h"

namespace {

// The last vertex is not repeated: the edge from (0,10) back to (0,0) is implied, and the point
// (0,5) on it counts as boundary.
const POINTL kSquare[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

// The result is 0 outside, 1 inside and 2 on an edge or vertex.
TEST(PlaneGeometry, PointInPolygon) {
  // A reflex vertex at (5,5) whose neighbours both lie right of the ray.
  const POINTL notch[] = {{0, 0}, {8, 0}, {5, 5}, {8, 10}, {0, 10}};
  // A diamond: rays through its top and bottom vertices.
  const POINTL diamond[] = {{5, 0}, {10, 5}, {5, 10}, {0, 5}};
  // The ray runs from the point towards smaller y. From (5,8) in the notch it touches (5,5)
  // without changing sides and then crosses the top edge: one crossing, inside. In the diamond a
  // vertex whose neighbours lie on opposite sides counts as one crossing, so (5,7) has one and is
  // inside, while (5,12) has two and is outside.
  struct Case {
    const char* name;
    const POINTL* poly;
    LONG n;
    POINTL p;
    int expected;
  } cases[] = {
      {"inside", kSquare, 4, {5, 5}, 1},
      {"outside", kSquare, 4, {15, 5}, 0},
      {"on a horizontal edge", kSquare, 4, {5, 0}, 2},
      {"on a vertical edge", kSquare, 4, {0, 5}, 2},
      {"on a vertex", kSquare, 4, {10, 10}, 2},
      {"below, ray along an edge's line", kSquare, 4, {0, 15}, 0},
      {"ray touches a vertex only", notch, 5, {5, 8}, 1},
      {"ray through a crossing vertex", diamond, 4, {5, 7}, 1},
      {"ray through two crossing vertices", diamond, 4, {5, 12}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CmdBnd_PointInPolygon(&c.p, c.poly, c.n), c.expected) << c.name;
}

TEST(PlaneGeometry, SegmentPieces) {
  // Pieces come back ordered, whatever the direction of the segment: the vertical one is given
  // from y 20 to -20 and its piece runs from 0 to 10. A piece along an edge is counted as boundary
  // and not as inside.
  struct Case {
    const char* name;
    RECTL seg;
    LONG inside, boundary;
    RECTL first;  // first inside piece, else first boundary piece
  } cases[] = {
      {"horizontal through", {-5, 5, 15, 5}, 1, 0, {0, 5, 10, 5}},
      {"vertical through", {4, 20, 4, -20}, 1, 0, {4, 0, 4, 10}},
      {"oblique through", {-5, -5, 15, 15}, 1, 0, {0, 0, 10, 10}},
      {"along an edge", {2, 0, 8, 0}, 0, 1, {2, 0, 8, 0}},
      {"along and beyond an edge", {-4, 10, 14, 10}, 0, 1, {0, 10, 10, 10}},
      {"wholly inside", {2, 2, 8, 3}, 1, 0, {2, 2, 8, 3}},
      {"wholly outside", {20, 0, 30, 5}, 0, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    RECTL in[5] = {}, on[5] = {};
    // Starting at -1 shows that both counts are written even when there is no piece at all.
    LONG ni = -1, nb = -1;
    EXPECT_EQ(CmdBnd_ClipSegment(&c.seg, kSquare, 4, &ni, in, &nb, on) != 0, c.inside + c.boundary > 0) << c.name;
    EXPECT_EQ(ni, c.inside) << c.name;
    EXPECT_EQ(nb, c.boundary) << c.name;
    const RECTL& got = c.inside ? in[0] : on[0];
    if (c.inside + c.boundary) {
      EXPECT_EQ(got.left, c.first.left) << c.name;
      EXPECT_EQ(got.top, c.first.top) << c.name;
      EXPECT_EQ(got.right, c.first.right) << c.name;
      EXPECT_EQ(got.bottom, c.first.bottom) << c.name;
    }
    // This call takes its segment through a writable pointer, so it gets a copy. It answers 1 when
    // some piece is inside or on the boundary and 2 when there is none.
    RECTL s = c.seg;
    EXPECT_EQ(CmdBnd_ClipSegmentToPolygon(&s, kSquare, 4), c.inside + c.boundary ? 1 : 2) << c.name;
  }
  // Two vertices make no polygon, which is answered with 0 and so differs from the 2 for a segment
  // outside.
  RECTL s{0, 0, 1, 1};
  EXPECT_EQ(CmdBnd_ClipSegmentToPolygon(&s, kSquare, 2), 0);
}

// Kind 1 is a crossing within both segments, 2 an end of the first within the second, 3 an end of
// the second within the first, and 4 an end shared by both. Kind 0 covers parallel segments, even
// overlapping ones, and lines that meet only beyond an end: the last pair would meet at (6,6),
// past (4,4).
TEST(PlaneGeometry, SegmentIntersections) {
  struct Case {
    RECTL a, b;
    int kind;
    POINTL at;
  } cases[] = {
      {{0, 0, 10, 10}, {0, 10, 10, 0}, 1, {5, 5}},
      {{5, 0, 10, 0}, {5, -5, 5, 5}, 2, {5, 0}},
      {{0, 0, 10, 0}, {5, 0, 5, 5}, 3, {5, 0}},
      {{0, 0, 5, 0}, {5, 0, 5, 5}, 4, {5, 0}},
      {{0, 0, 10, 0}, {2, 0, 8, 0}, 0, {0, 0}},  // collinear, overlapping: parallel
      {{0, 0, 10, 0}, {0, 3, 10, 3}, 0, {0, 0}},
      {{0, 0, 4, 4}, {6, 0, 6, 10}, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    POINTL p{-1, -1};
    EXPECT_EQ(CmdBnd_IntersectSegments(&c.a, &c.b, &p), c.kind);
    // The point is compared only when the segments meet.
    if (c.kind) {
      EXPECT_EQ(p.x, c.at.x);
      EXPECT_EQ(p.y, c.at.y);
    }
  }
}

// Segments along an axis give 1 for right, 2 for up, 3 for left and 4 for down, with y growing
// downwards. Oblique ones give two digits, such as 14 for right and down.
TEST(PlaneGeometry, DirectionsAndNormalising) {
  struct Case {
    RECTL s;
    int direction;
  } cases[] = {{{0, 0, 10, 10}, 14}, {{0, 0, 10, -3}, 21}, {{0, 0, 10, 0}, 1}, {{10, 0, 0, 0}, 3},
               {{0, 0, 0, 10}, 4},   {{0, 10, 0, 0}, 2},   {{0, 0, -3, -10}, 32}, {{0, 0, -10, 3}, 23}};
  for (const Case& c : cases) EXPECT_EQ(CmdBnd_Direction(&c.s), c.direction);
  RECTL h{10, 2, 0, 2};
  EXPECT_EQ(CmdBnd_NormalizeAxis(&h), 1);
  EXPECT_EQ(h.left, 0);
  // The axis call answers 0 for an oblique segment. The left-to-right call then swaps whole end
  // points, not just the x values, so top becomes 7 together with left becoming 0.
  RECTL o{10, 2, 0, 7};
  EXPECT_EQ(CmdBnd_NormalizeAxis(&o), 0);
  CmdBnd_NormalizeLeftToRight(&o);
  EXPECT_EQ(o.left, 0);
  EXPECT_EQ(o.top, 7);
  RECTL v{3, 0, 3, 9};
  EXPECT_EQ(CmdBnd_OffsetSegment(&v, 2), 2);
  EXPECT_EQ(v.left, 5);
  POINTL p{0, 0}, q{};
  const RECTL diag{0, 0, 100, 100};
  // Ten units along the diagonal are 10 / 1.414 = 7.07 on each axis, which gives 7.
  EXPECT_EQ(CmdBnd_StepAlongSegment(&p, &diag, 10, &q), 0);
  EXPECT_EQ(q.x, q.y);
  EXPECT_EQ(q.x, 7);
  const POINTL a{0, 0}, b{3, 4};
  EXPECT_EQ(CmdBnd_Distance(&a, &b), 5);
}

TEST(PlaneGeometry, BoxesAgainstTheClip) {
  const RECTL a{0, 0, 10, 10};
  // Result 0 means apart, 1 an overlap with an area and 2 mere contact: boxes that share the line
  // x = 10 give an overlap whose left and right are both 10.
  struct Case {
    RECTL b;
    int result;
    RECTL overlap;
  } cases[] = {
      {{20, 0, 30, 10}, 0, {}},
      {{10, 2, 20, 8}, 2, {10, 2, 10, 8}},
      {{5, 5, 20, 20}, 1, {5, 5, 10, 10}},
      {{2, 2, 4, 4}, 1, {2, 2, 4, 4}},
      {{-5, -5, 20, 20}, 1, {0, 0, 10, 10}},
  };
  for (const Case& c : cases) {
    RECTL r{};
    LONG kind = 0;
    EXPECT_EQ(CmdBnd_IntersectBoxes(&a, &c.b, &r, &kind), c.result);
    if (c.result) {
      EXPECT_EQ(r.left, c.overlap.left);
      EXPECT_EQ(r.top, c.overlap.top);
      EXPECT_EQ(r.right, c.overlap.right);
      EXPECT_EQ(r.bottom, c.overlap.bottom);
    }
    if (c.result == 1) {
      EXPECT_EQ(kind, 4);
    }
  }
  CLIPOBJ clip{};
  clip.iDComplexity = DC_RECT;
  clip.rclBounds = {0, 0, 10, 10};
  RECTL box{5, 5, 20, 20};
  EXPECT_EQ(CmdBnd_ClipBoxToRect(&clip, &box), 1);
  EXPECT_EQ(box.right, 10);
  RECTL outside{20, 20, 30, 30};
  EXPECT_EQ(CmdBnd_ClipBoxToRect(&clip, &outside), 0);
  // Only the complexity changes. The same bounds now give 2, whereas a null clip gives 1 like a
  // box that is still partly visible.
  clip.iDComplexity = DC_COMPLEX;
  EXPECT_EQ(CmdBnd_ClipBoxToRect(&clip, &box), 2);
  EXPECT_EQ(CmdBnd_ClipBoxToRect(nullptr, &box), 1);
}

class FillBand {
 public:
  // The plane is allocated zeroed and its rows are rounded up to whole bytes. bandBottom is the
  // last row itself, while bandRight is the width, one past the last column.
  FillBand(LONG width, LONG rows) : jd_(new JOBDATA{}), bits_(new BYTE[(width + 7) / 8 * rows]()) {
    TIFFPAGEINFO& p = jd_->pageInfo;
    p.bandBottom = static_cast<uint32_t>(rows - 1);
    p.bandRight = width;
    p.bytesPerLine = static_cast<uint32_t>((width + 7) / 8);
    p.planeBits[0] = bits_.get();
    p.halftoneGrays = 1;
    CmdBnd_State(&p, CMDBND_BACKGROUND) = -1;
    CmdBnd_SetRasterMode(jd(), 'n', 'o');
    width_ = width;
    rows_ = rows;
  }
  JOBDATA* jd() { return jd_.get(); }
  // The leftmost pixel is the top bit of its byte: x = 10 is bit 5 of byte 1.
  int bit(LONG x, LONG y) { return (bits_[y * ((width_ + 7) / 8) + x / 8] >> (7 - x % 8)) & 1; }
  // Bounding box and count of the inked pixels.
  void extent(LONG& x0, LONG& y0, LONG& x1, LONG& y1, int& n) {
    // The limits start reversed so that the first inked pixel sets all four. On an empty plane
    // they stay that way, so a caller must look at n first.
    x0 = y0 = 1 << 20;
    x1 = y1 = -1;
    n = 0;
    for (LONG y = 0; y < rows_; ++y)
      for (LONG x = 0; x < width_; ++x)
        if (bit(x, y)) {
          ++n;
          x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
  }

 private:
  std::unique_ptr<JOBDATA> jd_;
  std::unique_ptr<BYTE[]> bits_;
  LONG width_, rows_;
};

TEST(PolygonFill, RowsColumnsAndTheClip) {
  const POINTL wide[] = {{0, 0}, {20, 0}, {20, 4}, {0, 4}};
  const POINTL tall[] = {{0, 0}, {4, 0}, {4, 8}, {0, 8}};
  // maxRuns 0 sets no limit. The wide shape, filled by columns, includes its right edge but not
  // its bottom one: columns 0 to 20 and rows 0 to 3 make 21 * 4 pixels. With a limit of 1 only row
  // 0 remains. The tall shape, filled by rows, covers columns 0 to 3 and rows 0 to 7.
  struct Case {
    const char* name;
    const POINTL* poly;
    RECTL bounds;
    LONG maxRuns;
    int n;
    LONG x0, y0, x1, y1;
  } cases[] = {
      {"wide: columns", wide, {0, 0, 32, 8}, 0, 21 * 4, 0, 0, 20, 3},
      {"wide: one run a column", wide, {0, 0, 32, 8}, 1, 21, 0, 0, 20, 0},
      {"tall: rows", tall, {0, 0, 16, 8}, 0, 4 * 8, 0, 0, 3, 7},
      {"tall: rows sticking out of the clip are not drawn", tall, {2, 0, 16, 8}, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    FillBand b(32, 10);
    EXPECT_EQ(CmdBnd_FillPolygon(b.jd(), c.poly, 4, &c.bounds, c.maxRuns), 1) << c.name;
    LONG x0, y0, x1, y1;
    int n;
    b.extent(x0, y0, x1, y1, n);
    EXPECT_EQ(n, c.n) << c.name;
    if (n) {
      EXPECT_EQ(x0, c.x0) << c.name;
      EXPECT_EQ(y0, c.y0) << c.name;
      EXPECT_EQ(x1, c.x1) << c.name;
      EXPECT_EQ(y1, c.y1) << c.name;
    }
  }
  FillBand b(8, 8);
  const RECTL bounds{0, 0, 8, 8};
  EXPECT_EQ(CmdBnd_FillPolygon(b.jd(), wide, 2, &bounds, 0), 0);
}

TEST(PlaneGeometry, PathPointCount) {
  BYTE records[32] = {};
  // Each record takes 16 bytes with its count at offset 4, so the second count is at 16 + 4 = 20,
  // and 3 + 5 gives 8.
  records[4] = 3;
  records[20] = 5;
  EXPECT_EQ(CmdBnd_CountPathPoints(nullptr, records, 2), 8);
  EXPECT_EQ(CmdBnd_CountPathPoints(nullptr, nullptr, 2), 0);
}

}  // namespace
