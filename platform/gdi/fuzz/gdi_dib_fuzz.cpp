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
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD c[256];
  } bmi{};
  bmi.h = r.get<BITMAPINFOHEADER>();
  bmi.h.biSize = sizeof(BITMAPINFOHEADER);
  // Keep the work small; the header is otherwise taken as it comes.
  if (bmi.h.biWidth > 256 || bmi.h.biWidth < -256 || bmi.h.biHeight > 256 ||
      bmi.h.biHeight < -256)
    return 0;
  int colors = r.get<uint8_t>();
  for (int i = 0; i < colors; ++i) bmi.c[i] = r.get<RGBQUAD>();
  int8_t rect[8];
  for (auto& v : rect) v = r.get<int8_t>();
  DWORD rop = DWORD(r.get<uint8_t>()) << 16;
  int stretch = r.get<uint8_t>() % 5;
  POINT poly[4];
  for (auto& q : poly) q = POINT{r.get<int8_t>(), r.get<int8_t>()};
  // The bits: exactly what the header asks for, or nothing is drawn.
  uint64_t w = bmi.h.biWidth < 0 ? 0 : uint64_t(bmi.h.biWidth);
  uint64_t h = bmi.h.biHeight < 0 ? uint64_t(-int64_t(bmi.h.biHeight)) : uint64_t(bmi.h.biHeight);
  uint64_t need = ((w * bmi.h.biBitCount + 31) / 32) * 4 * h;
  if (need > r.n) return 0;
  std::vector<uint8_t> bits(r.p, r.p + need);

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
  StretchDIBits(mem, rect[0], rect[1], rect[2], rect[3], rect[4], rect[5], rect[6], rect[7],
                bits.data(), reinterpret_cast<BITMAPINFO*>(&bmi), DIB_RGB_COLORS, rop);
  // The same bits as a source DC and as a mask.
  void* sbits = nullptr;
  HBITMAP sb = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&bmi), DIB_RGB_COLORS,
                                &sbits, nullptr, 0);
  if (sb) {
    std::memcpy(sbits, bits.data(), bits.size());
    HDC src = CreateCompatibleDC(nullptr);
    SelectObject(src, sb);
    HBITMAP mask = CreateBitmap(int(w ? w : 1), int(h ? h : 1), 1, 1, nullptr);
    MaskBlt(mem, rect[0], rect[1], int(w), int(h), src, rect[4], rect[5], mask, rect[6], rect[7],
            MAKEROP4(SRCCOPY, rop));
    StretchBlt(mem, rect[1], rect[0], rect[3], rect[2], src, rect[5], rect[4], rect[7], rect[6],
               rop);
    DeleteDC(src);
    DeleteObject(mask);
    DeleteObject(sb);
  }
  DeleteDC(mem);
  DeleteObject(tb);
  if (clip) DeleteObject(clip);
  return 0;
}
