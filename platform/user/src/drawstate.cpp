// DrawStateW: text, a bitmap or an icon drawn plain or embossed as disabled
// (its shape in the highlight colour one pixel down and right, then in the
// shadow colour), as buttons show a command that cannot be used.
#include <cstring>
#include <string>

#include "platform/winerror.h"
#include "platform/winuser.h"

namespace {

// PSDPxax: the brush where the source is black, the destination elsewhere.
constexpr DWORD kBrushWhereBlack = 0x00B8074A;

struct MemDc {
  HDC dc = nullptr;
  HBITMAP bm = nullptr;
  HGDIOBJ old = nullptr;
  MemDc(int cx, int cy, int bits) {
    BITMAPINFO bmi{};
    bmi.bmiHeader = BITMAPINFOHEADER{40, cx, -cy, 1, WORD(bits), BI_RGB, 0, 0, 0, 0, 0};
    void* p = nullptr;
    bm = bits == 1 ? CreateBitmap(cx, cy, 1, 1, nullptr) : CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &p, nullptr, 0);
    dc = CreateCompatibleDC(nullptr);
    if (bm && dc) old = SelectObject(dc, bm);
  }
  ~MemDc() {
    if (old) SelectObject(dc, old);
    if (dc) DeleteDC(dc);
    if (bm) DeleteObject(bm);
  }
  bool ok() const { return dc && bm && old; }
};

// Draws the image at (x, y) of dc; text in the DC's text colour.
bool draw_image(HDC dc, UINT type, LPARAM data, WPARAM length, int x, int y, int cx, int cy) {
  switch (type) {
    case DST_TEXT:
    case DST_PREFIXTEXT: {
      auto* text = reinterpret_cast<LPCWSTR>(data);
      RECT r{x, y, x + cx, y + cy};
      const int n = length ? int(length) : -1;
      return DrawTextW(dc, text, n, &r, DT_SINGLELINE | DT_NOCLIP | (type == DST_TEXT ? DT_NOPREFIX : 0)) != 0;
    }
    case DST_BITMAP: {
      HDC src = CreateCompatibleDC(nullptr);
      if (!src) return false;
      HGDIOBJ old = SelectObject(src, reinterpret_cast<HBITMAP>(data));
      const bool ok = old && BitBlt(dc, x, y, cx, cy, src, 0, 0, SRCCOPY);
      if (old) SelectObject(src, old);
      DeleteDC(src);
      return ok;
    }
    case DST_ICON:
      return DrawIconEx(dc, x, y, reinterpret_cast<HICON>(data), cx, cy, 0, nullptr, DI_NORMAL) != 0;
    default: return false;
  }
}

// The image's own size where the caller gave none.
bool image_size(HDC hdc, UINT type, LPARAM data, WPARAM length, int* cx, int* cy) {
  if (*cx > 0 && *cy > 0) return true;
  SIZE size{};
  switch (type) {
    case DST_TEXT:
    case DST_PREFIXTEXT: {
      auto* text = reinterpret_cast<LPCWSTR>(data);
      RECT r{0, 0, 0, 0};
      const int n = length ? int(length) : -1;
      DrawTextW(hdc, text, n, &r, DT_SINGLELINE | DT_CALCRECT | (type == DST_TEXT ? DT_NOPREFIX : 0));
      size = SIZE{r.right, r.bottom};
      break;
    }
    case DST_BITMAP: {
      BITMAP bm{};
      if (!GetObjectW(reinterpret_cast<HBITMAP>(data), sizeof bm, &bm)) return false;
      size = SIZE{bm.bmWidth, bm.bmHeight};
      break;
    }
    case DST_ICON: {
      ICONINFO ii{};
      BITMAP bm{};
      if (!GetIconInfo(reinterpret_cast<HICON>(data), &ii)) return false;
      HBITMAP shape = ii.hbmColor ? ii.hbmColor : ii.hbmMask;
      const bool got = GetObjectW(shape, sizeof bm, &bm) != 0;
      if (ii.hbmColor) DeleteObject(ii.hbmColor);
      if (ii.hbmMask) DeleteObject(ii.hbmMask);
      if (!got) return false;
      size = SIZE{bm.bmWidth, ii.hbmColor ? bm.bmHeight : bm.bmHeight / 2};
      break;
    }
    default: return false;
  }
  if (*cx <= 0) *cx = size.cx;
  if (*cy <= 0) *cy = size.cy;
  return true;
}

}  // namespace

extern "C" BOOL DrawStateW(HDC hdc, HBRUSH, DRAWSTATEPROC, LPARAM data, WPARAM length, int x, int y,
                           int cx, int cy, UINT flags) {
  const UINT type = flags & 0xF, state = flags & 0x7FF0;
  if (!hdc || !data || (type != DST_TEXT && type != DST_PREFIXTEXT && type != DST_BITMAP && type != DST_ICON) ||
      (state & ~DSS_DISABLED) || !image_size(hdc, type, data, length, &cx, &cy)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (cx <= 0 || cy <= 0) return TRUE;
  if (!(state & DSS_DISABLED)) return draw_image(hdc, type, data, length, x, y, cx, cy);

  // The shape: the image drawn black on white, then every pixel that is not
  // white made a 0 of a monochrome mask.
  MemDc image(cx, cy, 32), mask(cx, cy, 1);
  if (!image.ok() || !mask.ok()) return FALSE;
  PatBlt(image.dc, 0, 0, cx, cy, WHITENESS);
  if (HGDIOBJ font = GetCurrentObject(hdc, OBJ_FONT)) SelectObject(image.dc, font);
  SetTextColor(image.dc, RGB(0, 0, 0));
  SetBkMode(image.dc, TRANSPARENT);
  if (!draw_image(image.dc, type, data, length, 0, 0, cx, cy)) return FALSE;
  SetBkColor(image.dc, RGB(255, 255, 255));
  BitBlt(mask.dc, 0, 0, cx, cy, image.dc, 0, 0, SRCCOPY);

  const COLORREF text = SetTextColor(hdc, RGB(0, 0, 0)), back = SetBkColor(hdc, RGB(255, 255, 255));
  HGDIOBJ old_brush = SelectObject(hdc, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
  BOOL ok = BitBlt(hdc, x + 1, y + 1, cx, cy, mask.dc, 0, 0, kBrushWhereBlack);
  SelectObject(hdc, GetSysColorBrush(COLOR_BTNSHADOW));
  ok = BitBlt(hdc, x, y, cx, cy, mask.dc, 0, 0, kBrushWhereBlack) && ok;
  SelectObject(hdc, old_brush);
  SetTextColor(hdc, text);
  SetBkColor(hdc, back);
  return ok;
}
