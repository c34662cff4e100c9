// The page base driven headless: templates by language, the exit question,
// the place and the minimized state carried to the next page, a silent page
// that never shows, the restart as the administrator, the title's fitting.
#include "app/templatedlg.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "app/localize.h"
#include "app/splashdlg.h"
#include "app/waitdlg.h"
#include "app/pluginclient.h"
#include "app/stringtables.h"
#include "app/setuputilityapp.h"
#include "apptest.h"
#include "classlib/module.h"
#include "config/inifile.h"
#include "rcparser.h"
#include "testdir.h"
#include "wizscript.h"

namespace {

// The wizard's resources with the tests' pages, the shipped string tables,
// a state root of its own.
class PageBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("PEL_FAKE_TIME", "1700000000", 1);
    ::setenv("PEL_ROOT", (dir.path() + "/root").c_str(), 1);
    ::setenv("TMPDIR", dir.path().c_str(), 1);
    std::filesystem::create_directories(dir.path() + "/root/config");
    ::unsetenv("PEL_UI");
    pel_set_presenter(nullptr);
    const auto& compiled = CompiledTestPages();
    ASSERT_TRUE(compiled.first) << compiled.second;
    dir.Write("pages.res", compiled.second);
    module_ = LoadLibraryExA((dir.path() + "/pages.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module_, nullptr);
    AfxSetResourceHandle(module_);
    SetStringResourceModule(module_);
    WizardStringTables().Clear();
    LoadStringTableFile(Wide(std::string(PEL_WIZARD_MEDIUM) + "/pelsetup.xml"), FALSE);
    theApp.m_rcLastPage = RECT{};
    theApp.m_bLastPageMinimized = FALSE;
    theApp.m_bSilentMode = FALSE;
    theApp.m_wUILanguage = 1033;
  }
  void TearDown() override {
    pel_set_idle_script(nullptr);
    AfxSetResourceHandle(nullptr);
    SetStringResourceModule(nullptr);
    if (module_) FreeLibrary(module_);
    theApp.ReleaseResources();
    theApp.m_bSilentMode = FALSE;
    theApp.m_wUILanguage = 1033;
    ::unsetenv("PEL_ROOT");
    ::unsetenv("TMPDIR");
  }
  // Runs a page on `templateId` with the steps; what the script saw.
  std::string Run(CTemplateDlg& page, const std::string& steps, INT_PTR* result = nullptr) {
    wizscript::Script script(steps);
    pel_set_idle_script([&](HWND modal) { return script.Turn(modal); });
    const INT_PTR r = page.DoModal();
    if (result) *result = r;
    pel_set_idle_script(nullptr);
    return script.seen;
  }
  TestDir dir;
  HMODULE module_ = nullptr;
};

TEST_F(PageBaseTest, TemplateInTheLanguageElseEnglishElseNone) {
  theApp.m_wUILanguage = 1041;
  struct Row {
    UINT templateId;
    const char* seen;
    INT_PTR result;
  } rows[] = {
      {4000, "page SetupUtility.class.Dialog プリンターセットアップ\n", -1},  // Japanese template
      {4100, "page SetupUtility.class.Dialog プリンターセットアップ\n", -1},  // English only
      {4999, "", IDCANCEL},                                                      // none at all
  };
  for (const Row& row : rows) {
    CTemplateDlg page(row.templateId);
    INT_PTR result = 0;
    EXPECT_EQ(Run(page, "", &result), row.seen) << row.templateId;
    EXPECT_EQ(result, row.result) << row.templateId;
    EXPECT_EQ(page.m_nNextDlg, 0);
  }
}

TEST_F(PageBaseTest, EscapeAsksReturnKeepsPageAndFocusExitEnds) {
  CTemplateDlg page(4100);
  page.m_nNextDlg = 7;
  INT_PTR result = 0;
  // The focus at the last click (1102) comes back, not the focus of then.
  const std::string seen = Run(page, "click 1102;click 1101;key 27;note;click 1;note;key 27;click 2", &result);
  EXPECT_EQ(seen,
            "page SetupUtility.class.Dialog Printer Setup\n"
            "box Are you sure you want to cancel the tool?\n"
            "at 128,250 iconic 0 visible 1 focus 1\n"
            "page SetupUtility.class.Dialog Printer Setup\n"
            "at 128,100 iconic 0 visible 1 focus 1102\n"
            "box Are you sure you want to cancel the tool?\n");
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(page.m_nNextDlg, 0);
}

TEST_F(PageBaseTest, SecondPageOpensWhereTheFirstWasMinimizedWhenItWas) {
  {
    CTemplateDlg first(4100);
    Run(first, "note;move 40 30;click 100002;ok");
  }
  EXPECT_TRUE(theApp.m_bLastPageMinimized);
  CTemplateDlg second(4100);
  EXPECT_EQ(Run(second, "note"), "page SetupUtility.class.Dialog Printer Setup\nat 40,30 iconic 1 visible 1 focus 1101\n");
}

TEST_F(PageBaseTest, SilentPageIsNeverVisible) {
  theApp.m_bSilentMode = TRUE;
  CTemplateDlg page(4100);
  EXPECT_EQ(Run(page, "note;ok;note"), "at 0,0 iconic 0 visible 0 focus 1101\n");
}

// The page loop: pages by code until one leaves 0, 2, 51 or a code above 58;
// the splash (code 1) is followed by the end; the plug-in is terminated.
std::vector<int> g_visited;
std::map<int, int> g_nextOf;
std::unique_ptr<CTemplateDlg> RecordingPage(int code) {
  g_visited.push_back(code);
  auto page = std::make_unique<CTemplateDlg>(4100);
  page->m_nNextDlg = g_nextOf[code];
  return page;
}

TEST_F(PageBaseTest, PageLoopRunsUntilACodeEndsIt) {
  struct Row {
    int start;
    std::map<int, int> next;
    std::vector<int> visited;
  } rows[] = {
      {8, {{8, 5}, {5, 0}}, {8, 5}},  {8, {{8, 2}}, {8}},   {8, {{8, 51}}, {8}}, {8, {{8, 58}, {58, 59}}, {8, 58}},
      {1, {}, {}},                    {59, {}, {}},
  };
  std::filesystem::copy_file(PEL_WIZ_STANDIN, dir.path() + "/pelhub.so");
  dir.Write("standin.script", "");
  for (const Row& row : rows) {
    g_visited.clear();
    g_nextOf = row.next;
    std::filesystem::remove(dir.path() + "/standin.calls");
    PluginClientSettings settings;
    settings.moduleDir = Wide(dir.path() + "/");
    theApp.m_pPluginClient = new CPluginClient(settings);
    theApp.RunPageLoop(row.start, &RecordingPage);
    EXPECT_EQ(g_visited, row.visited) << row.start;
    EXPECT_EQ(theApp.m_pPluginClient, nullptr);
    EXPECT_EQ(ReadFile(dir.path() + "/standin.calls").substr(0, 10), "Terminate|") << row.start;
  }
}

TEST_F(PageBaseTest, SplashClosesAfterTwoSecondsOfThePlatformClock) {
  struct Row {
    const char* steps;
    INT_PTR result;
  } rows[] = {{"note;size;sleep 1900", -1}, {"note;size;sleep 2000;wait", IDOK}};
  for (const Row& row : rows) {
    CSplashDlg splash;
    wizscript::Script script(row.steps);
    pel_set_idle_script([&](HWND modal) { return script.Turn(modal); });
    EXPECT_EQ(splash.DoModal(), row.result) << row.steps;
    pel_set_idle_script(nullptr);
    EXPECT_EQ(script.seen, "page #32770 \nat 0,0 iconic 0 visible 1 focus 0\nsize 604x355 text \n") << row.steps;
  }
}

TEST_F(PageBaseTest, WaitBoxCentredOnItsPageAndNotClosedByKeys) {
  RegisterPageDialogClass();
  CTemplateDlg page(4100);
  ASSERT_TRUE(page.Create(4100));
  page.ShowWindow(SW_SHOW);  // centred: 128, 100
  CWaitDlg wait(&page, 1033, u"Searching for printers...");
  wizscript::Script script("size;note;key 27;key 13;note");
  pel_set_idle_script([&](HWND modal) { return script.Turn(modal); });
  EXPECT_EQ(wait.DoModal(), -1);  // still up when the input ran out
  pel_set_idle_script(nullptr);
  EXPECT_EQ(script.seen,
            "page SetupUtility.class.Dialog \nsize 828x105 text Searching for printers...\n"
            "at 226,347 iconic 0 visible 1 focus 0\nat 226,347 iconic 0 visible 1 focus 0\n");
  page.DestroyWindow();
}

// The wait box shows the work going on: a bar under its text that moves on
// its timer, filling over the time-out the page gives (one step short of
// the end until the work closes the box) or running through again and again.
TEST_F(PageBaseTest, WaitBoxBarMovesWhileTheWorkGoesOn) {
  RegisterPageDialogClass();
  CTemplateDlg page(4100);
  ASSERT_TRUE(page.Create(4100));
  page.ShowWindow(SW_SHOW);
  struct Row {
    int timeOut, ticks;
    std::vector<LRESULT> positions;  // after 0, 1, 2 and `ticks` ticks
  } rows[] = {{1, 12, {0, 1, 2, 4}}, {0, 50, {0, 1, 2, 0}}, {0, 53, {0, 1, 2, 3}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.timeOut);
    CWaitDlg wait(&page, 1033, u"Searching for printers...");
    wait.m_nTimeOutSeconds = row.timeOut;
    std::vector<LRESULT> seen;
    RECT bar{}, box{};
    pel_set_idle_script([&](HWND modal) {
      if (modal != wait.m_hWnd) return false;
      HWND progress = ::GetDlgItem(modal, kWaitProgressId);
      if (!progress) return false;
      ::GetWindowRect(progress, &bar);
      ::GetWindowRect(modal, &box);
      auto pos = [&] { return ::SendMessageW(progress, PBM_GETPOS, 0, 0); };
      seen.push_back(pos());
      for (int tick = 1; tick <= row.ticks; ++tick) {
        ::SendMessageW(modal, WM_TIMER, kWaitProgressTimer, 0);
        if (tick <= 2 || tick == row.ticks) seen.push_back(pos());
      }
      wait.OnOK();
      return true;
    });
    wait.DoModal();
    pel_set_idle_script(nullptr);
    EXPECT_EQ(seen, row.positions);
    EXPECT_TRUE(::IsWindowVisible(page.m_hWnd));
    EXPECT_GT(bar.right - bar.left, 0);
    EXPECT_GE(bar.left, box.left);
    EXPECT_LE(bar.right, box.right);
    EXPECT_LE(bar.bottom, box.bottom);
  }
  page.DestroyWindow();
}

// A page whose button asks for the restart as the administrator.
class RestartPage : public CTemplateDlg {
 public:
  RestartPage() : CTemplateDlg(4100) {}
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* r) override {
    if (message == WM_COMMAND && LOWORD(wParam) == 1102 && HIWORD(wParam) == BN_CLICKED) {
      answers.push_back(RestartAsAdministrator(this, u"REQUEST_DLG_LICENSE_AGREEMENT_NONE", 3));
      *r = 0;
      return TRUE;
    }
    return CTemplateDlg::OnWndMsg(message, wParam, lParam, r);
  }
  std::vector<int> answers;
};

// Runs `body` as a user who is no administrator: as it is, or, for root, in
// a child process as nobody; the body's failures come back as text.
std::string AsNonAdministrator(const std::string& folder, const std::function<std::string()>& body) {
  if (::geteuid() != 0) return body();
  const std::string out = folder + "/child.txt";
  ::chmod(folder.c_str(), 0777);
  // nobody's own folder of this state root: without it nobody (no runtime
  // folder, no home of its own) would get no lock at all.
  const std::string users = std::string(std::getenv("PEL_ROOT")) + "/users";
  std::filesystem::create_directories(users + "/65534");
  if (::chown((users + "/65534").c_str(), 65534, 65534) != 0 || ::chmod((users + "/65534").c_str(), 0700) != 0)
    return "cannot give nobody a folder";
  const pid_t child = ::fork();
  if (child == 0) {
    std::string failure;
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) failure = "cannot become nobody";
    else failure = body();
    std::ofstream(out) << failure;
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? ReadFile(out) : "the child did not end";
}

TEST_F(PageBaseTest, RestartWithoutAdministratorRightsByTheOneElevationCall) {
  // The elevator: refuses as pkexec does (126) until "grant" exists, then
  // notes what it was asked to start.
  const std::string elevator = dir.Write(
      "elevator.sh", "#!/bin/sh\n[ -e \"" + dir.path() + "/grant\" ] || exit 126\necho \"$@\" > \"" + dir.path() +
                         "/requests.txt\"\n");
  ::chmod(elevator.c_str(), 0755);
  dir.Write("root/config/platform.ini", "[System]\nElevator=pkexec:" + elevator + "\n");
  const std::string failures = AsNonAdministrator(dir.path(), [&]() -> std::string {
    std::string f;
    auto check = [&f](bool ok, const std::string& what) {
      if (!ok) f += what + "\n";
    };
    // Nobody here owns the hive or the spool root.
    check(!IsUserAdministrator(), "an administrator");
    gINIFile = new CINIFile;
    gINIFile->m_strMutexName = u"PageBaseRestart";
    theApp.m_hInstanceMutex = CreateSingleInstanceMutex(gINIFile->m_strMutexName, 10);
    check(static_cast<bool>(theApp.m_hInstanceMutex), "no lock");
    // The elevation refused.
    {
      RestartPage page;
      const std::string seen = Run(page, "click 1102;click 1;note");
      check(seen == "page SetupUtility.class.Dialog Printer Setup\n"
                    "box Operation failed. Administrator rights is required.\n"
                    "page SetupUtility.class.Dialog Printer Setup\n"
                    "at 128,100 iconic 0 visible 1 focus 1102\n",
            "refused: " + seen);
      check(page.answers == std::vector<int>{2}, "refused: not 2");
      check(static_cast<bool>(theApp.m_hInstanceMutex), "refused: the lock is not held again");
    }
    // Granted: the request goes to the elevator; this instance leaves.
    dir.Write("grant", "");
    RestartPage page;
    INT_PTR result = 0;
    Run(page, "click 1102", &result);
    check(page.answers == std::vector<int>{1} && result == IDOK && page.m_nNextDlg == 0, "granted: the page stays");
    check(!theApp.m_hInstanceMutex, "granted: the lock is kept");
    // The program by its absolute path, the request its one argument.
    const std::string request = ReadFile(dir.path() + "/requests.txt");
    check(request.rfind("/", 0) == 0 && request.find(" REQUEST_DLG_LICENSE_AGREEMENT_NONE\n") != std::string::npos,
          "granted: request " + request);
    return f;
  });
  EXPECT_EQ(failures, "");
}

TEST_F(PageBaseTest, TitleShrinksToFitButNotBelowEightPixels) {
  struct Row {
    const char16_t* title;
    bool shrunk;
  } rows[] = {{u"Printer Setup", false},
              {u"A title far longer than the band it stands on, which no font of any height could hold in one line "
               u"of eight hundred and eighteen pixels, not even the smallest one the page would ever draw it in",
               true}};
  for (const Row& row : rows) {
    RegisterPageDialogClass();
    CTemplateDlg page(4100);
    page.m_strTitle = row.title;
    ASSERT_TRUE(page.Create(4100));
    LOGFONTW lf{};
    page.m_titleFont.GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, row.shrunk ? -kSmallestTitleHeight : -40);
    page.DestroyWindow();
  }
}

}  // namespace
