// Stateless drawing primitives of the skin: gradients in 64 bands, lines of
// the skin's styles, tiling and a percent copy.
#pragma once
#include "platform/wingdi.h"

namespace UXStyle {

class CUXDrawManager {
 public:
  CUXDrawManager() = default;
  ~CUXDrawManager() = default;

  SIZE GetBitmapSize(HBITMAP bitmap) const;
  COLORREF MixColors(COLORREF a, double x, COLORREF c, double y) const;
  void DrawGradient(HDC dc, const RECT& r, COLORREF start, COLORREF end, BOOL horizontal) const;
  void FillGradient(HDC dc, int type, const RECT& r, COLORREF c1, COLORREF c2, COLORREF c3) const;
  void TileBitmap(HDC dest, int x, int y, int width, int height, HDC src, int sx, int sy, int tileWidth,
                  int tileHeight) const;
  void DrawLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour, int type, int width) const;
  void AlphaBlit(HDC dest, int x, int y, int width, int height, HDC src, int sx, int sy, int percent) const;
};

}  // namespace UXStyle
