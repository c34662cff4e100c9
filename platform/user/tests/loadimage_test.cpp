// LoadImageW from BMP files written by netpbm's ppmtobmp, and refusals of
// files that are not whole bitmaps.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "harness.h"
#include "platform/winerror.h"
#include "platform/winuser.h"

namespace {

// Writes tiny text pixmaps into a temporary directory, has ppmtobmp turn them into BMP files, and
// loads those with LoadImageW. One test compares size and every pixel; the other damages a good
// file in several ways and expects a null handle with ERROR_INVALID_DATA. The converter must be on
// the shell's path, or the tests stop at the assertion on its exit status. Paths are widened byte
// by byte, which is right for ASCII names only.
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The old bitmap goes back before the context is deleted, so the tested one is left selected
// nowhere and its owner can delete it.
COLORREF pixel(HBITMAP bm, int x, int y) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bm);
  COLORREF c = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteDC(dc);
  return c;
}

TEST(LoadImage, BitmapFilesAtTheirSizeAndStretched) {
  peltest::TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string bmp = dir.path() + "/pic.bmp";
  // Three columns by two rows, each pixel its own colour.
  peltest::write_file(dir.path() + "/pic.ppm", "P3\n3 2\n255\n255 0 0  0 255 0  0 0 255\n10 20 30  200 100 50  1 2 3\n");
  const std::string cmd = "ppmtobmp -bpp 24 '" + dir.path() + "/pic.ppm' > '" + bmp + "' 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  // Indexed by row and then column, top row first, matching GetPixel's downward y.
  const COLORREF want[2][3] = {{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)},
                               {RGB(10, 20, 30), RGB(200, 100, 50), RGB(1, 2, 3)}};
  const std::u16string path = wide(bmp);
  // At scale 1 a size of 0 x 0 keeps the file's own 3 x 2; at scale 2 the call asks for 6 x 4.
  for (int scale : {1, 2}) {
    auto* bm = static_cast<HBITMAP>(LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, scale == 1 ? 0 : 6,
                                              scale == 1 ? 0 : 4, LR_LOADFROMFILE));
    ASSERT_NE(bm, nullptr) << scale;
    BITMAP info{};
    ASSERT_TRUE(GetObjectW(bm, sizeof info, &info));
    EXPECT_EQ(info.bmWidth, 3 * scale);
    EXPECT_EQ(info.bmHeight, 2 * scale);
    // Each source pixel must fill a whole block without blending: at scale 2, point (5, 3) maps to
    // want[1][2], RGB(1, 2, 3).
    for (int y = 0; y < 2 * scale; ++y)
      for (int x = 0; x < 3 * scale; ++x) EXPECT_EQ(pixel(bm, x, y), want[y / scale][x / scale]) << x << "," << y;
    DeleteObject(bm);
  }
}

TEST(LoadImage, RefusesWhatIsNotAWholeBitmap) {
  peltest::TempDir dir;
  const std::string good = dir.path() + "/pic.bmp";
  peltest::write_file(dir.path() + "/pic.ppm", std::string("P3\n4 4\n255\n") +
                                                  "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 "
                                                  "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n");
  ASSERT_EQ(std::system(("ppmtobmp -bpp 24 '" + dir.path() + "/pic.ppm' > '" + good + "' 2>/dev/null").c_str()), 0);
  std::string whole;
  {
    std::FILE* f = std::fopen(good.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) whole.append(buf, n);
    std::fclose(f);
  }
  const struct {
    const char* name;
    // The 4 x 4 image at 24 bits has 12 bytes a row, 48 in all, so dropping 20 leaves the headers
    // intact but the rows incomplete.
    std::string data;
  } cases[] = {
      {"rows cut short", whole.substr(0, whole.size() - 20)},
      {"not a bitmap", "GIF89a" + whole.substr(6)},
      {"header only", whole.substr(0, 20)},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    const std::string path = dir.path() + "/bad.bmp";
    peltest::write_file(path, c.data);
    // Cleared first, so the code checked below must come from this load and not from an earlier
    // case.
    SetLastError(0);
    EXPECT_EQ(LoadImageW(nullptr, wide(path).c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr) << c.name;
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA)) << c.name;
  }
  EXPECT_EQ(LoadImageW(nullptr, wide(dir.path() + "/missing.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE),
            nullptr);
}

}  // namespace
