// Ellipses and rectangle fills in logical coordinates.
#include <cmath>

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
