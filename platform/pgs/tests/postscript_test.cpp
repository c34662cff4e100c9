// The PostScript twin rendered by Ghostscript at 300 dpi, as the reference
// comparison will render it.
#include <gtest/gtest.h>

#include "pgs_test_util.h"
#include "platform/pgs_postscript.h"
#include "platform/pgs_script.h"

namespace pel::pgs {
namespace {

constexpr double kDpi = 300;

bool have_gs() { return run("command -v gs > /dev/null") == 0; }

// Renders PostScript into 1-bit pages; false when Ghostscript reports an error.
bool render(const TempFolder& dir, const std::string& ps, std::vector<PnmImage>* pages, std::string* log) {
  write_file(dir / "in.ps", ps);
  const int rc = run("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pbmraw -r300 -sOutputFile='" + (dir / "page-%d.pbm") +
                     "' '" + (dir / "in.ps") + "' > '" + (dir / "gs.log") + "' 2>&1");
  *log = read_file(dir / "gs.log");
  for (int n = 1;; ++n) {
    const std::string bytes = read_file(dir / ("page-" + std::to_string(n) + ".pbm"));
    if (bytes.empty()) break;
    PnmImage page;
    std::string error;
    if (!read_pnm(bytes, &page, &error)) return false;
    pages->push_back(std::move(page));
  }
  return rc == 0;
}

bool black_at(const PnmImage& page, double x_mm, double y_mm) {
  const int x = static_cast<int>(x_mm / 25.4 * kDpi), y = static_cast<int>(y_mm / 25.4 * kDpi);
  return page.samples[static_cast<size_t>(y) * static_cast<size_t>(page.width) + static_cast<size_t>(x)] == 0;
}

int ink_in(const PnmImage& page, double l, double t, double r, double b) {
  int n = 0;
  for (int y = static_cast<int>(t / 25.4 * kDpi); y < static_cast<int>(b / 25.4 * kDpi); ++y)
    for (int x = static_cast<int>(l / 25.4 * kDpi); x < static_cast<int>(r / 25.4 * kDpi); ++x)
      n += page.samples[static_cast<size_t>(y) * static_cast<size_t>(page.width) + static_cast<size_t>(x)] == 0;
  return n;
}

TEST(PgsPostScript, SampleTwinRendersWithoutErrorAndDropsTheAbortedDocument) {
  if (!have_gs()) GTEST_SKIP() << "Ghostscript is missing (scripts/deps.sh)";
  TempFolder dir;
  const std::string tool = program_folder() + "/pelpgs";
  ASSERT_EQ(run("'" + tool + "' --to-ps '" + std::string(PGS_SAMPLES) + "/sample.pgs' '" + (dir / "sample.ps") + "'"), 0);
  std::vector<PnmImage> pages;
  std::string log;
  ASSERT_TRUE(render(dir, read_file(dir / "sample.ps"), &pages, &log)) << log;
  EXPECT_EQ(log.find("Error"), std::string::npos) << log;
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].width, 2480);  // 210 mm at 300 dpi
  EXPECT_EQ(pages[0].height, 3508);
  EXPECT_GT(ink_in(pages[0], 10, 228, 100, 262), 5000);  // the text lines
  EXPECT_GT(ink_in(pages[1], 20, 30, 100, 42), 1000);    // "Second page"
}

TEST(PgsPostScript, DrawingLandsWhereTheScriptPutsIt) {
  if (!have_gs()) GTEST_SKIP() << "Ghostscript is missing (scripts/deps.sh)";
  const std::string text =
      "paper 100 100\n"
      "startdoc \"probe\"\nstartpage\n"
      "pen null 0 0 0 0\nbrush solid 0 0 0\n"
      "rectangle 10 10 30 30\n"
      "fillmode alternate\npolygon 25 40 31 58 16 47 34 47 19 58\n"
      "fillmode winding\npolygon 75 40 81 58 66 47 84 47 69 58\n"
      "rop2 nop\nrectangle 60 10 90 30\nrop2 copypen\n"
      "clip rect 10 70 20 80\nrectangle 5 65 40 95\nclip none\n"
      "rectangle 50 65 90 95\npatblt 60 75 10 10 whiteness\n"
      "pen solid 1 0 0 0\nmoveto 40 5\nlineto 40 35\n"
      "font \"DejaVu Sans\" 8\ntext 40 55 \"HH\"\n"
      "endpage\nenddoc\n";
  ParseOptions o;
  o.load_images = false;
  Script s;
  std::string error;
  ASSERT_TRUE(parse_script(text, o, &s, &error)) << error;
  TempFolder dir;
  std::vector<PnmImage> pages;
  std::string log;
  ASSERT_TRUE(render(dir, to_postscript(s), &pages, &log)) << log;
  ASSERT_EQ(pages.size(), 1u);
  struct Probe {
    double x, y;
    bool black;
    const char* what;
  } probes[] = {
      {20, 20, true, "solid rectangle"},       {35, 20, false, "beside it"},
      {25, 51, false, "alternate star centre"}, {75, 51, true, "winding star centre"},
      {25, 42, true, "star tip"},              {75, 20, false, "rop2 nop draws nothing"},
      {15, 75, true, "inside the clip"},       {30, 85, false, "clipped away"},
      {55, 70, true, "filled rectangle"},      {65, 80, false, "whiteness patblt"},
      {40, 20, true, "line"},                  {40, 3, false, "before the line's start"},
  };
  for (const auto& p : probes) EXPECT_EQ(black_at(pages[0], p.x, p.y), p.black) << p.what;
  // The cell's top is at 55 mm; DejaVu Sans ascends 0.928 em, so the baseline lies at 62.4 mm.
  EXPECT_GT(ink_in(pages[0], 40, 55, 49, 62.5), 200);
  EXPECT_EQ(ink_in(pages[0], 40, 63, 49, 66), 0);  // H has no descender
  EXPECT_EQ(ink_in(pages[0], 40, 50, 49, 55), 0);  // nor anything above the cell
}

TEST(PgsPostScript, ScriptTextCannotBecomePostScriptCode) {
  struct Case {
    std::string line;
    std::string expected;   // must appear
    std::string forbidden;  // must not appear
  } cases[] = {
      {"text 1 2 \") quit (\"", "(\\) quit \\() show", ") quit ("},
      {"text 1 2 \"back\\\\slash\"", "(back\\\\slash) show", ""},
      {"text 1 2 \"caf\xc3\xa9 \xe2\x82\xac\"", "(caf\\351 ?) show", ""},
      {"font \"Evil) quit (\" 3\ntext 1 2 \"x\"", "/Evilquit pelreencode", "Evil) quit"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ParseOptions o;
    o.load_images = false;
    Script s;
    std::string error;
    ASSERT_TRUE(parse_script("startdoc \"d\"\nstartpage\n" + c.line + "\nendpage\nenddoc\n", o, &s, &error)) << error;
    PostScriptOptions po;
    po.resolve_fonts = false;  // the face name is made from the script's text
    const std::string ps = to_postscript(s, po);
    EXPECT_NE(ps.find(c.expected), std::string::npos) << ps;
    EXPECT_EQ(to_postscript(s).find("Evil)"), std::string::npos);
    if (!c.forbidden.empty()) {
      EXPECT_EQ(ps.find(c.forbidden), std::string::npos);
    }
  }
}

// The twin speaks the device's pixels (300 dpi: 10 mm is pixel 118): what
// the engine hands the device, each drawing call a few words of PostScript.
TEST(PgsPostScript, TwinDescribesTheDevicesPixels) {
  struct Case {
    std::string lines;
    std::string expected;
  } cases[] = {
      // Rectangle's outline runs through its last pixels inside.
      {"pen null 0 0 0 0\nrectangle 10 10 30 30", "newpath 118 118 moveto 353 118 lineto 353 353 lineto 118 353 lineto closepath"},
      // PatBlt and clip regions cover whole pixels, right and bottom out.
      {"patblt 10 10 20 20 blackness", "118 118 moveto 354 118 lineto 354 354 lineto 118 354 lineto closepath"},
      // Cosmetic styles step in the device's style unit from each figure's start.
      {"pen dash 0 0 0 0\nmoveto 10 10\nlineto 30 10",
       "gsave 0.5 0.5 translate newpath 118 118 moveto 354 118 lineto 0.000 0.000 0.000 setrgbcolor 1 setlinewidth 0 "
       "setlinecap 0 setlinejoin 10 setmiterlimit [36.000 12.000 ] 0 setdash strokepath fill grestore"},
      // Geometric pens are whole pixels wide, round at ends and joins.
      {"pen solid 0.5 0 0 0\nmoveto 10 10\nlineto 30 10", "6 setlinewidth 1 setlinecap 1 setlinejoin"},
      // Hatch rows at y = 4 (mod 8), fixed to the page.
      {"pen null 0 0 0 0\nbrush hatch horizontal 0 0 0\nrectangle 10 10 30 30",
       "124 8 355 { /pelv exch def 117 pelv 356 pelv 356 pelv 1 add 117 pelv 1 add pelstrip } for"},
      // Hatches stop at the page.
      {"pen null 0 0 0 0\nbrush hatch vertical 0 0 0\nrectangle -100 10 9000 30", "4 8 2480 { /pelv exch def pelv 117"},
      // Text at the face's whole-pixel advances; the em is 47 pixels.
      {"font \"DejaVu Sans\" 4\ntext 10 10 \"HH\"", "[47 0 0 -47 0 0] makefont"},
      {"font \"DejaVu Sans\" 4\ntext 10 10 \"HH\"", "(HH) ["},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    ParseOptions o;
    o.load_images = false;
    Script s;
    std::string error;
    ASSERT_TRUE(parse_script("startdoc \"d\"\nstartpage\n" + c.lines + "\nendpage\nenddoc\n", o, &s, &error)) << error;
    const std::string ps = to_postscript(s);
    EXPECT_NE(ps.find(c.expected), std::string::npos) << ps.substr(ps.find("%%Page:"));
  }
}

TEST(PgsPostScript, ToolRefusesABadScriptByLineAndWritesNothing) {
  TempFolder dir;
  write_file(dir / "bad.pgs", "startdoc \"x\"\nstartpage\nlineto 1\nendpage\nenddoc\n");
  const std::string tool = std::string("'").append(program_folder()).append("/pelpgs' ");
  EXPECT_EQ(run(tool + "--to-ps '" + (dir / "bad.pgs") + "' '" + (dir / "out.ps") + "' 2> '" + (dir / "err") + "'"), 1);
  EXPECT_NE(read_file(dir / "err").find("line 3: takes 2 values, not 1"), std::string::npos) << read_file(dir / "err");
  EXPECT_FALSE(std::filesystem::exists(dir / "out.ps"));
  EXPECT_EQ(run(tool + "--bogus 2>/dev/null"), 2);
}

}  // namespace
}  // namespace pel::pgs
