// Per-pixel mixes onto memory DCs: AlphaBlend against the published formula,
// TransparentBlt's key colour, and a mono mask made from a key colour.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/wingdi.h"

namespace {

// A memory DC holding a top-down 32-bit DIB section of w x h pixels.
struct Dib32 {
  HDC dc = nullptr;
  HBITMAP bm = nullptr;
  uint32_t* px = nullptr;
  int w = 0;
  Dib32(int width, int height) : w(width) {
    BITMAPINFO bmi{};
    bmi.bmiHeader = BITMAPINFOHEADER{40, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* p = nullptr;
    bm = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &p, nullptr, 0);
    px = static_cast<uint32_t*>(p);
    dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, bm);
  }
  ~Dib32() {
    DeleteDC(dc);
    DeleteObject(bm);
  }
  uint32_t& at(int x, int y) { return px[y * w + x]; }
};

// The documented mix of one channel, in real numbers, rounded once.
int Formula(double src, double dst, double constant, double src_alpha) {
  const double s = src * constant / 255, a = src_alpha * constant / 255;
  return int(std::lround(s + (1 - a / 255) * dst));
}

TEST(AlphaBlend, MatchesTheFormulaOverBlackAndWhite) {
  const struct {
    BYTE constant;
    BYTE alpha;  // 0 without AC_SRC_ALPHA
    bool per_pixel;
  } cases[] = {
      {0, 0, false},   {89, 0, false},  {255, 0, false},
      {255, 0, true},  {255, 89, true}, {255, 255, true},
      {89, 89, true},  {89, 255, true}, {0, 255, true},
  };
  for (const auto& c : cases) {
    for (uint32_t under : {0x00000000u, 0x00FFFFFFu}) {
      Dib32 dst(2, 1), src(2, 1);
      // A premultiplied source: no channel above its alpha.
      const BYTE a = c.per_pixel ? c.alpha : 255;
      const BYTE ch[3] = {BYTE(a * 0x30 / 255), BYTE(a * 0xC8 / 255), a};  // blue, green, red
      for (int x = 0; x < 2; ++x) {
        src.at(x, 0) = ch[0] | ch[1] << 8 | ch[2] << 16 | uint32_t(a) << 24;
        dst.at(x, 0) = under;
      }
      BLENDFUNCTION f{AC_SRC_OVER, 0, c.constant, BYTE(c.per_pixel ? AC_SRC_ALPHA : 0)};
      ASSERT_TRUE(AlphaBlend(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, 2, 1, f));
      for (int i = 0; i < 3; ++i) {
        const int d = (under >> (8 * i)) & 0xFF;
        const int want = c.per_pixel ? Formula(ch[i], d, c.constant, a)
                                     : int(std::lround(ch[i] * c.constant / 255.0 + d * (1 - c.constant / 255.0)));
        EXPECT_EQ(int((dst.at(1, 0) >> (8 * i)) & 0xFF), want)
            << "constant " << int(c.constant) << " alpha " << int(c.alpha) << " over "
            << std::hex << under << " channel " << i;
      }
    }
  }
}

TEST(AlphaBlend, StretchesAndKeepsToTheClip) {
  Dib32 dst(8, 2), src(2, 1);
  src.at(0, 0) = 0xFF0000FF;  // opaque blue
  src.at(1, 0) = 0xFF00FF00;  // opaque green
  IntersectClipRect(dst.dc, 0, 0, 6, 2);
  ASSERT_TRUE(AlphaBlend(dst.dc, 0, 0, 8, 2, src.dc, 0, 0, 2, 1, BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA}));
  const uint32_t want[8] = {0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF,
                            0xFF00FF00, 0xFF00FF00, 0, 0};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(dst.at(x, y), want[x]) << x << "," << y;
}

TEST(AlphaBlend, RefusesWhatItCannotMix) {
  Dib32 dst(4, 4), src(4, 4);
  const BLENDFUNCTION ok{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  EXPECT_FALSE(AlphaBlend(dst.dc, 0, 0, 4, 4, src.dc, 1, 1, 4, 4, ok));  // past the source
  EXPECT_FALSE(AlphaBlend(dst.dc, 0, 0, -1, 4, src.dc, 0, 0, 4, 4, ok));
  EXPECT_FALSE(AlphaBlend(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, 4, 4, BLENDFUNCTION{1, 0, 255, 0}));
  // Per-pixel alpha needs a 32-bit source.
  HDC mono = CreateCompatibleDC(nullptr);
  EXPECT_FALSE(AlphaBlend(dst.dc, 0, 0, 1, 1, mono, 0, 0, 1, 1, ok));
  DeleteDC(mono);
}

TEST(TransparentBlt, LeavesTheKeyColourOut) {
  Dib32 dst(3, 1), src(3, 1);
  src.at(0, 0) = 0x00FF00FF;  // the key, magenta
  src.at(1, 0) = 0x00123456;
  src.at(2, 0) = 0x00FF00FE;  // one off the key
  for (int x = 0; x < 3; ++x) dst.at(x, 0) = 0x00AAAAAA;
  ASSERT_TRUE(TransparentBlt(dst.dc, 0, 0, 3, 1, src.dc, 0, 0, 3, 1, RGB(255, 0, 255)));
  EXPECT_EQ(dst.at(0, 0) & 0xFFFFFF, 0xAAAAAAu);
  EXPECT_EQ(dst.at(1, 0) & 0xFFFFFF, 0x123456u);
  EXPECT_EQ(dst.at(2, 0) & 0xFFFFFF, 0xFF00FEu);
}

// Button bitmaps are cut out by a mask: copying colour into a mono bitmap
// gives 1 where a pixel is the source DC's background colour, and the mask
// ROPs then put the image over any background.
TEST(MaskBitmap, FromAKeyColourAndBackOnto) {
  Dib32 image(4, 1), dst(4, 1);
  const uint32_t key = 0x00FF00FF;
  const uint32_t pixels[4] = {key, 0x00102030, key, 0x00FFFFFF};
  for (int x = 0; x < 4; ++x) {
    image.at(x, 0) = pixels[x];
    dst.at(x, 0) = 0x00405060;
  }
  HDC mdc = CreateCompatibleDC(nullptr);
  HBITMAP mask = CreateBitmap(4, 1, 1, 1, nullptr);
  SelectObject(mdc, mask);
  SetBkColor(image.dc, RGB(255, 0, 255));
  ASSERT_TRUE(BitBlt(mdc, 0, 0, 4, 1, image.dc, 0, 0, SRCCOPY));
  const int want_mask[4] = {1, 0, 1, 0};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(GetPixel(mdc, x, 0) == RGB(255, 255, 255), want_mask[x] == 1) << x;

  // The key turned black in the image, then the image ANDed with the mask
  // and ORed in: the background shows where the key was.
  // Mono into colour: 1 takes the DC's background colour, 0 its text colour.
  SetBkColor(image.dc, RGB(255, 255, 255));
  SetTextColor(image.dc, RGB(0, 0, 0));
  ASSERT_TRUE(BitBlt(image.dc, 0, 0, 4, 1, mdc, 0, 0, 0x00220326));  // DSna
  SetBkColor(dst.dc, RGB(255, 255, 255));
  SetTextColor(dst.dc, RGB(0, 0, 0));
  ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 4, 1, mdc, 0, 0, SRCAND));
  ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 4, 1, image.dc, 0, 0, SRCPAINT));
  const uint32_t want[4] = {0x405060, 0x102030, 0x405060, 0xFFFFFF};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.at(x, 0) & 0xFFFFFF, want[x]) << x;

  // Mono into colour takes the destination's colours, whatever they are.
  SetTextColor(dst.dc, RGB(0x11, 0x22, 0x33));
  SetBkColor(dst.dc, RGB(0x44, 0x55, 0x66));
  ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 4, 1, mdc, 0, 0, SRCCOPY));
  const uint32_t coloured[4] = {0x445566, 0x112233, 0x445566, 0x112233};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.at(x, 0) & 0xFFFFFF, coloured[x]) << x;
  DeleteDC(mdc);
  DeleteObject(mask);
}

}  // namespace
