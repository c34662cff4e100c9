// Paths on whole pages: a drawing script printed through the stand-in and
// the same script rendered by Ghostscript agree within a pixel of edges.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "pgs_page.h"

namespace {

// Thin and wide strokes, axis-parallel and oblique, and a winding fill.
const char kScript[] =
    "paper 80 60\nstartdoc \"paths\"\nstartpage\n"
    "brush null\n"
    "pen solid 0 0 0 0\n"
    "moveto 10 8\nlineto 60 8\n"
    "moveto 10 14\nlineto 55 30\n"
    "pen solid 0.6 0 0 0\n"
    "moveto 10 48\nlineto 60 48\n"
    "moveto 70 10\nlineto 70 45\n"
    "moveto 30 40\nlineto 60 36\n"
    "pen null 0 0 0 0\nbrush solid 0 0 0\nfillmode winding\n"
    "beginpath\npolygon 15 20 40 22 18 36\nendpath\nfillpath\n"
    "endpage\nenddoc\n";

// The ends of the wide lines: the twin draws round caps.
std::vector<Box> WideEnds(const PgsOutput& out) {
  const double ends[][2] = {{10, 48}, {60, 48}, {70, 10}, {70, 45}, {30, 40}, {60, 36}};
  std::vector<Box> boxes;
  const int r = PgsPrinter::px(0.6) + 2;
  for (const auto& e : ends) {
    const int x = PgsPrinter::px(e[0]) - out.offsetX, y = PgsPrinter::px(e[1]) - out.offsetY;
    boxes.push_back(Box{x - r, y - r, x + r + 1, y + r + 1});
  }
  return boxes;
}

TEST(PathPage, SolidStrokesAndFillsAgreeWithGhostscript) {
  if (std::system("command -v gs > /dev/null") != 0) GTEST_SKIP() << "Ghostscript is missing (scripts/deps.sh)";
  for (bool colour : {false, true}) {
    SCOPED_TRACE(colour ? "colour output" : "monochrome output");
    PgsPrinter printer;
    ASSERT_TRUE(printer.ok());
    PgsJob job;
    if (colour) job.items = {{1311, 1}, {1345, 1}};
    PgsOutput out;
    std::string error;
    ASSERT_TRUE(printer.print(kScript, job, &out, &error)) << error;
    ASSERT_EQ(out.pages.size(), 1u);
    std::vector<Page> gs;
    ASSERT_TRUE(printer.ghostscript(kScript, job, out, &gs, &error)) << error;
    ASSERT_EQ(gs.size(), 1u);
    const Page& page = out.pages[0].black;
    std::string first;
    EXPECT_EQ(pgs_pages::edge_differences(page, gs[0], WideEnds(out), &first), 0) << first;
    // The thin horizontal line is one row from its start to its end.
    const int y = PgsPrinter::px(8) - out.offsetY;
    const Box row = pgs_pages::ink_box(page, Box{0, y - 3, page.width, y + 4});
    EXPECT_EQ(row.b - row.t, 1);
    EXPECT_NEAR(row.l, PgsPrinter::px(10) - out.offsetX, 1);
    EXPECT_NEAR(row.r, PgsPrinter::px(60) - out.offsetX, 1);
  }
}

// The inked runs of a row (or column) of a page as (first, length).
std::vector<std::pair<int, int>> Runs(const Page& page, int fixed, bool row) {
  std::vector<std::pair<int, int>> runs;
  const int n = row ? page.width : page.height;
  for (int i = 0; i < n;) {
    if (!(row ? page.at(i, fixed) : page.at(fixed, i))) {
      ++i;
      continue;
    }
    int e = i;
    while (e + 1 < n && (row ? page.at(e + 1, fixed) : page.at(fixed, e + 1))) ++e;
    runs.emplace_back(i, e - i + 1);
    i = e + 1;
  }
  return runs;
}

// A dashed cosmetic line (style {3, 1}) at 300 dpi: dashes of 36 and gaps
// of 12 pixels, the pattern running on round the corner; with flag item
// 1293 the line is two pixels wide.
TEST(PathPage, DashedLineThroughTheStandIn) {
  const std::string script =
      "paper 60 50\nstartdoc \"dash\"\nstartpage\nbrush null\npen dash 0 0 0 0\n"
      "polyline 10 10 40 10 40 40\nendpage\nenddoc\n";
  for (bool thick : {false, true}) {
    SCOPED_TRACE(thick ? "flag 1293" : "plain");
    PgsPrinter printer;
    ASSERT_TRUE(printer.ok());
    PgsJob job;
    if (thick) job.items = {{1293, 1}};
    PgsOutput out;
    std::string error;
    ASSERT_TRUE(printer.print(script, job, &out, &error)) << error;
    ASSERT_EQ(out.pages.size(), 1u);
    const Page& page = out.pages[0].black;
    const int x0 = PgsPrinter::px(10) - out.offsetX, x1 = PgsPrinter::px(40) - out.offsetX;
    const int y0 = PgsPrinter::px(10) - out.offsetY, y1 = PgsPrinter::px(40) - out.offsetY;
    const auto row = Runs(page, y0, true);
    ASSERT_GE(row.size(), 5u);
    EXPECT_EQ(row[0], std::make_pair(x0, 36));
    for (size_t i = 1; i + 1 < row.size(); ++i) {
      EXPECT_EQ(row[i].second, 36) << i;
      EXPECT_EQ(row[i].first - (row[i - 1].first + row[i - 1].second), 12) << i;
    }
    EXPECT_EQ(Runs(page, y0 - 1, true).size(), thick ? row.size() : 0u);
    int below = 0;
    for (int x = 0; x < x1 - 2; ++x) below += page.at(x, y0 + 1);
    EXPECT_EQ(below, 0);
    // Where the row stops in the pattern, the column goes on.
    const int into = (x1 - x0) % 48;
    const auto column = Runs(page, x1, false);
    ASSERT_GE(column.size(), 3u);
    if (into < 36) {
      EXPECT_EQ(column[0], std::make_pair(y0, 36 - into));
    } else {
      EXPECT_EQ(column[0].first, y0 + 48 - into);
    }
    for (size_t i = 1; i + 1 < column.size(); ++i) EXPECT_EQ(column[i].second, 36) << i;
    EXPECT_LE(column.back().first + column.back().second, y1);
  }
}

// A path that crosses bands comes out of 40-row bands as out of one band:
// the style runs on along the segments a band does not meet (thin and
// wide dashes, level, upright and oblique), and a wide round stroke's
// segments off a band add nothing to it.
TEST(PathPage, BandsOfAPathDrawWhatOneBandDraws) {
  const std::string script =
      "paper 80 100\nstartdoc \"bands\"\nstartpage\nbrush null\n"
      "pen dash 0 0 0 0\npolyline 10 5 10 90 30 90 70 10 70 60 20 95\n"
      "pen dashdot 0.6 0 0 0\npolyline 15 8 15 85 60 85 25 12 65 50\n"
      "pen dot 0.3 0 0 0\nrectangle 35 20 55 80\n"
      "pen solid 0.8 0 0 0\npolyline 5 50 40 6 75 50 40 94 5 50\n"
      "polybezier 20 30  20 60 60 60 60 30  60 0 20 0 20 30\n"
      "endpage\nenddoc\n";
  std::vector<Page> pages;
  for (int rows : {0, 40}) {
    SCOPED_TRACE(rows ? "40-row bands" : "one band");
    PgsPrinter printer;
    ASSERT_TRUE(printer.ok());
    PgsJob job;
    job.bandRows = rows;
    PgsOutput out;
    std::string error;
    ASSERT_TRUE(printer.print(script, job, &out, &error)) << error;
    ASSERT_EQ(out.pages.size(), 1u);
    pages.push_back(out.pages[0].black);
  }
  // The banded page is the whole page, its white foot after the last
  // inked band included.
  const Page& whole = pages[0];
  const Page& banded = pages[1];
  ASSERT_EQ(banded.width, whole.width);
  ASSERT_EQ(banded.height, whole.height);
  EXPECT_GT(banded.inked(), 10000);
  EXPECT_EQ(whole.ink, banded.ink);
}

}  // namespace
