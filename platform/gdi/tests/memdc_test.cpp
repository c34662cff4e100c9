// Memory device contexts: the bitmap a new one holds, and the binary mixes
// and blit raster operations drawn into a selected bitmap.
#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <functional>
#include <vector>

#include "platform/wingdi.h"

namespace {

// A 24-bit top-down DIB section of w x 1 pixels.
HBITMAP Dib24(int w, BYTE** bits) {
  // The negative height makes the DIB top-down. Rows are padded to four bytes, so three pixels
  // take 9 bytes in a 12-byte row.
  BITMAPINFO bmi{};
  bmi.bmiHeader = BITMAPINFOHEADER{40, w, -1, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* p = nullptr;
  // With no file mapping given, the system allocates the pixels and frees them with the bitmap, so
  // *bits is valid only until DeleteObject. If creation fails, the caller gets a null bitmap.
  HBITMAP bm = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &p, nullptr, 0);
  *bits = static_cast<BYTE*>(p);
  return bm;
}

TEST(MemoryDc, SelectingABitmapAnswersTheOneItReplaces) {
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  BYTE* bits1 = nullptr;
  BYTE* bits2 = nullptr;
  HBITMAP first = Dib24(4, &bits1), second = Dib24(4, &bits2);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);

  // The DC's own bitmap comes back, not the one just selected.
  HGDIOBJ original = SelectObject(dc, first);
  ASSERT_NE(original, nullptr);
  EXPECT_NE(original, first);
  // Swapping twice shows that the answer follows the current selection. It also leaves first in dc
  // and second free, which the next step relies on, since a bitmap can be selected into only one
  // DC at a time.
  EXPECT_EQ(SelectObject(dc, second), first);
  EXPECT_EQ(SelectObject(dc, first), second);
  // A second new DC holds the same stock bitmap.
  HDC other = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(other, second), original);
  // Takes second out of the other DC again; it could not be deleted below while selected there.
  EXPECT_EQ(SelectObject(other, original), second);

  // Putting the original back frees the caller's bitmap for deletion.
  EXPECT_FALSE(DeleteObject(first));  // still selected
  EXPECT_EQ(SelectObject(dc, original), first);
  EXPECT_TRUE(DeleteObject(first));
  EXPECT_TRUE(DeleteObject(second));
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_TRUE(DeleteDC(other));
}

// Covers the sixteen mix codes, 1 to 16. The brush plays the pen operand, and each channel byte is
// compared with the same formula worked out on plain bytes.
TEST(MemoryDc, EveryBinaryMixCombinesPenAndDestination) {
  using Op = std::function<BYTE(BYTE, BYTE)>;
  // The BYTE casts matter because C++ promotes operands to int: ~(0 | 0) is -1 and would not equal
  // the stored 0xFF without being cut to a byte.
  const struct {
    int mix;
    Op op;
  } mixes[] = {
      {R2_BLACK, [](BYTE, BYTE) { return BYTE(0); }},
      {R2_NOTMERGEPEN, [](BYTE p, BYTE d) { return BYTE(~(p | d)); }},
      {R2_MASKNOTPEN, [](BYTE p, BYTE d) { return BYTE(~p & d); }},
      {R2_NOTCOPYPEN, [](BYTE p, BYTE) { return BYTE(~p); }},
      {R2_MASKPENNOT, [](BYTE p, BYTE d) { return BYTE(p & ~d); }},
      {R2_NOT, [](BYTE, BYTE d) { return BYTE(~d); }},
      {R2_XORPEN, [](BYTE p, BYTE d) { return BYTE(p ^ d); }},
      {R2_NOTMASKPEN, [](BYTE p, BYTE d) { return BYTE(~(p & d)); }},
      {R2_MASKPEN, [](BYTE p, BYTE d) { return BYTE(p & d); }},
      {R2_NOTXORPEN, [](BYTE p, BYTE d) { return BYTE(~(p ^ d)); }},
      {R2_NOP, [](BYTE, BYTE d) { return d; }},
      {R2_MERGENOTPEN, [](BYTE p, BYTE d) { return BYTE(~p | d); }},
      {R2_COPYPEN, [](BYTE p, BYTE) { return p; }},
      {R2_MERGEPENNOT, [](BYTE p, BYTE d) { return BYTE(p | ~d); }},
      {R2_MERGEPEN, [](BYTE p, BYTE d) { return BYTE(p | d); }},
      {R2_WHITE, [](BYTE, BYTE) { return BYTE(0xFF); }},
  };
  // Destination pixels (blue, green, red) and the brush colour.
  const BYTE dest[3][3] = {{0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF}, {0xAA, 0x55, 0x0F}};
  const BYTE pen[3] = {0x5A, 0xCC, 0x33};  // as stored: blue, green, red
  // RGB takes red first while the pixels are stored blue first, hence the reversed indices.
  HBRUSH brush = CreateSolidBrush(RGB(pen[2], pen[1], pen[0]));
  ASSERT_NE(brush, nullptr);
  // Holds the mode expected back from the next SetROP2. It starts at R2_COPYPEN, the mode a new DC
  // has by default.
  int previous = R2_COPYPEN;
  for (const auto& m : mixes) {
    SCOPED_TRACE(m.mix);
    HDC dc = CreateCompatibleDC(nullptr);
    BYTE* bits = nullptr;
    HBITMAP bm = Dib24(3, &bits);
    ASSERT_NE(bm, nullptr);
    // Fills the 9 pixel bytes and leaves the row's padding alone. It has to be redone for each
    // mix, because every pass gets a fresh bitmap.
    std::memcpy(bits, dest, sizeof dest);
    HGDIOBJ oldBitmap = SelectObject(dc, bm);
    // Without a pen, Rectangle draws no outline, so what reaches the pixels comes from the brush
    // alone.
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    // Each call answers the mode it replaces; a code out of range fails
    // and keeps the mode.
    SetROP2(dc, previous);
    EXPECT_EQ(SetROP2(dc, m.mix), previous);
    EXPECT_EQ(SetROP2(dc, 17), 0);
    EXPECT_EQ(SetROP2(dc, 0), 0);
    // The rectangle overhangs the 3 x 1 bitmap on all sides, so its edges, including the pixel a
    // null pen takes off the right and bottom, fall outside the checked pixels.
    ASSERT_TRUE(Rectangle(dc, -2, -2, 6, 4));
    // For R2_XORPEN the third pixel AA 55 0F becomes F0 99 3C with the brush bytes 5A CC 33.
    for (int px = 0; px < 3; ++px)
      for (int c = 0; c < 3; ++c)
        EXPECT_EQ(bits[px * 3 + c], m.op(pen[c], dest[px][c])) << "pixel " << px << " channel " << c;
    // A new DC would be back at the default mode, so the next pass sets this one first. That way
    // the answered mode is checked against a different predecessor each time.
    previous = m.mix;
    // The originals go back in before the deletes, since DeleteObject fails on a bitmap that is
    // still selected, and the brush is used again in the next pass.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBitmap);
    EXPECT_TRUE(DeleteObject(bm));
    DeleteDC(dc);
  }
  DeleteObject(brush);
}

// Does for BitBlt what the mix test does for drawing, with three operands: the destination DC's
// brush, the source bitmap and the old destination.
TEST(MemoryDc, BlitRasterOperationsCombineSourcePatternAndDestination) {
  using Op = std::function<BYTE(BYTE, BYTE, BYTE)>;  // pattern, source, destination
  // The formulas work on one channel byte. PATPAINT on the first pixel's blue, for example, gives
  // 5A | ~F0 | 00 = 5F.
  const struct {
    const char* name;
    DWORD rop;
    Op op;
  } rops[] = {
      {"SRCCOPY", SRCCOPY, [](BYTE, BYTE s, BYTE) { return s; }},
      {"SRCPAINT", SRCPAINT, [](BYTE, BYTE s, BYTE d) { return BYTE(s | d); }},
      {"SRCAND", SRCAND, [](BYTE, BYTE s, BYTE d) { return BYTE(s & d); }},
      {"SRCINVERT", SRCINVERT, [](BYTE, BYTE s, BYTE d) { return BYTE(s ^ d); }},
      {"SRCERASE", SRCERASE, [](BYTE, BYTE s, BYTE d) { return BYTE(s & ~d); }},
      {"NOTSRCCOPY", NOTSRCCOPY, [](BYTE, BYTE s, BYTE) { return BYTE(~s); }},
      {"NOTSRCERASE", NOTSRCERASE, [](BYTE, BYTE s, BYTE d) { return BYTE(~(s | d)); }},
      {"MERGECOPY", MERGECOPY, [](BYTE p, BYTE s, BYTE) { return BYTE(p & s); }},
      {"MERGEPAINT", MERGEPAINT, [](BYTE, BYTE s, BYTE d) { return BYTE(~s | d); }},
      {"PATCOPY", PATCOPY, [](BYTE p, BYTE, BYTE) { return p; }},
      {"PATPAINT", PATPAINT, [](BYTE p, BYTE s, BYTE d) { return BYTE(p | ~s | d); }},
      {"PATINVERT", PATINVERT, [](BYTE p, BYTE, BYTE d) { return BYTE(p ^ d); }},
      {"DSTINVERT", DSTINVERT, [](BYTE, BYTE, BYTE d) { return BYTE(~d); }},
      {"BLACKNESS", BLACKNESS, [](BYTE, BYTE, BYTE) { return BYTE(0); }},
      {"WHITENESS", WHITENESS, [](BYTE, BYTE, BYTE) { return BYTE(0xFF); }},
  };
  const BYTE dest[3][3] = {{0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF}, {0xAA, 0x55, 0x0F}};
  // The three source pixels differ in every channel, so a copy shifted by a pixel or with swapped
  // channels would not match.
  const BYTE source[3][3] = {{0xF0, 0x3C, 0x81}, {0x00, 0xFF, 0x66}, {0x12, 0x34, 0x56}};
  const BYTE pen[3] = {0x5A, 0xCC, 0x33};  // blue, green, red
  HBRUSH brush = CreateSolidBrush(RGB(pen[2], pen[1], pen[0]));
  HDC src = CreateCompatibleDC(nullptr);
  BYTE* srcBits = nullptr;
  HBITMAP srcBitmap = Dib24(3, &srcBits);
  ASSERT_NE(srcBitmap, nullptr);
  std::memcpy(srcBits, source, sizeof source);
  // The source bitmap stays selected through the whole loop, as each operation only reads it. Only
  // the destination is made anew per pass.
  HGDIOBJ oldSource = SelectObject(src, srcBitmap);
  for (const auto& r : rops) {
    SCOPED_TRACE(r.name);
    HDC dc = CreateCompatibleDC(nullptr);
    BYTE* bits = nullptr;
    HBITMAP bm = Dib24(3, &bits);
    ASSERT_NE(bm, nullptr);
    std::memcpy(bits, dest, sizeof dest);
    HGDIOBJ oldBitmap = SelectObject(dc, bm);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    // The source DC is passed for every code, including those whose formula ignores it, such as
    // PATCOPY or DSTINVERT.
    ASSERT_TRUE(BitBlt(dc, 0, 0, 3, 1, src, 0, 0, r.rop));
    for (int px = 0; px < 3; ++px)
      for (int c = 0; c < 3; ++c)
        EXPECT_EQ(bits[px * 3 + c], r.op(pen[c], source[px][c], dest[px][c])) << "pixel " << px << " channel " << c;
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldBitmap);
    DeleteObject(bm);
    DeleteDC(dc);
  }
  // The source DC must let go of its bitmap before the bitmap can be deleted; the brush was
  // already deselected at the end of each pass.
  SelectObject(src, oldSource);
  DeleteObject(srcBitmap);
  DeleteDC(src);
  DeleteObject(brush);
}

}  // namespace

namespace {

// A mask blit far larger than the bitmap it lands on copies only the part
// that lands there: a 200000 x 200000 mask would be 5 GB.
TEST(MemoryDc, AMaskBlitFarLargerThanTheBitmapDrawsOnlyWhereItLands) {
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO bmi{};
  // Eight 24-bit pixels make 24 bytes, a multiple of four, so rows carry no padding. Both the
  // clearing by 8 * 24 and the pixel offset 3 * i depend on that.
  bmi.bmiHeader = BITMAPINFOHEADER{40, 8, -8, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* p = nullptr;
  HBITMAP target = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &p, nullptr, 0);
  ASSERT_NE(target, nullptr);
  SelectObject(dc, target);
  auto* bits = static_cast<BYTE*>(p);
  // The first case spans -100000 to 100000 both ways and covers all 64 pixels. The second reaches
  // columns 4 to 7 of rows 6 and 7, which is 4 * 2 = 8. The last one's right edge is at -1, so it
  // stops short of column 0.
  const struct {
    int x, y, w, h;
    int painted;  // pixels made white
  } cases[] = {
      {-100000, -100000, 200000, 200000, 64},
      {4, 6, 200000, 200000, 8},  // from column 4 of row 6 on
      {9, 0, 200000, 4, 0},       // right of the bitmap
      {-200000, 0, 199999, 8, 0},  // left of it
  };
  // The mask is created without initial bits. Its content cannot matter, since the same WHITENESS
  // operation is given for set and clear mask bits, and that operation needs no source DC either.
  HBITMAP mask = CreateBitmap(8, 8, 1, 1, nullptr);
  for (const auto& c : cases) {
    // Clears the pixels so that white left by the previous case is not counted again.
    std::memset(bits, 0, 8 * 24);
    EXPECT_TRUE(MaskBlt(dc, c.x, c.y, c.w, c.h, nullptr, 0, 0, mask, 0, 0, MAKEROP4(WHITENESS, WHITENESS)))
        << c.x << "," << c.y;
    int white = 0;
    // A pixel counts only when all three of its channels are 0xFF, so a partly written one shows
    // up as missing.
    for (int i = 0; i < 64; ++i) white += bits[3 * i] == 0xFF && bits[3 * i + 1] == 0xFF && bits[3 * i + 2] == 0xFF;
    EXPECT_EQ(white, c.painted) << c.x << "," << c.y;
  }
  DeleteObject(mask);
  // The target is still selected, so the DC goes first; the bitmap could not be deleted before it.
  DeleteDC(dc);
  DeleteObject(target);
}

}  // namespace

namespace {

// An unstretched StretchDIBits reads only what lands inside the clip and the
// bitmap; what it draws must still be the source at Windows' coordinates (a
// bottom-up DIB counts ySrc from its bottom row).
TEST(MemoryDc, UnstretchedDibDrawsTheSourceInsideTheClip) {
  // The source is 15 x 9 and the destination 20 x 12, so even an unclipped full copy leaves a
  // border that must stay untouched.
  constexpr int kW = 15, kH = 9, kDw = 20, kDh = 12;
  // Packs red from x, green from y and a fixed blue. Every position gets its own colour, and the
  // largest values, 227 and 165, fit a byte. For (2, 1) it gives 0x231940.
  auto colour = [](int x, int y) { return static_cast<uint32_t>(x * 16 + 3) << 16 | static_cast<uint32_t>(y * 20 + 5) << 8 | 0x40; };
  const struct {
    const char* name;
    int bpp;
    bool bottomUp;
    RECT clip;  // empty: none
    int xd, yd, w, h, xs, ys;
  } cases[] = {
      {"24-bit bottom-up, clipped", 24, true, {3, 2, 11, 7}, 1, 1, 12, 8, 2, 1},
      {"24-bit top-down, no clip", 24, false, {}, 0, 0, 15, 9, 0, 0},
      {"32-bit bottom-up, partly off the bitmap", 32, true, {}, -4, -2, 14, 8, 1, 0},
      {"8-bit grey top-down, clipped", 8, false, {0, 5, 20, 12}, 5, 3, 10, 6, 3, 2},
  };
  for (const auto& c : cases) {
    // The source: each pixel by the formula (grey levels of x for 8 bits).
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * 4);
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    *h = BITMAPINFOHEADER{40, kW, c.bottomUp ? kH : -kH, 1, static_cast<WORD>(c.bpp), BI_RGB, 0, 0, 0, 0, 0};
    // Makes palette entry i the grey level i, so an 8-bit pixel's index is also its expected
    // brightness. The table sits right behind the 40-byte header; the fourth byte of each entry
    // stays zero.
    for (int i = 0; i < 256; ++i) info[40 + 4 * i] = info[41 + 4 * i] = info[42 + 4 * i] = static_cast<BYTE>(i);
    // Rounds the row up to four bytes: 15 pixels take 16 bytes at 8 bits, 48 at 24 bits and 60 at
    // 32 bits.
    const int bytes = c.bpp / 8, stride = (kW * bytes + 3) & ~3;
    std::vector<BYTE> src(static_cast<size_t>(stride) * kH);
    auto expect_at = [&](int x, int y) -> uint32_t {
      // The multiplication repeats one byte in all three channels: x = 3 gives 30, or 0x1E1E1E.
      if (c.bpp == 8) return static_cast<uint32_t>(x * 10) * 0x010101u;
      return colour(x, y);
    };
    for (int y = 0; y < kH; ++y) {
      // A bottom-up DIB stores its last row first, so image row 0 goes to stored row 8. With this,
      // expect_at can always count y from the top.
      BYTE* row = src.data() + static_cast<size_t>(stride) * (c.bottomUp ? kH - 1 - y : y);
      for (int x = 0; x < kW; ++x) {
        const uint32_t p = expect_at(x, y);
        if (c.bpp == 8) row[x] = static_cast<BYTE>(x * 10);
        else row[bytes * x] = BYTE(p), row[bytes * x + 1] = BYTE(p >> 8), row[bytes * x + 2] = BYTE(p >> 16);
      }
    }
    BITMAPINFO dbmi{};
    dbmi.bmiHeader = BITMAPINFOHEADER{40, kDw, -kDh, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* dp = nullptr;
    HBITMAP target = CreateDIBSection(nullptr, &dbmi, DIB_RGB_COLORS, &dp, nullptr, 0);
    auto* dst = static_cast<uint32_t*>(dp);
    // The background value occurs nowhere in the source, so a pixel drawn outside the expected
    // area, or missed inside it, is noticed.
    std::fill(dst, dst + kDw * kDh, 0x00ABCDEFu);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, target);
    HRGN clip = nullptr;
    // A case with an all-zero rectangle is not clipped; selecting it as a region would shut out
    // all drawing instead.
    if (c.clip.right > c.clip.left) {
      clip = CreateRectRgn(c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
      SelectClipRgn(dc, clip);
    }
    // Source and destination sizes are equal, so nothing is stretched. The expected answer is the
    // full height, even where the clip or the bitmap's edge cuts rows off.
    EXPECT_EQ(StretchDIBits(dc, c.xd, c.yd, c.w, c.h, c.xs, c.ys, c.w, c.h, src.data(),
                            reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, SRCCOPY),
              c.h)
        << c.name;
    // The source's top row for the destination's top: counted from the
    // bottom for a bottom-up DIB.
    const int top = c.bottomUp ? kH - c.ys - c.h : c.ys;
    // In the first case top is 9 - 1 - 8 = 0. Destination (5, 4) then shows source (2 + 5 - 1, 0 +
    // 4 - 1) = (6, 3), which is 0x634140.
    for (int y = 0; y < kDh; ++y)
      for (int x = 0; x < kDw; ++x) {
        const bool inRect = x >= c.xd && x < c.xd + c.w && y >= c.yd && y < c.yd + c.h;
        // Right and bottom edges are exclusive, both for the clip region and for the destination
        // rectangle.
        const bool inClip = c.clip.right <= c.clip.left ||
                            (x >= c.clip.left && x < c.clip.right && y >= c.clip.top && y < c.clip.bottom);
        const uint32_t want = inRect && inClip ? expect_at(c.xs + x - c.xd, top + y - c.yd) : 0x00ABCDEFu;
        // The unused fourth byte of a 32-bit pixel is masked off, so only colour is compared.
        // ASSERT ends the test at the first wrong pixel instead of reporting up to 240 of them.
        ASSERT_EQ(dst[y * kDw + x] & 0x00FFFFFF, want) << c.name << " at " << x << "," << y;
      }
    // Deselecting the target comes first, so that it can be deleted at the end.
    SelectObject(dc, old);
    DeleteDC(dc);
    if (clip) DeleteObject(clip);
    DeleteObject(target);
  }
}

}  // namespace
