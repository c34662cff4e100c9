// What every page does alike: the focus given back after the minimize
// button and a restore, and the exit question while the worker is inside a
// plug-in call: the call ends, Terminate follows, the process exits with 0.
#include "pages/common/wizardpage.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/localize.h"
#include "app/pluginclient.h"
#include "app/setuputilityapp.h"
#include "app/stringtables.h"
#include "apptest.h"
#include "classlib/module.h"
#include "config/requestxml.h"
#include "rcparser.h"
#include "testdir.h"
#include "wizscript.h"

namespace {

class CommonPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("PEL_FAKE_TIME", "1700000000", 1);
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
  }
  void TearDown() override {
    pel_set_idle_script(nullptr);
    AfxSetResourceHandle(nullptr);
    SetStringResourceModule(nullptr);
    if (module_) FreeLibrary(module_);
  }
  std::string Run(CTemplateDlg& page, const std::string& steps) {
    wizscript::Script script(steps);
    pel_set_idle_script([&](HWND modal) { return script.Turn(modal); });
    page.DoModal();
    pel_set_idle_script(nullptr);
    return script.seen;
  }
  TestDir dir;
  HMODULE module_ = nullptr;
};

TEST_F(CommonPageTest, RestoredPageGivesTheFocusBack) {
  CWizardPage page(4100);
  // The press on the minimize button remembers 1101, which had the focus then.
  EXPECT_EQ(Run(page, "click 1102;click 1101;click 100002;note;restore;note"),
            "page SetupUtility.class.Dialog Printer Setup\n"
            "at 128,100 iconic 1 visible 1 focus 100002\n"
            "at 128,100 iconic 0 visible 1 focus 1101\n");
  EXPECT_EQ(page.m_bMinimized, 0);
}

TEST_F(CommonPageTest, APressOnTheBackgroundDragsThePage) {
  CWizardPage page(4100);
  // Points are the window's own: the page follows the pointer by 40, 30, so
  // the release at the same screen point is at the press's window point.
  EXPECT_EQ(Run(page, "down 500 300;wait;drag 540 330;up 500 300;note"),
            "page SetupUtility.class.Dialog Printer Setup\n"
            "at 168,130 iconic 0 visible 1 focus 1101\n");
}

// A page whose worker asks the plug-in again and again.
class BusyPage : public CWizardPage {
 public:
  BusyPage() : CWizardPage(4100) {}
  BOOL OnInitDialog() override {
    CWizardPage::OnInitDialog();
    StartWorker([](CWizardPage& self) {
      const std::u16string request = BuildTitleOnlyXml(u"Busy");
      for (int i = 0; i < 5; ++i) {
        self.Gate().Pass();
        DWORD needed = 0;
        theApp.m_pPluginClient->Get(reinterpret_cast<const WCHAR*>(request.c_str()), nullptr, 0, &needed);
      }
    });
    return TRUE;
  }
};

TEST(PauseGate, HoldsTheWorkerUntilResumed) {
  CPauseGate gate;
  std::atomic<int> passed{0};
  gate.Pause();
  std::thread worker([&] {
    gate.Pass();
    ++passed;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(passed.load(), 0);
  EXPECT_TRUE(gate.IsPaused());
  gate.Resume();
  worker.join();
  EXPECT_EQ(passed.load(), 1);
}

TEST_F(CommonPageTest, ExitDuringAPlugInCallWaitsForItThenTerminates) {
  std::filesystem::copy_file(PEL_WIZ_STANDIN, dir.path() + "/pelhub.so");
  dir.Write("standin.script", "Get|Busy|result=0;sleep=2000\n");
  const std::string trace = dir.path() + "/trace.log";
  const pid_t child = ::fork();
  if (child == 0) {
    PluginClientSettings settings;
    settings.moduleDir = Wide(dir.path() + "/");
    settings.logEnabled = TRUE;
    settings.cmdLogPath = Wide(trace);
    theApp.m_pPluginClient = new CPluginClient(settings);
    BusyPage page;
    // Escape once the worker sleeps in its first call; then Exit.
    Run(page, "await " + dir.path() + "/standin.calls;key 27;click 2");
    ::_exit(3);  // not reached: Exit ends the process
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // One call, its end, then Terminate; the held worker never calls again.
  EXPECT_EQ(ReadFile(dir.path() + "/standin.calls").substr(0, 3), "Get");
  std::string order;
  std::istringstream lines(ReadFile(trace));
  for (std::string line; std::getline(lines, line);) {
    if (line.find("Get start") != std::string::npos) order += "Get start,";
    if (line.find("Get end") != std::string::npos) order += "Get end,";
    if (line.find("Terminate start") != std::string::npos) order += "Terminate start,";
    if (line.find("Terminate end") != std::string::npos) order += "Terminate end,";
  }
  EXPECT_EQ(order, "Get start,Get end,Terminate start,Terminate end,");
}

}  // namespace
