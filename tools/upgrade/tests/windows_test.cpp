// The interactive upgrade run in this process, its windows answered by a
// script: each window that opens is traced with its title (and the upgrade
// window with its Skip button's state), then gets its scripted button.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "drv_test.h"
#include "lu/state.h"
#include "lu_test.h"
#include "platform/programpath.h"
#include "platform/winfile.h"
#include "platform/spool_store.h"
#include "tzluupliftapp.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> g_trace;
std::deque<int> g_buttons;
HHOOK g_hook = nullptr;

// Marks the scripted clicks, told apart from the windows' own commands.
constexpr LPARAM kScripted = 0x5C;

LRESULT script(int code, WPARAM wParam, LPARAM lParam) {
  const auto* m = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code >= 0 && m->message == WM_INITDIALOG && !g_buttons.empty()) {
    PostMessageW(m->hwnd, WM_COMMAND, static_cast<WPARAM>(g_buttons.front()), kScripted);
    g_buttons.pop_front();
  } else if (code >= 0 && m->message == WM_COMMAND && m->lParam == kScripted) {
    // The window as its initialisation left it, as the click finds it.
    WCHAR title[128] = {};
    GetWindowTextW(m->hwnd, title, 128);
    std::string line = n(title);
    if (HWND skip = GetDlgItem(m->hwnd, 1003)) line += IsWindowEnabled(skip) ? " [Skip]" : " [Skip disabled]";
    g_trace.push_back(line);
  }
  return CallNextHookEx(g_hook, code, wParam, lParam);
}

// A root at 5.2 with the older driver installed and one printer of it, and
// the newer medium with the program beside its files; the program's folder
// is the medium's.
class WindowLab {
 public:
  WindowLab() {
    fs::create_directories(env.dir() / "tmp");
    const char* old = std::getenv("TMPDIR");
    if (old) oldTmp_ = old, hadTmp_ = true;
    ::setenv("TMPDIR", (env.dir() / "tmp").c_str(), 1);
    put_file(env.root() + "/config/platform.ini", "[System]\nVersion=5.2\n");
    const std::string older = medium("older", "1.0.0.0");
    newer = medium("newer", "1.10.0.0");
    const std::string pre = "env PEL_ROOT=" + ::quoted(env.root()) + " TMPDIR=" + ::quoted(env.dir() / "tmp") + " ";
    int status = -1;
    run(pre + ::quoted(bin_folder() + "/pellu") + " install " + ::quoted(older) + " 'PEL Wide 7905' >/dev/null 2>&1",
        &status);
    EXPECT_EQ(status, 0);
    run(pre + ::quoted(bin_folder() + "/pellu") + " create-printer Demo FILE: " + ::quoted(older) +
            " 'PEL Wide 7905' >/dev/null 2>&1",
        &status);
    EXPECT_EQ(status, 0);
    pel_set_program_path((newer + "/uplift").c_str());
    TzLu_SetExitCode(0);
    TzLu_SetRebootFlag(0);
    g_trace.clear();
    g_hook = SetWindowsHookExW(WH_CALLWNDPROC, script, nullptr, 0);
  }
  ~WindowLab() {
    UnhookWindowsHookEx(g_hook);
    g_buttons.clear();
    pel_set_program_path(nullptr);
    if (hadTmp_) ::setenv("TMPDIR", oldTmp_.c_str(), 1);
    else ::unsetenv("TMPDIR");
  }
  std::string installed_version() const {
    return run("env PEL_ROOT=" + ::quoted(env.root()) + " " + ::quoted(bin_folder() + "/pellu") + " version " +
               ::quoted(env.root() + "/spool/drivers/x64/3/PEL Wide 7905/pelrender.so") + " 2>/dev/null");
  }
  RootEnv env;
  std::string newer;

 private:
  std::string medium(const std::string& name, const std::string& version) {
    const std::string disk = env.dir() / name;
    int status = -1;
    run("python3 " + ::quoted(PEL_LU_MEDIA) + " " + ::quoted(disk) + " --models 1 2>&1", &status);
    EXPECT_EQ(status, 0);
    versioned_module(disk + "/pelrender.so", version);
    for (const char* f : {"uplift", "uplift.res", "LuRes.res", "LuSUTINI.so"})
      fs::copy_file(bin_folder() + "/" + f, disk + "/" + f, fs::copy_options::overwrite_existing);
    return disk;
  }
  bool hadTmp_ = false;
  std::string oldTmp_;
};

// The medium's SUT.INI family and the family its INF adds both hold the
// model: two upgrade windows, the second family's printer entry the same
// printer again.
TEST(UpliftWindows, StartThenNoToGoingOnShowsTheResult) {
  WindowLab lab;
  // Start, then the result window's OK; No to going on and to the restart.
  g_buttons = {IDOK, IDOK};
  ::setenv("PEL_MSGBOX_ANSWERS", "NO,NO", 1);
  int code;
  std::vector<std::string> statuses;
  {
    CTzLuUpliftApp app;
    app.InitInstance(u"");
    for (const auto& st : app.m_StatusList) statuses.push_back(n(st.c_str()));
    EXPECT_EQ(app.m_bReboot, 1);
    code = app.ExitInstance();
  }
  ::unsetenv("PEL_MSGBOX_ANSWERS");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"Printer driver upgrade [Skip]", "Result of the driver upgrade"}));
  EXPECT_EQ(statuses, (std::vector<std::string>{"Upgraded", "Not upgraded"}));
  EXPECT_EQ(TzLu_GetRebootFlag(), 0);
  EXPECT_EQ(lab.installed_version(), "1.10.0.0\n");
}

TEST(UpliftWindows, YesToTheRestartRunsThePutOffOperationsAtTheEnd) {
  WindowLab lab;
  const std::string later = lab.env.dir().path() + "/replaced-later";
  put_file(later + ".new", "new");
  put_file(later, "old");
  ASSERT_TRUE(MoveFileExW(w(later + ".new").c_str(), w(later).c_str(),
                          MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING));
  g_buttons = {IDOK, IDOK};
  ::setenv("PEL_MSGBOX_ANSWERS", "NO,YES", 1);
  {
    CTzLuUpliftApp app;
    app.InitInstance(u"");
    EXPECT_EQ(TzLu_GetRebootFlag(), 1);
    // Nothing restarts before the program ends.
    EXPECT_EQ(read_file(later), "old");
    EXPECT_EQ(app.ExitInstance(), 0);
  }
  ::unsetenv("PEL_MSGBOX_ANSWERS");
  TzLu_SetRebootFlag(0);
  EXPECT_EQ(read_file(later), "new");
}

TEST(UpliftWindows, ExitFirstShowsTheResultAndUpgradesNothing) {
  WindowLab lab;
  g_buttons = {IDCANCEL, IDOK};
  std::vector<std::string> statuses;
  {
    CTzLuUpliftApp app;
    app.InitInstance(u"");
    for (const auto& st : app.m_StatusList) statuses.push_back(n(st.c_str()));
    EXPECT_EQ(app.ExitInstance(), 0);
  }
  EXPECT_EQ(g_trace, (std::vector<std::string>{"Printer driver upgrade [Skip]", "Result of the driver upgrade"}));
  EXPECT_EQ(statuses, (std::vector<std::string>{"Not upgraded", "Not upgraded"}));
  EXPECT_EQ(lab.installed_version(), "1.0.0.0\n");
}

}  // namespace
