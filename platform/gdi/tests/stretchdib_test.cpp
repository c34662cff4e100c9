// StretchDIBits onto a memory DC at every DIB depth, against a plain
// nearest-neighbour reference: each destination pixel takes the source pixel
// whose extent holds its centre (on a border, the pixel before), a negative
// width or height on one side mirrors, and a bottom-up DIB counts ySrc from
// its bottom row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/wingdi.h"

namespace {

constexpr int kW = 7, kH = 5, kDw = 20, kDh = 16;
constexpr uint32_t kBack = 0x00ABCDEFu;

uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return r << 16 | g << 8 | b; }

// Colour table entry i (blue-low).
uint32_t table_colour(int i) { return rgb(uint32_t(i * 7 + 1) & 255, uint32_t(255 - i * 3) & 255, uint32_t(i * 11) & 255); }

// The stored value of pixel (x, y) at a depth, and the colour it stands for.
uint32_t value(int bpp, int x, int y) {
  switch (bpp) {
    case 1: return uint32_t((x * 5 + y * 3) >> 1) & 1;
    case 4: return uint32_t(x * 5 + y * 3) % 16;
    case 8: return uint32_t(x * 37 + y * 11) & 255;
    case 16: {
      const uint32_t i = uint32_t(x * 5 + y * 3) % 8;  // 5-bit parts of 0 or 31 only
      return (i & 1 ? 31u << 10 : 0) | (i & 2 ? 31u << 5 : 0) | (i & 4 ? 31u : 0);
    }
    default: return rgb(uint32_t(x * 20 + 3), uint32_t(y * 30 + 5), uint32_t(x ^ y) * 9);
  }
}

uint32_t colour(int bpp, int x, int y) {
  const uint32_t v = value(bpp, x, y);
  if (bpp <= 8) return table_colour(int(v));
  if (bpp == 16) return (v & (31u << 10) ? 0xFF0000u : 0) | (v & (31u << 5) ? 0xFF00u : 0) | (v & 31u ? 0xFFu : 0);
  return v;
}

struct Dib {
  std::vector<BYTE> info, bits;
};

Dib make_dib(int bpp, bool bottom_up) {
  Dib d;
  d.info.assign(sizeof(BITMAPINFOHEADER) + 256 * 4, 0);
  auto* h = reinterpret_cast<BITMAPINFOHEADER*>(d.info.data());
  *h = BITMAPINFOHEADER{40, kW, bottom_up ? kH : -kH, 1, WORD(bpp), BI_RGB, 0, 0, 0, 0, 0};
  for (int i = 0; i < 256; ++i) {
    const uint32_t c = table_colour(i);
    d.info[40 + 4 * i] = BYTE(c), d.info[41 + 4 * i] = BYTE(c >> 8), d.info[42 + 4 * i] = BYTE(c >> 16);
  }
  const size_t stride = ((size_t(kW) * bpp + 31) / 32) * 4;
  d.bits.assign(stride * kH, 0);
  for (int y = 0; y < kH; ++y) {
    BYTE* row = d.bits.data() + stride * size_t(bottom_up ? kH - 1 - y : y);
    for (int x = 0; x < kW; ++x) {
      const uint32_t v = value(bpp, x, y);
      if (bpp == 1) row[x / 8] |= BYTE(v << (7 - x % 8));
      else if (bpp == 4) row[x / 2] |= BYTE(x % 2 ? v : v << 4);
      else
        for (int k = 0; k < bpp / 8; ++k) row[x * (bpp / 8) + k] = BYTE(v >> (8 * k));
    }
  }
  return d;
}

// Index of the source pixel for destination pixel d of n, from m source pixels.
int pick(int d, int n, int m) {
  // Centre (d + 0.5) * m / n; a centre on a border belongs to the pixel before.
  const long num = long(2 * d + 1) * m, den = 2L * n;
  return int((num + den - 1) / den) - 1;
}

TEST(StretchDib, EveryDepthStretchesByBothSizes) {
  const struct {
    const char* name;
    int xd, yd, dw, dh, xs, ys, sw, sh;
  } cases[] = {
      {"2 x 2 to 8 x 8", 1, 2, 8, 8, 0, 0, 2, 2},
      {"whole to 3 x 2", 4, 4, 3, 2, 0, 0, kW, kH},
      {"3 x 3 piece to 7 x 5", 2, 3, 7, 5, 2, 1, 3, 3},
      {"4 x 3 piece to 13 x 11", 3, 1, 13, 11, 3, 2, 4, 3},
      {"unstretched piece", 5, 6, 4, 3, 2, 1, 4, 3},
      {"mirrored by the destination width", 15, 2, -9, 6, 1, 1, 5, 3},
      {"mirrored by the source height", 2, 2, 6, 9, 0, 3, 5, -3},
      {"partly off the bitmap", 14, 12, 10, 8, 1, 0, 5, 4},
  };
  for (int bpp : {1, 4, 8, 16, 24, 32})
    for (bool bottom_up : {false, true})
      for (const auto& c : cases) {
        const std::string what = std::string(c.name) + ", " + std::to_string(bpp) + " bits" +
                                 (bottom_up ? ", bottom-up" : ", top-down");
        Dib src = make_dib(bpp, bottom_up);
        BITMAPINFO dbmi{};
        dbmi.bmiHeader = BITMAPINFOHEADER{40, kDw, -kDh, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* dp = nullptr;
        HBITMAP target = CreateDIBSection(nullptr, &dbmi, DIB_RGB_COLORS, &dp, nullptr, 0);
        ASSERT_NE(target, nullptr);
        auto* dst = static_cast<uint32_t*>(dp);
        std::fill(dst, dst + kDw * kDh, kBack);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, target);
        EXPECT_EQ(StretchDIBits(dc, c.xd, c.yd, c.dw, c.dh, c.xs, c.ys, c.sw, c.sh, src.bits.data(),
                                reinterpret_cast<BITMAPINFO*>(src.info.data()), DIB_RGB_COLORS, SRCCOPY),
                  std::abs(c.sh))
            << what;
        // The source rectangle in top-down rows.
        const int sw = std::abs(c.sw), sh = std::abs(c.sh), dw = std::abs(c.dw), dh = std::abs(c.dh);
        const int sl = std::min(c.xs, c.xs + c.sw), sy = std::min(c.ys, c.ys + c.sh);
        const int st = bottom_up ? kH - sy - sh : sy;
        const int dl = std::min(c.xd, c.xd + c.dw), dt = std::min(c.yd, c.yd + c.dh);
        const bool fx = (c.dw < 0) != (c.sw < 0), fy = (c.dh < 0) != (c.sh < 0);
        for (int y = 0; y < kDh; ++y)
          for (int x = 0; x < kDw; ++x) {
            uint32_t want = kBack;
            if (x >= dl && x < dl + dw && y >= dt && y < dt + dh) {
              const int u = fx ? dw - 1 - (x - dl) : x - dl, v = fy ? dh - 1 - (y - dt) : y - dt;
              want = colour(bpp, sl + pick(u, dw, sw), st + pick(v, dh, sh));
            }
            ASSERT_EQ(dst[y * kDw + x] & 0xFFFFFFu, want) << what << " at " << x << "," << y;
          }
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(target);
      }
}

}  // namespace
