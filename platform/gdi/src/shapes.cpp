// Ellipses, round rectangles, rectangle fills and frames, and single pixels,
// in logical coordinates.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "dcobjects.h"

using namespace pel::gdi;

extern "C" BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  PelGdiDc* dc = dc_of(hdc);
  if (!dc) return FALSE;
  RECTL r = rect_normal(RECTL{dev_x(dc, left), dev_y(dc, top), dev_x(dc, right), dev_y(dc, bottom)});
  if (r.right - r.left < 2 || r.bottom - r.top < 2) return TRUE;
  // Like Rectangle's outline, the curve runs through the last pixels inside
  // the box: four Bézier quarters about its centre.
  const double cx = (double(r.left) + r.right - 1) / 2, cy = (double(r.top) + r.bottom - 1) / 2;
  const double rx = (double(r.right) - r.left - 1) / 2, ry = (double(r.bottom) - r.top - 1) / 2;
  const double k = 0.5522847498;
  auto p = [](double x, double y) { return POINTFIX{LONG(std::lround(x * 16)), LONG(std::lround(y * 16))}; };
  std::vector<POINTFIX> pts = {
      p(cx + rx, cy),          p(cx + rx, cy + k * ry), p(cx + k * rx, cy + ry), p(cx, cy + ry),
      p(cx - k * rx, cy + ry), p(cx - rx, cy + k * ry), p(cx - rx, cy),          p(cx - rx, cy - k * ry),
      p(cx - k * rx, cy - ry), p(cx, cy - ry),          p(cx + k * rx, cy - ry), p(cx + rx, cy - k * ry),
      p(cx + rx, cy)};
  if (dc->in_path) dc->figure_open = false;
  return figure(dc, pts, true, true, false, PathDrawRecord::StrokeFill);
}

extern "C" int FillRect(HDC hdc, const RECT* lprc, HBRUSH hbr) {
  PelGdiDc* dc = dc_of(hdc);
  PelGdiObject* b = obj_of(hbr);
  if (!dc || !lprc || !b || b->kind != PelGdiObject::Brush) return 0;
  if (lprc->right <= lprc->left || lprc->bottom <= lprc->top) return 1;  // an inverted box is empty
  // The brush paints the box, right and bottom edges excluded, whatever the mix.
  HGDIOBJ old = dc->brush;
  dc->brush = hbr;
  BOOL ok = PatBlt(hdc, lprc->left, lprc->top, lprc->right - lprc->left, lprc->bottom - lprc->top, PATCOPY);
  dc->brush = old;
  return ok ? 1 : 0;
}

// Rounded corners are quarter ellipses of w x h, drawn like Ellipse through
// the box's last pixels; the straight sides are flat Béziers.
extern "C" BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
  PelGdiDc* dc = dc_of(hdc);
  if (!dc) return FALSE;
  RECTL r = rect_normal(RECTL{dev_x(dc, left), dev_y(dc, top), dev_x(dc, right), dev_y(dc, bottom)});
  if (r.right - r.left < 2 || r.bottom - r.top < 2) return TRUE;
  const double x0 = r.left, y0 = r.top, x1 = r.right - 1.0, y1 = r.bottom - 1.0;
  const double rx = std::min(std::abs(width) / 2.0, (x1 - x0) / 2), ry = std::min(std::abs(height) / 2.0, (y1 - y0) / 2);
  const double k = 0.5522847498;
  auto p = [](double x, double y) { return POINTFIX{LONG(std::lround(x * 16)), LONG(std::lround(y * 16))}; };
  std::vector<POINTFIX> pts{p(x1, y0 + ry)};
  auto line = [&](double ax, double ay, double bx, double by) {
    pts.push_back(p(ax + (bx - ax) / 3, ay + (by - ay) / 3));
    pts.push_back(p(ax + 2 * (bx - ax) / 3, ay + 2 * (by - ay) / 3));
    pts.push_back(p(bx, by));
  };
  auto corner = [&](double c1x, double c1y, double c2x, double c2y, double ex, double ey) {
    pts.push_back(p(c1x, c1y));
    pts.push_back(p(c2x, c2y));
    pts.push_back(p(ex, ey));
  };
  line(x1, y0 + ry, x1, y1 - ry);
  corner(x1, y1 - ry + k * ry, x1 - rx + k * rx, y1, x1 - rx, y1);
  line(x1 - rx, y1, x0 + rx, y1);
  corner(x0 + rx - k * rx, y1, x0, y1 - ry + k * ry, x0, y1 - ry);
  line(x0, y1 - ry, x0, y0 + ry);
  corner(x0, y0 + ry - k * ry, x0 + rx - k * rx, y0, x0 + rx, y0);
  line(x0 + rx, y0, x1 - rx, y0);
  corner(x1 - rx + k * rx, y0, x1, y0 + ry - k * ry, x1, y0 + ry);
  if (dc->in_path) dc->figure_open = false;
  return figure(dc, pts, true, true, false, PathDrawRecord::StrokeFill);
}

// The brush's one-pixel border just inside the box.
extern "C" int FrameRect(HDC hdc, const RECT* lprc, HBRUSH hbr) {
  if (!dc_of(hdc) || !lprc) return 0;
  const RECT& r = *lprc;
  if (r.right <= r.left || r.bottom <= r.top) return 1;
  const RECT sides[4] = {{r.left, r.top, r.right, r.top + 1},
                         {r.left, r.bottom - 1, r.right, r.bottom},
                         {r.left, r.top + 1, r.left + 1, r.bottom - 1},
                         {r.right - 1, r.top + 1, r.right, r.bottom - 1}};
  for (const RECT& s : sides)
    if (!FillRect(hdc, &s, hbr)) return 0;
  return 1;
}

// Every other pixel of the border inverted, on a checkerboard of device
// pixels, so a second call takes the rectangle away again.
extern "C" BOOL DrawFocusRect(HDC hdc, const RECT* lprc) {
  PelGdiDc* dc = dc_of(hdc);
  if (!dc || !lprc) return FALSE;
  const RECT& r = *lprc;
  if (r.right <= r.left || r.bottom <= r.top) return TRUE;
  auto dot = [&](LONG x, LONG y) {
    if (((dev_x(dc, x) + dev_y(dc, y)) & 1) == 0) PatBlt(hdc, x, y, 1, 1, DSTINVERT);
  };
  for (LONG x = r.left; x < r.right; ++x) {
    dot(x, r.top);
    if (r.bottom - 1 > r.top) dot(x, r.bottom - 1);
  }
  for (LONG y = r.top + 1; y < r.bottom - 1; ++y) {
    dot(r.left, y);
    if (r.right - 1 > r.left) dot(r.right - 1, y);
  }
  return TRUE;
}

extern "C" BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) {
  PelGdiDc* dc = dc_of(hdc);
  if (!dc) return FALSE;
  HBRUSH brush = CreateSolidBrush(color);
  if (!brush) return FALSE;
  HGDIOBJ old = dc->brush;
  dc->brush = brush;
  BOOL ok = PatBlt(hdc, x, y, 1, 1, PATCOPY);
  dc->brush = old;
  DeleteObject(brush);
  return ok;
}
