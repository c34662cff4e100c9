// Bitmaps and icons by number from a module's resource file, system colours
// and metrics at 96 dpi.
#include <cstring>

#include "draw.h"
#include "platform/resitems.h"
#include "platform/winerror.h"
#include "window.h"

namespace {

// A packed DIB (header, colours, rows) as a bitmap; null when malformed.
HBITMAP bitmap_from_dib(const std::string& data) {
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
  size_t rows = static_cast<size_t>(h.biHeight < 0 ? -h.biHeight : h.biHeight);
  size_t stride = (static_cast<size_t>(h.biWidth) * bpp + 31) / 32 * 4;
  size_t offset = h.biSize + colors * 4;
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

HBITMAP load(HINSTANCE instance, LPCWSTR name, pel::ResType type) {
  if (!IS_INTRESOURCE(name)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  auto res = pel::module_resources(instance);
  const std::string* data =
      res ? res->find(type, static_cast<UINT>(reinterpret_cast<uintptr_t>(name))) : nullptr;
  if (!data) {
    SetLastError(res ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  HBITMAP bm = bitmap_from_dib(*data);
  if (!bm) SetLastError(ERROR_INVALID_DATA);
  return bm;
}

}  // namespace

extern "C" HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name) { return load(instance, name, pel::ResType::Bitmap); }

extern "C" HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
  return reinterpret_cast<HICON>(load(instance, name, pel::ResType::Icon));
}

extern "C" BOOL DestroyIcon(HICON icon) { return DeleteObject(reinterpret_cast<HGDIOBJ>(icon)); }

extern "C" int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: return 1920;
    case SM_CYSCREEN: return 1080;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
  }
  return 0;
}

extern "C" DWORD GetSysColor(int index) { return pel::user::draw::sys_color(index); }

extern "C" HBRUSH GetSysColorBrush(int index) {
  static std::map<int, HBRUSH>* brushes = new std::map<int, HBRUSH>;
  auto it = brushes->find(index);
  if (it != brushes->end()) return it->second;
  HBRUSH b = CreateSolidBrush(GetSysColor(index));
  (*brushes)[index] = b;
  return b;
}
