// Whole jobs through the printing-system stand-in: the pages the bridge
// makes of a drawing script on one plane, on the two planes of the TZMMR
// output and on N-up sheets.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pgs_page.h"

namespace {

// The page box of a blit at (x, y) of size w x h millimetres, as the player
// places it.
Box PageBox(const PgsOutput& out, double x, double y, double w, double h, int dpi = 300) {
  return Box{PgsPrinter::px(x, dpi) - out.offsetX, PgsPrinter::px(y, dpi) - out.offsetY,
             PgsPrinter::px(x + w, dpi) - out.offsetX, PgsPrinter::px(y + h, dpi) - out.offsetY};
}

// A white page of the size of `like` with the boxes inked.
Page Inked(const Page& like, const std::vector<Box>& boxes) {
  Page p(like.width, like.height);
  for (const Box& b : boxes)
    for (int y = b.t; y < b.b; ++y)
      for (int x = b.l; x < b.r; ++x) p.set(x, y);
  return p;
}

// Black and red rectangles on 60 x 40 mm: the TZMMR container of the page
// holds the black one on the black plane and the red one on the colour
// plane, each as drawn; nothing but the job's output stays in the work
// folder.
TEST(WholeJobStandIn, TzmmrSegmentsDecodeToBothPlanes) {
  PgsPrinter printer;
  ASSERT_TRUE(printer.ok());
  const std::string script =
      "paper 60 40\nstartdoc \"two planes\"\nstartpage\n"
      "brush solid 0 0 0\npatblt 8 8 20 10 patcopy\n"
      "brush solid 255 0 0\npatblt 30 20 15.5 12 patcopy\n"
      "endpage\nenddoc\n";
  PgsJob job;
  job.items = {{1326, 1}, {1328, 1}, {443, 128}};  // judged by saturation
  job.dpi = 400;  // the TZMMR output's resolution
  PgsOutput out;
  std::string error;
  ASSERT_TRUE(printer.print(script, job, &out, &error)) << error;
  ASSERT_EQ(out.pages.size(), 1u);
  const PgsPage& page = out.pages[0];
  ASSERT_EQ(page.color.width, page.black.width);
  ASSERT_EQ(page.color.height, page.black.height);
  std::string first;
  EXPECT_EQ(pgs_pages::edge_differences(page.black, Inked(page.black, {PageBox(out, 8, 8, 20, 10, 400)}), {}, &first), 0)
      << first;
  EXPECT_TRUE(page.black.ink == Inked(page.black, {PageBox(out, 8, 8, 20, 10, 400)}).ink);
  EXPECT_TRUE(page.color.ink == Inked(page.color, {PageBox(out, 30, 20, 15.5, 12, 400)}).ink);
  EXPECT_LE(out.leftInWork.size(), 1u);
}

// The mono job: one Group 4 page per document page, each as drawn; the
// only file the job leaves in the work folder is its multi-page output.
TEST(WholeJobStandIn, MonoPagesAsDrawnAndOnlyTheOutputLeft) {
  PgsPrinter printer;
  ASSERT_TRUE(printer.ok());
  const std::string script =
      "paper 50 40\nstartdoc \"mono\"\n"
      "startpage\nbrush solid 0 0 0\npatblt 6 6 10 10 patcopy\nendpage\n"
      "startpage\nendpage\n"
      "startpage\nbrush solid 0 0 0\npatblt 20.2 7.7 21 25 patcopy\nendpage\n"
      "enddoc\n";
  PgsJob job;
  job.bandRows = 128;  // several bands a page
  PgsOutput out;
  std::string error;
  ASSERT_TRUE(printer.print(script, job, &out, &error)) << error;
  ASSERT_EQ(out.pages.size(), 3u);
  const Page& first = out.pages[0].black;
  for (const PgsPage& p : out.pages) EXPECT_EQ(p.black.width, first.width);
  // Every page has the page's full size, the blank one's: the white after
  // a page's last inked band is its foot.
  const Box boxes[2] = {PageBox(out, 6, 6, 10, 10), PageBox(out, 20.2, 7.7, 21, 25)};
  const int full = out.pages[1].black.height;
  EXPECT_GT(full, (boxes[1].b + 127) / 128 * 128) << "the ink ends bands before the page does";
  EXPECT_EQ(first.height, full);
  EXPECT_EQ(out.pages[2].black.height, full);
  EXPECT_TRUE(out.pages[0].black.ink == Inked(first, {boxes[0]}).ink);
  EXPECT_EQ(out.pages[1].black.inked(), 0);
  EXPECT_TRUE(out.pages[2].black.ink == Inked(out.pages[2].black, {boxes[1]}).ink);
  ASSERT_LE(out.leftInWork.size(), 1u);
  for (const std::string& f : out.leftInWork) {
    Page any;
    EXPECT_TRUE(PgsReadTiffPage(f, &any)) << f;
  }
}

// A box drawn at the job's resolution lands at that resolution's pixels:
// mono output with and without the output resolution item, and the TZMMR
// output at the resolution it is made in.
TEST(WholeJobStandIn, BoxesLandAtTheJobResolution) {
  struct Case {
    const char* name;
    int dpi;
    std::vector<std::pair<WORD, uint64_t>> items;
  } cases[] = {
      {"mono 300", 300, {{464, 0}}},
      {"mono 400", 400, {{464, 0}}},
      {"mono 400 put out at 400", 400, {{464, 1}}},
      {"mono 600", 600, {{464, 0}}},
      {"TZMMR 400", 400, {{1326, 1}}},
  };
  const std::string script =
      "paper 50 40\nstartdoc \"dpi\"\nstartpage\nbrush solid 0 0 0\npatblt 10 8 20 12 patcopy\nendpage\nenddoc\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PgsPrinter printer;
    ASSERT_TRUE(printer.ok());
    PgsJob job;
    job.dpi = c.dpi;
    job.items = c.items;
    PgsOutput out;
    std::string error;
    ASSERT_TRUE(printer.print(script, job, &out, &error)) << error;
    ASSERT_EQ(out.pages.size(), 1u);
    const Page& page = out.pages[0].black;
    const Box want = PageBox(out, 10, 8, 20, 12, c.dpi);
    EXPECT_TRUE(page.ink == Inked(page, {want}).ink)
        << "ink share " << pgs_pages::ink_share(page, Box{0, 0, page.width, page.height}) << " page " << page.width
        << "x" << page.height;
  }
}

// Pages of a script, each with `marks` boxes of ink in its top left part
// so that every page can be told apart on a sheet.
std::string NupScript(int pages) {
  std::string s = "paper 60 80\nstartdoc \"nup\"\n";
  for (int i = 0; i < pages; ++i) {
    s += "startpage\nbrush solid 0 0 0\n";
    // A bar along the top and a block whose width counts the page.
    s += "patblt 8 8 44 3 patcopy\n";
    s += "patblt 8 20 " + std::to_string(4 * (i + 1)) + " 30 patcopy\n";
    s += "endpage\n";
  }
  return s + "enddoc\n";
}

// Inked share of each part of a sheet cut into cols x rows.
std::vector<double> Parts(const Page& sheet, int cols, int rows) {
  std::vector<double> out;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      out.push_back(pgs_pages::ink_share(sheet, Box{sheet.width * c / cols, sheet.height * r / rows,
                                                    sheet.width * (c + 1) / cols, sheet.height * (r + 1) / rows}));
  return out;
}

// 2-up with three pages makes two sheets, the last at the job end from one
// page; 4-up with six pages makes two sheets, the second half filled.
TEST(WholeJobStandIn, NupSheets) {
  struct Case {
    const char* name;
    std::vector<std::pair<WORD, uint64_t>> items;
    int pages, cols, rows;
    std::vector<int> filled;  // parts with ink per sheet
  } cases[] = {
      {"2-up", {{295, 2}}, 3, 2, 1, {2, 1}},
      {"4-up", {{295, 4}, {264, 3}}, 6, 2, 2, {4, 2}},
  };
  PgsPrinter printer;
  ASSERT_TRUE(printer.ok());
  PgsOutput single;
  std::string error;
  ASSERT_TRUE(printer.print(NupScript(1), PgsJob{}, &single, &error)) << error;
  ASSERT_EQ(single.pages.size(), 1u);
  const Page& page = single.pages[0].black;
  for (const Case& c : cases) {
    PgsJob job;
    job.items = c.items;
    PgsOutput out;
    ASSERT_TRUE(printer.print(NupScript(c.pages), job, &out, &error)) << c.name << ": " << error;
    ASSERT_EQ(out.pages.size(), c.filled.size()) << c.name;
    for (size_t s = 0; s < out.pages.size(); ++s) {
      const Page& sheet = out.pages[s].black;
      // The sheet has the page's size; two pages a sheet lie side by side
      // on the turned sheet.
      if (c.cols * c.rows == 2) {
        EXPECT_EQ(sheet.width, page.height) << c.name;
        EXPECT_EQ(sheet.height, page.width) << c.name;
      } else {
        EXPECT_EQ(sheet.width, page.width) << c.name;
        EXPECT_EQ(sheet.height, page.height) << c.name;
      }
      const std::vector<double> parts = Parts(sheet, sheet.width > sheet.height ? c.cols : c.rows,
                                              sheet.width > sheet.height ? c.rows : c.cols);
      int filled = 0;
      for (double share : parts) filled += share > 0;
      EXPECT_EQ(filled, c.filled[s]) << c.name << " sheet " << s + 1;
    }
    EXPECT_LE(out.leftInWork.size(), 1u) << c.name;
  }
}

// Rows and columns of `p` holding ink.
void InkedLines(const Page& p, int* rows, int* cols) {
  std::vector<bool> r(size_t(p.height)), c(size_t(p.width));
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (p.at(x, y)) r[size_t(y)] = c[size_t(x)] = true;
  *rows = int(std::count(r.begin(), r.end(), true));
  *cols = int(std::count(c.begin(), c.end(), true));
}

// A portrait page whose output is made landscape (half its height by the
// vertical scale) is turned a quarter on the 4-up sheet: its top bar runs
// down the sheet; unscaled it runs across.
TEST(WholeJobStandIn, NupTurnsPagesWhoseOutputIsTheOtherWay) {
  PgsPrinter printer;
  ASSERT_TRUE(printer.ok());
  const std::string script =
      "paper 60 80\nstartdoc \"turn\"\nstartpage\nbrush solid 0 0 0\npatblt 8 8 44 2 patcopy\nendpage\nenddoc\n";
  std::string error;
  for (const bool scaled : {false, true}) {
    PgsJob job;
    job.items = {{295, 4}, {264, 3}};
    if (scaled) job.items.push_back({263, 500});
    PgsOutput out;
    ASSERT_TRUE(printer.print(script, job, &out, &error)) << error;
    ASSERT_EQ(out.pages.size(), 1u) << scaled;
    int rows = 0, cols = 0;
    InkedLines(out.pages[0].black, &rows, &cols);
    ASSERT_GT(rows, 0);
    if (scaled) EXPECT_GT(rows, 4 * cols) << "turned: the bar runs down";
    else EXPECT_GT(cols, 4 * rows) << "upright: the bar runs across";
  }
}

}  // namespace
