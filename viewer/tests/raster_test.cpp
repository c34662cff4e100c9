// The raster interface: SCALEINFO settings, page facts, and the render into
// a bottom-up 24-bit DIB checked against libtiff's reading of the page.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "RstInterface.h"
#include "viewer_test_util.h"

using namespace viewer_test;

namespace {

// Runs CRstInterface on files made for each test and checks its public fields. Settings go from an
// INI file through ReadScaleInfo and back out through WriteScaleInfo. Pages go through OpenImage
// and then RenderPage, which is given the same path again and leaves its result in dibBits,
// dibStride and the rendered sizes. The expected pixels come from libtiff's own reading or from
// the known drawing, the expected sizes from arithmetic.
std::string Ini(const TempDir& dir, const std::string& body) {
  const std::string path = dir.file("Vellgdi.ini");
  WriteFile(path, std::vector<uint8_t>(body.begin(), body.end()));
  return path;
}

// The top row, the left column and an off-centre block are ink, so a flipped or mirrored picture
// differs from the right one. For 63 x 40 the block spans columns 15 to 30 and rows 10 to 37.
Bits Drawing(uint32_t w, uint32_t h) {
  Bits b(w, h);
  b.fill(0, 0, w, 1);
  b.fill(0, 0, 1, h);
  b.fill(w / 4, h / 4, w / 2, h - 2);
  return b;
}

}  // namespace

// RESOLUTION is accepted from 1 to 600 and SCALE_BLK from 0 to 3; anything else becomes 96 or 0.
// SCALE=1 is held as mode 12 and other values as mode 10, but the file gets back 1 or 0, not the
// mode: SCALE=10 is written as SCALE=0.
TEST(ScaleInfo, ValuesOutOfRangeTakeTheirDefaults) {
  struct Case {
    const char* body;
    int resolution, mode, display;
    const char* written;
  } cases[] = {
      {"", 96, 10, 0, "RESOLUTION=96\nSCALE=0\nSCALE_BLK=0"},
      {"RESOLUTION=0\nSCALE=1\nSCALE_BLK=3\n", 96, 12, 3, "RESOLUTION=96\nSCALE=1\nSCALE_BLK=3"},
      {"RESOLUTION=601\nSCALE=x\nSCALE_BLK=4\n", 96, 10, 0, "RESOLUTION=96\nSCALE=0\nSCALE_BLK=0"},
      {"RESOLUTION=-5\nSCALE=\nSCALE_BLK=-1\n", 96, 10, 0, "RESOLUTION=96\nSCALE=0\nSCALE_BLK=0"},
      {"RESOLUTION=1\nSCALE=0\n", 1, 10, 0, "RESOLUTION=1\nSCALE=0\nSCALE_BLK=0"},
      {"RESOLUTION=600\nSCALE=10\nSCALE_BLK=2\n", 600, 10, 2, "RESOLUTION=600\nSCALE=0\nSCALE_BLK=2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    TempDir dir;
    const std::string ini = Ini(dir, std::string("[SCALEINFO]\n") + c.body);
    CRstInterface rst;
    rst.ReadScaleInfo(ini.c_str());
    EXPECT_EQ(rst.outputResolution, c.resolution);
    EXPECT_EQ(rst.scaleMode, c.mode);
    EXPECT_EQ(rst.displayScaling, c.display);
    // For 96 the divisor is about 4.17, for 600 about 0.67.
    EXPECT_DOUBLE_EQ(rst.planeDivisor, 400.0 / c.resolution);
    rst.WriteScaleInfo(ini.c_str());
    const auto text = ReadFile(ini);
    std::string s(text.begin(), text.end());
    // Carriage returns are dropped so that the expected text matches with either line ending. It
    // is searched for as one piece, so the three keys must also stand together and in this order.
    s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
    EXPECT_NE(s.find(c.written), std::string::npos) << s;
  }
}

TEST(RenderPage, DibIsTheBottomUpBgrPage) {
  // An odd width: each row is padded with zeros to a multiple of 4 bytes.
  TempDir dir;
  const std::string path = dir.file("page.tif");
  ASSERT_TRUE(WriteTiff(path, Drawing(63, 40), 72, 72));
  Page ref;
  ASSERT_TRUE(ReadPage(path, 0, ref));
  CRstInterface rst;
  ASSERT_TRUE(rst.OpenImage(path.c_str(), 0));
  ASSERT_TRUE(rst.RenderPage(path.c_str(), 100, 0, 0, 1));
  // The sizes are fatal checks because the loops below index the bitmap by them. 63 pixels take
  // 189 bytes, rounded up to 192.
  ASSERT_EQ(rst.renderedWidth, 63u);
  ASSERT_EQ(rst.renderedHeight, 40u);
  ASSERT_EQ(rst.dibStride, 192u);
  for (uint32_t y = 0; y < 40; ++y) {
    // Bottom-up: page row 0 is the bitmap's last row, 39.
    const uint8_t* row = rst.dibBits.get() + size_t{39 - y} * rst.dibStride;
    for (uint32_t x = 0; x < 63; ++x) {
      // libtiff packs red into the lowest byte, while the DIB stores blue first and red third.
      const uint32_t p = ref.at(x, y);
      ASSERT_EQ(row[3 * x + 2], p & 0xFF) << x << "," << y;
      ASSERT_EQ(row[3 * x], (p >> 16) & 0xFF) << x << "," << y;
    }
    EXPECT_EQ(row[189] | row[190] | row[191], 0);
  }
}

// A halftoned picture keeps its grey when the page is reduced for the
// screen, at the fit and the physical zooms and by every reducing scaling
// choice; solid ink stays black and paper white.
TEST(RenderPage, ReductionsKeepAHalftonesGrey) {
  TempDir dir;
  const std::string path = dir.file("page.tif");
  // 600 dpi: the left third solid, the middle third a 50 % checkerboard,
  // the right third paper.
  Bits b(600, 600);
  b.fill(0, 0, 200, 600);
  // Ink falls where x + y is odd, so each dot is a single pixel. A reduction that only picked
  // pixels could turn this area all black or all white; averaging gives a middle grey.
  for (uint32_t y = 0; y < 600; ++y)
    for (uint32_t x = 200; x < 400; ++x) b.px[size_t{y} * 600 + x] = (x + y) % 2;
  ASSERT_TRUE(WriteTiff(path, b, 600, 600));
  const struct {
    int scaling;
    uint32_t zoom;
    int kind;
  } cases[] = {{0, 25, 0}, {0, 100, 1}, {0, 200, 1}, {3, 25, 0}, {3, 100, 1}, {1, 100, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE("SCALE_BLK " + std::to_string(c.scaling) + ", zoom " + std::to_string(c.zoom) + " kind " +
                 std::to_string(c.kind));
    CRstInterface rst;
    rst.displayScaling = c.scaling;
    ASSERT_TRUE(rst.OpenImage(path.c_str(), 0));
    ASSERT_TRUE(rst.RenderPage(path.c_str(), c.zoom, c.kind, 0, 1));
    const uint32_t w = rst.renderedWidth, h = rst.renderedHeight;
    // From 12 pixels on, the w / 12 margin is at least one pixel.
    ASSERT_GE(w, 12u);
    // The mean of the red samples over the middle of each third.
    auto mean = [&](uint32_t third) {
      uint64_t sum = 0, n = 0;
      for (uint32_t y = h / 4; y < 3 * h / 4; ++y)
        for (uint32_t x = third * w / 3 + w / 12; x < (third + 1) * w / 3 - w / 12; ++x, ++n)
          sum += rst.dibBits[size_t{y} * rst.dibStride + 3 * x + 2];
      return n ? static_cast<int>(sum / n) : -1;
    };
    EXPECT_LE(mean(0), 16);
    // An even mix of black and white lies near 128; the range leaves room for the different
    // scaling methods.
    EXPECT_GE(mean(1), 96);
    EXPECT_LE(mean(1), 160);
    EXPECT_GE(mean(2), 240);
  }
}

// Kind 0 takes the page's pixels times the zoom; kinds 1 and 2 also multiply by 72 / dpi, so 1000
// pixels at 144 dpi give 500. Orientation 6 swaps the sides and a rotation of -90 swaps them back.
// A rotation of 360 changes nothing, and -270 swaps them as a quarter turn does.
TEST(RenderPage, RenderedSizeByZoomKindOrientationAndRotation) {
  struct Case {
    const char* name;
    uint32_t w, h;
    float dpi;
    int orientation;
    uint32_t zoom;
    int kind, rotation;
    uint32_t rw, rh;
  } cases[] = {
      {"pixels at 100 %", 1000, 40, 144, 0, 100, 0, 0, 1000, 40},
      {"physical at 100 %", 1000, 40, 144, 0, 100, 2, 0, 500, 20},
      {"physical at 150 %", 1000, 40, 72, 0, 150, 1, 0, 1500, 60},
      {"orientation 6 turns", 100, 40, 72, 6, 100, 0, 0, 40, 100},
      {"orientation 6 turned back", 100, 40, 72, 6, 100, 0, -90, 100, 40},
      {"rotation 360", 100, 40, 72, 0, 100, 0, 360, 100, 40},
      {"rotation -270", 100, 40, 72, 0, 100, 0, -270, 40, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.file("page.tif");
    ASSERT_TRUE(WriteTiff(path, Drawing(c.w, c.h), c.dpi, c.dpi, 1, c.orientation));
    CRstInterface rst;
    ASSERT_TRUE(rst.OpenImage(path.c_str(), 0));
    ASSERT_TRUE(rst.RenderPage(path.c_str(), c.zoom, c.kind, c.rotation, 1));
    EXPECT_EQ(rst.renderedWidth, c.rw);
    EXPECT_EQ(rst.renderedHeight, c.rh);
  }
}

TEST(RenderPage, ABitmapAboveOneGibFailsAndKeepsThePreviousPage) {
  // 40000 x 40000 at 24 bits is 4.8 GB: its stride times its height in 32
  // bits wraps to about 505 MB. A page 2^31 pixels wide needs 6 GiB a row.
  TempDir dir;
  const std::string small = dir.file("small.tif"), big = dir.file("big.tif"), wide = dir.file("wide.tif");
  ASSERT_TRUE(WriteTiff(small, Drawing(64, 48), 72, 72));
  ASSERT_TRUE(WriteWhiteTiff(big, 40000, 40000, 72));
  WriteWideTiff(wide, 0x80000000u);
  CRstInterface rst;
  ASSERT_TRUE(rst.OpenImage(small.c_str(), 0));
  ASSERT_TRUE(rst.RenderPage(small.c_str(), 100, 0, 0, 1));
  for (const std::string& path : {big, wide}) {
    SCOPED_TRACE(path);
    if (!rst.OpenImage(path.c_str(), 0)) continue;  // refused as it is read: as good
    EXPECT_FALSE(rst.RenderPage(path.c_str(), 100, 0, 0, 1));
    // The failed render must leave the small page's bitmap and sizes in place, although OpenImage
    // has already moved on to the other file.
    EXPECT_TRUE(rst.dibBits != nullptr);
    EXPECT_EQ(rst.renderedWidth, 64u);
    EXPECT_EQ(rst.renderedHeight, 48u);
  }
  // At a fit zoom the large page renders.
  ASSERT_TRUE(rst.OpenImage(big.c_str(), 0));
  // 1 % of 40000 is 400 pixels a side, about 480 KB of bitmap.
  EXPECT_TRUE(rst.RenderPage(big.c_str(), 1, 0, 0, 1));
  EXPECT_EQ(rst.renderedWidth, 400u);
}

TEST(RasterFacts, TiffPagesAndOtherFiles) {
  TempDir dir;
  const std::string tiff = dir.file("three.tif"), png = dir.file("page.png"), none = dir.file("none");
  ASSERT_TRUE(WriteTiff(tiff, Drawing(16, 16), 72, 72, 3));
  int status = -1;
  // The PNG is made with the netpbm tools, which must be installed for this test.
  Shell("tifftopnm '" + tiff + "' 2>/dev/null | pnmtopng > '" + png + "'", &status);
  ASSERT_EQ(status, 0);
  EXPECT_TRUE(CRstInterface::IsTiffFile(tiff.c_str()));
  EXPECT_EQ(CRstInterface::CountPages(tiff.c_str()), 3u);
  EXPECT_FALSE(CRstInterface::IsTiffFile(png.c_str()));
  EXPECT_EQ(CRstInterface::CountPages(png.c_str()), 1u);
  // A missing file counts as 0 pages, while a readable file that is not a TIFF counts as 1.
  EXPECT_EQ(CRstInterface::CountPages(none.c_str()), 0u);
  CRstInterface rst;
  // Page indexes start at 0 here, so 2 is the last of the three; pageCount still gives the whole
  // file.
  ASSERT_TRUE(rst.OpenImage(tiff.c_str(), 2));
  EXPECT_EQ(rst.pageCount, 3u);
  EXPECT_EQ(rst.info->formatName, "tiff");
  EXPECT_EQ(rst.info->isTiff, 1u);
}
