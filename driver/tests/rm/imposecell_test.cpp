// Placing one imposed cell: what the imposition step asks of the layout
// steps, checked against recording doubles of them.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "Layout.h"
#include "cCom.h"
#include "test_env.h"

namespace {

// While recording, the layout steps are replaced by doubles; otherwise the
// calls pass on to the real steps.
struct Recorder {
  // Off by default, so tests that call the layout steps directly get the real ones. A test that
  // wants the doubles switches it on after clearing the record.
  bool active = false;
  std::vector<LAYOUTREQUEST> requests;
  std::vector<LAYOUTXFORM> composed;
  std::vector<const void*> sheets;
  int fitResult = 0;
  int mapResult = 0;
} g_rec;

}  // namespace

extern "C" {
// The linker's wrap option sends references to a symbol to its __wrap_ name and keeps the original
// under __real_. These are C++ functions, so the mangled names are spelled out and extern "C"
// stops them from being mangled again. A changed parameter list changes the mangled name, and
// these declarations must then follow.
int __real__Z16Layout_FitToCellPK13LAYOUTREQUESTP11LAYOUTXFORM(const LAYOUTREQUEST*, LAYOUTXFORM*);
int __real__Z23Layout_ComposeTransformP11LAYOUTXFORMPKS_(LAYOUTXFORM*, const LAYOUTXFORM*);
int __real__Z22JobOut_MapToOutputRectP11LAYOUTXFORMPK10OUTPUTRECT(LAYOUTXFORM*, const OUTPUTRECT*);

// Hands back a fixed transform, scale 2 with offset 10, 20, which the caller can recognise in the
// final output, and a result the test has chosen.
int __wrap__Z16Layout_FitToCellPK13LAYOUTREQUESTP11LAYOUTXFORM(const LAYOUTREQUEST* request,
                                                                 LAYOUTXFORM* transform) {
  if (!g_rec.active) return __real__Z16Layout_FitToCellPK13LAYOUTREQUESTP11LAYOUTXFORM(request, transform);
  // The request is copied, because the caller's object may be gone by the time the test looks at
  // it.
  g_rec.requests.push_back(*request);
  *transform = {2, 0, 0, 2, 10, 20};
  return g_rec.fitResult;
}
// Leaves the transform untouched, so the fit double's values come through to the end and only the
// matrices passed in are on record.
int __wrap__Z23Layout_ComposeTransformP11LAYOUTXFORMPKS_(LAYOUTXFORM* transform, const LAYOUTXFORM* matrix) {
  if (!g_rec.active) return __real__Z23Layout_ComposeTransformP11LAYOUTXFORMPKS_(transform, matrix);
  g_rec.composed.push_back(*matrix);
  return 0;
}
int __wrap__Z22JobOut_MapToOutputRectP11LAYOUTXFORMPK10OUTPUTRECT(LAYOUTXFORM* transform, const OUTPUTRECT* sheet) {
  if (!g_rec.active) return __real__Z22JobOut_MapToOutputRectP11LAYOUTXFORMPK10OUTPUTRECT(transform, sheet);
  // Only the address is kept: the test checks that the caller's own rectangle is passed on, not
  // its contents.
  g_rec.sheets.push_back(sheet);
  return g_rec.mapResult;
}
}

namespace {

struct Case {
  const char* name;
  LONG turned, gutterSide, flipped;
  int fitResult, mapResult;
  // Expected source corner and gutter line. The page runs from 10, 20 to 110, 220, so it is 100 x
  // 200. Turned, the top left corner stays and the sides swap: right is 10 + 200 = 210 and bottom
  // is 20 + 100 = 120.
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
  OUTPUTRECT sheet{0, 0, 1, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The record is global, so what the previous row left must go before the sizes below can be
    // checked.
    g_rec = {};
    g_rec.active = true;
    g_rec.fitResult = c.fitResult;
    g_rec.mapResult = c.mapResult;
    IMPOSECELL cell{};
    cell.sourceLeft = 10;
    cell.sourceTop = 20;
    cell.sourceRight = 110;
    cell.sourceBottom = 220;
    cell.turned = c.turned;
    cell.gutterSide = c.gutterSide;
    // The two edges have their midpoint at (40 + 50) / 2 = 45, the gutter line expected for sides
    // 1 and 2. They are set in every row, so the rows with side 0 or 3 also show that the edges
    // are ignored there.
    cell.edgeA = 40;
    cell.edgeB = 50;
    cell.flipped = c.flipped;
    // Unequal sides, so that a swapped width and height shows in the offsets checked below.
    cell.cellWidth = 300;
    cell.cellHeight = 400;
    cell.placementFlags = 0x12;
    cell.sheet = &sheet;
    LAYOUTXFORM out{};
    // In the last row the fit gives 4 and the mapping 1, and 4 | 1 is 5. The checks below hold for
    // that row too: a nonzero fit result does not stop the later steps.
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
      // With -1 on the diagonal and the cell size as offset, a point x, y goes to 300 - x, 400 -
      // y, which turns the cell onto itself.
      const LAYOUTXFORM& h = g_rec.composed[0];
      EXPECT_EQ(h.a, -1);
      EXPECT_EQ(h.d, -1);
      EXPECT_EQ(h.e, 300);
      EXPECT_EQ(h.f, 400);
    }
    // The quarter turn sends x, y to 400 - y, x. The offset is the cell height, which brings the
    // turned cell back to start at 0, 0, now 400 wide and 300 high.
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
  // Switches the doubles off again, so that the tests below reach the real steps.
  g_rec = {};
}

TEST(ImposePlaceCell, RefusesMissingArguments) {
  IMPOSECELL cell{};
  LAYOUTXFORM out{};
  EXPECT_EQ(cCom_ImposePlaceCell(nullptr, &cell), -1);
  EXPECT_EQ(cCom_ImposePlaceCell(&out, nullptr), -1);
}

}  // namespace

namespace {

// Runs the real fit and sends one page point through the transform it returns. For a turned page
// the rows together describe x' = y - 20 and y' = 110 - x: the point 10, 220 lands on 200, 100.
TEST(ImposeSteps, FitMapsTheSourceIntoTheCell) {
  struct Case {
    const char* name;
    float left, top, right, bottom;
    LONG orientation, gutterMode;
    float gutterLine;
    LONG scale;
    DWORD flags;
    // With LAYOUT_BEFORE_GUTTER the scaled page ends at the gutter line instead of starting there.
    // In the last row 200 high at 50 percent is 100, so a page ending at 140 has its top at 40.
    float x, y, wantX, wantY;  // one page point and where it must land
  } cases[] = {
      {"origin moves to 0, 0", 10, 20, 110, 220, 0, 0, 0, 100, 0, 10, 20, 0, 0},
      {"far corner", 10, 20, 110, 220, 0, 0, 0, 100, 0, 110, 220, 100, 200},
      {"half scale", 10, 20, 110, 220, 0, 0, 0, 50, 0, 110, 220, 50, 100},
      // A turned 100 x 200 page: its top edge becomes the left edge.
      {"turned top left", 10, 20, 210, 120, 1, 0, 0, 100, 0, 10, 20, 0, 100},
      {"turned top right", 10, 20, 210, 120, 1, 0, 0, 100, 0, 110, 20, 0, 0},
      {"turned bottom left", 10, 20, 210, 120, 1, 0, 0, 100, 0, 10, 220, 200, 100},
      {"starts at a vertical gutter", 10, 20, 110, 220, 0, 1, 30, 100, 0, 10, 20, 30, 0},
      {"ends at a vertical gutter", 10, 20, 110, 220, 0, 1, 130, 100, LAYOUT_BEFORE_GUTTER, 110, 220, 130, 200},
      {"starts at a horizontal gutter", 10, 20, 110, 220, 0, 2, 40, 100, 0, 10, 20, 0, 40},
      {"ends at a scaled horizontal gutter", 10, 20, 110, 220, 0, 2, 140, 50, LAYOUT_BEFORE_GUTTER, 10, 20, 0, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Filled by position, so the order must follow LAYOUTREQUEST, where the gutter line comes
    // before the gutter mode. The table above lists those two the other way round.
    LAYOUTREQUEST r{c.left, c.top, c.right, c.bottom, c.orientation, c.gutterLine, c.gutterMode, c.scale, c.flags};
    LAYOUTXFORM t{};
    ASSERT_EQ(Layout_FitToCell(&r, &t), 0);
    // A transform is applied as x' = a*x + c*y + e and y' = b*x + d*y + f. The comparison allows a
    // few units of float rounding.
    EXPECT_FLOAT_EQ(t.a * c.x + t.c * c.y + t.e, c.wantX);
    EXPECT_FLOAT_EQ(t.b * c.x + t.d * c.y + t.f, c.wantY);
  }
}

TEST(ImposeSteps, RefusesWhatCannotBePlaced) {
  LAYOUTXFORM t{};
  // A request with nothing wrong in it, so that the null transform is the only reason left for the
  // refusal below.
  const LAYOUTREQUEST good{0, 0, 10, 10, 0, 0, 0, 100, 0};
  const LAYOUTREQUEST bad[] = {
      {0, 0, 0, 10, 0, 0, 0, 100, 0},   // no width
      {0, 10, 10, 10, 0, 0, 0, 100, 0}, // no height
      {0, 0, 10, 10, 0, 0, 0, 0, 0},    // no scale
      {0, 0, 10, 10, 0, 0, 0, -50, 0},  // negative scale
  };
  for (const LAYOUTREQUEST& r : bad) EXPECT_EQ(Layout_FitToCell(&r, &t), -1);
  EXPECT_EQ(Layout_FitToCell(nullptr, &t), -1);
  EXPECT_EQ(Layout_FitToCell(&good, nullptr), -1);

  // In turn no width, no height, and a right edge that lies left of the left edge.
  const OUTPUTRECT empty[] = {{5, 5, 5, 9}, {5, 5, 9, 5}, {9, 5, 5, 9}};
  for (const OUTPUTRECT& o : empty) EXPECT_EQ(JobOut_MapToOutputRect(&t, &o), -1);
  EXPECT_EQ(JobOut_MapToOutputRect(&t, nullptr), -1);
  LAYOUTXFORM id{1, 0, 0, 1, 0, 0};
  const OUTPUTRECT at{30, 40, 50, 60};
  ASSERT_EQ(JobOut_MapToOutputRect(&id, &at), 0);
  EXPECT_EQ(id.e, 30);
  EXPECT_EQ(id.f, 40);
}

// A gray page, every pixel told apart from its neighbours and its turns.
struct Gray {
  int w = 0, h = 0;
  std::vector<unsigned char> px;
  // Rows lie one after another without padding. There is no range check here, so callers must test
  // x and y first.
  unsigned char at(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
};

// Values run from 1 to 250, which leaves 0 to mean sheet that no page covers. A step in x changes
// the value by 7, a step in y by 3 and the next page by 61, modulo 250. Page 1 at 2, 3 gives 1 +
// 84 = 85.
Gray MakePage(int w, int h, int n) {
  Gray g{w, h, std::vector<unsigned char>(size_t(w) * size_t(h))};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) g.px[size_t(y) * size_t(w) + size_t(x)] = (unsigned char)(1 + (n * 61 + x * 7 + y * 3) % 250);
  return g;
}

void WritePgm(const std::string& path, const Gray& g) {
  std::ofstream f(path, std::ios::binary);
  f << "P5\n" << g.w << " " << g.h << "\n255\n";
  f.write(reinterpret_cast<const char*>(g.px.data()), std::streamsize(g.px.size()));
}

Gray ParsePgm(const std::string& bytes) {
  Gray g;
  int maxval = 0, used = 0;
  // The %n conversion is not counted in the result, so a good header gives 3. It stores how many
  // characters were read up to the end of the maximum value. A bad header gives an empty image,
  // which the caller has to check for.
  if (std::sscanf(bytes.c_str(), "P5 %d %d %d%n", &g.w, &g.h, &maxval, &used) != 3 || maxval != 255) return {};
  // One whitespace character separates the header from the pixels. For "P5", "48 36" and "255" on
  // lines of their own, used is 12 and the pixels start at 13.
  const size_t start = size_t(used) + 1, n = size_t(g.w) * size_t(g.h);
  if (bytes.size() < start + n) return {};
  g.px.assign(bytes.begin() + long(start), bytes.begin() + long(start + n));
  return g;
}

// Draws each page through its placement: every sheet pixel takes the page
// pixel its centre comes from.
Gray DrawSheet(int w, int h, const std::vector<Gray>& pages, const std::vector<LAYOUTXFORM>& placements) {
  Gray sheet{w, h, std::vector<unsigned char>(size_t(w) * size_t(h), 0)};
  for (size_t i = 0; i < pages.size(); ++i) {
    const LAYOUTXFORM& t = placements[i];
    // The inverse below divides by the determinant. At zero the placement squeezes the page to a
    // line or a point, and there is nothing to draw.
    const double det = double(t.a) * t.d - double(t.b) * t.c;
    if (det == 0) continue;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Taking the pixel centre keeps turned pages in range. On a half turned page 24 wide,
        // sheet column 0 would come from 24, just outside, while its centre comes from 23.5, which
        // is column 23.
        const double u = x + 0.5 - t.e, v = y + 0.5 - t.f;
        const double sx = (t.d * u - t.c * v) / det, sy = (-t.b * u + t.a * v) / det;
        // A plain cast rounds toward zero and would take -0.3 for column 0. With floor it becomes
        // -1 and the range check drops it.
        const int px = int(std::floor(sx)), py = int(std::floor(sy));
        if (px >= 0 && py >= 0 && px < pages[i].w && py < pages[i].h)
          sheet.px[size_t(y) * size_t(w) + size_t(x)] = pages[i].at(px, py);
      }
  }
  return sheet;
}

// Places the same pages twice, once through cCom_ImposePlaceCell with the real steps and once with
// the netpbm tools, and compares pixel by pixel. The netpbm programs must be on the shell's path.
TEST(ImposeSteps, PagesLandWhereNetpbmPutsThem) {
  struct Case {
    const char* name;
    int pages, columns;
    LONG turned, flipped;
    // A turned page comes out upright because its two turns cancel. For a 24 x 36 page the fit
    // gives y, 24 - x, and the final quarter turn makes that 24 - (24 - x), y, which is x, y
    // again. Unturned, only the quarter turn is left, hence the clockwise flip.
    const char* eachPage;  // what netpbm does to a page before it is laid out
  } cases[] = {
      {"2-up, upright", 2, 2, 1, 0, "cat"},
      {"4-up, upright", 4, 2, 1, 0, "cat"},
      {"2-up, printed upside down", 2, 2, 1, 1, "pnmflip -r180"},
      {"4-up, turned a quarter", 4, 2, 0, 0, "pnmflip -cw"},
  };
  const int pw = 24, ph = 36;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestRoot dir(false);
    const std::string base = dir.root() + "-";
    std::vector<Gray> pages;
    std::vector<LAYOUTXFORM> placements;
    // The cell holds the page as it stands before the final quarter turn.
    const float cw = c.turned ? float(ph) : float(pw), ch = c.turned ? float(pw) : float(ph);
    // The final quarter turn swaps the sides: an upright page has a 36 x 24 cell that covers 24 x
    // 36 on the sheet.
    const int ow = int(ch), oh = int(cw);  // the cell on the sheet
    for (int i = 0; i < c.pages; ++i) {
      pages.push_back(MakePage(pw, ph, i));
      WritePgm(base + std::to_string(i) + ".pgm", pages.back());
      // The divisions are done on integers before the cast, so they yield whole rows. Page 3 in
      // two columns is column 1, row 1, which for upright pages is the rectangle 24, 36 to 48, 72.
      const OUTPUTRECT rect{float(i % c.columns * ow), float(i / c.columns * oh), float(i % c.columns * ow + ow),
                            float(i / c.columns * oh + oh)};
      IMPOSECELL cell{};
      cell.sourceRight = float(pw);
      cell.sourceBottom = float(ph);
      cell.turned = c.turned;
      cell.flipped = c.flipped;
      cell.cellWidth = cw;
      cell.cellHeight = ch;
      cell.sheet = &rect;
      LAYOUTXFORM out{};
      ASSERT_EQ(cCom_ImposePlaceCell(&out, &cell), 0);
      placements.push_back(out);
    }
    // Rows side by side, then the rows one under the other.
    std::string rows;
    for (int r = 0; r * c.columns < c.pages; ++r) {
      std::string row = "pnmcat -lr";
      for (int k = 0; k < c.columns; ++k) {
        const std::string page = base + std::to_string(r * c.columns + k);
        int status = -1;
        // The result needs a file of its own, since the shell empties the target of a redirection
        // before the command reads its input.
        Shell(std::string(c.eachPage) + " " + page + ".pgm > " + page + ".t.pgm", &status);
        ASSERT_EQ(status, 0);
        row += " " + page + ".t.pgm";
      }
      const std::string rowFile = base + "row" + std::to_string(r) + ".pgm";
      int status = -1;
      Shell(row + " > " + rowFile, &status);
      ASSERT_EQ(status, 0);
      rows += " " + rowFile;
    }
    int status = -1;
    const Gray want = ParsePgm(Shell("pnmcat -tb" + rows, &status));
    ASSERT_EQ(status, 0);
    ASSERT_FALSE(want.px.empty());
    const Gray got = DrawSheet(want.w, want.h, pages, placements);
    // Differences are counted and reported once, as a wrong placement would otherwise print a
    // failure for nearly every pixel.
    int wrong = 0;
    for (size_t k = 0; k < want.px.size(); ++k) wrong += got.px[k] != want.px[k];
    EXPECT_EQ(wrong, 0) << want.w << "x" << want.h;
  }
}

}  // namespace
