// Bitmap and icon resources from outside bytes: the input as a resource file
// whose BITMAP and ICON entries are read as LoadBitmapW reads them, and as
// one packed DIB. Every bitmap made is drawn whole onto a 24-bit page, so
// its rows and colours are all read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/resbitmap.h"
#include "platform/resitems.h"
#include "platform/wingdi.h"

namespace {

void Draw(HBITMAP bm) {
  if (!bm) return;
  HDC src = CreateCompatibleDC(nullptr);
  HDC page = CreateCompatibleDC(nullptr);
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD c[1];
  } target{{40, 64, -64, 1, 24, BI_RGB, 0, 0, 0, 0, 0}, {}};
  void* bits = nullptr;
  HBITMAP surface = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&target), DIB_RGB_COLORS, &bits,
                                     nullptr, 0);
  HGDIOBJ oldSrc = SelectObject(src, bm);
  const int width = GetDeviceCaps(src, HORZRES), height = GetDeviceCaps(src, VERTRES);
  if (width <= 0 || height <= 0) __builtin_trap();
  HGDIOBJ oldPage = SelectObject(page, surface);
  StretchBlt(page, 0, 0, 64, 64, src, 0, 0, width, height, SRCCOPY);
  SelectObject(page, oldPage);
  SelectObject(src, oldSrc);
  DeleteDC(page);
  DeleteDC(src);
  DeleteObject(surface);
  DeleteObject(bm);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  pel::ResourceFile file;
  if (file.parse(bytes)) {
    for (pel::ResType type : {pel::ResType::Bitmap, pel::ResType::Icon})
      for (UINT id = 0; id < 16; ++id)
        if (const std::string* dib = file.find(type, id)) Draw(pel::bitmap_from_packed_dib(*dib));
  }
  Draw(pel::bitmap_from_packed_dib(bytes));
  return 0;
}
