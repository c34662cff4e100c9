// A wizard-like page for the real-window acceptance: an undecorated 1024 x 600
// pop-up with a tile (a child) that lights while the pointer is over it and
// tracks hover and leave as the wizard's hot buttons do, Back and Next
// buttons, a header band that drags the page, and a balloon pop-up it owns,
// cut to a round rectangle, that Next shows and a click on it hides.
// Everything it hears goes into `trace`.
#pragma once
#include <cstdint>
#include <string>

#include "platform/present.h"
#include "platform/winuser.h"

namespace peltest {

class TestPage {
 public:
  static constexpr int kX = 40, kY = 30, kW = 1024, kH = 600;
  static constexpr RECT kTile{60, 80, 360, 200};           // page pixels
  static constexpr RECT kBalloon{600, 200, 820, 290};      // screen pixels
  static constexpr int kHeader = 56;                       // the band that drags the page
  // The balloon's shape, in its own pixels.
  static HRGN balloon_region() {
    return CreateRoundRectRgn(0, 0, kBalloon.right - kBalloon.left + 1, kBalloon.bottom - kBalloon.top + 1, 28, 28);
  }
  static constexpr POINT kBack{780, 540}, kNext{900, 540};  // button centres, page pixels
  // Where a layered shadow lies (screen pixels, half over the tile), and
  // its premultiplied pixel at column x: dark blue, alpha rising to the right.
  static constexpr RECT kShadow{300, 180, 560, 280};
  static uint32_t shadow_pixel(int x) {
    const uint32_t a = static_cast<uint32_t>(x * 255 / (kShadow.right - kShadow.left - 1));
    return a << 24 | (40 * a / 255) << 16 | (30 * a / 255) << 8 | (120 * a / 255);
  }

  TestPage() {
    self_ = this;
    static const bool registered = [] {
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof wc;
      wc.lpfnWndProc = &TestPage::page_proc;
      wc.lpszClassName = u"PelTestPage";
      wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
      RegisterClassExW(&wc);
      wc.lpfnWndProc = &TestPage::tile_proc;
      wc.lpszClassName = u"PelTestTile";
      RegisterClassExW(&wc);
      wc.lpfnWndProc = &TestPage::balloon_proc;
      wc.lpszClassName = u"PelTestBalloon";
      return RegisterClassExW(&wc) != 0;
    }();
    (void)registered;
    page_ = CreateWindowExW(0, u"PelTestPage", u"Test page", WS_POPUP, kX, kY, kW, kH, nullptr, nullptr, nullptr,
                            nullptr);
    auto button = [&](const char16_t* text, int id, POINT c) {
      CreateWindowExW(0, u"Button", text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, c.x - 50, c.y - 16, 100, 32, page_,
                      reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
    };
    button(u"< Back", 1, kBack);
    button(u"Next >", 2, kNext);
    tile_ = CreateWindowExW(0, u"PelTestTile", u"", WS_CHILD | WS_VISIBLE, kTile.left, kTile.top,
                            kTile.right - kTile.left, kTile.bottom - kTile.top, page_, nullptr, nullptr, nullptr);
    balloon_ = CreateWindowExW(0, u"PelTestBalloon", u"", WS_POPUP, kBalloon.left, kBalloon.top,
                               kBalloon.right - kBalloon.left, kBalloon.bottom - kBalloon.top, page_, nullptr, nullptr,
                               nullptr);
    SetWindowRgn(balloon_, balloon_region(), FALSE);
    ShowWindow(page_, SW_SHOW);
    Pump();
  }
  ~TestPage() {
    if (IsWindow(page_)) DestroyWindow(page_);
    self_ = nullptr;
  }
  TestPage(const TestPage&) = delete;
  TestPage& operator=(const TestPage&) = delete;

  HWND page() const { return page_; }
  HWND balloon() const { return balloon_; }
  HWND tile() const { return tile_; }
  bool hot() const { return hot_; }
  int hovers() const { return hovers_; }
  bool moving() const { return moving_; }
  void Pump() { pel_pump(); }

  std::string trace;

 private:
  static void fill(HDC dc, const RECT& r, COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
  }
  static void text(HDC dc, const char16_t* s, RECT r) {
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, s, -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  }

  static LRESULT page_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    TestPage* self = self_;
    if (!self) return DefWindowProcW(h, m, w, l);
    switch (m) {
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        fill(dc, RECT{0, 0, kW, 56}, RGB(0x00, 0x83, 0x8D));
        SetTextColor(dc, RGB(255, 255, 255));
        text(dc, u"Install a printer", RECT{0, 0, kW, kHeader});
        EndPaint(h, &ps);
        return 0;
      }
      case WM_NCHITTEST: {
        // The header band moves the page, as the wizard's caption-less pages do.
        POINT p{static_cast<SHORT>(LOWORD(l)), static_cast<SHORT>(HIWORD(l))};
        ScreenToClient(h, &p);
        if (p.y >= 0 && p.y < kHeader) return HTCAPTION;
        break;
      }
      case WM_ENTERSIZEMOVE:
        self->moving_ = true;
        return 0;
      case WM_EXITSIZEMOVE: {
        self->moving_ = false;
        RECT r;
        GetWindowRect(h, &r);
        self->trace += "moved to " + std::to_string(r.left) + "," + std::to_string(r.top) + "\n";
        return 0;
      }
      case WM_LBUTTONDOWN:
        self->trace += "page press " + std::to_string(LOWORD(l)) + "," + std::to_string(HIWORD(l)) + "\n";
        return 0;
      case WM_COMMAND:
        self->trace += "command " + std::to_string(LOWORD(w)) + "\n";
        if (LOWORD(w) == 2) ShowWindow(self->balloon_, SW_SHOWNA);
        return 0;
    }
    return DefWindowProcW(h, m, w, l);
  }

  static LRESULT tile_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    TestPage* self = self_;
    if (!self) return DefWindowProcW(h, m, w, l);
    switch (m) {
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT r;
        GetClientRect(h, &r);
        fill(dc, r, self->hot_ ? RGB(0x00, 0x73, 0x73) : RGB(0xE6, 0xE6, 0xE6));
        SetTextColor(dc, self->hot_ ? RGB(255, 255, 255) : RGB(0x0A, 0x0A, 0x0A));
        text(dc, u"Network printer", r);
        EndPaint(h, &ps);
        return 0;
      }
      case WM_MOUSEMOVE:
        if (!self->hot_) {
          self->hot_ = true;
          self->trace += "tile hot\n";
          TRACKMOUSEEVENT t{sizeof t, TME_HOVER | TME_LEAVE, h, HOVER_DEFAULT};
          TrackMouseEvent(&t);
          InvalidateRect(h, nullptr, FALSE);
        }
        return 0;
      case WM_MOUSEHOVER:
        ++self->hovers_;
        self->trace += "tile hover " + std::to_string(LOWORD(l)) + "," + std::to_string(HIWORD(l)) + "\n";
        return 0;
      case WM_MOUSELEAVE:
        self->hot_ = false;
        self->trace += "tile leave\n";
        InvalidateRect(h, nullptr, FALSE);
        return 0;
    }
    return DefWindowProcW(h, m, w, l);
  }

  static LRESULT balloon_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    TestPage* self = self_;
    if (!self) return DefWindowProcW(h, m, w, l);
    switch (m) {
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT r;
        GetClientRect(h, &r);
        fill(dc, r, RGB(0xFF, 0xF8, 0xD0));
        HBRUSH edge = CreateSolidBrush(RGB(0x8C, 0x8C, 0x8C));
        HRGN shape = balloon_region();
        FrameRgn(dc, shape, edge, 1, 1);
        DeleteObject(shape);
        DeleteObject(edge);
        SetTextColor(dc, RGB(0x0A, 0x0A, 0x0A));
        text(dc, u"Choose the printer's port", r);
        EndPaint(h, &ps);
        return 0;
      }
      case WM_LBUTTONDOWN:
        self->trace += "balloon press " + std::to_string(LOWORD(l)) + "," + std::to_string(HIWORD(l)) + "\n";
        ShowWindow(h, SW_HIDE);
        return 0;
    }
    return DefWindowProcW(h, m, w, l);
  }

  HWND page_ = nullptr, balloon_ = nullptr, tile_ = nullptr;
  bool hot_ = false, moving_ = false;
  int hovers_ = 0;
  static inline TestPage* self_ = nullptr;
};

}  // namespace peltest
