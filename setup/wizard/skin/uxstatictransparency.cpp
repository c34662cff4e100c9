/*
 * Lays an even black tint over whatever is already on screen beneath the control. WM_PAINT blends
 * a solid black bitmap onto the existing pixels, and the other two cases keep the background from
 * being filled first, which would hide what the tint should show.
 */
#include "uxstatictransparency.h"

#include "classlib/dc.h"

namespace UXStyle {

BOOL CUXStaticTransparency::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == OCM_CTLCOLORSTATIC) {
    *result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
    return TRUE;
  }
  if (message == WM_ERASEBKGND) {
    *result = TRUE;  // nothing under the veil is erased
    return TRUE;
  }
  if (message != WM_PAINT) return CStatic::OnWndMsg(message, wParam, lParam, result);
  *result = 0;
  CPaintDC dc(this);
  RECT r;
  GetClientRect(&r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return TRUE;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = 40;
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  bi.bmiHeader.biSizeImage = static_cast<DWORD>(w) * static_cast<DWORD>(h) * 4;
  void* bits = nullptr;
  HDC mem = CreateCompatibleDC(dc.m_hDC);
  HBITMAP dib = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (dib && bits) {
    auto* p = static_cast<DWORD*>(bits);
    for (size_t i = 0, n = static_cast<size_t>(w) * static_cast<size_t>(h); i < n; ++i) p[i] = 0xFF000000u;
    HGDIOBJ old = SelectObject(mem, dib);
    // The opacity is 89 of 255, about 35 %. AC_SRC_ALPHA multiplies it by each pixel's own alpha,
    // so the fill must set the top byte; with alpha 0 the blend would change nothing.
    BLENDFUNCTION bf{AC_SRC_OVER, 0, 89, AC_SRC_ALPHA};
    AlphaBlend(dc.m_hDC, 0, 0, w, h, mem, 0, 0, w, h, bf);
    SelectObject(mem, old);
  }
  if (dib) DeleteObject(dib);
  DeleteDC(mem);
  return TRUE;
}

}  // namespace UXStyle
