// Shows the test frame in a real window (PEL_UI=gtk). Tells on stdout where
// its toolbar buttons are, then after each turn of its loop a line
// "inputs=N tip=T" (keys, menu keys and clicks handled; the tooltip shown),
// and keeps the frame's trace in TRACE.
#include <cstdio>
#include <fstream>
#include <string>

#include "../test_frame.h"
#include "platform/present.h"

namespace {

int g_inputs = 0;

LRESULT count(int code, WPARAM wParam, LPARAM lParam) {
  const auto* m = reinterpret_cast<MSG*>(lParam);
  if (wParam == PM_REMOVE && (m->message == WM_KEYDOWN || m->message == WM_SYSKEYDOWN || m->message == 0x01E6 ||
                              m->message == WM_LBUTTONUP))
    ++g_inputs;
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::string res = argv[1];
  HMODULE m = LoadLibraryExA((res.substr(0, res.size() - 4) + ".dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!m) return 1;
  SetWindowsHookExW(WH_GETMESSAGE, count, nullptr, 0);
  peltest::TestFrame frame(m);
  HWND tip = FindWindowW(TOOLTIPS_CLASSW, nullptr);
  const POINT prev = frame.ButtonCentre(5), next = frame.ButtonCentre(6);
  std::printf("ready prev=%d,%d next=%d,%d\n", static_cast<int>(prev.x), static_cast<int>(prev.y), static_cast<int>(next.x),
              static_cast<int>(next.y));
  std::fflush(stdout);
  PelPresenter* p = pel_presenter();
  std::string told, written;
  for (;;) {
    frame.Pump();
    p->settle();
    MSG msg;
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) continue;
    if (frame.trace != written) {
      written = frame.trace;
      std::ofstream(argv[2], std::ios::binary | std::ios::trunc) << written;
    }
    const std::string now = "inputs=" + std::to_string(g_inputs) + " tip=" + (IsWindowVisible(tip) ? "1" : "0");
    if (now != told) {
      told = now;
      std::printf("%s\n", now.c_str());
      std::fflush(stdout);
    }
    if (!IsWindow(frame.hwnd()) || !p->wait_input(frame.hwnd())) break;
  }
  FreeLibrary(m);
  return 0;
}
