// Layered windows: UpdateLayeredWindow's pixels stand for the window's own
// painting, clicks pass through a transparent one, and "USER32.DLL" offers the
// call by name only where the presenter can show per-pixel alpha.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/present.h"
#include "platform/winerror.h"
#include "window.h"

namespace pel::user {

// Lets a parentless window with WS_EX_LAYERED take its picture from a caller's bitmap instead of
// painting itself. UpdateLayeredWindow checks its arguments, copies the source pixels, turns them
// into premultiplied BGRA, moves or resizes the window, and stores the result in the window's
// layered vector. That same vector steers the pointer: a layered window with no pixels yet is
// skipped when looking for the window beneath another.
bool is_layered(const Window* w) { return w && (w->exStyle & WS_EX_LAYERED) && !w->parent; }

// Finds the next visible window under top at the same screen point and rewrites x and y relative
// to it; they stay unchanged when null is returned. With top at (100, 100) and x = 30, a lower
// window whose left edge is 120 gets x = 10.
HWND pass_through(HWND top, int& x, int& y) {
  Window* t = find(top);
  if (!t) return nullptr;
  const POINT at{t->rect.left + x, t->rect.top + y};
  const std::vector<HWND> order = top_levels();  // later ones lie on top
  auto self = std::find(order.begin(), order.end(), top);
  // The reverse iterator made from self starts at the element just before it, so top itself is not
  // tested.
  for (auto it = std::make_reverse_iterator(self); it != order.rend(); ++it) {
    Window* w = find(*it);
    if (!w || !(w->style & WS_VISIBLE)) continue;
    if (is_layered(w) && ((w->exStyle & WS_EX_TRANSPARENT) || w->layered.empty())) continue;
    if (at.x < w->rect.left || at.x >= w->rect.right || at.y < w->rect.top || at.y >= w->rect.bottom) continue;
    x = at.x - w->rect.left;
    y = at.y - w->rect.top;
    return *it;
  }
  return nullptr;
}

}  // namespace pel::user

using namespace pel::user;

namespace {

// Reads rows [sy, sy + h) of the DC's bitmap as 32-bit top-down BGRA.
bool read_source(HDC src, int sx, int sy, int w, int h, std::vector<uint32_t>& out) {
  auto bm = static_cast<HBITMAP>(GetCurrentObject(src, OBJ_BITMAP));
  BITMAP info{};
  if (!bm || GetObjectW(bm, sizeof info, &info) != sizeof info) return false;
  // Subtracting avoids overflow in sx + w. For a bitmap 100 wide and w = 40, sx may be 60 but not
  // 61; a w above 100 makes the limit negative and is refused.
  if (sx < 0 || sy < 0 || sx > info.bmWidth - w || sy > info.bmHeight - h) return false;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = info.bmWidth;
  bi.bmiHeader.biHeight = -info.bmHeight;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  // GetDIBits delivers whole scan lines, so the buffer spans the full bitmap width and the columns
  // from sx are cut out below.
  std::vector<uint32_t> rows(static_cast<size_t>(info.bmWidth) * h);
  if (GetDIBits(src, bm, static_cast<UINT>(sy), static_cast<UINT>(h), rows.data(), &bi, DIB_RGB_COLORS) != h)
    return false;
  // A bitmap without an alpha channel is opaque.
  const bool own_alpha = info.bmBitsPixel == 32;
  out.resize(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t p = rows[static_cast<size_t>(y) * info.bmWidth + sx + x];
      out[static_cast<size_t>(y) * w + x] = own_alpha ? p : (p | 0xFF000000u);
    }
  return true;
}

// Divides by 255 to the nearest whole number: scaled(200, 128) = (25600 + 127) / 255 = 100. A
// factor of 255 leaves v as it was.
uint32_t scaled(uint32_t v, uint32_t k) { return (v * k + 127) / 255; }

}  // namespace

extern "C" BOOL UpdateLayeredWindow(HWND h, HDC, POINT* pptDst, SIZE* psize, HDC hdcSrc, POINT* pptSrc,
                                    COLORREF crKey, BLENDFUNCTION* pblend, DWORD dwFlags) {
  Window* w = find(h);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Passing this check means pblend is non-null whenever ULW_ALPHA is set, which the pixel loop
  // relies on.
  const bool bad_blend = (dwFlags & ULW_ALPHA) &&
                         (!pblend || pblend->BlendOp != AC_SRC_OVER || (pblend->AlphaFormat & ~AC_SRC_ALPHA));
  int width = psize ? psize->cx : w->rect.right - w->rect.left;
  int height = psize ? psize->cy : w->rect.bottom - w->rect.top;
  if (!is_layered(w) || (dwFlags & ~(ULW_COLORKEY | ULW_ALPHA | ULW_OPAQUE)) || bad_blend || width <= 0 ||
      height <= 0 || width > kPelMaxSurfaceSide || height > kPelMaxSurfaceSide ||
      (!hdcSrc && psize && static_cast<size_t>(width) * height != w->layered.size())) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<uint32_t> px;
  if (hdcSrc) {
    const int sx = pptSrc ? pptSrc->x : 0, sy = pptSrc ? pptSrc->y : 0;
    if (!read_source(hdcSrc, sx, sy, width, height, px)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    // COLORREF keeps red in the low byte while the pixels keep blue there, so the ends are
    // swapped: 0x00112233 becomes 0x332211.
    const uint32_t key = ((crKey & 0xFF) << 16) | (crKey & 0xFF00) | ((crKey >> 16) & 0xFF);
    const uint32_t k = pblend ? pblend->SourceConstantAlpha : 255;
    const bool per_pixel = pblend && (pblend->AlphaFormat & AC_SRC_ALPHA);
    for (uint32_t& p : px) {
      // The key is compared without alpha, and a match becomes fully transparent in every mode,
      // before any blending.
      if ((dwFlags & ULW_COLORKEY) && (p & 0xFFFFFF) == key) {
        p = 0;
      } else if ((dwFlags & ULW_ALPHA) && !(dwFlags & ULW_OPAQUE)) {
        // The source is premultiplied already; the constant scales it all.
        const uint32_t a = per_pixel ? scaled(p >> 24, k) : k;
        // With k = 128, an opaque 0xFFC8C8C8 becomes 0x80646464.
        p = a << 24 | scaled((p >> 16) & 0xFF, k) << 16 | scaled((p >> 8) & 0xFF, k) << 8 | scaled(p & 0xFF, k);
      } else {
        p |= 0xFF000000u;
      }
    }
  }
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  if (!pptDst) flags |= SWP_NOMOVE;
  if (!psize) flags |= SWP_NOSIZE;
  SetWindowPos(h, nullptr, pptDst ? pptDst->x : 0, pptDst ? pptDst->y : 0, width, height, flags);
  // SetWindowPos can send messages whose handlers destroy the window, so the old pointer is not
  // used again before this lookup.
  if ((w = find(h)) == nullptr) return FALSE;
  // Without a source DC the earlier pixels stay, so a call can move the window without supplying
  // its picture again.
  if (hdcSrc) w->layered = std::move(px);
  mark_dirty(h);
  return TRUE;
}

// What the platform's "USER32.DLL" answers by name.
extern "C" FARPROC pel_user32_proc(const char* name) {
  if (name && !std::strcmp(name, "UpdateLayeredWindow") && pel_presenter()->shows_alpha())
    return reinterpret_cast<FARPROC>(&UpdateLayeredWindow);
  return nullptr;
}
