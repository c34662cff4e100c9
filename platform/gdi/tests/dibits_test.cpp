// Bitmaps read back as DIBs (checked by ImageMagick reading them as BMP
// files), the transparency mask of the driver's pictures, palettes, icons,
// ellipses against their equation and the display's font families against
// fontconfig's own list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "../../tests/common/temp_folder.h"
#include "platform/wingdi.h"

namespace {

std::string run(const std::string& cmd) {
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  size_t n;
  while (p && (n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  if (p) pclose(p);
  return out;
}

// A memory DC holding a 32-bit bitmap of w x h.
struct Mem {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bm;
  HGDIOBJ old;
  Mem(int w, int h) : bm(CreateBitmap(w, h, 1, 32, nullptr)), old(SelectObject(dc, bm)) {}
  ~Mem() {
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bm);
  }
  void fill(int x, int y, int w, int h, COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    RECT r{x, y, x + w, y + h};
    FillRect(dc, &r, b);
    DeleteObject(b);
  }
};

// An RGB triple from ImageMagick's reading of a BMP file made of `info` and
// `bits`, row by row from the top.
std::vector<uint32_t> imagemagick_pixels(const pel_test::TempFolder& dir, const BITMAPINFO* info,
                                         size_t info_size, const std::vector<BYTE>& bits, int w, int h) {
  std::string file;
  const uint32_t off = uint32_t(14 + info_size), size = uint32_t(off + bits.size());
  file += "BM";
  file.append(reinterpret_cast<const char*>(&size), 4);
  file.append(4, '\0');
  file.append(reinterpret_cast<const char*>(&off), 4);
  file.append(reinterpret_cast<const char*>(info), info_size);
  file.append(reinterpret_cast<const char*>(bits.data()), bits.size());
  pel_test::write_all(dir / "in.bmp", file);
  std::string ppm = run("convert '" + (dir / "in.bmp") + "' -depth 8 ppm:-");
  // P6\nW H\n255\n then the pixels.
  std::vector<uint32_t> out;
  char magic[3] = {};
  int pw = 0, ph = 0, max = 0, used = 0;
  if (std::sscanf(ppm.c_str(), "%2s %d %d %d%n", magic, &pw, &ph, &max, &used) != 4 || pw != w || ph != h)
    return out;
  const BYTE* p = reinterpret_cast<const BYTE*>(ppm.data()) + used + 1;
  for (int i = 0; i < w * h; ++i) out.push_back(uint32_t(p[3 * i]) << 16 | uint32_t(p[3 * i + 1]) << 8 | p[3 * i + 2]);
  return out;
}

TEST(DiBits, ReadBackAtEveryDepthIsTheBmpImageMagickReads) {
  pel_test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  constexpr int kW = 5, kH = 3;  // odd widths pad every row
  const COLORREF colours[] = {RGB(0, 0, 0),   RGB(255, 255, 255), RGB(255, 0, 0), RGB(0, 255, 0),
                              RGB(0, 0, 255), RGB(255, 0, 255),   RGB(255, 255, 0)};
  for (int bits : {1, 4, 8, 24, 32}) {
    SCOPED_TRACE(bits);
    Mem m(kW, kH);
    std::vector<uint32_t> want;  // 0xRRGGBB, top row first
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        // One bit holds only black and white.
        COLORREF c = bits == 1 ? ((x + y) % 2 ? RGB(255, 255, 255) : 0) : colours[(x + 2 * y) % 7];
        m.fill(x, y, 1, 1, c);
        want.push_back((c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF));
      }
    for (bool bottom_up : {true, false}) {
      std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * 4);
      auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
      bi->bmiHeader = BITMAPINFOHEADER{40, kW, bottom_up ? kH : -kH, 1, WORD(bits), BI_RGB, 0, 0, 0, 0, 0};
      const size_t stride = ((kW * bits + 31) / 32) * 4;
      // Header only first: the size it asks for.
      ASSERT_EQ(GetDIBits(m.dc, m.bm, 0, kH, nullptr, bi, DIB_RGB_COLORS), kH);
      EXPECT_EQ(bi->bmiHeader.biSizeImage, stride * kH);
      std::vector<BYTE> px(stride * kH, 0xCD);
      ASSERT_EQ(GetDIBits(m.dc, m.bm, 0, kH, px.data(), bi, DIB_RGB_COLORS), kH);
      const size_t table = bits <= 8 ? (size_t(1) << bits) * 4 : 0;
      EXPECT_EQ(imagemagick_pixels(dir, bi, 40 + table, px, kW, kH), want) << (bottom_up ? "bottom-up" : "top-down");

      // Written back into a fresh bitmap, the DIB gives the same pixels.
      Mem again(kW, kH);
      ASSERT_EQ(SetDIBits(again.dc, again.bm, 0, kH, px.data(), bi, DIB_RGB_COLORS), kH);
      std::vector<BYTE> px2(stride * kH, 0);
      ASSERT_EQ(GetDIBits(again.dc, again.bm, 0, kH, px2.data(), bi, DIB_RGB_COLORS), kH);
      EXPECT_EQ(px2, px);
    }
  }
}

TEST(DiBits, PartsOfTheRowsAndBadRequests) {
  Mem m(4, 4);
  m.fill(0, 3, 4, 1, RGB(255, 0, 0));  // the bottom row red
  std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * 4);
  auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
  bi->bmiHeader = BITMAPINFOHEADER{40, 4, 4, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  uint32_t row[4] = {};
  // Scan line 0 of a bottom-up DIB is the bottom row.
  ASSERT_EQ(GetDIBits(m.dc, m.bm, 0, 1, row, bi, DIB_RGB_COLORS), 1);
  EXPECT_EQ(row[2] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(GetDIBits(m.dc, m.bm, 3, 10, row, bi, DIB_RGB_COLORS), 1) << "only the lines there are";
  EXPECT_EQ(row[2] & 0xFFFFFF, 0u) << "the top row, never painted";
  EXPECT_EQ(GetDIBits(m.dc, m.bm, 4, 1, row, bi, DIB_RGB_COLORS), 0);
  // The bitmap's own format, when asked with no bit count.
  BITMAPINFOHEADER& h = bi->bmiHeader;
  h = BITMAPINFOHEADER{40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  ASSERT_NE(GetDIBits(m.dc, m.bm, 0, 0, nullptr, bi, DIB_RGB_COLORS), 0);
  EXPECT_EQ(h.biWidth, 4);
  EXPECT_EQ(h.biHeight, 4);
  EXPECT_EQ(h.biBitCount, 32);
  struct Bad {
    const char* name;
    BITMAPINFOHEADER header;
  };
  const Bad bad[] = {
      {"short header", {12, 4, 4, 1, 32, BI_RGB, 0, 0, 0, 0, 0}},
      {"a size no header has", {200, 4, 4, 1, 8, BI_RGB, 0, 0, 0, 0, 0}},  // the table would land past the buffer
      {"16 bits", {40, 4, 4, 1, 16, BI_RGB, 0, 0, 0, 0, 0}},
      {"compressed", {40, 4, 4, 1, 8, 1, 0, 0, 0, 0, 0}},
      {"no width", {40, 0, 4, 1, 32, BI_RGB, 0, 0, 0, 0, 0}},
      {"two planes", {40, 4, 4, 2, 32, BI_RGB, 0, 0, 0, 0, 0}},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    h = b.header;
    EXPECT_EQ(GetDIBits(m.dc, m.bm, 0, 1, row, bi, DIB_RGB_COLORS), 0);
    EXPECT_EQ(SetDIBits(m.dc, m.bm, 0, 1, row, bi, DIB_RGB_COLORS), 0);
  }
  EXPECT_EQ(GetDIBits(m.dc, nullptr, 0, 1, row, bi, DIB_RGB_COLORS), 0);
}

// At a section's own depth the DIB is the section's bits as they are stored,
// the bits past the width cleared; read back into its own bits, a section
// keeps them.
TEST(DiBits, AReadAtTheSectionsOwnDepthIsItsStoredRows) {
  constexpr int kW = 13, kH = 3;  // no depth fills a row's last byte exactly
  HDC dc = CreateCompatibleDC(nullptr);
  for (int bits : {1, 4, 8, 24, 32})
    for (bool bottom_up : {true, false}) {
      SCOPED_TRACE(std::to_string(bits) + (bottom_up ? " bottom-up" : " top-down"));
      std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * 4);
      auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
      bi->bmiHeader = BITMAPINFOHEADER{40, kW, bottom_up ? kH : -kH, 1, WORD(bits), BI_RGB, 0, 0, 0, 0, 0};
      for (size_t i = sizeof(BITMAPINFOHEADER); i < info.size(); ++i) info[i] = BYTE(i * 7);
      void* bits_at = nullptr;
      HBITMAP section = CreateDIBSection(dc, bi, DIB_RGB_COLORS, &bits_at, nullptr, 0);
      ASSERT_NE(section, nullptr);
      const size_t stride = ((size_t(kW) * bits + 31) / 32) * 4, used = (size_t(kW) * bits + 7) / 8;
      auto* stored = static_cast<BYTE*>(bits_at);
      for (size_t i = 0; i < stride * kH; ++i) stored[i] = BYTE(0x5B + 31 * i);  // padding included
      std::vector<BYTE> want(stored, stored + stride * kH);
      for (int y = 0; y < kH; ++y) {
        BYTE* row = want.data() + size_t(y) * stride;
        std::fill(row + used, row + stride, BYTE(0));
        if (kW * bits % 8) row[used - 1] &= BYTE(0xFF00 >> (kW * bits % 8));
      }
      std::vector<BYTE> px(stride * kH, 0xCD);
      ASSERT_EQ(GetDIBits(dc, section, 0, kH, px.data(), bi, DIB_RGB_COLORS), kH);
      EXPECT_EQ(px, want);
      // The middle line alone lands at the start of the buffer.
      std::vector<BYTE> one(stride, 0xCD);
      ASSERT_EQ(GetDIBits(dc, section, 1, 1, one.data(), bi, DIB_RGB_COLORS), 1);
      EXPECT_TRUE(std::equal(one.begin(), one.end(), want.begin() + stride));
      ASSERT_EQ(GetDIBits(dc, section, 0, kH, stored, bi, DIB_RGB_COLORS), kH);
      EXPECT_TRUE(std::equal(want.begin(), want.end(), stored)) << "the section's own bits as the buffer";
      DeleteObject(section);
    }
  DeleteDC(dc);
}

// The driver's pictures make a transparency mask this way: magenta filled,
// inverted to green, the picture XORed in, so its magenta turns white; read
// back at 8 bits, the table's first white and first black entries sort
// white from the rest.
TEST(DiBits, EightBitReadBackOfTheTransparencyMaskHasWhiteAndBlackEntries) {
  constexpr int kW = 6, kH = 2;
  Mem item(kW, kH);
  item.fill(0, 0, kW, kH, RGB(255, 0, 255));
  item.fill(1, 0, 2, 1, RGB(0, 0, 0));
  item.fill(4, 1, 1, 1, RGB(10, 200, 30));
  Mem mask(kW, kH);
  mask.fill(0, 0, kW, kH, RGB(255, 0, 255));
  ASSERT_TRUE(PatBlt(mask.dc, 0, 0, kW, kH, DSTINVERT));
  ASSERT_TRUE(BitBlt(mask.dc, 0, 0, kW, kH, item.dc, 0, 0, SRCINVERT));
  std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * 4);
  auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
  bi->bmiHeader = BITMAPINFOHEADER{40, kW, kH, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
  std::vector<BYTE> px(8 * kH);
  ASSERT_EQ(GetDIBits(mask.dc, mask.bm, 0, kH, px.data(), bi, DIB_RGB_COLORS), kH);
  int white = -1, black = -1;
  for (int i = 0; i < 256; ++i) {
    const RGBQUAD& q = bi->bmiColors[i];
    if (white < 0 && q.rgbRed == 255 && q.rgbGreen == 255 && q.rgbBlue == 255) white = i;
    if (black < 0 && q.rgbRed == 0 && q.rgbGreen == 0 && q.rgbBlue == 0) black = i;
  }
  ASSERT_GE(white, 0);
  ASSERT_GE(black, 0);
  // Bottom-up: the first stored row is the picture's lower one.
  const int want[kH][kW] = {{1, 0, 0, 1, 1, 1}, {1, 1, 1, 1, 0, 1}};  // 1: magenta became white
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const BYTE v = px[size_t(kH - 1 - y) * 8 + x];
      EXPECT_EQ(v == white, want[y][x] == 1) << x << "," << y;
    }
}

TEST(Bitmaps, CompatibleBitmapsTakeTheFormatOfTheDc) {
  HDC fresh = CreateCompatibleDC(nullptr);  // holds the 1 x 1 monochrome bitmap
  struct Case {
    const char* name;
    HDC dc;
    WORD bits;
  };
  Mem colour(2, 2);
  const Case cases[] = {{"screen", nullptr, 32}, {"fresh memory DC", fresh, 1}, {"32-bit memory DC", colour.dc, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HBITMAP bm = CreateCompatibleBitmap(c.dc, 7, 3);
    ASSERT_NE(bm, nullptr);
    BITMAP b{};
    ASSERT_EQ(GetObjectW(bm, sizeof b, &b), int(sizeof b));
    EXPECT_EQ(b.bmWidth, 7);
    EXPECT_EQ(b.bmHeight, 3);
    EXPECT_EQ(b.bmBitsPixel, c.bits);
    EXPECT_EQ(b.bmPlanes, 1);
    DeleteObject(bm);
  }
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, 0, 5), nullptr);
  DeleteDC(fresh);
  // CreateDIBitmap with CBM_INIT sets the pixels from the DIB.
  BITMAPINFO bi{};
  bi.bmiHeader = BITMAPINFOHEADER{40, 2, -1, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  const BYTE bits[8] = {0, 0, 255, 255, 0, 0, 0, 0};  // red, blue
  HBITMAP bm = CreateDIBitmap(nullptr, &bi.bmiHeader, CBM_INIT, bits, &bi, DIB_RGB_COLORS);
  ASSERT_NE(bm, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO out{};
  out.bmiHeader = BITMAPINFOHEADER{40, 2, -1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  uint32_t px[2] = {};
  ASSERT_EQ(GetDIBits(dc, bm, 0, 1, px, &out, DIB_RGB_COLORS), 1);
  EXPECT_EQ(px[0] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(px[1] & 0xFFFFFF, 0x0000FFu);
  DeleteDC(dc);
  DeleteObject(bm);
}

TEST(Palettes, PaletteIndexesDrawTheSelectedPalettesColours) {
  std::vector<BYTE> buf(sizeof(LOGPALETTE) + 3 * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 3;
  lp->palPalEntry[0] = PALETTEENTRY{10, 20, 30, 0};
  lp->palPalEntry[1] = PALETTEENTRY{200, 100, 50, 0};
  lp->palPalEntry[2] = PALETTEENTRY{0, 255, 0, 0};
  HPALETTE pal = CreatePalette(lp);
  ASSERT_NE(pal, nullptr);
  Mem m(4, 1);
  HPALETTE before = SelectPalette(m.dc, pal, FALSE);
  EXPECT_NE(before, nullptr) << "the default palette";
  EXPECT_EQ(RealizePalette(m.dc), 0u) << "true colour: nothing to map";
  struct Case {
    COLORREF colour;
    uint32_t drawn;  // 0xRRGGBB
  };
  const Case cases[] = {
      {PALETTEINDEX(1), 0xC86432},
      {PALETTEINDEX(2), 0x00FF00},
      {PALETTEINDEX(9), 0x0A141E},  // past the end: the first entry
      {PALETTERGB(1, 2, 3), 0x010203},
      {RGB(7, 8, 9), 0x070809},
  };
  std::vector<BYTE> info(sizeof(BITMAPINFOHEADER));
  auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    m.fill(0, 0, 1, 1, c.colour);  // brush
    HPEN pen = CreatePen(PS_SOLID, 1, c.colour);
    HGDIOBJ was = SelectObject(m.dc, pen);
    MoveToEx(m.dc, 1, 0, nullptr);
    LineTo(m.dc, 3, 0);  // pen
    SelectObject(m.dc, was);
    DeleteObject(pen);
    bi->bmiHeader = BITMAPINFOHEADER{40, 4, -1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    uint32_t px[4] = {};
    ASSERT_EQ(GetDIBits(m.dc, m.bm, 0, 1, px, bi, DIB_RGB_COLORS), 1);
    EXPECT_EQ(px[0] & 0xFFFFFF, c.drawn) << "brush";
    EXPECT_EQ(px[1] & 0xFFFFFF, c.drawn) << "pen";
  }
  PALETTEENTRY e[3];
  EXPECT_EQ(GetPaletteEntries(pal, 1, 5, e), 2u);
  EXPECT_EQ(e[0].peRed, 200);
  EXPECT_FALSE(DeleteObject(pal)) << "selected";
  SelectPalette(m.dc, before, FALSE);
  EXPECT_TRUE(DeleteObject(pal));
  lp->palVersion = 0x200;
  EXPECT_EQ(CreatePalette(lp), nullptr);
}

TEST(Icons, DrawIconExMasksThenInverts) {
  // A 2 x 2 icon over a gray ground: mask white keeps the ground (XORed by
  // the image), mask black takes the image.
  HBITMAP mask = CreateBitmap(2, 2, 1, 1, nullptr);
  HBITMAP colour = CreateBitmap(2, 2, 1, 32, nullptr);
  {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ was = SelectObject(dc, mask);
    PatBlt(dc, 1, 0, 1, 2, WHITENESS);  // right column transparent
    SelectObject(dc, colour);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT all{0, 0, 2, 2};
    FillRect(dc, &all, red);
    PatBlt(dc, 1, 1, 1, 1, BLACKNESS);  // transparent and black: the ground shows
    SelectObject(dc, was);
    DeleteDC(dc);
    DeleteObject(red);
  }
  ICONINFO ii{TRUE, 0, 0, mask, colour};
  HICON icon = CreateIconIndirect(&ii);
  ASSERT_NE(icon, nullptr);
  struct Case {
    UINT flags;
    int size;                // cx and cy given (0: the icon's)
    uint32_t want[2][2];     // top-left of the drawn area, 0xRRGGBB
  };
  // Ground 0x808080; red 0xFF0000; red XOR gray = 0x7F8080.
  const Case cases[] = {
      {DI_NORMAL, 0, {{0xFF0000, 0x7F8080}, {0xFF0000, 0x808080}}},
      {DI_MASK, 0, {{0x000000, 0xFFFFFF}, {0x000000, 0xFFFFFF}}},
      {DI_IMAGE, 0, {{0xFF0000, 0xFF0000}, {0xFF0000, 0x000000}}},
      {DI_NORMAL, 4, {{0xFF0000, 0xFF0000}, {0xFF0000, 0xFF0000}}},  // stretched: the left half is opaque red
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags * 10 + c.size);
    Mem m(4, 4);
    m.fill(0, 0, 4, 4, RGB(128, 128, 128));
    ASSERT_TRUE(DrawIconEx(m.dc, 0, 0, icon, c.size, c.size, 0, nullptr, c.flags));
    BITMAPINFO bi{};
    bi.bmiHeader = BITMAPINFOHEADER{40, 4, -4, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    uint32_t px[16] = {};
    ASSERT_EQ(GetDIBits(m.dc, m.bm, 0, 4, px, &bi, DIB_RGB_COLORS), 4);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x) EXPECT_EQ(px[y * 4 + x] & 0xFFFFFF, c.want[y][x]) << x << "," << y;
    if (c.size == 0) {
      EXPECT_EQ(px[2] & 0xFFFFFF, 0x808080u) << "nothing beyond the icon";
    }
  }
  ICONINFO back{};
  ASSERT_TRUE(GetIconInfo(icon, &back));
  EXPECT_EQ(back.xHotspot, 1u);
  DeleteObject(back.hbmMask);
  DeleteObject(back.hbmColor);
  ICONINFO odd{TRUE, 0, 0, CreateBitmap(2, 3, 1, 1, nullptr), nullptr};
  EXPECT_EQ(CreateIconIndirect(&odd), nullptr) << "a monochrome mask holds two halves";
  DeleteObject(odd.hbmMask);
  DeleteObject(reinterpret_cast<HGDIOBJ>(icon));
  DeleteObject(mask);
  DeleteObject(colour);
}

TEST(Shapes, EllipseInksItsEquationsPixels) {
  // Ink only where (x, y) lies within half a pixel of the ellipse through the
  // box's last pixels, and every pixel well inside it filled.
  struct Case {
    RECT box;
  };
  const Case cases[] = {{{4, 6, 40, 30}}, {{10, 10, 14, 30}}, {{0, 0, 48, 48}}, {{20, 3, 29, 45}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.box.left) + "," + std::to_string(c.box.top));
    Mem m(48, 48);
    m.fill(0, 0, 48, 48, RGB(255, 255, 255));
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ was = SelectObject(m.dc, blue);
    ASSERT_TRUE(Ellipse(m.dc, c.box.left, c.box.top, c.box.right, c.box.bottom));
    SelectObject(m.dc, was);
    DeleteObject(blue);
    BITMAPINFO bi{};
    bi.bmiHeader = BITMAPINFOHEADER{40, 48, -48, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<uint32_t> px(48 * 48);
    ASSERT_EQ(GetDIBits(m.dc, m.bm, 0, 48, px.data(), &bi, DIB_RGB_COLORS), 48);
    const double cx = (c.box.left + c.box.right - 1) / 2.0, cy = (c.box.top + c.box.bottom - 1) / 2.0;
    const double rx = (c.box.right - c.box.left - 1) / 2.0, ry = (c.box.bottom - c.box.top - 1) / 2.0;
    int inked = 0;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 48; ++x) {
        const bool ink = (px[y * 48 + x] & 0xFFFFFF) != 0xFFFFFF;
        inked += ink;
        const double outer = std::pow((x - cx) / (rx + 0.75), 2) + std::pow((y - cy) / (ry + 0.75), 2);
        const double inner = std::pow((x - cx) / std::max(0.5, rx - 1.25), 2) + std::pow((y - cy) / std::max(0.5, ry - 1.25), 2);
        if (outer > 1) {
          EXPECT_FALSE(ink) << "outside at " << x << "," << y;
        }
        if (inner < 1) {
          EXPECT_EQ(px[y * 48 + x] & 0xFFFFFF, 0x0000FFu) << "not filled at " << x << "," << y;
        }
      }
    EXPECT_GT(inked, 0);
  }
}

TEST(FontFamilies, TheDisplaysFamiliesAreFontconfigsTrueTypeFamilies) {
  std::set<std::string> ours;
  LOGFONTW lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  HDC dc = GetDC(nullptr);
  EnumFontFamiliesExW(
      dc, &lf,
      [](const LOGFONTW* f, const TEXTMETRICW*, DWORD type, intptr_t p) -> int {
        std::string name;
        for (int i = 0; i < LF_FACESIZE && f->lfFaceName[i]; ++i) name += char(f->lfFaceName[i] < 0x80 ? f->lfFaceName[i] : '?');
        EXPECT_EQ(type, TRUETYPE_FONTTYPE);
        reinterpret_cast<std::set<std::string>*>(p)->insert(name);
        return 1;
      },
      reinterpret_cast<intptr_t>(&ours), 0);
  // fontconfig's own list, each family name of each TrueType face.
  std::set<std::string> theirs;
  std::string list = run("fc-list ':fontformat=TrueType' -f '%{family}\\n'");
  size_t pos = 0;
  while (pos < list.size()) {
    size_t end = list.find('\n', pos);
    if (end == std::string::npos) end = list.size();
    std::string line = list.substr(pos, end - pos);
    size_t s = 0;
    while (s <= line.size() && !line.empty()) {
      size_t comma = line.find(',', s);
      std::string fam = line.substr(s, comma == std::string::npos ? std::string::npos : comma - s);
      std::string ascii;
      for (unsigned char ch : fam) ascii += ch < 0x80 ? char(ch) : '\x01';
      if (!fam.empty()) theirs.insert(ascii);
      if (comma == std::string::npos) break;
      s = comma + 1;
    }
    pos = end + 1;
  }
  // Names with characters beyond ASCII are compared by their ASCII ones only.
  auto ascii_only = [](const std::set<std::string>& in) {
    std::set<std::string> out;
    for (const std::string& n : in)
      if (n.find('?') == std::string::npos && n.find('\x01') == std::string::npos) out.insert(n);
    return out;
  };
  EXPECT_FALSE(ours.empty());
  theirs.insert({"Segoe UI", "Microsoft Sans Serif", "Meiryo"});  // pinned faces
  EXPECT_EQ(ascii_only(ours), ascii_only(theirs));
  // A family's name lists that family's faces only.
  std::u16string dejavu = u"DejaVu Sans";
  for (size_t i = 0; i < dejavu.size(); ++i) lf.lfFaceName[i] = dejavu[i];
  int faces = 0;
  EnumFontFamiliesExW(
      dc, &lf,
      [](const LOGFONTW* f, const TEXTMETRICW* tm, DWORD, intptr_t p) -> int {
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(f->lfFaceName)), u"DejaVu Sans");
        // Ex callers read the longer records to their ends.
        EXPECT_EQ(reinterpret_cast<const ENUMLOGFONTEXW*>(f)->elfScript[31], 0);
        EXPECT_EQ(reinterpret_cast<const NEWTEXTMETRICEXW*>(tm)->ntmFontSig.fsCsb[1], 0u);
        ++*reinterpret_cast<int*>(p);
        return 1;
      },
      reinterpret_cast<intptr_t>(&faces), 0);
  EXPECT_GT(faces, 0);
  EXPECT_EQ(EnumFontFamiliesExW(dc, &lf, nullptr, 0, 0), 0);
  ReleaseDC(nullptr, dc);
}

}  // namespace

namespace {

// A colour pattern brush on a memory DC: the pattern is anchored to the
// bitmap's pixels, wherever a fill starts, and combines with the source and
// the destination by the operation's definition.
TEST(PatternBrushes, RasterOperationsCombineThePatternAnchoredToTheBitmap) {
  uint32_t pattern[8 * 8];
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) pattern[y * 8 + x] = (x + 2 * y) % 3 == 0 ? 0xFF3300 : 0x0055AA;
  HBITMAP pbm = CreateBitmap(8, 8, 1, 32, pattern);
  HBRUSH brush = CreatePatternBrush(pbm);
  ASSERT_NE(brush, nullptr);
  Mem src(16, 16);
  src.fill(0, 0, 16, 16, RGB(0x0F, 0xF0, 0x3C));
  struct Case {
    const char* name;
    DWORD rop;
    uint32_t (*op)(uint32_t p, uint32_t s, uint32_t d);
  };
  const Case cases[] = {
      {"PATCOPY", PATCOPY, [](uint32_t p, uint32_t, uint32_t) { return p; }},
      {"PATINVERT", PATINVERT, [](uint32_t p, uint32_t, uint32_t d) { return p ^ d; }},
      {"MERGECOPY", MERGECOPY, [](uint32_t p, uint32_t s, uint32_t) { return p & s; }},
      {"PATPAINT", PATPAINT, [](uint32_t p, uint32_t s, uint32_t d) { return (p | ~s | d) & 0xFFFFFF; }},
  };
  const uint32_t ground = 0x808080, source = 0x0FF03C;  // 0xRRGGBB
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mem m(16, 16);
    m.fill(0, 0, 16, 16, RGB(0x80, 0x80, 0x80));
    HGDIOBJ was = SelectObject(m.dc, brush);
    ASSERT_TRUE(BitBlt(m.dc, 3, 5, 10, 9, src.dc, 0, 0, c.rop));
    SelectObject(m.dc, was);
    BITMAPINFO bi{};
    bi.bmiHeader = BITMAPINFOHEADER{40, 16, -16, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    uint32_t px[16 * 16] = {};
    ASSERT_EQ(GetDIBits(m.dc, m.bm, 0, 16, px, &bi, DIB_RGB_COLORS), 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const bool inside = x >= 3 && x < 13 && y >= 5 && y < 14;
        const uint32_t want = inside ? c.op(pattern[(y % 8) * 8 + x % 8], source, ground) : ground;
        ASSERT_EQ(px[y * 16 + x] & 0xFFFFFF, want) << x << "," << y;
      }
  }
  DeleteObject(brush);
  DeleteObject(pbm);
}

}  // namespace
