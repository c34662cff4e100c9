// The document: opening pages and job files, the fit zoom, zoom steps, the
// largest zoom, the size limit and paging at both ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "PlotpeekDoc.h"
#include "viewer_test_util.h"

using namespace viewer_test;

namespace {

// Drives CPlotpeekDoc with no window around it: a test builds a Fixture, writes a small TIFF or
// job file into its temporary folder, opens it and reads back the zoom, the page, the redraw value
// or the number of onUpdate calls. The callback captures this, so a Fixture has to stay where it
// was built. The document is the last member and so is destroyed first, while the counter and the
// folder it uses still exist.
struct Fixture {
  TempDir dir;
  std::string work;
  int updates = 0;
  std::unique_ptr<CPlotpeekDoc> doc;
  Fixture() {
    work = dir.file("VELLGDI");
    std::filesystem::create_directory(work);
    doc = std::make_unique<CPlotpeekDoc>(work + "/Vellgdi.ini", work);
    doc->onUpdate = [this] { ++updates; };
  }
  // A white page (one line of ink) of the given size.
  std::string Page(uint32_t w, uint32_t h, float dpi, int pages = 1, const char* name = "page.tif") {
    const std::string path = dir.file(name);
    Bits bits(w, h);
    bits.fill(0, 0, w, 1);
    // EXPECT and not ASSERT: gtest's fatal checks return without a value, which does not compile
    // in a function returning a string.
    EXPECT_TRUE(WriteTiff(path, bits, dpi, dpi, pages));
    return path;
  }
};

}  // namespace

// At 72 units an inch the page is 720 x 720, so 752 / 720 gives 104 and 660 / 720 gives 91,
// fractions cut, and the smaller side wins. A side of zero or less is left out. With neither side
// the answer is 200, which also caps 2000 / 720; a 1 x 1 area is raised to 1.
TEST(FitZoom, AreaAgainstPage) {
  // A 1000 x 1000 page at 100 dpi: 752 wide gives 104.4 %, 660 high 91.6 %.
  struct Case {
    int aw, ah;
    uint32_t zoom;
  } cases[] = {{752, 660, 91}, {752, 0, 104}, {0, 660, 91}, {-5, 660, 91}, {0, 0, 200}, {1, 1, 1}, {2000, 2000, 200}};
  Fixture f;
  ASSERT_TRUE(f.doc->OnOpenDocument(f.Page(1000, 1000, 100).c_str()));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.aw) + " x " + std::to_string(c.ah));
    EXPECT_EQ(f.doc->CalcFitZoom(c.aw, c.ah), c.zoom);
  }
}

// A step goes to the next multiple of 25 strictly beyond the current zoom: 24 to 25 but 25 to 50,
// 101 to 100 but 100 to 75. The ends are 25 and 200.
TEST(StepZoom, StepsOfTwentyFive) {
  struct Case {
    uint32_t from;
    int direction;
    int to;
  } cases[] = {{175, 1, 200}, {199, 1, 200}, {200, 1, 200}, {24, 1, 25}, {25, 1, 50}, {100, 1, 125},
               {26, -1, 25},  {25, -1, 25},  {101, -1, 100}, {100, -1, 75}, {200, -1, 175}};
  Fixture f;
  // At 72 dpi and 1000 pixels wide the rendered width is ten times the zoom.
  ASSERT_TRUE(f.doc->OnOpenDocument(f.Page(1000, 20, 72).c_str()));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + (c.direction > 0 ? " in" : " out"));
    f.doc->SetZoom(c.from, CPlotpeekDoc::kPhysical, 1);
    // Fatal, because the step's result means nothing from another starting zoom.
    ASSERT_EQ(f.doc->CurrentZoom(), static_cast<int>(c.from));
    f.doc->StepZoom(c.direction, 0, 0);
    EXPECT_EQ(f.doc->CurrentZoom(), c.to);
  }
}

TEST(SizeLimit, PagesFromTwelveThousandThreeHundredFiveTenthsAreRefused) {
  // At 254 dpi a pixel is a tenth of a millimetre.
  struct Case {
    uint32_t w, h;
    bool limit, shown;
  } cases[] = {{12304, 8, true, true}, {12305, 8, true, false}, {8, 12305, true, false}, {12305, 8, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + (c.limit ? "" : " no limit"));
    // A new fixture for each case, so redraw and the update count start from zero.
    Fixture f;
    f.doc->sizeLimit = c.limit;
    // Opening succeeds even for a refused page: the document is on page 1, but redraw stays 0 and
    // no update is sent.
    ASSERT_TRUE(f.doc->OnOpenDocument(f.Page(c.w, c.h, 254).c_str()));
    EXPECT_EQ(f.doc->page, 1u);
    EXPECT_EQ(f.doc->redraw, c.shown ? 1u : 0u);
    EXPECT_EQ(f.updates, c.shown ? 1 : 0);
  }
}

TEST(MaxZoom, ByPageLength) {
  // 72 dpi: 10000 mm is 28346 lines, 11000 mm 31181, 16000 mm 45354.
  struct Case {
    uint32_t lines;
    uint32_t mm, max;
  } cases[] = {{28346, 10000, 200}, {31181, 11000, 150}, {45354, 16000, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mm);
    Fixture f;
    // These pages are far longer than the size limit allows, so it has to be lifted before
    // opening.
    f.doc->sizeLimit = false;
    ASSERT_TRUE(f.doc->OnOpenDocument(f.Page(8, c.lines, 72).c_str()));
    EXPECT_EQ(f.doc->HeightMm(), c.mm);
    EXPECT_EQ(f.doc->GetMaxZoom(), c.max);
  }
}

// The steps share one document, so each starts where the last one ended. A move that cannot go
// further still returns true but sends no update.
TEST(Paging, BothEndsStayPut) {
  Fixture f;
  ASSERT_TRUE(f.doc->OnOpenDocument(f.Page(40, 30, 72, 3).c_str()));
  struct Step {
    int how;
    uint32_t page;
    int updates;
  } steps[] = {{-1, 1, 0}, {-2, 1, 0}, {1, 2, 1}, {2, 3, 1}, {1, 3, 0}, {2, 3, 0}, {-1, 2, 1}, {-2, 1, 1}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.how);
    const int before = f.updates;
    EXPECT_TRUE(f.doc->GoToPage(s.how, 0));
    EXPECT_EQ(f.doc->page, s.page);
    EXPECT_EQ(f.updates - before, s.updates);
  }
  // A page past the end is refused, not read.
  EXPECT_FALSE(f.doc->GoToPage(0, 4));
}

TEST(Document, SameZoomAt72DpiRendersNothing) {
  Fixture f;
  ASSERT_TRUE(f.doc->OnOpenDocument(f.Page(100, 100, 72).c_str()));
  const int before = f.updates;
  // At 72 dpi the pixel and physical kinds give the same size, so the picture already rendered
  // still fits.
  f.doc->SetZoom(f.doc->zoom, CPlotpeekDoc::kPixels, 1);
  EXPECT_EQ(f.updates, before);
  EXPECT_EQ(f.doc->redraw, 2u);
}

TEST(Document, JobFilesConvertIntoTheWorkFolderAndGoWithTheDocument) {
  Fixture f;
  Bits bits(64, 48);
  bits.fill(4, 4, 20, 20);
  const auto record = Record({{0, 64, 48, {G4(bits)}}});
  WriteFile(f.dir.file("a.job"), record);
  WriteFile(f.dir.file("b.job"), record);
  ASSERT_TRUE(f.doc->OnOpenDocument(f.dir.file("a.job").c_str()));
  const std::string first = f.doc->GetPathName();
  EXPECT_EQ(std::filesystem::path(first).parent_path(), f.work);
  EXPECT_TRUE(std::filesystem::exists(first));
  ASSERT_TRUE(f.doc->OnOpenDocument(f.dir.file("b.job").c_str()));
  // Opening the second job removes the page converted from the first.
  EXPECT_FALSE(std::filesystem::exists(first));
  // A file that is neither a page nor a job fails and leaves nothing.
  WriteFile(f.dir.file("c.job"), {'n', 'o', 't', ' ', 'a', ' ', 'j', 'o', 'b', '.', '.', '.', '.', '.', '.', '.', '.'});
  std::string why;
  EXPECT_FALSE(f.doc->OnOpenDocument(f.dir.file("c.job").c_str(), &why));
  EXPECT_FALSE(why.empty());
  // The document must be gone before the folder is listed, since its own converted page goes with
  // it.
  f.doc.reset();
  size_t left = 0;
  for (const auto& e : std::filesystem::directory_iterator(f.work))
    if (e.path().filename() != "Vellgdi.ini") ++left;
  EXPECT_EQ(left, 0u);
}
