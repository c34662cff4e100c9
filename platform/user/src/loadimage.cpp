// LoadImageW: a bitmap from a module's resources or from a BMP file, or an
// icon or cursor from resources; a bitmap asked at another size is stretched.
#include <cstring>
#include <string>

#include "platform/resbitmap.h"
#include "platform/winerror.h"
#include "platform/winfile.h"
#include "platform/winsync.h"
#include "platform/winuser.h"

namespace {

// Larger than any picture a page shows; a bigger file is refused unread.
constexpr DWORD kMaxBmpFile = 64u << 20;

HBITMAP bitmap_file(LPCWSTR path) {
  HANDLE f = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return nullptr;  // CreateFileW said why
  DWORD high = 0;
  const DWORD size = GetFileSize(f, &high);
  std::string data;
  DWORD got = 0;
  const bool fits = high == 0 && size != 0xFFFFFFFFu && size <= kMaxBmpFile;
  if (fits) data.resize(size);
  const bool read = fits && ReadFile(f, data.data(), size, &got, nullptr) && got == size;
  CloseHandle(f);
  // "BM", then the file header's 14 bytes before the packed DIB.
  if (!read || data.size() < 14 || data[0] != 'B' || data[1] != 'M') {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  HBITMAP bm = pel::bitmap_from_packed_dib(std::string_view(data).substr(14));
  if (!bm) SetLastError(ERROR_INVALID_DATA);
  return bm;
}

// A copy of bm at cx x cy (32 bits), or bm itself when that is its size.
HBITMAP sized(HBITMAP bm, int cx, int cy) {
  BITMAP info{};
  if (!bm || !GetObjectW(bm, sizeof info, &info)) return bm;
  if (cx <= 0) cx = info.bmWidth;
  if (cy <= 0) cy = info.bmHeight;
  if (cx == info.bmWidth && cy == info.bmHeight) return bm;
  BITMAPINFO bmi{};
  bmi.bmiHeader = BITMAPINFOHEADER{40, cx, -cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP out = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
  bool ok = out && from && to;
  if (ok) {
    HGDIOBJ a = SelectObject(from, bm), b = SelectObject(to, out);
    SetStretchBltMode(to, STRETCH_DELETESCANS);
    ok = StretchBlt(to, 0, 0, cx, cy, from, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    SelectObject(from, a);
    SelectObject(to, b);
  }
  if (from) DeleteDC(from);
  if (to) DeleteDC(to);
  DeleteObject(bm);
  if (!ok && out) {
    DeleteObject(out);
    out = nullptr;
  }
  return out;
}

}  // namespace

extern "C" HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags) {
  if (!name || cx < 0 || cy < 0 || cx > 16384 || cy > 16384) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  switch (type) {
    case IMAGE_BITMAP: {
      HBITMAP bm = (flags & LR_LOADFROMFILE) ? bitmap_file(name) : LoadBitmapW(instance, name);
      return reinterpret_cast<HANDLE>(sized(bm, cx, cy));
    }
    case IMAGE_ICON:
      if (flags & LR_LOADFROMFILE) break;
      return reinterpret_cast<HANDLE>(LoadIconW(instance, name));
    case IMAGE_CURSOR:
      if (flags & LR_LOADFROMFILE) break;
      return reinterpret_cast<HANDLE>(LoadCursorW(instance, name));
    default: break;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}
