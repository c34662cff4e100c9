// The system's cursor shapes, modules' cursors and the one current cursor;
// the presenter shows it over the window the pointer is on.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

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
// A module's cursors, made once and shared, by their directory's data (which
// the process keeps with the module's resources); kept for the process.
auto* g_shared = new std::map<const std::string*, HCURSOR>;
// The size cursors are made for (SM_CXCURSOR).
constexpr unsigned kCursorSide = 32;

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

// A made cursor's pixels as the presenter takes them: drawn once on black and
// once on white, a pixel that differs by the whole range is clear, one that
// keeps is opaque, and one in between is partly so. Inverting pixels show black.
std::vector<uint32_t> pixels_of(HCURSOR c, int& w, int& h, POINT& hot) {
  ICONINFO ii{};
  if (!GetIconInfo(c, &ii)) return {};
  BITMAP bm{};
  GetObjectW(ii.hbmMask, sizeof bm, &bm);
  w = bm.bmWidth;
  h = ii.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
  hot = {static_cast<LONG>(ii.xHotspot), static_cast<LONG>(ii.yHotspot)};
  DeleteObject(ii.hbmMask);
  if (ii.hbmColor) DeleteObject(ii.hbmColor);
  if (w <= 0 || h <= 0 || w > kMaxCursorSide || h > kMaxCursorSide) return {};
  std::vector<uint32_t> grounds[2];
  for (int g = 0; g < 2; ++g) {
    BITMAPINFO bmi{};
    bmi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!dib) return {};
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, dib);
    RECT all{0, 0, w, h};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(g ? WHITE_BRUSH : BLACK_BRUSH)));
    DrawIconEx(dc, 0, 0, c, 0, 0, 0, nullptr, DI_NORMAL);
    grounds[g].assign(static_cast<uint32_t*>(bits), static_cast<uint32_t*>(bits) + static_cast<size_t>(w) * h);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(dib);
  }
  std::vector<uint32_t> out(grounds[0].size());
  for (size_t i = 0; i < out.size(); ++i) {
    const uint32_t b = grounds[0][i], wh = grounds[1][i];
    int spread = 0;
    bool inverts = false;
    for (int shift = 0; shift < 24; shift += 8) {
      const int d = static_cast<int>((wh >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
      inverts |= d < 0;
      spread = std::max(spread, d);
    }
    if (inverts) {
      out[i] = 0xFF000000;
      continue;
    }
    const uint32_t a = 255 - static_cast<uint32_t>(spread);
    uint32_t px = a << 24;
    for (int shift = 0; shift < 24 && a; shift += 8)
      px |= std::min<uint32_t>(255, (((b >> shift) & 0xFF) * 255 + a / 2) / a) << shift;
    out[i] = px;
  }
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

bool cursor_destroyed(HCURSOR cursor) {
  for (const auto& [dir, shared] : *g_shared)
    if (shared == cursor) return false;
  if (g_made.erase(cursor) && g_current == cursor) g_current = nullptr;
  return true;
}

}  // namespace pel::user

extern "C" HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  if (!instance) {
    // The system's shapes.
    if (IS_INTRESOURCE(name))
      for (Shape& s : g_shapes)
        if (s.id == static_cast<UINT>(reinterpret_cast<uintptr_t>(name))) return reinterpret_cast<HCURSOR>(&s);
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  // A module's cursor: its directory lists the images by number.
  const std::string* dir = pel::user::module_resource(instance, name, pel::ResType::GroupCursor);
  if (!dir) return nullptr;
  auto known = g_shared->find(dir);
  if (known != g_shared->end()) return known->second;
  auto u16 = [dir](size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>((*dir)[at])) |
           static_cast<unsigned>(static_cast<unsigned char>((*dir)[at + 1])) << 8;
  };
  constexpr size_t kEntry = 14;
  const size_t count = dir->size() >= 6 ? u16(4) : 0;
  if (!count || u16(0) != 0 || u16(2) != 2 || dir->size() < 6 + kEntry * count) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  // The image of the cursor size, the one with the most colours among those;
  // else the first.
  size_t pick = 0;
  unsigned bits = 0;
  for (size_t i = 0; i < count; ++i) {
    const size_t e = 6 + kEntry * i;
    if (u16(e) == kCursorSide && u16(e + 2) == 2 * kCursorSide && u16(e + 6) > bits) pick = i, bits = u16(e + 6);
  }
  const std::string* image =
      pel::user::module_resource(instance, MAKEINTRESOURCEW(u16(6 + kEntry * pick + 12)), pel::ResType::Cursor);
  if (!image) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  HCURSOR made = CreateIconFromResourceEx(reinterpret_cast<const BYTE*>(image->data()),
                                          static_cast<DWORD>(image->size()), FALSE, 0x00030000, 0, 0, 0);
  if (made) (*g_shared)[dir] = made;
  return made;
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
  if (!top) return old;
  if (!cursor || shape_of(cursor)) {
    pel_presenter()->cursor(top, cursor ? shape_of(cursor)->id : 0);
    return old;
  }
  // A made cursor goes to the presenter as its pixels.
  int w = 0, h = 0;
  POINT hot{};
  std::vector<uint32_t> px = pixels_of(cursor, w, h, hot);
  if (px.empty()) pel_presenter()->cursor(top, 32512);
  else pel_presenter()->cursor_image(top, w, h, px, hot);
  return old;
}

extern "C" HCURSOR GetCursor() { return g_current; }
