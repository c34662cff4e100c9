// Runs the acceptance dialog in a real window (PEL_UI=gtk) and reports on
// stdout how many inputs it has handled, once their pixels are on the screen.
// Writes the trace to TRACE when OK is pressed.
// With --input it runs the dialog of every control modally over an owner
// window instead, and reports each input it sees as a line on stdout.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "../all_dialog.h"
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

// The input run. Ten idle seconds first: a 500 ms timer and a worker that
// posts every 100 ms, each post stamped with the time it was sent.
constexpr int kPosts = 100;
using Clock = std::chrono::steady_clock;
Clock::time_point g_start;
int g_ticks = 0, g_ran = 0;
long long g_maxLatency = 0;
bool g_idleTold = false;
int g_ownerInputs = 0;
std::thread g_worker;

long long ms_since_start() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - g_start).count();
}

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

std::string text_of(HWND h) {
  WCHAR buf[64];
  GetWindowTextW(h, buf, 64);
  std::string s;
  for (WCHAR* p = buf; *p; ++p) s += static_cast<char>(*p < 128 ? *p : '?');
  return s;
}

constexpr UINT kWheelSeen = WM_APP + 1, kCharSeen = WM_APP + 2, kKeySeen = WM_APP + 3, kStart = WM_APP + 4;
bool g_painted = false;
HWND g_dialog = nullptr;

// Sees messages at delivery and asks the dialog to report once they are handled.
LRESULT watch(int code, WPARAM wParam, LPARAM lParam) {
  const auto& m = *reinterpret_cast<CWPSTRUCT*>(lParam);
  if (g_dialog && IsChild(g_dialog, m.hwnd)) {
    if (m.message == WM_MOUSEWHEEL && GetDlgCtrlID(m.hwnd) == IDC_A_LIST)
      PostMessageW(g_dialog, kWheelSeen, 0, 0);
    if (m.message == WM_CHAR && m.wParam < 0x20) PostMessageW(g_dialog, kCharSeen, m.wParam, 0);
    bool named = (m.wParam >= VK_F1 && m.wParam <= VK_F12) || m.wParam == VK_INSERT || m.wParam == VK_DELETE ||
                 m.wParam == VK_HOME || m.wParam == VK_END;
    if (m.message == WM_KEYDOWN && named && GetDlgCtrlID(m.hwnd) == IDC_A_NAME) PostMessageW(g_dialog, kKeySeen, m.wParam, 0);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

INT_PTR input_proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      g_dialog = h;
      fill_all_dialog(h);
      return TRUE;
    case WM_PAINT:
      // The idle seconds start a second after the first paint, once the
      // window is up: showing it is no idle time.
      if (!g_painted) SetTimer(h, 2, 1000, nullptr);
      g_painted = true;
      return FALSE;
    case kStart:
      g_start = Clock::now();
      SetTimer(h, 1, 500, nullptr);
      g_worker = std::thread([h] {
        for (int i = 0; i < kPosts; ++i) {
          std::this_thread::sleep_until(g_start + std::chrono::milliseconds(100 * (i + 1)));
          PostMessageW(h, WM_APP, 0, static_cast<LPARAM>(ms_since_start()));
        }
      });
      return TRUE;
    case WM_APP: {
      long long latency = ms_since_start() - static_cast<long long>(lParam);
      if (latency > 50) std::fprintf(stderr, "peer: post %d ran %lld ms late\n", g_ran, latency);
      g_maxLatency = std::max(g_maxLatency, latency);
      ++g_ran;
      return TRUE;
    }
    case WM_TIMER:
      if (wParam == 2) {
        KillTimer(h, 2);
        PostMessageW(h, kStart, 0, 0);
        return TRUE;
      }
      if (wParam != 1) return FALSE;
      if (ms_since_start() < 10000) ++g_ticks;
      else if (!g_idleTold && ms_since_start() >= 10500) {
        // Half a second more lets the last posts land.
        g_idleTold = true;
        KillTimer(h, 1);
        say("idle ticks=" + std::to_string(g_ticks) + " posts=" + std::to_string(g_ran) + "/" +
            std::to_string(kPosts) + " maxlatency=" + std::to_string(g_maxLatency));
      }
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_A_LIST && HIWORD(wParam) == LBN_DBLCLK)
        say("dblclk " + std::to_string(SendDlgItemMessageW(h, IDC_A_LIST, LB_GETCURSEL, 0, 0)));
      if (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == IDOK) EndDialog(h, LOWORD(wParam));
      return TRUE;
    case WM_RBUTTONUP: say("rbutton owner=" + std::to_string(g_ownerInputs)); return TRUE;
    case WM_MBUTTONUP: say("mbutton owner=" + std::to_string(g_ownerInputs)); return TRUE;
    case kWheelSeen:
      say("wheel top=" + std::to_string(SendDlgItemMessageW(h, IDC_A_LIST, LB_GETTOPINDEX, 0, 0)));
      return TRUE;
    case kCharSeen: {
      DWORD a = 0, b = 0;
      SendDlgItemMessageW(h, IDC_A_NAME, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
      say("char " + std::to_string(wParam) + " text=" + text_of(GetDlgItem(h, IDC_A_NAME)) + " sel=" +
          std::to_string(a) + "-" + std::to_string(b));
      return TRUE;
    }
    case kKeySeen: say("key " + std::to_string(wParam)); return TRUE;
  }
  (void)lParam;
  return FALSE;
}

// The owner and its button count every input that reaches them.
LRESULT owner_proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if ((msg >= WM_MOUSEMOVE + 1 && msg <= WM_MBUTTONDBLCLK) || msg == WM_KEYDOWN || msg == WM_CHAR ||
      (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED))
    ++g_ownerInputs;
  return DefWindowProcW(h, msg, wParam, lParam);
}

int run_input(HMODULE m) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = owner_proc;
  wc.lpszClassName = u"PelXvfbOwner";
  wc.style = CS_DBLCLKS;
  RegisterClassExW(&wc);
  HWND owner = CreateWindowExW(0, u"PelXvfbOwner", u"Owner", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 0, 0, 700, 500,
                               nullptr, nullptr, nullptr, nullptr);
  HWND button = CreateWindowExW(0, WC_BUTTON, u"Owner button", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 450, 350, 200,
                                100, owner, reinterpret_cast<HMENU>(1), nullptr, nullptr);
  // A click that reaches the button comes to the owner as BN_CLICKED.
  (void)button;
  SetWindowsHookExW(WH_CALLWNDPROC, watch, nullptr, 0);
  INT_PTR r = DialogBoxParamW(m, MAKEINTRESOURCEW(IDD_ALL), owner, input_proc, 0);
  if (g_worker.joinable()) g_worker.join();
  say("end " + std::to_string(r) + " owner=" + std::to_string(g_ownerInputs));
  DestroyWindow(owner);
  return r == IDCANCEL ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--input") {
    std::string res = argv[2];
    HMODULE m = LoadLibraryExA((res.substr(0, res.size() - 4) + ".dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!m) return 1;
    int rc = run_input(m);
    FreeLibrary(m);
    return rc;
  }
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
