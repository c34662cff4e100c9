// The system's cursor shapes and the one current cursor; the presenter shows
// it over the window the pointer is on.
#include <cstring>
#include <iterator>
#include <set>
#include <string>

#include "platform/present.h"
#include "platform/resbitmap.h"
#include "platform/winerror.h"
#include "window.h"

namespace {

struct Shape {
  UINT id;
};
Shape g_shapes[] = {{32512}, {32513}, {32514}, {32515}, {32646}, {32649}};
HCURSOR g_current = nullptr;
HWND g_over = nullptr;  // the top-level window the pointer was last on
std::set<HCURSOR> g_made;  // cursors made from resource data

// A cursor image larger than this a side is no cursor.
constexpr LONG kMaxCursorSide = 256;

// The AND mask rows (1 bit a pixel) as a packed DIB of their own.
std::string mask_dib(LONG width, LONG height, std::string_view rows) {
  BITMAPINFOHEADER h{sizeof(BITMAPINFOHEADER), width, height, 1, 1, BI_RGB, 0, 0, 0, 0, 0};
  std::string out(reinterpret_cast<const char*>(&h), sizeof h);
  const uint32_t colors[2] = {0x000000, 0xFFFFFF};
  out.append(reinterpret_cast<const char*>(colors), sizeof colors);
  out.append(rows);
  return out;
}

const Shape* shape_of(HCURSOR c) {
  for (const Shape& s : g_shapes)
    if (reinterpret_cast<HCURSOR>(const_cast<Shape*>(&s)) == c) return &s;
  return nullptr;
}

}  // namespace

namespace pel::user {

void cursor_over(HWND top) { g_over = top; }

void cursor_destroyed(HCURSOR cursor) {
  if (g_made.erase(cursor) && g_current == cursor) g_current = nullptr;
}

}  // namespace pel::user

extern "C" HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  // Cursor resources of a module are not kept: only the system's shapes.
  if (!instance && IS_INTRESOURCE(name))
    for (Shape& s : g_shapes)
      if (s.id == static_cast<UINT>(reinterpret_cast<uintptr_t>(name))) return reinterpret_cast<HCURSOR>(&s);
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

extern "C" HICON CreateIconFromResourceEx(const BYTE* bits, DWORD size, BOOL icon, DWORD version, int cx, int cy,
                                          UINT) {
  if (!bits || version != 0x00030000 || cx < 0 || cy < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::string_view data(reinterpret_cast<const char*>(bits), size);
  POINT hot{};
  if (!icon) {
    // A cursor's data begin with its hot spot.
    if (data.size() < 4) return SetLastError(ERROR_INVALID_DATA), nullptr;
    WORD xy[2];
    std::memcpy(xy, data.data(), sizeof xy);
    hot = {xy[0], xy[1]};
    data.remove_prefix(4);
  }
  BITMAPINFOHEADER h{};
  if (data.size() < sizeof h) return SetLastError(ERROR_INVALID_DATA), nullptr;
  std::memcpy(&h, data.data(), sizeof h);
  // Twice the height: the image's rows, then the AND mask's.
  const LONG w = h.biWidth, ih = h.biHeight / 2;
  const WORD bpp = h.biBitCount;
  if (h.biSize < sizeof h || h.biSize > data.size() || h.biPlanes != 1 || h.biCompression != BI_RGB || w <= 0 ||
      w > kMaxCursorSide || h.biHeight <= 0 || h.biHeight % 2 || ih > kMaxCursorSide ||
      (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) || (cx && cx != w) || (cy && cy != ih) ||
      hot.x >= w || hot.y >= ih) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  const size_t colors = bpp <= 8 ? (h.biClrUsed ? h.biClrUsed : (1u << bpp)) : 0;
  const size_t stride = (static_cast<size_t>(w) * bpp + 31) / 32 * 4, maskStride = (static_cast<size_t>(w) + 31) / 32 * 4;
  const size_t offset = h.biSize + colors * 4;
  if (colors > 256 || offset + (stride + maskStride) * ih > data.size()) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  ICONINFO ii{icon, static_cast<DWORD>(hot.x), static_cast<DWORD>(hot.y), nullptr, nullptr};
  if (bpp == 1) {
    // Monochrome: one bitmap of both halves, the AND mask above the image.
    ii.hbmMask = pel::bitmap_from_packed_dib(data.substr(0, offset + stride * 2 * ih));
  } else {
    std::string image(data.substr(0, offset + stride * ih));
    reinterpret_cast<BITMAPINFOHEADER*>(image.data())->biHeight = ih;
    reinterpret_cast<BITMAPINFOHEADER*>(image.data())->biSizeImage = 0;
    ii.hbmColor = pel::bitmap_from_packed_dib(image);
    ii.hbmMask = pel::bitmap_from_packed_dib(mask_dib(w, ih, data.substr(offset + stride * ih, maskStride * ih)));
  }
  HICON made = ii.hbmMask && (bpp == 1 || ii.hbmColor) ? CreateIconIndirect(&ii) : nullptr;
  if (ii.hbmMask) DeleteObject(ii.hbmMask);
  if (ii.hbmColor) DeleteObject(ii.hbmColor);
  if (!made) return SetLastError(ERROR_INVALID_DATA), nullptr;
  if (!icon) g_made.insert(made);
  return made;
}

extern "C" HICON CreateIconFromResource(const BYTE* bits, DWORD size, BOOL icon, DWORD version) {
  return CreateIconFromResourceEx(bits, size, icon, version, 0, 0, 0);
}

extern "C" HICON CopyIcon(HICON icon) {
  if (!icon) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (shape_of(icon)) return icon;
  ICONINFO ii{};
  if (!GetIconInfo(icon, &ii)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HICON copy = CreateIconIndirect(&ii);
  if (ii.hbmMask) DeleteObject(ii.hbmMask);
  if (ii.hbmColor) DeleteObject(ii.hbmColor);
  if (copy && g_made.count(icon)) g_made.insert(copy);
  return copy;
}

extern "C" HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old = g_current;
  if (cursor && !shape_of(cursor) && !g_made.count(cursor)) return old;
  if (cursor == old) return old;
  g_current = cursor;
  HWND top = pel::user::find(g_over) ? g_over : GetActiveWindow();
  // The presenter knows the system's shapes only: a made cursor shows as the arrow.
  if (top) pel_presenter()->cursor(top, !cursor ? 0 : shape_of(cursor) ? shape_of(cursor)->id : 32512);
  return old;
}

extern "C" HCURSOR GetCursor() { return g_current; }
