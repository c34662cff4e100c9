// A view scrolling a generated 5000 x 7000 24-bit page, about an A0 page at
// the viewer's largest zoom. It paints through StretchDIBits the whole
// client area, as a plain program would, and counts the rows BeginPaint
// asked for, so tests see that scrolling paints only what it uncovers.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/winuser.h"

namespace peltest {

// Fills a DIB with a known pixel pattern and shows it in a child window with two scroll bars. The
// bars hold the only record of where the view stands: scroll() reads them, scroll_to() changes
// them and shifts the pixels already on screen, and paint() works out its source rectangle from
// them. The window procedure finds the object through GWLP_USERDATA, which the constructor sets
// once the window exists. Until Load() has run, a paint counts and validates its update box but
// draws nothing.
class PageView {
 public:
  // Steps are in pixels: a wheel notch moves 3 * 16 = 48, and a page step leaves 64 pixels of the
  // old view in sight.
  static constexpr int kWidth = 5000, kHeight = 7000, kLine = 16, kWheelLines = 3, kPageKeep = 64;

  // The page's pixel at (x, y), 0x00RRGGBB: every 256 x 256 block differs.
  static uint32_t PixelAt(int x, int y) {
    // At (300, 600) the block is (1, 2), so blue is 7 + 26 = 33, with red 44 and green 88:
    // 0x002C5821.
    const uint32_t b = static_cast<uint32_t>((x >> 8) * 7 + (y >> 8) * 13) & 0xFF;
    return static_cast<uint32_t>(x & 0xFF) << 16 | static_cast<uint32_t>(y & 0xFF) << 8 | b;
  }

  PageView(HWND parent, int id) {
    // A function-local static, so the class is registered once per process however many views are
    // made.
    static const bool registered = [] {
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof wc;
      wc.lpfnWndProc = &PageView::proc;
      wc.lpszClassName = u"PelTestView";
      wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNSHADOW + 1));
      return RegisterClassExW(&wc) != 0;
    }();
    (void)registered;
    hwnd_ = CreateWindowExW(0, u"PelTestView", u"", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, 0, 0, 10, 10, parent,
                            reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, this);
    // Messages sent inside CreateWindowExW come before this, and proc passes them to
    // DefWindowProcW.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  // The window points back at one object; a copy would share the handle but get none of its
  // messages.
  PageView(const PageView&) = delete;
  PageView& operator=(const PageView&) = delete;

  HWND hwnd() const { return hwnd_; }
  // Makes the page (bottom-up rows, as a DIB file keeps them) and shows it.
  void Load() {
    // DIB rows are padded to four bytes; 5000 * 3 = 15000 already is.
    const size_t stride = (static_cast<size_t>(kWidth) * 3 + 3) & ~size_t{3};
    bits_.assign(stride * kHeight, 0);
    for (int y = 0; y < kHeight; ++y) {
      // Page row 0 goes into the last buffer row, 6999.
      uint8_t* row = bits_.data() + stride * static_cast<size_t>(kHeight - 1 - y);
      for (int x = 0; x < kWidth; ++x) {
        const uint32_t p = PixelAt(x, y);
        // A 24-bit DIB stores blue, green, red.
        row[3 * x] = static_cast<uint8_t>(p), row[3 * x + 1] = static_cast<uint8_t>(p >> 8),
                row[3 * x + 2] = static_cast<uint8_t>(p >> 16);
      }
    }
    RECT rc;
    GetClientRect(hwnd_, &rc);
    set_bars(rc.right, rc.bottom);
    InvalidateRect(hwnd_, nullptr, TRUE);
  }
  POINT scroll() const { return {GetScrollPos(hwnd_, SB_HORZ), GetScrollPos(hwnd_, SB_VERT)}; }

  int paintedRows = 0;  // rows of the update boxes painted so far
  RECT lastBox{};

 private:
  // nMax is inclusive, and the bar stops at nMax - nPage + 1: with a client 600 high that is 6999
  // - 600 + 1 = 6400, where the page's last row meets the bottom edge.
  void set_bars(int cw, int ch) {
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, kWidth - 1, static_cast<UINT>(cw), 0, 0};
    SetScrollInfo(hwnd_, SB_HORZ, &si, TRUE);
    si.nMax = kHeight - 1;
    si.nPage = static_cast<UINT>(ch);
    SetScrollInfo(hwnd_, SB_VERT, &si, TRUE);
  }

  void scroll_to(int bar, int pos) {
    const int old = GetScrollPos(hwnd_, bar);
    // The bar clamps pos to its range, so the place reached is read back; at either end nothing
    // moves and nothing is repainted.
    const int now = SetScrollPos(hwnd_, bar, pos, TRUE), moved = GetScrollPos(hwnd_, bar);
    (void)now;
    if (moved == old) return;
    // Going from 0 to 48 gives -48: the content moves up and the bottom 48 rows become invalid.
    if (bar == SB_VERT) ScrollWindowEx(hwnd_, 0, old - moved, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
    else ScrollWindowEx(hwnd_, old - moved, 0, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
  }

  void on_scroll(int bar, WORD code) {
    RECT rc;
    GetClientRect(hwnd_, &rc);
    const int page = (bar == SB_VERT ? rc.bottom : rc.right) - kPageKeep;
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(hwnd_, bar, &si);
    switch (code) {
      case SB_LINEUP: scroll_to(bar, si.nPos - kLine); break;
      case SB_LINEDOWN: scroll_to(bar, si.nPos + kLine); break;
      case SB_PAGEUP: scroll_to(bar, si.nPos - page); break;
      case SB_PAGEDOWN: scroll_to(bar, si.nPos + page); break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: scroll_to(bar, si.nTrackPos); break;
      case SB_TOP: scroll_to(bar, si.nMin); break;
      // nMax lies past the last reachable position; the clamp in scroll_to() brings it back.
      case SB_BOTTOM: scroll_to(bar, si.nMax); break;
    }
  }

  void paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    paintedRows += ps.rcPaint.bottom - ps.rcPaint.top;
    lastBox = ps.rcPaint;
    if (dc && !bits_.empty()) {
      RECT rc;
      GetClientRect(hwnd_, &rc);
      BITMAPINFO bmi{};
      bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
      bmi.bmiHeader.biWidth = kWidth;
      // A positive height means bottom-up rows, as Load() wrote them.
      bmi.bmiHeader.biHeight = kHeight;
      bmi.bmiHeader.biPlanes = 1;
      bmi.bmiHeader.biBitCount = 24;
      bmi.bmiHeader.biCompression = BI_RGB;
      const POINT at = scroll();
      // The source y counts from the page's lower edge: at.y = 100 and h = 600 give 7000 - 100 -
      // 600 = 6300.
      const int w = std::min<int>(rc.right, kWidth - at.x), h = std::min<int>(rc.bottom, kHeight - at.y);
      // The whole client area: the DC's clip keeps it to the update box.
      StretchDIBits(dc, 0, 0, w, h, at.x, kHeight - at.y - h, w, h, bits_.data(), &bmi, DIB_RGB_COLORS, SRCCOPY);
    }
    EndPaint(hwnd_, &ps);
  }

  static LRESULT proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* v = reinterpret_cast<PageView*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (!v) return DefWindowProcW(h, msg, wParam, lParam);
    switch (msg) {
      case WM_SIZE: v->set_bars(LOWORD(lParam), HIWORD(lParam)); return 0;
      case WM_PAINT: v->paint(); return 0;
      case WM_VSCROLL: v->on_scroll(SB_VERT, LOWORD(wParam)); return 0;
      case WM_HSCROLL: v->on_scroll(SB_HORZ, LOWORD(wParam)); return 0;
      case WM_MOUSEWHEEL: {
        // The SHORT cast keeps the sign: a delta of -120 is -1 notch, which adds 48 to the
        // position.
        const int notches = static_cast<SHORT>(HIWORD(wParam)) / WHEEL_DELTA;
        v->scroll_to(SB_VERT, GetScrollPos(h, SB_VERT) - notches * kWheelLines * kLine);
        return 0;
      }
    }
    return DefWindowProcW(h, msg, wParam, lParam);
  }

  HWND hwnd_ = nullptr;
  std::vector<uint8_t> bits_;
};

}  // namespace peltest
