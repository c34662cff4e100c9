// Shows the test page in real windows (PEL_UI=gtk). Says on stdout the
// virtual screen the presenter reports and whether USER32 offers
// UpdateLayeredWindow, then after each turn of its loop a line
// "inputs=N hot=H hover=V balloon=B at=X,Y" (presses handled, the tile lit,
// hovers the tile heard, the balloon shown, the page's place; " moving"
// while a drag carries it), and keeps the page's trace in TRACE. With "shadow" it first waits
// for the compositing manager and lays a click-through layered window of
// graded alpha (kShadow) over the page, bound by name as a wizard binds it.
#include <cstdio>
#include <fstream>
#include <string>

#include "../test_page.h"
#include "platform/present.h"

namespace {

int g_inputs = 0;

using UpdateLayered = BOOL (*)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*, DWORD);

// A shadow as the wizard draws one: a bottom-up 32-bit DIB of premultiplied
// pixels, handed over once.
bool lay_shadow(HWND owner, UpdateLayered update) {
  const RECT& r = peltest::TestPage::kShadow;
  const int w = r.right - r.left, h = r.bottom - r.top;
  HWND shadow = CreateWindowExW(WS_EX_LAYERED | WS_EX_TRANSPARENT, u"Static", u"", WS_POPUP | WS_VISIBLE,
                                CW_USEDEFAULT, 0, 0, 0, owner, nullptr, nullptr, nullptr);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  HDC mem = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP bm = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!shadow || !bm) return false;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      static_cast<uint32_t*>(bits)[y * w + x] = peltest::TestPage::shadow_pixel(x);
  HGDIOBJ old = SelectObject(mem, bm);
  POINT at{r.left, r.top}, src{0, 0};
  SIZE size{w, h};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  const bool ok = update(shadow, nullptr, &at, &size, mem, &src, 0, &blend, ULW_ALPHA);
  SelectObject(mem, old);
  DeleteObject(bm);
  DeleteDC(mem);
  return ok;
}

LRESULT count(int code, WPARAM wParam, LPARAM lParam) {
  const auto* m = reinterpret_cast<MSG*>(lParam);
  if (wParam == PM_REMOVE && m->message == WM_LBUTTONDOWN) ++g_inputs;
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) return 2;
  const bool shadow = argc == 3 && std::string(argv[2]) == "shadow";
  SetWindowsHookExW(WH_GETMESSAGE, count, nullptr, 0);
  peltest::TestPage page;
  PelPresenter* p = pel_presenter();
  // The compositing manager may still be starting: GTK tells when it is there.
  for (int turn = 0; shadow && !p->shows_alpha() && turn < 200; ++turn) {
    SetTimer(page.page(), 1, 50, nullptr);
    p->wait_input(page.page());
    page.Pump();
  }
  KillTimer(page.page(), 1);
  RECT screen{};
  const bool known = p->screen(screen);
  HMODULE user32 = LoadLibraryA("USER32.DLL");
  auto update = reinterpret_cast<UpdateLayered>(user32 ? GetProcAddress(user32, "UpdateLayeredWindow") : nullptr);
  const bool alpha = update && (!shadow || lay_shadow(page.page(), update));
  std::printf("ready screen=%d,%d,%d,%d,%d alpha=%d\n", known ? 1 : 0, static_cast<int>(screen.left),
              static_cast<int>(screen.top), static_cast<int>(screen.right), static_cast<int>(screen.bottom),
              alpha ? 1 : 0);
  std::fflush(stdout);
  std::string told, written;
  for (;;) {
    page.Pump();
    p->settle();
    MSG msg;
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) continue;
    if (page.trace != written) {
      written = page.trace;
      std::ofstream(argv[1], std::ios::binary | std::ios::trunc) << written;
    }
    RECT at{};
    GetWindowRect(page.page(), &at);
    const std::string now = "inputs=" + std::to_string(g_inputs) + " hot=" + (page.hot() ? "1" : "0") +
                            " hover=" + std::to_string(page.hovers()) +
                            " balloon=" + (IsWindowVisible(page.balloon()) ? "1" : "0") + " at=" +
                            std::to_string(at.left) + "," + std::to_string(at.top) + (page.moving() ? " moving" : "");
    if (now != told) {
      told = now;
      std::printf("%s\n", now.c_str());
      std::fflush(stdout);
    }
    if (!IsWindow(page.page()) || !p->wait_input(page.page())) break;
  }
  return 0;
}
