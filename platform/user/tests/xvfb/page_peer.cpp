// Shows the test page in real windows (PEL_UI=gtk). Says on stdout the
// virtual screen the presenter reports and whether USER32 offers
// UpdateLayeredWindow, then after each turn of its loop a line
// "inputs=N hot=H balloon=B" (presses handled, the tile lit, the balloon
// shown), and keeps the page's trace in TRACE.
#include <cstdio>
#include <fstream>
#include <string>

#include "../test_page.h"
#include "platform/present.h"

namespace {

int g_inputs = 0;

LRESULT count(int code, WPARAM wParam, LPARAM lParam) {
  const auto* m = reinterpret_cast<MSG*>(lParam);
  if (wParam == PM_REMOVE && m->message == WM_LBUTTONDOWN) ++g_inputs;
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  SetWindowsHookExW(WH_GETMESSAGE, count, nullptr, 0);
  peltest::TestPage page;
  PelPresenter* p = pel_presenter();
  RECT screen{};
  const bool known = p->screen(screen);
  HMODULE user32 = LoadLibraryA("USER32.DLL");
  const bool alpha = user32 && GetProcAddress(user32, "UpdateLayeredWindow");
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
    const std::string now = "inputs=" + std::to_string(g_inputs) + " hot=" + (page.hot() ? "1" : "0") +
                            " balloon=" + (IsWindowVisible(page.balloon()) ? "1" : "0");
    if (now != told) {
      told = now;
      std::printf("%s\n", now.c_str());
      std::fflush(stdout);
    }
    if (!IsWindow(page.page()) || !p->wait_input(page.page())) break;
  }
  return 0;
}
