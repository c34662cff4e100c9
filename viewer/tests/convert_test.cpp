// The job-file conversion: container records become TIFF pages as libtiff
// and libtiff's tools read them, and a damaged container fails cleanly.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PrinterStream.h"
#include "RstInterface.h"
#include "viewer_test_util.h"

using namespace viewer_test;

namespace {

// A raster interface with the given SCALEINFO values, read from an INI file.
struct Job {
  TempDir dir;
  std::string work;
  CRstInterface rst;
  explicit Job(const std::string& resolution = "400", const std::string& scale = "0") {
    const std::string ini = dir.file("Vellgdi.ini");
    WriteFile(ini, std::vector<uint8_t>{});
    std::string text = "[SCALEINFO]\nRESOLUTION=" + resolution + "\nSCALE=" + scale + "\nSCALE_BLK=0\n";
    WriteFile(ini, std::vector<uint8_t>(text.begin(), text.end()));
    rst.ReadScaleInfo(ini.c_str());
    work = dir.file("work");
    std::filesystem::create_directory(work);
  }
  bool Convert(const std::vector<uint8_t>& job, std::string* why = nullptr) {
    WriteFile(dir.file("job.mmr"), job);
    WriteFile(dir.file("MLT.tif"), {});
    return ConvertPrinterStream(rst, dir.file("job.mmr").c_str(), dir.file("MLT.tif").c_str(), work.c_str(), why);
  }
  std::string out() const { return dir.file("MLT.tif"); }
};

std::vector<uint8_t> Cat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A black plane with a frame and a red plane with a bar, 64 x 48 pixels.
Bits BlackBits() {
  Bits b(64, 48);
  b.fill(0, 0, 64, 2);
  b.fill(0, 0, 2, 48);
  b.fill(8, 8, 24, 40);
  return b;
}
Bits RedBits() {
  Bits b(64, 48);
  b.fill(16, 16, 56, 24);
  return b;
}

constexpr uint32_t kWhite = 0xFFFFFFFF, kBlack = 0xFF000000, kRed = 0xFF0000FF;  // ABGR

}  // namespace

TEST(ConvertPrinterStream, OnePagePerRecordPackBitsAtTheResolution) {
  Job s("200");
  const Bits black = BlackBits(), red = RedBits();
  const auto job = Cat(Record({{0, 64, 48, {G4(black)}}}), Record({{0, 64, 48, {G4(black)}}, {1, 64, 48, {G4(red)}}}));
  std::string why;
  ASSERT_TRUE(s.Convert(job, &why)) << why;
  // tiffinfo reads the file as two PackBits pages at 200 dpi.
  const std::string info = Shell("tiffinfo '" + s.out() + "' 2>&1");
  size_t pages = 0, packbits = 0, resolution = 0;
  for (size_t p = 0; (p = info.find("TIFF Directory", p)) != std::string::npos; ++p) ++pages;
  for (size_t p = 0; (p = info.find("Compression Scheme: PackBits", p)) != std::string::npos; ++p) ++packbits;
  for (size_t p = 0; (p = info.find("Resolution: 200, 200", p)) != std::string::npos; ++p) ++resolution;
  EXPECT_EQ(pages, 2u) << info;
  EXPECT_EQ(packbits, 2u) << info;
  EXPECT_EQ(resolution, 2u) << info;
  Page one, two;
  ASSERT_TRUE(ReadPage(s.out(), 0, one));
  ASSERT_TRUE(ReadPage(s.out(), 1, two));
  EXPECT_EQ(one.bits * one.samples, 1);  // a black-only page stays 1-bit
  EXPECT_EQ(two.bits * two.samples, 24);
  EXPECT_EQ(one.width, 32u);  // 64 / (400 / 200)
  EXPECT_TRUE(s.dir.entries().size() == 4 && std::filesystem::is_empty(s.work)) << "temporary files left";
}

TEST(ConvertPrinterStream, RedUnderBlackIsBlackAndRedAloneIsRed) {
  // At 400 dpi the planes keep their size, so each pixel can be checked.
  for (const char* scale : {"0", "1"}) {
    SCOPED_TRACE(scale);
    Job s("400", scale);
    ASSERT_TRUE(s.Convert(Record({{0, 64, 48, {G4(BlackBits())}}, {1, 64, 48, {G4(RedBits())}}})));
    Page page;
    ASSERT_TRUE(ReadPage(s.out(), 0, page));
    ASSERT_EQ(page.width, 64u);
    EXPECT_EQ(page.at(10, 20), kBlack);  // black over red
    EXPECT_EQ(page.at(40, 20), kRed);    // red alone
    EXPECT_EQ(page.at(40, 40), kWhite);  // neither
    EXPECT_EQ(page.at(1, 40), kBlack);   // black alone
  }
}

TEST(ConvertPrinterStream, ColourPageEqualsNetpbmComposition) {
  // The same Group 4 planes composed by libtiff's and netpbm's tools: red
  // where the red plane marks (green and blue channels off), then black where
  // the black plane marks.
  Job s("400");
  const std::string b = s.dir.file("b.tif"), r = s.dir.file("r.tif");
  const auto bg4 = G4(BlackBits(), b), rg4 = G4(RedBits(), r);
  ASSERT_TRUE(s.Convert(Record({{0, 64, 48, {bg4}}, {1, 64, 48, {rg4}}})));
  const std::string d = s.dir.path();
  int status = 0;
  Shell("cd '" + d + "' && tifftopnm b.tif > b.pbm && tifftopnm r.tif > r.pbm && pamdepth 255 b.pbm > b.pgm && "
      "pamdepth 255 r.pbm > r.pgm && pamarith -minimum b.pgm r.pgm > gb.pgm && "
      "rgb3toppm b.pgm gb.pgm gb.pgm > ref.ppm && tiffcp -c none MLT.tif ours.tif && tifftopnm ours.tif > ours.ppm "
      "2>/dev/null && cmp ref.ppm ours.ppm",
      &status);
  EXPECT_EQ(status, 0);
}

TEST(ConvertPrinterStream, SplitSegmentsAndLongFormGiveTheSamePage) {
  const Bits black = BlackBits();
  const auto whole = G4(black);
  std::vector<uint8_t> first(whole.begin(), whole.begin() + whole.size() / 3),
      rest(whole.begin() + whole.size() / 3, whole.end());
  Job one("400"), split("400"), longForm("600");
  ASSERT_TRUE(one.Convert(Record({{0, 64, 48, {whole}}})));
  ASSERT_TRUE(split.Convert(Record({{0, 64, 48, {first, {}, rest}}})));
  // A long-form record is a 600-dpi job: at RESOLUTION 600 its planes keep their size.
  ASSERT_TRUE(longForm.Convert(Record({{0, 64, 48, {whole}}}, false)));
  int status = -1;
  Shell("tiffcmp '" + one.out() + "' '" + split.out() + "'", &status);
  EXPECT_EQ(status, 0);
  Page a, c;
  ASSERT_TRUE(ReadPage(one.out(), 0, a));
  ASSERT_TRUE(ReadPage(longForm.out(), 0, c));
  EXPECT_EQ(a.rgba, c.rgba);
}

TEST(ConvertPrinterStream, PlaneSizeAtTheOutputResolution) {
  // The divisor is taken first, then the plane divided by it (truncated).
  struct Case {
    uint32_t width;
    const char* resolution;
    uint32_t expected;
  } cases[] = {{4000, "96", 959}, {4001, "96", 960}, {4000, "100", 1000}, {4000, "600", 6000}, {3307, "200", 1653}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " at " + c.resolution);
    Job s(c.resolution);
    Bits bits(c.width, 8);
    bits.fill(0, 0, 1, 8);
    ASSERT_TRUE(s.Convert(Record({{0, c.width, 8, {G4(bits)}}})));
    Page page;
    ASSERT_TRUE(ReadPage(s.out(), 0, page));
    EXPECT_EQ(page.width, c.expected);
    // The run-length OR keeps a one-pixel line at any reduction.
    EXPECT_EQ(page.at(0, 0), kBlack);
  }
}

TEST(ConvertPrinterStream, ModeTwelveMakesEightBitGrayBlackPlanes) {
  Job s("200", "1");
  ASSERT_TRUE(s.Convert(Record({{0, 64, 48, {G4(BlackBits())}}})));
  Page page;
  ASSERT_TRUE(ReadPage(s.out(), 0, page));
  EXPECT_EQ(page.bits, 8);
  EXPECT_EQ(page.samples, 1);
}

TEST(ConvertPrinterStream, DamagedFilesFailAndLeaveNothing) {
  const auto g4 = G4(BlackBits());
  const auto good = Cat(Record({{0, 64, 48, {g4}}}), Record({{0, 64, 48, {g4}}, {1, 64, 48, {G4(RedBits())}}}));
  auto at = [](std::vector<uint8_t> b, size_t i, std::vector<uint8_t> v) {
    std::copy(v.begin(), v.end(), b.begin() + static_cast<std::ptrdiff_t>(i));
    return b;
  };
  const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                    0,    0,   0,   1,   0,    0,    0,    1,    1, 0, 0, 0,  0,   0x37, 0x6E, 0xF9,
                                    0x24, 0,   0,   0,   0,    'I',  'E',  'N',  'D', 0xAE, 0x42, 0x60, 0x82};
  struct Case {
    const char* name;
    std::vector<uint8_t> job;
  } cases[] = {
      {"data length 0xFFFFFFFF", at(good, 32, {0xFF, 0xFF, 0xFF, 0xFF})},
      // In 32 bits this length walks back onto the segment itself.
      {"record end back at itself", at(good, 32, {0xFF, 0xFF, 0xFF, 0xFA})},
      {"width 0", at(good, 16, {0, 0, 0, 0})},
      {"height above 2^20", at(good, 20, {0, 0x10, 0, 1})},
      {"undecodable plane data", Record({{0, 64, 48, {std::vector<uint8_t>(40, 0)}}})},
      {"plane without data", Record({{0, 64, 48, {}}})},
      {"trailing bytes", Cat(good, {0x9B, 0x5E})},
      {"a PNG file", png},
  };
  auto check = [](const char* name, const std::vector<uint8_t>& job) {
    SCOPED_TRACE(name);
    Job s("400");
    std::string why;
    EXPECT_FALSE(s.Convert(job, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(std::filesystem::is_empty(s.work)) << "temporary files left";
  };
  for (const Case& c : cases) check(c.name, c.job);
  for (size_t cut = 97; cut < good.size(); cut += 97) {
    std::vector<uint8_t> job(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
    check(("cut at " + std::to_string(cut)).c_str(), job);
  }
}

TEST(CombinePlanes, OnlyAnAbsentPlaneFallsBack) {
  TempDir dir;
  const std::string black = dir.file("black.tif"), red = dir.file("red.tif"), missing = dir.file("none.tif");
  G4(BlackBits(), black);
  G4(RedBits(), red);
  struct Case {
    std::string black, red;
    bool ok;
    std::string named;
  } cases[] = {{"", red, true, red}, {black, "", true, black}, {black, missing, false, ""}, {missing, red, false, ""}};
  CRstInterface rst;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.black + " + " + c.red);
    char out[260] = {};
    EXPECT_EQ(rst.CombinePlanes(c.black.c_str(), c.red.c_str(), out), c.ok);
    if (!c.named.empty()) {
      EXPECT_EQ(std::string(out), c.named);
    }
  }
}

TEST(AppendPage, AFailedPageFailsAndSpoilsTheOutput) {
  // A page that is no TIFF cannot be appended; the output is not finished
  // as good afterwards either.
  TempDir dir;
  const std::string good = dir.file("good.tif"), bad = dir.file("bad.tif"), out = dir.file("out.tif");
  ASSERT_TRUE(WriteTiff(good, BlackBits(), 400, 400));
  WriteFile(bad, {'I', 'I', 42, 0, 0xFF, 0xFF, 0xFF, 0x7F});
  CRstInterface rst;
  ASSERT_TRUE(rst.OpenOutput(out.c_str()));
  EXPECT_TRUE(rst.AppendPage(good.c_str()));
  EXPECT_FALSE(rst.AppendPage(bad.c_str()));
  EXPECT_FALSE(rst.AppendPage(good.c_str()));
  EXPECT_FALSE(rst.CloseOutput());
}
