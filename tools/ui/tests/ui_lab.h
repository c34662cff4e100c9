// What the setup-disk tests share: a machine at a given platform version
// with the fixture medium's driver and a printer of it, the program's folder
// laid like the medium's (the tools' files beside the driver's), and a
// script that drives each dialog as it opens: steps run in order, each on
// the dialog in front when it runs; message boxes are traced with their
// answers.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "lu/state.h"
#include "lu/tzluini.h"
#include "lu/tzluinst.h"
#include "lu/tzluui.h"
#include "lu/tzlumodel.h"
#include "lu_test.h"
#include "platform/programpath.h"
#include "platform/winmsgbox.h"
#include "platform/winuser.h"

namespace uilab {

namespace fs = std::filesystem;

inline std::vector<std::string> g_trace;
inline std::deque<std::function<void(HWND)>> g_steps;
inline std::deque<int> g_answers;
inline HHOOK g_hook = nullptr;
constexpr UINT kKick = WM_APP + 0x5C;

// The next step runs on `h` once the messages before it are handled.
inline void next(HWND h) { PostMessageW(h, kKick, 0, 0); }

inline LRESULT hook(int code, WPARAM wParam, LPARAM lParam) {
  const auto* m = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code >= 0 && m->message == WM_INITDIALOG) {
    next(m->hwnd);
  } else if (code >= 0 && m->message == kKick && !g_steps.empty()) {
    auto step = g_steps.front();
    g_steps.pop_front();
    step(m->hwnd);
  }
  return CallNextHookEx(g_hook, code, wParam, lParam);
}

inline int box(HWND, LPCWSTR text, LPCWSTR, UINT style, int) {
  int answer = (style & 0xF) == MB_YESNO ? IDYES : IDOK;
  if (!g_answers.empty()) {
    answer = g_answers.front();
    g_answers.pop_front();
  }
  g_trace.push_back("box: " + n(text) + (answer == IDYES ? " = Yes" : answer == IDNO ? " = No" : ""));
  return answer;
}

inline std::string title(HWND h) {
  WCHAR t[256] = {};
  GetWindowTextW(h, t, 256);
  return n(t);
}
inline std::string item(HWND h, int id) {
  WCHAR t[1024] = {};
  GetDlgItemTextW(h, id, t, 1024);
  return n(t);
}
inline bool enabled(HWND h, int id) { return IsWindowEnabled(GetDlgItem(h, id)) != FALSE; }
// A click as the button would send it.
inline void click(HWND h, int id) { PostMessageW(h, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(h, id))); }
inline void type(HWND h, int id, const std::string& text) { SetDlgItemTextW(h, id, w(text).c_str()); }
inline void check(HWND h, int id) {
  CheckDlgButton(h, id, BST_CHECKED);
  click(h, id);
}
// Selects a list box item by its text and tells the dialog.
inline void pick(HWND h, int id, const std::string& text) {
  const LRESULT at = SendDlgItemMessageW(h, id, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                         reinterpret_cast<LPARAM>(w(text).c_str()));
  SendDlgItemMessageW(h, id, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
  PostMessageW(h, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(h, id)));
}
inline std::vector<std::string> list_items(HWND h, int id, bool combo = false) {
  std::vector<std::string> out;
  const LRESULT count = SendDlgItemMessageW(h, id, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    WCHAR t[512] = {};
    SendDlgItemMessageW(h, id, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(t));
    out.push_back(n(t));
  }
  return out;
}
inline void note(const std::string& s) { g_trace.push_back(s); }

// The built medium's driver package, hard-linked, with the tools beside it
// and its catalog: made once a program, as hashing the driver's modules (some
// hundred MB in a sanitizer build) was half of each lab's set-up. Its files
// are replaced, never written through a link, so each lab hard-links a copy.
// The status of making it is in *status.
inline std::string prepared_medium(int* status) {
  static TempDir dir;
  static int made = -1;
  static const std::string medium = [] {
    const std::string m = dir / "medium";
    fs::create_directories(m + "/drivers");
    const std::string built = bin_folder() + "/../medium/drivers/PW7905";
    run("cp -al " + ::quoted(built) + " " + ::quoted(m + "/drivers/") + " && bash " + ::quoted(PEL_MEDIUM_TOOLS) +
            " " + ::quoted(bin_folder()) + " " + ::quoted(m) + " && bash " + ::quoted(PEL_MEDIUM_CATALOG) + " " +
            ::quoted(m) + " 2>&1",
        &made);
    return m;
  }();
  *status = made;
  return medium;
}

struct LabOptions {
  std::string version = "10.0";  // OS kind 4
  bool tcpip = true;             // printer "Demo" on a raw TCP/IP port, else FILE:
};

// A machine with the fixture medium's "PEL Wide 7905" installed and printer
// "Demo"; the program's folder is the medium, with the tools' files.
class Lab {
 public:
  explicit Lab(const LabOptions& o = {}) {
    int status = -1;
    // Before TMPDIR points into this lab's folder: the medium outlives it.
    const std::string prepared = prepared_medium(&status);
    EXPECT_EQ(status, 0) << "the built medium (pelmedium) is needed";
    fs::create_directories(env.dir() / "tmp");
    const char* old = std::getenv("TMPDIR");
    if (old) oldTmp_ = old, hadTmp_ = true;
    tmp = env.dir() / "tmp";
    ::setenv("TMPDIR", tmp.c_str(), 1);
    put_file(env.root() + "/config/platform.ini", "[System]\nVersion=" + o.version + "\n");
    medium = env.dir() / "medium";
    run("cp -al " + ::quoted(prepared) + " " + ::quoted(medium), &status);
    EXPECT_EQ(status, 0);
    for (const char* f : {"setu_", "Elevrun", "Credvault.so", "diskwright", "diskwright.res", "LuUI.so", "LuUI.res"})
      copy_in(bin_folder() + "/" + f, f);
    const std::string pre = "env PEL_ROOT=" + ::quoted(env.root()) + " TMPDIR=" + ::quoted(tmp) + " ";
    tool("pellu", "install " + ::quoted(medium) + " 'PEL Wide 7905'", &status);
    EXPECT_EQ(status, 0);
    port = "FILE:";
    if (o.tcpip) {
      port = "IP_127.0.0.1";
      tool("pelspool", "add-port " + port + " 127.0.0.1:9100", &status);
      EXPECT_EQ(status, 0);
    }
    // The user forms a QKV driver's settings carry.
    for (int i = 1; i <= 10; ++i)
      tool("pelspool", "add-form 'Custom Size" + std::to_string(i) + "' " + std::to_string(100 + i) + " " +
                           std::to_string(200 + i));
    add_printer("Demo", "The demo printer");
    pel_set_program_path((medium + "/diskwright").c_str());
    TzLu_SetExitCode(0);
    TzLu_SetAppName(u"PEL Setup Disk Creator");
    g_trace.clear();
    g_steps.clear();
    g_answers.clear();
    g_hook = SetWindowsHookExW(WH_CALLWNDPROC, hook, nullptr, 0);
    pel_set_msgbox_agent(box);
  }
  ~Lab() {
    UnhookWindowsHookEx(g_hook);
    pel_set_msgbox_agent(nullptr);
    g_steps.clear();
    pel_set_program_path(nullptr);
    if (hadTmp_) ::setenv("TMPDIR", oldTmp_.c_str(), 1);
    else ::unsetenv("TMPDIR");
  }
  Lab(const Lab&) = delete;
  Lab& operator=(const Lab&) = delete;

  // pellu or pelspool on this machine; the output, the status in *status.
  std::string tool(const std::string& program, const std::string& args, int* status = nullptr) const {
    return run("env PEL_ROOT=" + ::quoted(env.root()) + " TMPDIR=" + ::quoted(tmp) + " " +
                   ::quoted(bin_folder() + "/" + program) + " " + args + " 2>&1",
               status);
  }

  // A printer of the installed driver on the lab's port, with the device
  // mode the user interface leaves.
  void add_printer(const std::string& name, const std::string& comment) {
    int status = -1;
    const std::string out = tool("pellu", "create-printer " + ::quoted(name) + " " + ::quoted(port) + " " +
                                              ::quoted(comment) + " " + ::quoted(medium) + " 'PEL Wide 7905'",
                                 &status);
    EXPECT_EQ(status, 0) << out;
    const std::string devmode = env.dir() / "devmode.bin";
    tool("peldevmode", ::quoted(name) + " " + ::quoted(devmode), &status);
    EXPECT_EQ(status, 0);
    tool("pelspool", "add-printer " + ::quoted(name) + " --driver 'PEL Wide 7905' --port " + ::quoted(port) +
                         " --comment " + ::quoted(comment) + " --devmode " + ::quoted(devmode),
         &status);
    EXPECT_EQ(status, 0);
  }
  // A file of the program's folder replaced (never written through a link).
  void copy_in(const std::string& from, const std::string& name) {
    fs::remove(medium + "/" + name);
    fs::copy_file(from, medium + "/" + name);
  }

  RootEnv env;
  std::string medium, tmp, port;

 private:
  bool hadTmp_ = false;
  std::string oldTmp_;
};

// The host's side, as diskwright sets it up: language, texts, model data,
// the supported models and the medium's INFs.
struct Host {
  Host() {
    inst.SetUserLangID(1033);
    model.SetResHandle(inst.GetResHandle(), inst.GetUserLangID());
    inst.SetSUTINIDataIntercace(model.GetSUTINIData());
    ui.SetResHandle(inst.GetResHandle(), inst.GetUserLangID());
    ui.SetOSVersion(TzLu_GetOS());
    ui.SetLibClasses(&inst, &ini, &model);
    ui.SetVersionInfo(u"Version 9.8.7", u"Legal line");
    ITzLuINIData* data = model.GetSUTINIData();
    for (int f = 0; data && f < static_cast<int>(data->GetFamilyCount()); ++f) {
      CStringList* models = nullptr;
      if (model.GetSupportModelList(f, &models) == 0 && models) inst.SetSupportModelList(f, *models);
    }
    DWORD used = 0;
    inst.SetDriverPath(0, &used);
    inst.GetModelNameList();
  }
  CTzLuUI ui;
  CTzLuInst inst;
  CTzLuIni ini;
  CTzLuModel model;
};

inline bool same_bytes(const std::string& a, const std::string& b) {
  return fs::exists(a) && fs::exists(b) && read_file(a) == read_file(b);
}

}  // namespace uilab
