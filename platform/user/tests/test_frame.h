// The test frame: a viewer-like top-level window with a menu bar and an
// accelerator table from frame.rc. It writes what the menu tells it to a
// trace, one message a line, so a headless run and a run under a real
// display can be compared line for line.
#pragma once
#include <cstdio>
#include <string>

#include "data/frame.h"
#include "platform/present.h"
#include "platform/winuser.h"

namespace peltest {

class TestFrame {
 public:
  explicit TestFrame(HMODULE module) : module_(module) {
    self_ = this;
    static const bool registered = [] {
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof wc;
      wc.lpfnWndProc = &TestFrame::proc;
      wc.lpszClassName = u"PelTestFrame";
      wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
      return RegisterClassExW(&wc) != 0;
    }();
    (void)registered;
    accel_ = LoadAcceleratorsW(module, MAKEINTRESOURCEW(IDR_FRAME));
    HMENU menu = LoadMenuW(module, MAKEINTRESOURCEW(IDR_FRAME));
    hwnd_ = CreateWindowExW(0, u"PelTestFrame", u"Test frame", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 40, 30, 480,
                            320, nullptr, menu, module, nullptr);
    ShowWindow(hwnd_, SW_SHOW);
    Pump();
  }
  ~TestFrame() {
    if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
    if (accel_) DestroyAcceleratorTable(accel_);
    self_ = nullptr;
  }
  TestFrame(const TestFrame&) = delete;
  TestFrame& operator=(const TestFrame&) = delete;

  HWND hwnd() const { return hwnd_; }
  int page() const { return page_; }

  // Runs what is queued as the program's own loop would: accelerators first.
  void Pump() {
    MSG m;
    for (int i = 0; i < 100000 && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
      if (m.message == WM_QUIT) break;
      if (TranslateAcceleratorW(hwnd_, accel_, &m)) continue;
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
    pel_flush_frames();
  }
  void Key(UINT vk) {
    pel_input_key(vk, true);
    Pump();
    pel_input_key(vk, false);
    Pump();
  }
  // A key held with a modifier (Alt+V, Ctrl+J).
  void Chord(UINT modifier, UINT vk) {
    pel_input_key(modifier, true);
    pel_input_key(vk, true);
    Pump();
    pel_input_key(vk, false);
    pel_input_key(modifier, false);
    Pump();
  }
  void Click(HWND top, int x, int y) {
    pel_input_mouse(top, WM_LBUTTONDOWN, x, y);
    pel_input_mouse(top, WM_LBUTTONUP, x, y);
    Pump();
  }

  std::string trace;

 private:
  static std::string hex(unsigned v) {
    char b[16];
    std::snprintf(b, sizeof b, "0x%04X", v);
    return b;
  }
  static LRESULT proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    TestFrame* f = self_;
    if (!f) return DefWindowProcW(h, msg, wParam, lParam);
    switch (msg) {
      case WM_INITMENU: f->trace += "WM_INITMENU\n"; return 0;
      case WM_INITMENUPOPUP: {
        f->trace += "WM_INITMENUPOPUP " + std::to_string(LOWORD(lParam)) + "\n";
        HMENU m = reinterpret_cast<HMENU>(wParam);
        CheckMenuItem(m, ID_VIEW_TOOLBAR, MF_BYCOMMAND | MF_CHECKED);
        EnableMenuItem(m, ID_PAGE_PREV, MF_BYCOMMAND | (f->page_ > 0 ? 0 : MF_GRAYED));
        return 0;
      }
      case WM_MENUSELECT:
        if (HIWORD(wParam) == 0xFFFF && !lParam) f->trace += "WM_MENUSELECT closed\n";
        else f->trace += "WM_MENUSELECT " + std::to_string(LOWORD(wParam)) + " " + hex(HIWORD(wParam)) + "\n";
        return 0;
      case WM_COMMAND:
        f->trace += "WM_COMMAND " + std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)) + "\n";
        if (LOWORD(wParam) == ID_PAGE_NEXT) ++f->page_;
        if (LOWORD(wParam) == ID_PAGE_PREV && f->page_ > 0) --f->page_;
        return 0;
    }
    return DefWindowProcW(h, msg, wParam, lParam);
  }

  HMODULE module_ = nullptr;
  HWND hwnd_ = nullptr;
  HACCEL accel_ = nullptr;
  int page_ = 0;
  static inline TestFrame* self_ = nullptr;
};

}  // namespace peltest
