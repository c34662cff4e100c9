// Runs the acceptance dialog in a real window (PEL_UI=gtk) and reports on
// stdout how many inputs it has handled, once their pixels are on the screen.
// Writes the trace to TRACE when OK is pressed.
#include <cstdio>
#include <fstream>
#include <string>

#include "../settings_dialog.h"
#include "../trace_line.h"
#include "platform/present.h"

namespace {

std::string g_trace;
int g_inputs = 0;
bool g_done = false;

LRESULT record(int code, WPARAM wParam, LPARAM lParam) {
  const auto& m = *reinterpret_cast<CWPSTRUCT*>(lParam);
  g_trace += peltest::trace_line(m);
  if (m.message == WM_COMMAND && LOWORD(m.wParam) == IDOK) g_done = true;
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Clicks, characters and the named keys the driver sends; not Shift.
LRESULT count(int code, WPARAM wParam, LPARAM lParam) {
  const auto* m = reinterpret_cast<MSG*>(lParam);
  if (wParam == PM_REMOVE &&
      (m->message == WM_LBUTTONUP || m->message == WM_CHAR ||
       (m->message == WM_KEYUP && (m->wParam == VK_TAB || m->wParam == VK_END || m->wParam == VK_BACK))))
    ++g_inputs;
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::string res = argv[1];
  HMODULE m = LoadLibraryExA((res.substr(0, res.size() - 4) + ".dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!m) return 1;
  SetWindowsHookExW(WH_CALLWNDPROC, record, nullptr, 0);
  SetWindowsHookExW(WH_GETMESSAGE, count, nullptr, 0);
  HWND d = CreateDialogParamW(m, MAKEINTRESOURCEW(IDD_TEST), nullptr, settings_proc, 0);
  if (!d) return 1;
  ShowWindow(d, SW_SHOW);
  PelPresenter* p = pel_presenter();
  int told = -1;
  while (!g_done) {
    pel_pump();
    p->settle();
    // Settling may have taken input in: handle it before telling or waiting.
    MSG m;
    if (PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE)) continue;
    if (g_inputs != told) {
      told = g_inputs;
      std::printf("%d\n", told);
      std::fflush(stdout);
    }
    if (!g_done && !p->wait_input(d)) return 1;
  }
  std::ofstream(argv[2], std::ios::binary) << g_trace;
  DestroyWindow(d);
  FreeLibrary(m);
  return 0;
}
