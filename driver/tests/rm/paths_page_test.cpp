// Paths on whole pages: a drawing script printed through the stand-in and
// the same script rendered by Ghostscript agree within a pixel of edges.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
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

}  // namespace
