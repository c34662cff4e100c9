// The interactive upgrade run in this process, its windows answered by a
// script: each window that opens is traced with its title (and the upgrade
// window with its Skip button's state), then gets its scripted button; each
// message box is traced with its text and answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "drv_test.h"
#include "lu/state.h"
#include "lu_test.h"
#include "platform/listview.h"
#include "platform/present.h"
#include "platform/programpath.h"
#include "platform/winfile.h"
#include "platform/winmsgbox.h"
#include "platform/winsync.h"
#include "platform/spool_store.h"
#include "tzluupliftapp.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> g_trace;
// Each upgrade window's version labels: installed -> media.
std::vector<std::string> g_versions;
std::deque<int> g_buttons;
HHOOK g_hook = nullptr;

// Marks the scripted clicks, told apart from the windows' own commands.
constexpr LPARAM kScripted = 0x5C;
// In place of a button: the system menu's about item.
constexpr int kAbout = -16;
// Called with each window as its scripted click finds it.
void (*g_inspect)(HWND) = nullptr;

void click(HWND h) {
  if (g_buttons.empty()) return;
  const int b = g_buttons.front();
  g_buttons.pop_front();
  if (b == kAbout) PostMessageW(h, WM_SYSCOMMAND, 16, kScripted);
  else PostMessageW(h, WM_COMMAND, static_cast<WPARAM>(b), kScripted);
}

LRESULT script(int code, WPARAM wParam, LPARAM lParam) {
  const auto* m = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code >= 0 && m->message == WM_INITDIALOG) {
    click(m->hwnd);
  } else if (code >= 0 && m->message == WM_SYSCOMMAND && m->lParam == kScripted) {
    if (g_inspect) g_inspect(m->hwnd);
    g_trace.push_back("system menu 16");
  } else if (code >= 0 && m->message == WM_COMMAND && m->lParam == kScripted) {
    if (g_inspect) g_inspect(m->hwnd);
    // The window as its initialisation left it, as the click finds it.
    WCHAR title[128] = {};
    GetWindowTextW(m->hwnd, title, 128);
    std::string line = n(title);
    if (HWND skip = GetDlgItem(m->hwnd, 1003)) {
      line += IsWindowEnabled(skip) ? " [Skip]" : " [Skip disabled]";
      WCHAR installed[64] = {}, media[64] = {};
      GetDlgItemTextW(m->hwnd, 1001, installed, 64);
      GetDlgItemTextW(m->hwnd, 1002, media, 64);
      g_versions.push_back(n(installed) + " -> " + n(media));
    }
    g_trace.push_back(line);
    // The about box's owner gets its next click once the box has closed.
    if (line == "About this tool") click(GetWindow(m->hwnd, GW_OWNER));
  }
  return CallNextHookEx(g_hook, code, wParam, lParam);
}

// Every message box joins the trace with its text and the scripted answer.
int box(HWND, LPCWSTR text, LPCWSTR, UINT style, int scripted) {
  const int answer = scripted ? scripted : (style & 0xF) == MB_YESNO ? IDYES : IDOK;
  g_trace.push_back("box: " + n(text) + (answer == IDYES ? " = Yes" : answer == IDNO ? " = No" : " = OK"));
  return answer;
}

// A root at 5.2 with the older driver installed and one printer of it, and
// the newer medium with the program beside its files; the program's folder
// is the medium's. A lab of `models` models has printer "Demo" of the first
// and "Demo2" of the second; `sutini`, when given, is the media's catalogue;
// `driverVer` the INFs' "DriverVer" (one of an unknown driver type adds no
// family of the INF's own).
struct LabOptions {
  int models = 1;
  std::string driverVer;
  std::string sutini;
};

class WindowLab {
 public:
  explicit WindowLab(const LabOptions& o = {}) : options_(o) {
    fs::create_directories(env.dir() / "tmp");
    const char* old = std::getenv("TMPDIR");
    if (old) oldTmp_ = old, hadTmp_ = true;
    ::setenv("TMPDIR", (env.dir() / "tmp").c_str(), 1);
    put_file(env.root() + "/config/platform.ini", "[System]\nVersion=5.2\n");
    const std::string older = medium("older", "1.0.0.0");
    newer = medium("newer", "1.10.0.0");
    const std::string pre = "env PEL_ROOT=" + ::quoted(env.root()) + " TMPDIR=" + ::quoted(env.dir() / "tmp") + " ";
    static const char* const kModels[] = {"PEL Wide 7905", "PEL Wide 2817"};
    static const char* const kPrinters[] = {"Demo", "Demo2"};
    for (int m = 0; m < o.models; ++m) {
      int status = -1;
      run(pre + ::quoted(bin_folder() + "/pellu") + " install " + ::quoted(older) + " " + ::quoted(kModels[m]) +
              " >/dev/null 2>&1",
          &status);
      EXPECT_EQ(status, 0);
      run(pre + ::quoted(bin_folder() + "/pellu") + " create-printer " + kPrinters[m] + " FILE: " + ::quoted(older) +
              " " + ::quoted(kModels[m]) + " >/dev/null 2>&1",
          &status);
      EXPECT_EQ(status, 0);
    }
    pel_set_program_path((newer + "/uplift").c_str());
    TzLu_SetExitCode(0);
    TzLu_SetRebootFlag(0);
    g_trace.clear();
    g_versions.clear();
    g_hook = SetWindowsHookExW(WH_CALLWNDPROC, script, nullptr, 0);
    pel_set_msgbox_agent(box);
  }
  ~WindowLab() {
    UnhookWindowsHookEx(g_hook);
    pel_set_msgbox_agent(nullptr);
    g_inspect = nullptr;
    g_buttons.clear();
    pel_set_program_path(nullptr);
    if (hadTmp_) ::setenv("TMPDIR", oldTmp_.c_str(), 1);
    else ::unsetenv("TMPDIR");
  }
  std::string installed_version(const std::string& model = "PEL Wide 7905") const {
    return run("env PEL_ROOT=" + ::quoted(env.root()) + " " + ::quoted(bin_folder() + "/pellu") + " version " +
               ::quoted(env.root() + "/spool/drivers/x64/3/" + model + "/pelrender.so") + " 2>/dev/null");
  }
  RootEnv env;
  std::string newer;

 private:
  std::string medium(const std::string& name, const std::string& version) {
    const std::string disk = env.dir() / name;
    int status = -1;
    std::string args = " --models " + std::to_string(options_.models);
    if (!options_.driverVer.empty()) args += " --driver-ver " + options_.driverVer;
    run("python3 " + ::quoted(PEL_LU_MEDIA) + " " + ::quoted(disk) + args + " 2>&1", &status);
    EXPECT_EQ(status, 0);
    versioned_module(disk + "/pelrender.so", version);
    for (const char* f : {"uplift", "uplift.res", "LuRes.res", "LuSUTINI.so"})
      fs::copy_file(bin_folder() + "/" + f, disk + "/" + f, fs::copy_options::overwrite_existing);
    if (!options_.sutini.empty()) put_file(disk + "/SUT.INI", options_.sutini);
    return disk;
  }
  LabOptions options_;
  bool hadTmp_ = false;
  std::string oldTmp_;
};

std::vector<std::string> statuses_of(const CTzLuUpliftApp& app) {
  std::vector<std::string> out;
  for (const auto& st : app.m_StatusList) out.push_back(n(st.c_str()));
  return out;
}

// Two families of the catalogue, one model each, and the INF's family of both
// (which adds none of its own).
constexpr const char* kThreeFamilies =
    "[Common]\r\nVersion=1.00\r\nFamilies=2\r\nSpecial=-1\r\n"
    "[Family0]\r\nNames=PELWIDE,PELWIDECHK\r\nVersionUp=\r\nKinds=TIFF\r\nUserPaperForm=1\r\n"
    "OsVersions=,,,1.00,1.00\r\nEntries=1\r\n"
    "[Family0.Entry0]\r\nDrvKind=0\r\nDrvType=1\r\nDeviceDLL=peldevdata.dll\r\nParam=0\r\n"
    "DispModel=PEL Wide 7905\r\nInfModel=PEL Wide 7905\r\nFormName=A0\r\n"
    "[Family1]\r\nNames=PELWIDE2,PELWIDE2CHK\r\nVersionUp=\r\nKinds=TIFF\r\nUserPaperForm=1\r\n"
    "OsVersions=,,,1.00,1.00\r\nEntries=1\r\n"
    "[Family1.Entry0]\r\nDrvKind=1\r\nDrvType=1\r\nDeviceDLL=peldevdata.dll\r\nParam=1\r\n"
    "DispModel=PEL Wide 2817\r\nInfModel=PEL Wide 2817\r\nFormName=A0\r\n";

// The medium's SUT.INI family and the family its INF adds both hold the
// model: that is one family. Skip is disabled, nothing asks to go on, and
// the printer is listed once.
TEST(UpliftWindows, OneInstalledFamilyAndTheInfsFamilyOfItAskNothing) {
  WindowLab lab;
  g_buttons = {IDOK, IDOK};
  ::setenv("PEL_MSGBOX_ANSWERS", "NO", 1);
  std::vector<std::string> statuses, printers;
  {
    CTzLuUpliftApp app;
    app.InitInstance(u"");
    statuses = statuses_of(app);
    for (const auto& p : app.m_PrinterList) printers.push_back(n(p.c_str()));
    EXPECT_EQ(app.m_Families.size(), 1u);
    EXPECT_EQ(app.ExitInstance(), 0);
  }
  ::unsetenv("PEL_MSGBOX_ANSWERS");
  EXPECT_EQ(g_trace, (std::vector<std::string>{"Printer driver upgrade [Skip disabled]", "Result of the driver upgrade",
                                                "box: The computer must be restarted to finish the upgrade. Restart it now? = No"}));
  EXPECT_EQ(printers, (std::vector<std::string>{"Demo"}));
  EXPECT_EQ(statuses, (std::vector<std::string>{"Upgraded"}));
  EXPECT_EQ(lab.installed_version(), "1.10.0.0\n");
}

// Two families of the catalogue: two upgrade windows; No to going on after
// the first leaves the second's printer not upgraded.
TEST(UpliftWindows, StartThenNoToGoingOnShowsTheResult) {
  WindowLab lab({2, "", kThreeFamilies});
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
  EXPECT_EQ(g_trace, (std::vector<std::string>{"Printer driver upgrade [Skip]", "box: The printer driver was upgraded. Go on with the next printer family? = No",
                                                "Result of the driver upgrade", "box: The computer must be restarted to finish the upgrade. Restart it now? = No"}));
  EXPECT_EQ(statuses, (std::vector<std::string>{"Upgraded", "Not upgraded"}));
  EXPECT_EQ(TzLu_GetRebootFlag(), 0);
  EXPECT_EQ(lab.installed_version(), "1.10.0.0\n");
}

TEST(UpliftWindows, YesToTheRestartRunsThePutOffOperationsAtTheEnd) {
  WindowLab lab({2, "", kThreeFamilies});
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
  WindowLab lab({2, "", kThreeFamilies});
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

// A catalogue of its own and an INF of an unknown driver type: one family.
TEST(UpliftWindows, OneFamilySkipDisabledAndNoQuestion) {
  WindowLab lab({1, "04/01/2026,9.10.0.0", ""});
  // Start, then the result window's OK: no continue question comes, and No
  // answers the restart question.
  g_buttons = {IDOK, IDOK};
  ::setenv("PEL_MSGBOX_ANSWERS", "NO", 1);
  std::vector<std::string> statuses;
  int code;
  {
    CTzLuUpliftApp app;
    app.InitInstance(u"");
    statuses = statuses_of(app);
    code = app.ExitInstance();
  }
  ::unsetenv("PEL_MSGBOX_ANSWERS");
  EXPECT_EQ(code, 0);
  // No continue question: only the restart question after the result window.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"Printer driver upgrade [Skip disabled]", "Result of the driver upgrade",
                                                "box: The computer must be restarted to finish the upgrade. Restart it now? = No"}));
  EXPECT_EQ(g_versions, (std::vector<std::string>{"1.0.0.0 -> 1.10.0.0"}));
  EXPECT_EQ(statuses, (std::vector<std::string>{"Upgraded"}));
  EXPECT_EQ(TzLu_GetRebootFlag(), 0);
  EXPECT_EQ(lab.installed_version(), "1.10.0.0\n");
}

TEST(UpliftWindows, ThreeFamiliesNoAfterTheFirstLeavesTheOthers) {
  WindowLab lab({2, "", kThreeFamilies});
  // Start on the first; No to going on; the result window's OK; No to the restart.
  g_buttons = {IDOK, IDOK};
  ::setenv("PEL_MSGBOX_ANSWERS", "NO,NO", 1);
  std::vector<std::string> statuses, printers;
  {
    CTzLuUpliftApp app;
    app.InitInstance(u"");
    statuses = statuses_of(app);
    for (const auto& p : app.m_PrinterList) printers.push_back(n(p.c_str()));
    // The INF's family holds the two models again: no third family.
    EXPECT_EQ(app.m_Families.size(), 2u);
    EXPECT_EQ(app.ExitInstance(), 0);
  }
  ::unsetenv("PEL_MSGBOX_ANSWERS");
  EXPECT_EQ(g_trace, (std::vector<std::string>{"Printer driver upgrade [Skip]", "box: The printer driver was upgraded. Go on with the next printer family? = No",
                                                "Result of the driver upgrade", "box: The computer must be restarted to finish the upgrade. Restart it now? = No"}));
  // Each printer once.
  EXPECT_EQ(printers, (std::vector<std::string>{"Demo", "Demo2"}));
  EXPECT_EQ(statuses, (std::vector<std::string>{"Upgraded", "Not upgraded"}));
  EXPECT_EQ(lab.installed_version("PEL Wide 7905"), "1.10.0.0\n");
  EXPECT_EQ(lab.installed_version("PEL Wide 2817"), "1.0.0.0\n");
}

TEST(UpliftWindows, AnInstalledDriverWithoutAVersionShowsUnknown) {
  WindowLab lab({1, "04/01/2026,9.10.0.0", ""});
  // The installed module carries no version resource.
  const std::string module = lab.env.root() + "/spool/drivers/x64/3/PEL Wide 7905/pelrender.so";
  int status = -1;
  run("objcopy --remove-section .pelversion " + ::quoted(module) + " 2>&1", &status);
  ASSERT_EQ(status, 0);
  g_buttons = {IDCANCEL, IDOK};
  {
    CTzLuUpliftApp app;
    app.InitInstance(u"");
    EXPECT_EQ(app.ExitInstance(), 0);
  }
  EXPECT_EQ(g_trace, (std::vector<std::string>{"Printer driver upgrade [Skip disabled]", "Result of the driver upgrade"}));
  EXPECT_EQ(g_versions, (std::vector<std::string>{"Unknown -> 1.10.0.0"}));
}

// What the windows showed besides their titles.
std::vector<std::string> g_seen;

RECT client_rect_of(HWND dialog, int id) {
  RECT r{};
  GetWindowRect(GetDlgItem(dialog, id), &r);
  POINT a{r.left, r.top}, b{r.right, r.bottom};
  ScreenToClient(dialog, &a);
  ScreenToClient(dialog, &b);
  return RECT{a.x, a.y, b.x, b.y};
}

void inspect(HWND h) {
  WCHAR title[128] = {};
  GetWindowTextW(h, title, 128);
  const std::string t = n(title);
  if (t == "Printer driver upgrade") {
    if (std::find(g_seen.begin(), g_seen.end(), "icons set") != g_seen.end()) return;
    HMENU menu = GetSystemMenu(h, FALSE);
    WCHAR item[64] = {};
    GetMenuStringW(menu, 16, item, 64, MF_BYCOMMAND);
    g_seen.push_back("menu 16: " + n(item));
    const bool icons = SendMessageW(h, WM_GETICON, ICON_BIG, 0) && SendMessageW(h, WM_GETICON, ICON_SMALL, 0);
    g_seen.push_back(icons ? "icons set" : "no icons");
  } else if (t == "About this tool") {
    WCHAR text[128] = {};
    GetDlgItemTextW(h, 1012, text, 128);
    g_seen.push_back("name: " + n(text));
    GetDlgItemTextW(h, 1007, text, 128);
    g_seen.push_back("version: " + n(text));
    g_seen.push_back(SendMessageW(GetDlgItem(h, 1005), STM_GETIMAGE, IMAGE_BITMAP, 0) ? "picture" : "no picture");
    // Arial, 12-point bold for the version line and 10-point for the note.
    for (const auto& [id, height, weight] : {std::tuple{1007, -16, 700}, std::tuple{1014, -13, 400}}) {
      LOGFONTW lf{};
      ASSERT_TRUE(GetObjectW(reinterpret_cast<HFONT>(SendMessageW(GetDlgItem(h, id), WM_GETFONT, 0, 0)), sizeof lf, &lf));
      EXPECT_EQ(std::u16string(lf.lfFaceName), u"Arial");
      EXPECT_EQ(lf.lfHeight, height);
      EXPECT_EQ(lf.lfWeight, weight);
    }
    // The box as wide as its picture; the note 23 pixels in, 20 above the
    // picture's bottom; the version line between the picture's middle and
    // the note.
    RECT client{};
    GetClientRect(h, &client);
    const RECT picture = client_rect_of(h, 1005), note = client_rect_of(h, 1014), version = client_rect_of(h, 1007);
    EXPECT_EQ(client.right, picture.right);
    EXPECT_EQ(note.left, 23);
    EXPECT_EQ(note.right - note.left, picture.right - picture.left - 46);
    EXPECT_EQ(note.bottom, picture.bottom - 20);
    EXPECT_EQ(version.left, 23);
    EXPECT_NEAR((version.top + version.bottom) / 2, ((picture.top + picture.bottom) / 2 + note.top) / 2, 1);
    // The texts over the picture are white and leave it showing through: no
    // pixel of theirs has the dialog's face colour.
    PelFrame frame;
    ASSERT_TRUE(pel_render(h, frame));
    RECT outer{};
    GetWindowRect(h, &outer);
    POINT origin{0, 0};
    ClientToScreen(h, &origin);
    for (const RECT& r : {note, version}) {
      int white = 0, face = 0;
      for (LONG y = r.top; y < r.bottom; ++y)
        for (LONG x = r.left; x < r.right; ++x) {
          const uint32_t p = frame.pixels[static_cast<size_t>(y + origin.y - outer.top) * frame.width +
                                          static_cast<size_t>(x + origin.x - outer.left)] & 0xFFFFFF;
          white += p == 0xFFFFFF;
          face += p == (GetSysColor(COLOR_BTNFACE) & 0xFFFFFF);
        }
      EXPECT_GT(white, 20);
      EXPECT_EQ(face, 0);
    }
    HDC dc = GetDC(h);
    const LRESULT brush = SendMessageW(h, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                       reinterpret_cast<LPARAM>(GetDlgItem(h, 1014)));
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(brush), GetStockObject(NULL_BRUSH));
    EXPECT_EQ(SetTextColor(dc, RGB(0, 0, 0)), RGB(255, 255, 255));
    ReleaseDC(h, dc);
  } else if (t == "Result of the driver upgrade") {
    HWND list = GetDlgItem(h, 1002);
    // The columns as wide as a long model name and a status, 15 pixels more.
    const auto width = [&](const char16_t* text) {
      return SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text)) + 15;
    };
    EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0), width(u"PEL WIDE 7905-XX"));
    // The status column: the sample's width, or a status's that is wider.
    const LRESULT statusWidth = SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0);
    EXPECT_GE(statusWidth, width(u"\u7D50\u679C\u7D50w"));
    for (const char16_t* status : {u"Upgraded", u"Not upgraded"}) EXPECT_GE(statusWidth, width(status)) << n(status);
    for (int c = 0; c < 2; ++c) {
      WCHAR header[32] = {};
      LVCOLUMNW col{};
      col.mask = LVCF_TEXT;
      col.pszText = header;
      col.cchTextMax = 32;
      SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col));
      g_seen.push_back("column: " + n(header));
    }
    LVITEMW st{};
    st.state = st.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&st));
    g_seen.push_back("rows shown selected: " + std::to_string(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0)));
  }
}

TEST(UpliftWindows, AboutBoxIconAndResultRows) {
  WindowLab lab({1, "04/01/2026,9.10.0.0", ""});
  g_seen.clear();
  g_inspect = inspect;
  // The about item, the about box's OK, Exit, the result window's OK.
  g_buttons = {kAbout, IDOK, IDCANCEL, IDOK};
  {
    CTzLuUpliftApp app;
    app.InitInstance(u"");
    app.ExitInstance();
    const std::string version = n(app.m_szVersion);
    EXPECT_EQ(g_seen, (std::vector<std::string>{"menu 16: About this tool", "icons set",
                                                 "name: PEL Wide-Format Printers\nDriver Upgrade Tool",
                                                 "version: " + version, "picture", "column: Printer", "column: Result",
                                                 "rows shown selected: 0"}));
  }
  EXPECT_EQ(g_trace, (std::vector<std::string>{"system menu 16", "About this tool", "Printer driver upgrade [Skip disabled]",
                                                "Result of the driver upgrade"}));
}

// The language of the texts and the help file: Wendel.ini's override first,
// else the user's language.
TEST(UpliftWindows, LanguageAndHelpFile) {
  struct Case {
    const char* what;
    WORD override;
    const char* locale;
    WORD lang;
    const char* help;
    const char* appName;
  } cases[] = {
      {"override 1041", 1041, "en_US.UTF-8", 1041, "HELP/LUHELPJP.chm", "PEL \u30C9\u30E9\u30A4\u30D0\u30FC \u30A2\u30C3\u30D7\u30B0\u30EC\u30FC\u30C9"},
      {"German user, no override", 0, "de_DE.UTF-8", 1031, "HELP/LUHELPEN.chm", "PEL Driver Upgrade"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowLab lab({1, "04/01/2026,9.10.0.0", ""});
    const char* saved[3] = {std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")};
    const std::string keep[3] = {saved[0] ? saved[0] : "", saved[1] ? saved[1] : "", saved[2] ? saved[2] : ""};
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::setenv("LANG", c.locale, 1);
    if (c.override) {
      CTzLuInst engine;
      ASSERT_EQ(engine.SetLangEnv(c.override), 1);
    }
    WORD lang;
    WCHAR help[TZLU_MAX_PATH] = {}, name[TZLU_MAX_PATH] = {};
    {
      CTzLuUpliftApp app;
      app.InitInstance(u"PELWIDECHK");
      lang = app.m_wLang;
      TzLu_GetHelpFilePath(help);
      TzLu_GetAppName(name);
      EXPECT_EQ(app.ExitInstance(), 101);
    }
    const char* vars[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (int i = 0; i < 3; ++i) {
      if (saved[i]) ::setenv(vars[i], keep[i].c_str(), 1);
      else ::unsetenv(vars[i]);
    }
    EXPECT_EQ(lang, c.lang);
    EXPECT_EQ(n(help), lab.newer + "/" + c.help);
    EXPECT_EQ(n(name), c.appName);
  }
}

INT_PTR quiet_dialog(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

// A second start ends with 11 and brings the running one's window forward,
// where the window layer reaches it: here, in one process.
TEST(UpliftWindows, ASecondStartBringsTheFirstWindowForward) {
  WindowLab lab({1, "04/01/2026,9.10.0.0", ""});
  HANDLE running = CreateMutexW(nullptr, FALSE, u"PEL Driver Upgrade");
  ASSERT_NE(running, nullptr);
  HWND first = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(102), nullptr, quiet_dialog, 0);
  ASSERT_NE(first, nullptr);
  SetWindowTextW(first, u"Printer driver upgrade");
  ShowWindow(first, SW_SHOW);
  HWND other = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(132), nullptr, quiet_dialog, 0);
  ShowWindow(other, SW_SHOW);
  SetForegroundWindow(other);
  ASSERT_EQ(GetActiveWindow(), other);
  {
    CTzLuUpliftApp app;
    app.InitInstance(u"PELWIDE");
    EXPECT_EQ(app.ExitInstance(), 11);
  }
  EXPECT_EQ(GetActiveWindow(), first);
  EXPECT_TRUE(g_trace.empty());
  DestroyWindow(other);
  DestroyWindow(first);
  CloseHandle(running);
}

}  // namespace
