/*
 * Turns a packed DIB (header, colour table and pixels in one block) into a DIB section that holds
 * its own copy of the pixels. Any failed check returns null before a GDI object is created.
 */
#include "platform/resbitmap.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace pel {

HBITMAP bitmap_from_packed_dib(std::string_view data) {
  if (data.size() < sizeof(BITMAPINFOHEADER)) return nullptr;
  BITMAPINFOHEADER h;
  std::memcpy(&h, data.data(), sizeof h);
  if (h.biSize < sizeof h || h.biSize > data.size() || h.biCompression != BI_RGB || h.biPlanes != 1 ||
      h.biWidth <= 0 || h.biWidth > 16384 || h.biHeight == 0 || h.biHeight < -16384 || h.biHeight > 16384)
    return nullptr;
  WORD bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return nullptr;
  size_t colors = bpp <= 8 ? (h.biClrUsed ? h.biClrUsed : (1u << bpp)) : 0;
  if (colors > (1u << (bpp <= 8 ? bpp : 0))) return nullptr;
  // The height limits checked above keep the negation from overflowing. The sign stays in the
  // header, so the rows are copied in the order they are stored.
  size_t rows = static_cast<size_t>(h.biHeight < 0 ? -h.biHeight : h.biHeight);
  // Rows are padded to 4 bytes: width 5 at 24 bits gives (120 + 31) / 32 * 4 = 16.
  size_t stride = (static_cast<size_t>(h.biWidth) * bpp + 31) / 32 * 4;
  size_t offset = h.biSize + colors * 4;
  // Dividing the bytes left by the stride avoids a product that could overflow.
  if (offset > data.size() || (data.size() - offset) / stride < rows) return nullptr;
  std::string info(data.substr(0, offset));
  info.resize(std::max(info.size(), sizeof(BITMAPINFO)), '\0');
  reinterpret_cast<BITMAPINFOHEADER*>(info.data())->biSize = sizeof(BITMAPINFOHEADER);
  if (h.biSize > sizeof(BITMAPINFOHEADER)) {
    // Colours follow a longer header: move them up behind the short one.
    info.erase(sizeof(BITMAPINFOHEADER), h.biSize - sizeof(BITMAPINFOHEADER));
    info.resize(std::max(info.size(), sizeof(BITMAPINFO)), '\0');
  }
  void* bits = nullptr;
  HBITMAP bm = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits,
                                nullptr, 0);
  if (!bm || !bits) return nullptr;
  std::memcpy(bits, data.data() + offset, stride * rows);
  return bm;
}

}  // namespace pel
