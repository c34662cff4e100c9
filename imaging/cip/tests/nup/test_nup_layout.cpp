// Cell order, quarter turns and placement rectangles of N-up sheets.
#include <gtest/gtest.h>

#include <cstdint>

#include "nup/source/cip_layoutnupelements.h"
#include "nup/source/cip_scalenupelements.h"
#include "nup_place.h"

using namespace nup_test;
using cip::CIP_NupOption;

namespace {

// Checks where N-up puts its pages: which cell each one gets, how it is turned, how large it
// becomes and which grids are refused. Most tests describe a sheet and page sizes, pass them to
// place() and compare the returned records, which are indexed by page and not by cell. The tables
// of cases drive the parameterised tests, and each also supplies the test names. The last tests
// call the scaling and layout steps directly, with element lists they make and own themselves.
constexpr Size P{60, 100};  // portrait
constexpr Size L{100, 60};  // landscape
constexpr Size S{80, 80};   // square

// The defaults are plain row order without turns, and a case may list just the leading fields: {3}
// sets auto_rotate and leaves both steps at 1.
struct Turning {
  int32_t auto_rotate = 0;
  int32_t rotate_mode = 0;
  int32_t rotate_code = 0;
  int32_t column_major = 0;
  int32_t x_step = 1;
  int32_t y_step = 1;
};

// Cells are numbered row by row from the top left, and cells[i] is the cell of page i.
// ColumnMajorBottomUp expects {2, 0, 3, 1} on a 2 x 2 grid: page 0 lower left, page 1 above it,
// then the right column upwards. Codes count quarter turns, so 2 is a half turn.
struct OrderCase {
  const char* name;
  uint64_t rows;
  uint64_t columns;
  Size sheet;
  Turning turning;
  std::vector<Size> pages;
  std::vector<uint64_t> cells;
  std::vector<int32_t> codes;
};

// Lets GoogleTest print a failing case by its name instead of dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& os, const OrderCase& c) { return os << c.name; }

class NupOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(NupOrder, CellsAndTurns) {
  const OrderCase& c = GetParam();
  Placement r = place(Grid{c.rows, c.columns, c.sheet}, c.pages, [&](CIP_NupOption& o) {
    o.auto_rotate_mode = c.turning.auto_rotate;
    o.rotate_mode = c.turning.rotate_mode;
    o.rotate_code = c.turning.rotate_code;
    o.column_major = c.turning.column_major;
    o.x_step = c.turning.x_step;
    o.y_step = c.turning.y_step;
  });
  ASSERT_TRUE(r.built) << r.text;
  EXPECT_EQ(r.code, 0u) << r.text;
  EXPECT_EQ(r.leaked, 0u);
  // Has to stop the test on failure, since the loop below indexes r.pages by page. That also needs
  // a case to have no more pages than cells; with fewer, the empty cells are not compared.
  ASSERT_EQ(r.pages.size(), c.rows * c.columns);
  std::vector<uint64_t> cells;
  std::vector<int32_t> codes;
  for (size_t i = 0; i < c.pages.size(); ++i) {
    cells.push_back(r.pages[i].cell);
    codes.push_back(r.pages[i].code);
  }
  EXPECT_EQ(cells, c.cells);
  EXPECT_EQ(codes, c.codes);
}

// Turning fields: auto-rotate mode, rotate mode, rotate code, column-major, x step, y step.
INSTANTIATE_TEST_SUITE_P(
    Layout, NupOrder,
    ::testing::Values(
        OrderCase{"RowMajor", 2, 2, {1000, 800}, {}, {P, P, P, P}, {0, 1, 2, 3}, {0, 0, 0, 0}},
        OrderCase{"RightToLeft", 2, 2, {1000, 800}, {0, 0, 0, 0, -1, 1}, {P, P, P, P}, {1, 0, 3, 2}, {0, 0, 0, 0}},
        OrderCase{"BottomUpRightToLeft", 2, 2, {1000, 800}, {0, 0, 0, 0, -1, -1}, {P, P, P, P}, {3, 2, 1, 0},
                  {0, 0, 0, 0}},
        OrderCase{"ColumnMajor", 2, 2, {1000, 800}, {0, 0, 0, 1, 1, 1}, {P, P, P, P}, {0, 2, 1, 3}, {0, 0, 0, 0}},
        OrderCase{"ColumnMajorBottomUp", 2, 2, {1000, 800}, {0, 0, 0, 1, 1, -1}, {P, P, P, P}, {2, 0, 3, 1},
                  {0, 0, 0, 0}},
        // One column: the vertical step follows the horizontal one.
        OrderCase{"OneColumnTakesXStep", 3, 1, {100, 300}, {0, 0, 0, 0, -1, 1}, {P, P, P}, {2, 1, 0}, {0, 0, 0}},
        // Landscape rules.
        OrderCase{"LandscapeRulesWideCells", 2, 2, {1000, 400}, {3}, {P, L}, {0, 1}, {1, 0}},
        OrderCase{"LandscapeRulesSquareCells", 2, 2, {400, 400}, {3}, {P, L}, {0, 1}, {0, 0}},
        OrderCase{"LandscapeRulesOneRowTallCells", 1, 2, {200, 300}, {3}, {L, P}, {1, 0}, {1, 2}},
        OrderCase{"LandscapeRulesOneColumnTallCells", 3, 1, {100, 900}, {3}, {L, P, S}, {0, 1, 2}, {1, 2, 1}},
        OrderCase{"LandscapePagesTallCellsWideSheet", 2, 4, {1000, 600}, {3}, {L, L, L, L}, {3, 7, 2, 6},
                  {1, 1, 1, 1}},
        OrderCase{"LandscapePagesTallCellsTallSheet", 2, 2, {400, 1000}, {3}, {L, L, L, L}, {2, 0, 3, 1},
                  {3, 3, 3, 3}},
        // Portrait rules.
        OrderCase{"PortraitRulesTallCells", 2, 2, {400, 1000}, {2}, {P, L}, {0, 1}, {0, 3}},
        OrderCase{"PortraitRulesOneRowWideCells", 1, 2, {400, 100}, {2}, {P, L}, {0, 1}, {3, 2}},
        OrderCase{"PortraitRulesOneColumnWideCells", 3, 1, {300, 300}, {2}, {P, P, P}, {2, 1, 0}, {3, 3, 3}},
        OrderCase{"PortraitPagesWideCellsWideSheet", 2, 2, {1000, 400}, {2}, {P, P, P, P}, {1, 3, 0, 2},
                  {1, 1, 1, 1}},
        OrderCase{"PortraitPagesWideCellsTallSheet", 4, 2, {400, 400}, {2}, {P, P, P, P}, {6, 4, 2, 0},
                  {3, 3, 3, 3}},
        // Automatic: the first page that is not square decides.
        OrderCase{"AutoFirstShapePortrait", 1, 3, {600, 100}, {1}, {S, P, L}, {0, 1, 2}, {3, 3, 2}},
        OrderCase{"AutoFirstShapeLandscape", 1, 3, {600, 100}, {1}, {S, L, P}, {0, 1, 2}, {0, 0, 1}},
        // Rotate modes without automatic turning.
        OrderCase{"FixedCodeAgainstCellShape", 1, 2, {400, 600}, {0, 0, 1}, {L, P}, {0, 1}, {1, 0}},
        OrderCase{"FixedHalfTurnNotAppliedByShape", 1, 2, {400, 600}, {0, 0, 2}, {L, P}, {0, 1}, {0, 0}},
        OrderCase{"FixedCodeEveryPage", 1, 2, {400, 600}, {0, 1, 2}, {L, P}, {0, 1}, {2, 2}},
        OrderCase{"AutoWinsOverFixedCode", 1, 2, {200, 300}, {3, 1, 1}, {L, P}, {1, 0}, {1, 2}},
        OrderCase{"HalfTurnPortrait", 1, 2, {400, 600}, {0, 3}, {P, L}, {0, 1}, {2, 0}},
        OrderCase{"HalfTurnAll", 1, 2, {400, 600}, {0, 4}, {P, L}, {0, 1}, {2, 2}},
        // One cell: nothing is arranged, but the turn step still runs.
        OrderCase{"SingleCellHalfTurnLandscape", 1, 1, {100, 100}, {3, 2}, {L}, {0}, {2}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

// 1001 columns split into 501 and 500, the odd one going to the left cell. A 1000 x 100 page
// becomes 501 x 50 or 500 x 50, and in a cell 400 high it starts (400 - 50) / 2 = 175 below the
// cell's top.
TEST(NupPlacement, UnevenColumnsTakeTheRemainderFirst) {
  Placement r = place(Grid{2, 2, {1001, 800}}, {{1000, 100}, {1000, 100}, {1000, 100}, {1000, 100}});
  ASSERT_TRUE(r.built) << r.text;
  const uint64_t widths[] = {501, 500, 501, 500};
  const uint64_t lefts[] = {0, 501, 0, 501};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r.pages[i].rect.width(), widths[i]);
    EXPECT_EQ(r.pages[i].rect.left, lefts[i]);
    EXPECT_EQ(r.pages[i].rect.height(), 50u);
    EXPECT_EQ(r.pages[i].rect.top, (i < 2 ? 0u : 400u) + 175u);
  }
}

// The cell is 200 x 600, so width limits the page: 200 / 300 of 100 is 66.7, rounded to 67. The
// 533 lines left over are halved with truncation, which puts the top at 266.
TEST(NupPlacement, LandscapePageInPortraitCellIsCentredVertically) {
  Placement r = place(Grid{1, 2, {400, 600}}, {{300, 100}});
  ASSERT_TRUE(r.built) << r.text;
  const Placed& p = r.pages[0];
  EXPECT_EQ(p.code, 0);
  EXPECT_EQ(p.target_width, 200u);
  EXPECT_EQ(p.target_height, 67u);
  EXPECT_EQ(p.rect.left, 0u);
  EXPECT_EQ(p.rect.top, (600u - 67u) / 2);
  EXPECT_EQ(p.rect.width(), 200u);
  EXPECT_EQ(p.rect.height(), 67u);
}

// The layout gives 5 above, 0 below, 3 left, 2 right, 4 between columns and 6 between rows. That
// leaves (105 - 3 - 2 - 4) / 2 = 48 by (95 - 5 - 6) / 2 = 42 for a cell, the exact page size. The
// second column starts at 3 + 48 + 4 = 55 and the second row at 5 + 42 + 6 = 53.
TEST(NupPlacement, MarginsAndGapsOffsetTheCells) {
  Grid grid{2, 2, {105, 95}, {5, 0, 3, 2, 4, 6}};
  Placement r = place(grid, {{48, 42}, {48, 42}, {48, 42}, {48, 42}});
  ASSERT_TRUE(r.built) << r.text;
  const uint64_t lefts[] = {3, 55, 3, 55};
  const uint64_t tops[] = {5, 5, 53, 53};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(r.pages[i].rect.left, lefts[i]) << i;
    EXPECT_EQ(r.pages[i].rect.top, tops[i]) << i;
    EXPECT_EQ(r.pages[i].rect.width(), 48u) << i;
    EXPECT_EQ(r.pages[i].rect.height(), 42u) << i;
  }
}

// The target size is measured after the turn: 60 x 100 becomes 100 x 60, the size of each of the
// two cells, so the fit is 1 and not the 0.6 of an upright page.
TEST(NupPlacement, TurnedPageTargetLiesOnTheSheet) {
  // A portrait page turned into a wide cell fills it exactly.
  Placement r = place(Grid{2, 1, {100, 120}}, {{60, 100}}, [](CIP_NupOption& o) { o.rotate_code = 1; });
  ASSERT_TRUE(r.built) << r.text;
  EXPECT_EQ(r.pages[0].code, 1);
  EXPECT_EQ(r.pages[0].target_width, 100u);
  EXPECT_EQ(r.pages[0].target_height, 60u);
  EXPECT_DOUBLE_EQ(r.pages[0].fit, 1.0);
}

// Presets are percentages: 50 turns a side of 140 into 70.
struct FactorCase {
  const char* name;
  uint8_t common;
  uint8_t snap;
  std::vector<double> presets;
  std::vector<uint64_t> sides;  // the square pages' target sides
};

class NupCommonFactor : public ::testing::TestWithParam<FactorCase> {};

// Both cells are 100 x 100, so the pages alone would take factors 1 and 100 / 140 = 0.714. A
// common factor is the smaller one, giving 71 and 100. With snap, the largest preset not above
// 71.4 percent is 50, and both pages get it although common_factor is 0. Presets of 80 and 0 offer
// nothing usable, so 0.714 stays.
TEST_P(NupCommonFactor, SmallestFittingFactorForAllPages) {
  const FactorCase& c = GetParam();
  Placement r = place(Grid{1, 2, {200, 100}}, {{100, 100}, {140, 140}}, [&](CIP_NupOption& o) {
    o.common_factor = c.common;
    o.snap = c.snap;
    for (double p : c.presets) o.presets.push_back(p);
  });
  ASSERT_TRUE(r.built) << r.text;
  for (size_t i = 0; i < c.sides.size(); ++i) {
    EXPECT_EQ(r.pages[i].target_width, c.sides[i]) << i;
    EXPECT_EQ(r.pages[i].target_height, c.sides[i]) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Layout, NupCommonFactor,
                         ::testing::Values(FactorCase{"EachToItsCell", 0, 0, {}, {100, 100}},
                                           FactorCase{"Common", 1, 0, {}, {71, 100}},
                                           FactorCase{"SnapDownToPreset", 0, 1, {50, 100}, {50, 70}},
                                           FactorCase{"SnapWithoutFittingPreset", 1, 1, {80, 0}, {71, 100}}),
                         [](const ::testing::TestParamInfo<FactorCase>& info) { return std::string(info.param.name); });

// A missing page still uses up its cell, so page 2 stays in cell 2 instead of moving up. The fifth
// page is dropped without an error.
TEST(NupPages, MissingAndExtraPages) {
  // Page 1 is missing and page 4 has no cell left.
  Placement r = place(Grid{2, 2, {400, 400}}, {S, kNoPage, S, S, S});
  ASSERT_TRUE(r.built) << r.text;
  ASSERT_EQ(r.pages.size(), 4u);
  for (uint64_t i = 0; i < 4; ++i) {
    EXPECT_EQ(r.pages[i].cell, i);
    EXPECT_EQ(r.pages[i].has_page, i != 1) << i;
  }
}

// Two null entries count as no pages at all: the answer is the very sheet engine passed in, with
// no status set.
TEST(NupPages, NoPagesAnswersTheSheet) {
  cip_test::TestManager manager;
  cip::CIP_Header header(&manager);
  cip_test::make_header(header, 50, 50);
  cip::CIP_Engine* sheet = cip_test::TestGenerate(&manager).engine(&header);
  cip::CIP_Vector<cip::CIP_Engine*> pages(&manager, 2, nullptr);
  cip::CIP_ScaleNN scaler(&manager);
  CIP_NupOption option(&manager, 1, 2, {}, &scaler);
  EXPECT_EQ(cip::CIP_Nup(&manager).engine(sheet, pages, option), sheet);
  EXPECT_NO_STATUS(manager);
}

// An empty tweak is fine here because place() tests it before the call; calling an empty
// std::function would throw.
struct RefusalCase {
  const char* name;
  Grid grid;
  std::vector<Size> pages;
  std::function<void(CIP_NupOption&)> tweak;
  uint16_t page_bits;
  bool scaler;
  uint32_t code;
  const char* text;
};

class NupRefusal : public ::testing::TestWithParam<RefusalCase> {};

// Besides the code and text, a refusal must hand back no elements and leak nothing, even when it
// comes after some of the work is done.
TEST_P(NupRefusal, ReportsAndLeavesNothing) {
  const RefusalCase& c = GetParam();
  Placement r = place(c.grid, c.pages, c.tweak, c.page_bits, c.scaler);
  EXPECT_FALSE(r.built);
  EXPECT_EQ(r.code, c.code);
  EXPECT_EQ(r.text, c.text);
  EXPECT_EQ(r.leaked, 0u);
  EXPECT_TRUE(r.elements_cleared);
}

constexpr uint32_t kArgument = 0x80800000u;
constexpr uint32_t kUnsupported = 0x81000000u;
// Margins of 5 on both sides and two gaps of 10 take 30 pixels from a row of three cells. A width
// of 31 leaves 1 pixel for three cells and is refused; 33 leaves one pixel each.
const CIP_NupOption::Layout kTightColumns{0, 0, 5, 5, 10, 0};

// The wrapping cases have products that look harmless in 64 bits: 2^32 * 2^32 gives 0 and (2^63 +
// 1) * 2 gives 2. Likewise side margins of UINT64_MAX and 2 add up to 1. The text tells which
// stage refused: counts, scaler and format stop in CIP_Nup::engine(), the geometry in init().
INSTANTIATE_TEST_SUITE_P(
    Layout, NupRefusal,
    ::testing::Values(
        RefusalCase{"ZeroRows", {0, 2, {100, 100}}, {S}, {}, 8, true, kArgument, "CIP_Nup::engine()"},
        RefusalCase{"ZeroColumns", {2, 0, {100, 100}}, {S}, {}, 8, true, kArgument, "CIP_Nup::engine()"},
        RefusalCase{"CellCountWrapsToZero", {1ull << 32, 1ull << 32, {100, 100}}, {S}, {}, 8, true, kArgument,
                    "CIP_Nup::engine()"},
        RefusalCase{"CellCountWrapsToTwo", {(1ull << 63) + 1, 2, {100, 100}}, {S}, {}, 8, true, kArgument,
                    "CIP_Nup::engine()"},
        RefusalCase{"MoreThan256Cells", {16, 17, {100, 100}}, {S}, {}, 8, true, kArgument, "CIP_Nup::engine()"},
        RefusalCase{"NoScaler", {1, 2, {100, 100}}, {S}, {}, 8, false, kArgument, "CIP_Nup::engine()"},
        RefusalCase{"OneBitPageOnGraySheet", {1, 2, {100, 100}}, {S}, {}, 1, true, kUnsupported,
                    "CIP_Nup::engine()"},
        RefusalCase{"GridWiderThanSheet", {1, 3, {31, 10}, kTightColumns}, {S}, {}, 8, true, kArgument, "init()"},
        RefusalCase{"MarginsWrapAround",
                    {1, 2, {100, 100}, {0, 0, UINT64_MAX, 2, 0, 0}},
                    {S},
                    {},
                    8,
                    true,
                    kArgument,
                    "init()"},
        RefusalCase{"GridTallerThanSheet", {3, 1, {10, 4}, {1, 1, 0, 0, 0, 0}}, {S}, {}, 8, true, kArgument,
                    "init()"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// Can share the suite name with the fixture above because the parameterised tests are registered
// as Layout/NupRefusal.
TEST(NupRefusal, NullSheet) {
  cip_test::TestManager manager;
  cip::CIP_Vector<cip::CIP_Engine*> pages(&manager);
  cip::CIP_ScaleNN scaler(&manager);
  CIP_NupOption option(&manager, 1, 2, {}, &scaler);
  EXPECT_EQ(cip::CIP_Nup(&manager).engine(nullptr, pages, option), nullptr);
  EXPECT_STATUS(manager, 0x80800000u, "CIP_Nup::engine()");
}

// The accepted side of two limits refused above: 33 pixels for the tight columns, and 16 x 16 =
// 256 cells where 16 x 17 = 272 is too many.
TEST(NupLimits, GridJustFitsTheSheetAndTheCellLimit) {
  Placement narrow = place(Grid{1, 3, {33, 10}, kTightColumns}, {S});
  ASSERT_TRUE(narrow.built) << narrow.text;
  EXPECT_EQ(narrow.pages[0].rect.width(), 1u);
  Placement most = place(Grid{16, 16, {64, 64}}, {S, S});
  ASSERT_TRUE(most.built) << most.text;
  EXPECT_EQ(most.pages.size(), 256u);
}

// The same mix of depths as OneBitPageOnGraySheet, which is refused; setting unify is what makes
// it pass.
TEST(NupUnify, OneBitPageJoinsAGraySheet) {
  Placement r = place(Grid{1, 2, {100, 100}}, {S}, [](CIP_NupOption& o) { o.unify = 1; }, 1);
  EXPECT_TRUE(r.built) << r.text;
  EXPECT_EQ(r.code, 0u) << r.text;
  EXPECT_EQ(r.leaked, 0u);
}

}  // namespace

namespace {

struct StepCase {
  const char* name;
  Size sheet;
  bool fits;
};

class NupScaleStep : public ::testing::TestWithParam<StepCase> {};

// The scaling step checks the grid on its own when called without the layout.
TEST_P(NupScaleStep, RefusesASheetTooSmallForTheGrid) {
  const StepCase& c = GetParam();
  cip_test::TestManager manager;
  cip::CIP_Header header(&manager);
  cip_test::make_header(header, 10, 10);
  cip::CIP_Engine* page = cip_test::TestGenerate(&manager).engine(&header);
  cip::CIP_ScaleNN scaler(&manager);
  CIP_NupOption option(&manager, 2, 2, {1, 1, 1, 1, 2, 2}, &scaler);
  cip::CIP_Vector<cip::CIP_NupElement*> elements(&manager);
  // One element per cell of the 2 x 2 grid, all four sharing the same page engine and scaler.
  for (uint64_t i = 0; i < 4; ++i) elements.push_back(manager.create<cip::CIP_NupElement>(page, &scaler, i));
  cip::CIP_ScaleNupElements step{};
  EXPECT_EQ(step.scale(c.sheet.width, c.sheet.height, elements, option), c.fits);
  if (c.fits) {
    EXPECT_NO_STATUS(manager);
  } else {
    EXPECT_STATUS(manager, 0x80800000u, "CIP_ScaleNupElements::init()");
  }
  // The test owns these elements whether or not the step succeeds. The checks above are EXPECT and
  // not ASSERT, so a failure still reaches this loop.
  for (cip::CIP_NupElement* e : elements) e->destroy();
}

// Each axis needs 2 cells of 1 pixel, one gap of 2 and two margins of 1: 6.
INSTANTIATE_TEST_SUITE_P(Layout, NupScaleStep,
                         ::testing::Values(StepCase{"JustFits", {6, 6}, true},
                                           StepCase{"TooNarrow", {5, 6}, false},
                                           StepCase{"TooLow", {6, 5}, false}),
                         [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

// Only the return value tells of this failure: no status is set, so a caller that looks just at
// the manager would miss it.
TEST(NupLayoutStep, EmptyListIsRefusedSilently) {
  cip_test::TestManager manager;
  cip::CIP_ScaleNN scaler(&manager);
  CIP_NupOption option(&manager, 1, 1, {}, &scaler);
  cip::CIP_Vector<cip::CIP_NupElement*> elements(&manager);
  cip::CIP_LayoutNupElements layout{};
  EXPECT_FALSE(layout.layout(100, 100, elements, option));
  EXPECT_NO_STATUS(manager);
}

}  // namespace
