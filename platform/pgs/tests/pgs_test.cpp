// The .pgs parser: typed commands with their lines, refusals by line with
// nothing kept, and PNM images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "pgs_test_util.h"
#include "platform/pgs_script.h"

namespace pel::pgs {
namespace {

// Uses EXPECT, because a fatal assertion returns void and this function returns a value. After a
// failed parse the caller still gets a Script, so it has to check the number of commands before
// indexing. Image loading is off, so the scripts need no picture files.
Script parse_ok(const std::string& text) {
  ParseOptions o;
  o.load_images = false;
  Script s;
  std::string error;
  EXPECT_TRUE(parse_script(text, o, &s, &error)) << error;
  return s;
}

const std::string kHead = "startdoc \"d\"\nstartpage\n";
const std::string kTail = "endpage\nenddoc\n";

// Checks the sample as a whole: the set of commands used, the paper, the loaded pictures and the
// line number of the first command. Editing sample.pgs or its pictures can change the values
// expected here.
TEST(PgsScript, SampleUsesEveryCommandAndLoadsItsImages) {
  Script s;
  std::string error;
  ASSERT_TRUE(parse_script_file(std::string(PGS_SAMPLES) + "/sample.pgs", &s, &error)) << error;
  std::set<Op> seen;
  for (const auto& c : s.commands) seen.insert(c.op);
  // Walks the numeric values from 0 through Op::Image, so it relies on the enumerators having no
  // gaps. An Op placed after Image would not be looked for.
  for (int op = 0; op <= static_cast<int>(Op::Image); ++op)
    EXPECT_TRUE(seen.count(static_cast<Op>(op))) << op_name(static_cast<Op>(op)) << " is not in the sample";
  EXPECT_EQ(s.paper_width, 210);
  EXPECT_EQ(s.paper_height, 297);
  std::vector<std::pair<int, int>> sizes;
  for (const auto& c : s.commands) {
    if (c.op != Op::Image) continue;
    // Fatal, since the lines below go through the pointer.
    ASSERT_NE(c.image, nullptr) << c.text;
    sizes.push_back({c.image->width, c.image->height});
    EXPECT_EQ(c.image->bilevel, c.text == "checker.pbm");
    EXPECT_EQ(c.image->channels, c.text == "colors.ppm" ? 3 : 1);
  }
  // One entry for each image command, in script order, so moving an image command within the
  // sample changes this list.
  EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{128, 16}, {40, 40}, {32, 24}, {40, 40}}));
  // Line numbers are the file's: the first command is on the first line that has one.
  std::ifstream in(std::string(PGS_SAMPLES) + "/sample.pgs");
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    // rfind with position 0 matches a prefix of the line. The sample's first command therefore has
    // to be paper; blank lines and comments before it count towards n.
    if (line.rfind("paper", 0) == 0) break;
  }
  EXPECT_EQ(s.commands.front().line, n);
}

// Each row is one script line with the values its command must carry. Fields that the command does
// not use are expected to be zero or empty, so a value that lands in the wrong field is caught as
// well.
TEST(PgsScript, CommandsCarryTheirTypedValues) {
  struct Case {
    std::string line;
    Op op;
    int code;
    double size;
    Rgb color;
    std::vector<Point> points;
  } cases[] = {
      {"pen dashdot 0.35 10 20 30", Op::Pen, kPenDashDot, 0.35, {10, 20, 30}, {}},
      {"pen null 0 0 0 0", Op::Pen, kPenNull, 0, {}, {}},
      {"brush hatch bdiagonal 1 2 3", Op::Brush, kBrushHatched, 0, {1, 2, 3}, {}},
      {"brush null", Op::Brush, kBrushNull, 0, {}, {}},
      {"rop2 xorpen", Op::Rop2, 7, 0, {}, {}},
      {"rop2 white", Op::Rop2, kRop2White, 0, {}, {}},
      {"fillmode winding", Op::FillMode, kWinding, 0, {}, {}},
      {"stretchmode halftone", Op::StretchMode, kHalftone, 0, {}, {}},
      {"bkmode transparent", Op::BkMode, kTransparent, 0, {}, {}},
      {"textcolor 255 0 7", Op::TextColor, 0, 0, {255, 0, 7}, {}},
      {"moveto -1.5 +2", Op::MoveTo, 0, 0, {}, {{-1.5, 2}}},
      {"rectangle 1 2 3 4", Op::Rectangle, 0, 0, {}, {{1, 2}, {3, 4}}},
      {"polygon 0 0 10 0 5 5", Op::Polygon, 0, 0, {}, {{0, 0}, {10, 0}, {5, 5}}},
      {"polybezier 0 0 1 1 2 2 3 3", Op::PolyBezier, 0, 0, {}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {"clip rect 1 2 3 4  # a comment", Op::ClipRect, 0, 0, {}, {{1, 2}, {3, 4}}},
      {"clip polygon 0 0 10 0 5 5", Op::ClipPolygon, 0, 0, {}, {{0, 0}, {10, 0}, {5, 5}}},
      {"clip none", Op::ClipNone, 0, 0, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Script s = parse_ok(kHead + c.line + "\n" + kTail);
    // Fatal, because commands[2] is taken next. The five are startdoc, startpage, the tested line,
    // endpage and enddoc.
    ASSERT_EQ(s.commands.size(), 5u);
    const Command& cmd = s.commands[2];
    EXPECT_EQ(cmd.op, c.op);
    EXPECT_EQ(cmd.line, 3);
    EXPECT_EQ(cmd.code, c.code);
    EXPECT_DOUBLE_EQ(cmd.size, c.size);
    EXPECT_EQ(cmd.color.r, c.color.r);
    EXPECT_EQ(cmd.color.g, c.color.g);
    EXPECT_EQ(cmd.color.b, c.color.b);
    // Fatal, because the loop below indexes both lists by the expected length.
    ASSERT_EQ(cmd.points.size(), c.points.size());
    for (size_t i = 0; i < c.points.size(); ++i) {
      EXPECT_DOUBLE_EQ(cmd.points[i].x, c.points[i].x);
      EXPECT_DOUBLE_EQ(cmd.points[i].y, c.points[i].y);
    }
  }
  Script s = parse_ok(kHead + "font \"DejaVu Sans\" 3.5 italic bold\ntext 1 2 \"a \\\"b\\\" \\\\ é\"\npatblt 1 2 3 4 dstinvert\n" + kTail);
  EXPECT_EQ(s.commands[2].text, "DejaVu Sans");
  EXPECT_TRUE(s.commands[2].bold && s.commands[2].italic);
  EXPECT_EQ(s.commands[3].text, "a \"b\" \\ é");
  // The same text in UTF-16: é is two bytes in text but a single unit in wide_text.
  EXPECT_EQ(s.commands[3].wide_text, u"a \"b\" \\ é");
  EXPECT_EQ(s.commands[4].rop, kDstInvert);
}

TEST(PgsScript, BadLinesAreNamedAndNothingIsKept) {
  struct Case {
    std::string script;
    std::string error;  // the whole message's start
  } cases[] = {
      {kHead + "frobnicate 1 2\n" + kTail, "line 3: unknown command \"frobnicate\""},
      {kHead + "moveto 1\n" + kTail, "line 3: takes 2 values, not 1"},
      {kHead + "moveto 1 nan\n" + kTail, "line 3: y is not a number: \"nan\""},
      {kHead + "moveto 1e3 2\n" + kTail, "line 3: x is not a number"},
      {kHead + "moveto 20000.5 2\n" + kTail, "line 3: x 20000.5 is outside"},
      {"paper 914 20001\n" + kHead + kTail, "line 1: height 20001 is outside"},
      {kHead + "pen wavy 1 0 0 0\n" + kTail, "line 3: unknown pen style \"wavy\""},
      {kHead + "pen solid 1 0 0 256\n" + kTail, "line 3: blue 256 is outside 0 to 255"},
      {kHead + "polygon 1 2 3 4\n" + kTail, "line 3: needs at least 3 points"},
      {kHead + "polygon 1 2 3 4 5\n" + kTail, "line 3: coordinates come in x y pairs"},
      {kHead + "polybezier 0 0 1 1 2 2 3 3 4 4\n" + kTail, "line 3: polybezier takes a start point"},
      {kHead + "text 1 2 unquoted\n" + kTail, "line 3: the text is written in double quotes"},
      {kHead + "text 1 2 \"open\n" + kTail, "line 3: a quoted text is not closed"},
      {kHead + "text 1 2 \"bad \\n escape\"\n" + kTail, "line 3: unknown escape \\n"},
      {kHead + "text 1 2 \"\xff\"\n" + kTail, "line 3: the text is not valid UTF-8 text"},
      {kHead + "font \"\" 3\n" + kTail, "line 3: a font face has 1 to 31 characters"},
      {kHead + "font \"A\" 3 bold bold\n" + kTail, "line 3: a font style is given twice"},
      {"rectangle 1 2 3 4\n", "line 1: rectangle outside a page"},
      {"startpage\n", "line 1: startpage outside a document"},
      {kHead + "startpage\n", "line 3: a page is already open"},
      {kHead + "enddoc\n", "line 3: enddoc inside a page"},
      {kHead + "endpath\n" + kTail, "line 3: endpath without beginpath"},
      {kHead + "fillpath\n" + kTail, "line 3: no path to draw"},
      {kHead + "beginpath\nlineto 1 1\nfillpath\n" + kTail, "line 5: the path is still open"},
      {kHead + "beginpath\ntext 1 1 \"x\"\n" + kTail, "line 4: text inside a path"},
      {kHead + "beginpath\nendpage\n", "line 4: endpage inside a path"},
      {kHead + "endpage\n", "line 3: the script ends inside a document"},
      {kHead + "\n\n", "line 4: the script ends inside a page"},
      {"# nothing\n", "line 1: the script has no document"},
      {"", "line 1: the script has no document"},
      {kHead + kTail + "paper 100 100\n", "line 5: paper comes before the first document"},
      {kHead + "image 1 2 3 4 \"missing.pnm\"\n" + kTail, "line 3: cannot read the image \"missing.pnm\""},
      {kHead + std::string("text 1 2 \"a\0b\"\n", 16) + kTail, "line 3: a NUL byte"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    Script s;
    s.commands.resize(3);  // whatever was there goes
    std::string error;
    ParseOptions o;
    // Image loading is not turned off here as it is in parse_ok, because the missing.pnm row has
    // to get as far as looking for the file.
    o.base_folder = PGS_SAMPLES;
    EXPECT_FALSE(parse_script(c.script, o, &s, &error));
    // Compares as many characters as the row gives, so a row may stop before the end of a long
    // message. A message shorter than the row still fails.
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error;
    EXPECT_TRUE(s.commands.empty());
  }
}

// A page as long as the driver's longest roll page (15 m) and drawing all
// along it.
TEST(PgsScript, LengthsReachALongRollPage) {
  // The refusals above include a paper height of 20001 and a coordinate of 20000.5; this is the
  // accepting side, with 15000 and 14990.
  Script s;
  std::string error;
  ASSERT_TRUE(parse_script("paper 914 15000\n" + kHead + "moveto 10 10\nlineto 900 14990\n" + kTail, ParseOptions(),
                           &s, &error))
      << error;
  EXPECT_EQ(s.paper_width, 914);
  EXPECT_EQ(s.paper_height, 15000);
}

// The pictures lie beside the script and are named without a folder, so this also relies on names
// being looked up from the script's own folder. In short.pgm the header promises 100 samples and
// three bytes follow.
TEST(PgsScript, BadImagesNameTheirLine) {
  TempFolder dir;
  write_file(dir / "short.pgm", "P5 10 10 255\nabc");
  write_file(dir / "text.pnm", "hello");
  write_file(dir / "ok.pbm", "P1 2 1\n1 0\n");
  write_file(dir / "big.pgm", "P5 1 1 255\n");
  // Grows the file to one byte over 1 GiB without building a string of that size in memory.
  std::filesystem::resize_file(dir / "big.pgm", (uintmax_t{1} << 30) + 1);
  struct Case {
    std::string file;
    std::string error;
  } cases[] = {{"short.pgm", "line 3: the image \"short.pgm\": PNM data ends early"},
               {"text.pnm", "line 3: the image \"text.pnm\": not a picture the image library reads"},
               {"ok.pbm", ""},
               // Neither a folder nor a device that never ends is read.
               {".", "line 3: the image \".\" is not a file"},
               {"/dev/zero", "line 3: the image \"/dev/zero\" is not a file"},
               {"big.pgm", "line 3: the image \"big.pgm\" is too large"}};
  for (const auto& c : cases) {
    Script s;
    std::string error;
    write_file(dir / "s.pgs", kHead + "image 0 0 10 10 \"" + c.file + "\"\n" + kTail);
    // An empty expected message stands for a parse that must succeed, and the error must then stay
    // empty too.
    EXPECT_EQ(parse_script_file(dir / "s.pgs", &s, &error), c.error.empty()) << c.file;
    EXPECT_EQ(error, c.error);
  }
}

TEST(PnmImage, ReadsEveryKindAndScalesWideSamples) {
  // Samples are expected on the 8-bit scale with 0 as black, so a bitmap's 1 appears as 0. Byte
  // strings that contain a NUL are built with an explicit length, since a plain literal would end
  // at the NUL. In the 65535 row, 0xFFFF becomes 255 and 0x8000 becomes 128.
  struct Case {
    std::string bytes;
    int w, h, channels;
    bool bilevel;
    std::vector<uint8_t> samples;
  } cases[] = {
      {"P1\n3 2\n1 0 1\n0 1 0\n", 3, 2, 1, true, {0, 255, 0, 255, 0, 255}},
      {"P1 3 1 101", 3, 1, 1, true, {0, 255, 0}},
      {"P2\n# c\n2 1\n4\n0 4\n", 2, 1, 1, false, {0, 255}},
      {"P3 1 1 255 1 2 3", 1, 1, 3, false, {1, 2, 3}},
      {std::string("P4\n10 1\n\xA0\x40", 10), 10, 1, 1, true, {0, 255, 0, 255, 255, 255, 255, 255, 255, 0}},
      {std::string("P5 2 1 255\n\x00\xff", 13), 2, 1, 1, false, {0, 255}},
      {std::string("P5 2 1 65535\n\xff\xff\x80\x00", 17), 2, 1, 1, false, {255, 128}},
      {std::string("P6 1 1 255\n\x01\x02\x03", 14), 1, 1, 3, false, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 2));
    PnmImage img;
    std::string error;
    ASSERT_TRUE(read_pnm(c.bytes, &img, &error)) << error;
    EXPECT_EQ(img.width, c.w);
    EXPECT_EQ(img.height, c.h);
    EXPECT_EQ(img.channels, c.channels);
    EXPECT_EQ(img.bilevel, c.bilevel);
    EXPECT_EQ(img.samples, c.samples);
  }
  // Among these, P7 without a newline right after it is not taken as PAM, the sample 4 is above
  // its maximum of 3, and 100000 x 100000 is over the sample limit. The literals turn into strings
  // that end at the first NUL, so a written \0 adds no data byte.
  const char* bad[] = {"", "P7 1 1 255\n\0", "P5 0 1 255\n", "P5 1 1 0\n\0", "P2 1 1 3 4",
                       "P5 100000 100000 255\n", "P3 1 1 255 1 2", "P1 2 1 1 x"};
  for (const char* b : bad) {
    PnmImage img;
    std::string error;
    EXPECT_FALSE(read_pnm(b, &img, &error)) << b;
    EXPECT_FALSE(error.empty());
    // Matters most for rows that fail midway: P1 2 1 1 x has decoded one sample when it meets the
    // x, and that sample must not reach the caller.
    EXPECT_TRUE(img.samples.empty());
  }
}

TEST(PnmImage, RawAndPlainFormsFromNetpbmAgree) {
  // command -v gives a nonzero status when the tool is not installed; the test is then skipped
  // instead of failing.
  if (run("command -v pnmtoplainpnm > /dev/null") != 0) GTEST_SKIP() << "netpbm is missing (scripts/deps.sh)";
  TempFolder dir;
  for (const char* name : {"ramp.pgm", "checker.pbm", "colors.ppm"}) {
    SCOPED_TRACE(name);
    const std::string raw = std::string(PGS_SAMPLES) + "/" + name;
    // The tool writes the same picture with its samples as digits, which read_pnm decodes in other
    // branches than raw bytes. Fatal, because without this file there is nothing to compare.
    ASSERT_EQ(run("pnmtoplainpnm '" + raw + "' > '" + (dir / "plain") + "' 2>/dev/null"), 0);
    PnmImage a, b;
    std::string error;
    ASSERT_TRUE(read_pnm(read_file(raw), &a, &error)) << error;
    ASSERT_TRUE(read_pnm(read_file(dir / "plain"), &b, &error)) << error;
    EXPECT_EQ(a.samples, b.samples);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.bilevel, b.bilevel);
  }
}

// A picture in another format reads through the image library's raster front
// end as the same samples as its PPM twin (ImageMagick writes the twins).
TEST(PgsScript, PicturesOfOtherFormatsReadAsTheirPpm) {
  if (run("command -v convert > /dev/null") != 0) GTEST_SKIP() << "ImageMagick is missing (scripts/deps.sh)";
  TempFolder dir;
  const std::string ppm = std::string(PGS_SAMPLES) + "/colors.ppm";
  PnmImage want;
  std::string error;
  // The reference comes from read_pnm itself, so this test checks that the formats agree with it,
  // not that its samples are right.
  ASSERT_TRUE(read_pnm(read_file(ppm), &want, &error)) << error;
  // The tolerance is the largest difference allowed in one sample. PNG, TIFF and BMP must give
  // back the exact samples; JPEG loses detail even at quality 100, so it may be off by up to 12
  // levels.
  const struct {
    const char* name;
    int tolerance;
  } formats[] = {{"p.png", 0}, {"p.tif", 0}, {"p.bmp", 0}, {"p.jpg", 12}};
  for (const auto& f : formats) {
    SCOPED_TRACE(f.name);
    ASSERT_EQ(run("convert '" + ppm + "' -quality 100 '" + (dir / f.name) + "' 2>/dev/null"), 0);
    write_file(dir / "s.pgs", kHead + "image 0 0 10 10 \"" + f.name + "\"\n" + kTail);
    Script s;
    ASSERT_TRUE(parse_script_file(dir / "s.pgs", &s, &error)) << error;
    // Points into s, so the script has to stay alive through the comparisons. It stays null when
    // no image command was parsed.
    const PnmImage* got = nullptr;
    for (const auto& c : s.commands)
      if (c.op == Op::Image) got = c.image.get();
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->width, want.width);
    EXPECT_EQ(got->height, want.height);
    // Fatal, because the loop below indexes both lists by the length of want.
    ASSERT_EQ(got->samples.size(), want.samples.size());
    // Keeps the largest difference, so a bad picture gives one failure with its worst value
    // instead of one for each sample.
    int worst = 0;
    for (size_t i = 0; i < want.samples.size(); ++i)
      worst = std::max(worst, std::abs(int(got->samples[i]) - int(want.samples[i])));
    EXPECT_LE(worst, f.tolerance);
  }
}

}  // namespace
}  // namespace pel::pgs
