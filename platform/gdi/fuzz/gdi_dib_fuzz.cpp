// Device-independent bitmaps, masks and polygon clips from outside input,
// drawn on a memory DC: whatever the header says, nothing may be read past
// the bits given or written past the target.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/wingdi.h"

namespace {

struct Reader {
  const uint8_t* p;
  size_t n;
  template <class T>
  T get() {
    T v{};
    size_t k = n < sizeof v ? n : sizeof v;
    std::memcpy(&v, p, k);
    p += k;
    n -= k;
    return v;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader r{data, size};
  // The header as it comes, with room for the largest header and a full
  // colour table behind it: a header may claim no more than that.
  alignas(BITMAPINFO) BYTE bmi[124 + 256 * sizeof(RGBQUAD)];
  for (auto& b : bmi) b = r.get<BYTE>();
  int8_t rect[8];
  for (auto& v : rect) v = r.get<int8_t>();
  DWORD rop = DWORD(r.get<uint8_t>()) << 16;
  int stretch = r.get<uint8_t>() % 5;
  POINT poly[4];
  for (auto& q : poly) q = POINT{r.get<int8_t>(), r.get<int8_t>()};
  const auto* info = reinterpret_cast<const BITMAPINFO*>(&bmi);

  HDC mem = CreateCompatibleDC(nullptr);
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD c[2];
  } target{{40, 64, -64, 1, 24, BI_RGB, 0, 0, 0, 0, 0}, {}};
  void* tbits = nullptr;
  HBITMAP tb = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&target), DIB_RGB_COLORS,
                                &tbits, nullptr, 0);
  SelectObject(mem, tb);
  HRGN clip = CreatePolygonRgn(poly, 4, (stretch & 1) ? WINDING : ALTERNATE);
  if (clip) SelectClipRgn(mem, clip);
  SetStretchBltMode(mem, stretch ? stretch : STRETCH_HALFTONE);
  // The bits live in a section the library sized from the header, so a
  // header it takes can never send a read past them; the rest of the input
  // fills it.
  void* sbits = nullptr;
  HBITMAP sb = CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &sbits, nullptr, 0);
  const BITMAPINFOHEADER& h = info->bmiHeader;
  const LONG w = sb ? h.biWidth : 0;
  const LONG rows = !sb ? 0 : h.biHeight < 0 ? -h.biHeight : h.biHeight;
  if (sbits) {
    const size_t bytes = ((size_t(w) * h.biBitCount + 31) / 32) * 4 * size_t(rows);
    std::memcpy(sbits, r.p, bytes < r.n ? bytes : r.n);
  }
  StretchDIBits(mem, rect[0], rect[1], rect[2], rect[3], rect[4], rect[5], rect[6], rect[7], sbits, info,
                DIB_RGB_COLORS, rop);
  if (sb) {
    HDC src = CreateCompatibleDC(nullptr);
    SelectObject(src, sb);
    HBITMAP mask = CreateBitmap(w, rows, 1, 1, nullptr);
    MaskBlt(mem, rect[0], rect[1], w, rows, src, rect[4], rect[5], mask, rect[6], rect[7],
            MAKEROP4(SRCCOPY, rop));
    StretchBlt(mem, rect[1], rect[0], rect[3], rect[2], src, rect[5], rect[4], rect[7], rect[6],
               rop);
    // Rows to and from the section through the same header: the section is
    // as large as the header makes it, so only the table's place and the
    // lines asked can go wrong.
    const UINT start = UINT(uint8_t(rect[0])), lines = UINT(uint8_t(rect[1]));
    SetDIBits(mem, tb, start, lines, sbits, info, DIB_RGB_COLORS);
    alignas(BITMAPINFO) BYTE back[sizeof bmi];
    std::memcpy(back, bmi, sizeof bmi);
    GetDIBits(mem, sb, start, lines, sbits, reinterpret_cast<BITMAPINFO*>(back), DIB_RGB_COLORS);
    DeleteDC(src);
    DeleteObject(mask);
    DeleteObject(sb);
  }
  DeleteDC(mem);
  DeleteObject(tb);
  if (clip) DeleteObject(clip);
  return 0;
}
