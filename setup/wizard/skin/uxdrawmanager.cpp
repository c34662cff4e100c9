#include "uxdrawmanager.h"

#include <cstring>
#include <vector>

namespace UXStyle {

namespace {

BYTE channel(COLORREF c, int shift) { return static_cast<BYTE>((c >> shift) & 0xFF); }

void fill(HDC dc, const RECT& r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

// A 32-bit top-down DIB section holding a copy of an area of dc.
struct AreaCopy {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  DWORD* bits = nullptr;
  AreaCopy(HDC like, int w, int h) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* p = nullptr;
    bitmap = CreateDIBSection(like, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
    dc = CreateCompatibleDC(like);
    if (bitmap && dc) old = SelectObject(dc, bitmap);
    bits = static_cast<DWORD*>(p);
  }
  ~AreaCopy() {
    if (dc && old) SelectObject(dc, old);
    if (dc) DeleteDC(dc);
    if (bitmap) DeleteObject(bitmap);
  }
  bool ok() const { return dc && bitmap && bits && old; }
};

}  // namespace

SIZE CUXDrawManager::GetBitmapSize(HBITMAP bitmap) const {
  BITMAP bm{};
  if (!bitmap || !GetObjectW(bitmap, sizeof bm, &bm)) return SIZE{0, 0};
  return SIZE{bm.bmWidth, bm.bmHeight};
}

COLORREF CUXDrawManager::MixColors(COLORREF a, double x, COLORREF c, double y) const {
  auto mix = [&](int shift) {
    double v = channel(a, shift) * x + channel(c, shift) * y;
    if (v < 0) v = 0;
    if (v > 255) v = 255;
    return static_cast<BYTE>(v);
  };
  return RGB(mix(0), mix(8), mix(16));
}

void CUXDrawManager::DrawGradient(HDC dc, const RECT& r, COLORREF s, COLORREF e, BOOL horizontal) const {
  const long extent = horizontal ? r.right - r.left : r.bottom - r.top;
  for (int k = 0; k < 64; ++k) {
    const int n = 64 - k;
    auto band = [&](int shift) { return static_cast<BYTE>((channel(s, shift) * n + channel(e, shift) * k) / 64); };
    const long from = extent * k / 64, to = extent * (k + 1) / 64;
    if (from >= to) continue;
    RECT b = r;
    if (horizontal) {
      b.left = r.left + from;
      b.right = r.left + to;
    } else {
      b.top = r.top + from;
      b.bottom = r.top + to;
    }
    fill(dc, b, RGB(band(0), band(8), band(16)));
  }
}

void CUXDrawManager::FillGradient(HDC dc, int type, const RECT& r, COLORREF c1, COLORREF c2, COLORREF c3) const {
  RECT a = r, b = r;
  const LONG midX = r.left + (r.right - r.left) / 2, midY = r.top + (r.bottom - r.top) / 2;
  switch (type) {
    case 1: DrawGradient(dc, r, c1, c3, TRUE); break;
    case 2: DrawGradient(dc, r, c1, c3, FALSE); break;
    case 3:
    case 5:
      a.right = b.left = midX;
      DrawGradient(dc, a, c1, type == 3 ? c3 : c2, TRUE);
      DrawGradient(dc, b, type == 3 ? c3 : c2, type == 3 ? c1 : c3, TRUE);
      break;
    case 4:
    case 6:
      a.bottom = b.top = midY;
      DrawGradient(dc, a, c1, type == 4 ? c3 : c2, FALSE);
      DrawGradient(dc, b, type == 4 ? c3 : c2, type == 4 ? c1 : c3, FALSE);
      break;
    default: fill(dc, r, c1); break;
  }
}

void CUXDrawManager::TileBitmap(HDC dest, int x, int y, int width, int height, HDC src, int sx, int sy,
                                int tileWidth, int tileHeight) const {
  if (tileWidth <= 0 || tileHeight <= 0) return;
  for (int ty = 0; ty < height; ty += tileHeight)
    for (int tx = 0; tx < width; tx += tileWidth) {
      const int w = tx + tileWidth > width ? width - tx : tileWidth;
      const int h = ty + tileHeight > height ? height - ty : tileHeight;
      BitBlt(dest, x + tx, y + ty, w, h, src, sx, sy, SRCCOPY);
    }
}

void CUXDrawManager::DrawLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour, int type,
                              int width) const {
  if (type == 0 || width <= 0) return;
  int style = PS_SOLID;
  switch (type) {
    case 2: style = PS_DASH; break;
    case 3: style = PS_DOT; break;
    case 4: style = PS_DASHDOT; break;
    case 5: style = PS_DASHDOTDOT; break;
    default: break;
  }
  HPEN pen = CreatePen(style, width, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  if (type == 6) {
    // The double rule: a second line 2 x width below (or right of) the first.
    const bool horizontal = y1 == y2;
    const int dx = horizontal ? 0 : 2 * width, dy = horizontal ? 2 * width : 0;
    MoveToEx(dc, x1 + dx, y1 + dy, nullptr);
    LineTo(dc, x2 + dx, y2 + dy);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

void CUXDrawManager::AlphaBlit(HDC dest, int x, int y, int width, int height, HDC src, int sx, int sy,
                               int percent) const {
  if (percent >= 100) {
    BitBlt(dest, x, y, width, height, src, sx, sy, SRCCOPY);
    return;
  }
  if (width <= 0 || height <= 0) return;
  AreaCopy s(src, width, height), d(dest, width, height);
  if (!s.ok() || !d.ok()) return;
  BitBlt(s.dc, 0, 0, width, height, src, sx, sy, SRCCOPY);
  BitBlt(d.dc, 0, 0, width, height, dest, x, y, SRCCOPY);
  const double p = percent < 0 ? 0.0 : percent / 100.0;
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  for (size_t i = 0; i < n; ++i) {
    const DWORD a = s.bits[i], b = d.bits[i];
    DWORD out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const double v = ((a >> shift) & 0xFF) * p + ((b >> shift) & 0xFF) * (1.0 - p);
      out |= static_cast<DWORD>(static_cast<BYTE>(v)) << shift;
    }
    d.bits[i] = out;
  }
  BitBlt(dest, x, y, width, height, d.dc, 0, 0, SRCCOPY);
}

}  // namespace UXStyle
