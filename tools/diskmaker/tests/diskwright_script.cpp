// diskwright run headless with its dialogs answered by a script, as a user
// would answer them: the printer picked in the main dialog, Create, the port
// chosen, Start, the destination typed, OK, then Exit. Every window and
// message box is printed as it comes.
//   diskwright_script MEDIUM PRINTER PORT DESTINATION [--general-users USER PASSWORD]
// MEDIUM is the folder the program runs from. Exit status 0 when the disk
// was written, 1 otherwise.
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <string>

#include "platform/programpath.h"
#include "platform/utf.h"
#include "platform/winmsgbox.h"
#include "platform/winuser.h"
#include "tzludwrightapp.h"

namespace {

std::deque<std::function<void(HWND)>> g_steps;
HHOOK g_hook = nullptr;
bool g_written = false;
constexpr UINT kKick = WM_APP + 0x5C;

std::string narrow(const char16_t* s) {
  std::string out;
  pel::utf16_to_utf8(std::u16string(s), out);
  return out;
}
std::u16string wide(const std::string& s) {
  std::u16string out;
  pel::utf8_to_utf16(s, out);
  return out;
}
void next(HWND h) { PostMessageW(h, kKick, 0, 0); }
void click(HWND h, int id) {
  PostMessageW(h, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(h, id)));
}
std::string title(HWND h) {
  WCHAR t[256] = {};
  GetWindowTextW(h, t, 256);
  return narrow(t);
}

LRESULT hook(int code, WPARAM wParam, LPARAM lParam) {
  const auto* m = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code >= 0 && m->message == WM_INITDIALOG) {
    next(m->hwnd);
  } else if (code >= 0 && m->message == WM_NCDESTROY) {
    // A dialog that closes hands the next step to its owner.
    WCHAR cls[32] = {};
    GetClassNameW(m->hwnd, cls, 32);
    HWND owner = GetWindow(m->hwnd, GW_OWNER);
    if (owner && std::u16string(cls) == u"#32770") next(owner);
  } else if (code >= 0 && m->message == kKick && !g_steps.empty()) {
    auto step = g_steps.front();
    g_steps.pop_front();
    std::printf("window: %s\n", title(m->hwnd).c_str());
    step(m->hwnd);
  }
  return CallNextHookEx(g_hook, code, wParam, lParam);
}

int box(HWND, LPCWSTR text, LPCWSTR, UINT style, int) {
  const std::string t = narrow(text);
  std::printf("box: %s\n", t.c_str());
  std::fflush(stdout);
  if (style & MB_ICONINFORMATION) g_written = true;
  return (style & 0xF) == MB_YESNO ? IDYES : IDOK;
}

}  // namespace

int main(int argc, char** argv) {
  const bool general = argc == 8 && std::strcmp(argv[5], "--general-users") == 0;
  if (argc != 5 && !general) {
    std::fprintf(stderr, "usage: diskwright_script MEDIUM PRINTER PORT DESTINATION [--general-users USER PASSWORD]\n");
    return 2;
  }
  const std::string medium = argv[1], printer = argv[2], port = argv[3], destination = argv[4];
  const std::string user = general ? argv[6] : "", password = general ? argv[7] : "";
  pel_set_program_path((medium + "/diskwright").c_str());
  g_hook = SetWindowsHookExW(WH_CALLWNDPROC, hook, nullptr, 0);
  pel_set_msgbox_agent(box);
  // Main dialog: the printer, Create.
  g_steps.push_back([printer](HWND h) {
    const LRESULT at = SendDlgItemMessageW(h, 1059, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(wide(printer).c_str()));
    SendDlgItemMessageW(h, 1059, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    PostMessageW(h, WM_COMMAND, MAKEWPARAM(1059, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(h, 1059)));
    click(h, IDOK);
  });
  // Settings dialog: the port whose item begins with PORT.
  g_steps.push_back([port](HWND h) {
    const LRESULT pick = SendDlgItemMessageW(h, 1046, CB_FINDSTRING, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>(wide(port).c_str()));
    SendDlgItemMessageW(h, 1046, CB_SETCURSEL, static_cast<WPARAM>(pick), 0);
    PostMessageW(h, WM_COMMAND, MAKEWPARAM(1046, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(h, 1046)));
    click(h, IDOK);
  });
  // The writer: destination, options, OK.
  g_steps.push_back([destination, general](HWND h) {
    SetDlgItemTextW(h, 1028, wide(destination).c_str());
    if (general) {
      CheckDlgButton(h, 1077, BST_CHECKED);
      click(h, 1077);
    } else {
      click(h, IDOK);
    }
  });
  if (general) {
    g_steps.push_back([user, password](HWND h) {
      SetDlgItemTextW(h, 1083, wide(user).c_str());
      SetDlgItemTextW(h, 1085, wide(password).c_str());
      SetDlgItemTextW(h, 1086, wide(password).c_str());
      click(h, IDOK);
      next(GetWindow(h, GW_OWNER));
    });
    g_steps.push_back([](HWND h) { click(h, IDOK); });
  }
  // After the writer (done or refused) the main dialog's Exit; a dialog
  // still open is cancelled on the way.
  for (int i = 0; i < 3; ++i) g_steps.push_back([](HWND h) { click(h, IDCANCEL); });
  {
    CTzLuDwrightApp app;
    app.InitInstance();
  }
  UnhookWindowsHookEx(g_hook);
  return g_written ? 0 : 1;
}
