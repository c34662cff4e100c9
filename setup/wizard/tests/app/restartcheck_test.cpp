// The printer restart check and the incorrect-IP page headless against the
// stand-in: the restart wait on the platform's clock (none when the time is
// missing, ten minutes at most), the page each answer leads to, a hidden
// page whose late answer changes nothing, Back by where the settings came
// from, and the pages' pictures.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <string>

#include "config/checkprintersettingdlg.h"
#include "config/incorrectipdlg.h"
#include "discoverytest.h"
#include "goldentest.h"
#include "platform/commctrl.h"
#include "platform/winsync.h"
#include "platform/wintime.h"
#include "shelltest.h"

// Named: the test programs compile several files as one.
namespace restartchecktest {

using namespace discoverytest;

std::string StandIn(const std::string& name) {
  return ReadFile(std::string(PEL_WIZ_APP_TESTS) + "/../standin/" + name);
}

class RestartCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pages.ok);
    Configure({{"PEL Wide 7905", 0x2000}, {"PEL Wide 9000", 0x2000}});
    theApp.m_bBackPressed = FALSE;
    theApp.m_bFromIPSettingPage = FALSE;
  }
  void TearDown() override {
    delete gINIFile;
    gINIFile = nullptr;
    theApp.m_bBackPressed = FALSE;
    theApp.m_bFromIPSettingPage = FALSE;
    theApp.m_wUILanguage = 1033;
  }
  static int& RestartTime() { return gINIFile->m_mapModels.begin()->second.m_nWaitingPrinterRestartTime; }
  // Runs a page until it leaves by itself; `turn` gets each idle turn of
  // the page (its number) first. A page that waits a minute of real time
  // for its worker fails.
  // With `asked`, a message box over the page is noted there and answered
  // with its first button.
  template <typename Page>
  void Run(Page& page, const std::function<void(int)>& turn, bool* asked = nullptr) {
    int n = 0;
    pel_set_idle_script([&](HWND modal) {
      if (modal != page.m_hWnd && asked) {
        *asked = true;
        ::PostMessageW(modal, WM_COMMAND, MAKEWPARAM(1, BN_CLICKED), 0);
        return true;
      }
      if (modal != page.m_hWnd) return false;
      turn(n);
      std::this_thread::sleep_for(std::chrono::milliseconds(n++ < 10 ? 0 : 2));
      return n < 30000;
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    EXPECT_LT(n, 30000) << "the page never left";
  }
  void Shoot(HWND window, const std::string& name) {
    const std::string golden = goldentest::ExpectPictureEqualsGolden(window, pages.dir.path(), name);
    if (shelltest::Shell("command -v identify").empty()) return;
    EXPECT_EQ(shelltest::Shell("identify -format %wx%h " + golden), "1024x600") << name;
    EXPECT_EQ(shelltest::Shell("convert " + golden + " -format '%[hex:p{5,5}]' info:"), "00838D") << name;
  }
  Pages pages;
};

// The stand-in finds the printer only once the platform's clock has passed
// the expected wait; the whole page takes the wait, the one second of the
// full bar and half a second more.
TEST_F(RestartCheckTest, RestartWaitOnThePlatformsClock) {
  struct Row {
    int configured;
    int64_t waitedSeconds;
  } rows[] = {{-1000, 0}, {-5, 0}, {0, 0}, {45, 45}, {600, 600}, {900, 600}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.configured);
    RestartTime() = row.configured;
    const int64_t before = pel_clock_unix_ms();
    PlugIn plugin("Action|<title>Detect Device on the network</title>|clock=" +
                  std::to_string(before + row.waitedSeconds * 1000) + ";result=1\n" +
                  "Action|<title>Detect Device on the network</title>|result=0\n");
    CCheckPrinterSettingDlg page;
    Run(page, [](int) {});
    const int64_t waited = pel_clock_unix_ms() - before;
    EXPECT_EQ(page.m_nNextDlg, PAGE_PULLOUT_USB_CABLE) << plugin.Calls();
    EXPECT_GE(waited, row.waitedSeconds * 1000 + 1500);
    EXPECT_LT(waited, row.waitedSeconds * 1000 + 10000);
    EXPECT_NE(plugin.Calls().find("Action|<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><root>"),
              std::string::npos)
        << plugin.Calls();
  }
}

TEST_F(RestartCheckTest, AnswerChoosesThePage) {
  struct Row {
    const char* what;
    std::string script;
    bool plugin;
    int next;
  } rows[] = {
      {"found", StandIn("detect_device.script"), true, PAGE_PULLOUT_USB_CABLE},
      {"not found", "Action|<title>Detect Device on the network</title>|result=0\n", true, PAGE_INCORRECT_IP},
      {"no plug-in", "", false, PAGE_INCORRECT_IP},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    RestartTime() = 5;
    std::unique_ptr<PlugIn> plugin;
    if (row.plugin) plugin = std::make_unique<PlugIn>(row.script);
    CCheckPrinterSettingDlg page;
    Run(page, [](int) {});
    EXPECT_EQ(page.m_nNextDlg, row.next);
    if (plugin) {
      EXPECT_NE(plugin->Calls().find("Detect Device on the network"), std::string::npos);
    }
  }
}

TEST_F(RestartCheckTest, BarRunsOnTheSearchTimeOut) {
  gINIFile->m_nSearchTimeOut = 30;
  RestartTime() = 0;
  PlugIn plugin("Action|<title>Detect Device on the network</title>|sleep=300;result=0\n");
  CCheckPrinterSettingDlg page;
  LRESULT upper = 0;
  Run(page, [&](int n) {
    if (n == 0) upper = page.m_progress.SendMessage(PBM_GETRANGE, FALSE, 0);
  });
  EXPECT_EQ(upper, 600);
}

// Hidden while the plug-in still looks for the printer: the page closes at
// once and the answer that comes later leads nowhere.
TEST_F(RestartCheckTest, HiddenPageIgnoresTheLateAnswer) {
  RestartTime() = 0;
  PlugIn plugin("Action|<title>Detect Device on the network</title>|until=release;result=1\n");
  {
    CCheckPrinterSettingDlg page;
    bool hidden = false;
    Run(page, [&](int) {
      if (!hidden && plugin.Calls().find("Detect Device") != std::string::npos) {
        hidden = true;
        ::ShowWindow(page.m_hWnd, SW_HIDE);
        page.EndDialog(IDCANCEL);
      }
    });
    EXPECT_TRUE(hidden);
    EXPECT_EQ(page.m_nNextDlg, PAGE_NONE);
    EXPECT_EQ(plugin.Calls().find("Action end="), std::string::npos) << plugin.Calls();
    plugin.dir.Write("release", "");
  }
  EXPECT_NE(plugin.Calls().find("Action end=1"), std::string::npos) << plugin.Calls();
}

// Hidden during a ten-minute wait: the worker ends at its next stop check
// and the printer is never asked. (The fake clock would run the wait out at
// once: the worker is held at its gate, as by the exit question, until the
// page is hidden.)
TEST_F(RestartCheckTest, HiddenPageEndsTheWait) {
  RestartTime() = 600;
  PlugIn plugin(StandIn("detect_device.script"));
  CCheckPrinterSettingDlg page;
  page.Gate().Pause();
  Run(page, [&](int n) {
    if (n != 0) return;
    ::ShowWindow(page.m_hWnd, SW_HIDE);
    page.Gate().Resume();
    page.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(page.m_nNextDlg, PAGE_NONE);
  if (page.m_hThread) WaitForSingleObject(page.m_hThread, INFINITE);
  EXPECT_EQ(plugin.Calls().find("Detect Device"), std::string::npos) << plugin.Calls();
}

// Escape asks nothing on either page.
TEST_F(RestartCheckTest, EscapeAsksNothing) {
  RestartTime() = 0;
  {
    PlugIn plugin("Action|<title>Detect Device on the network</title>|until=release;result=0\n");
    CCheckPrinterSettingDlg page;
    bool asked = false, pressed = false;
    Run(page, [&](int n) {
      if (!pressed && plugin.Calls().find("Detect Device") != std::string::npos) {
        pressed = true;
        pel_input_key(VK_ESCAPE, true);
        pel_input_key(VK_ESCAPE, false);
      } else if (pressed && n % 50 == 0) {
        plugin.dir.Write("release", "");
      }
    }, &asked);
    EXPECT_FALSE(asked);
    EXPECT_EQ(page.m_nNextDlg, PAGE_INCORRECT_IP);
  }
  CIncorrectIPDlg page;
  EXPECT_EQ(pages.Run(page, "wait;key 27;wait").find("box"), std::string::npos);
  EXPECT_EQ(page.m_nNextDlg, PAGE_NONE);
}

TEST_F(RestartCheckTest, IncorrectIPBack) {
  struct Row {
    BOOL fromIPSetting;
    int next;
  } rows[] = {{TRUE, PAGE_IP_SETTING}, {FALSE, PAGE_DEFAULT_IP_SET}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fromIPSetting);
    theApp.m_bFromIPSettingPage = row.fromIPSetting;
    theApp.m_bBackPressed = FALSE;
    CIncorrectIPDlg page;
    int focus = 0;
    Run(page, [&](int n) {
      if (n != 1) return;
      focus = ::GetDlgCtrlID(::GetFocus());
      ::PostMessageW(page.m_hWnd, WM_COMMAND, MAKEWPARAM(kIncorrectIPBackId, BN_CLICKED), 0);
    });
    EXPECT_EQ(focus, 1011);
    EXPECT_EQ(page.m_nNextDlg, row.next);
    EXPECT_EQ(theApp.m_bBackPressed, TRUE);
    EXPECT_EQ(theApp.m_bFromIPSettingPage, FALSE);
  }
}

TEST_F(RestartCheckTest, PagesEqualTheirGoldens) {
  for (LANGID language : {LANGID(1033), LANGID(1041)}) {
    SCOPED_TRACE(language);
    const std::string suffix = language == 1041 ? "_ja.png" : "_en.png";
    theApp.m_wUILanguage = language;
    RestartTime() = 0;
    {
      // The plug-in holds the search while the page is drawn.
      PlugIn plugin("Action|<title>Detect Device on the network</title>|sleep=300;result=0\n");
      CCheckPrinterSettingDlg page;
      Run(page, [&](int n) {
        if (n == 0) {
          // Where the bar stands depends on the clock; the picture shows it empty.
          page.m_progress.SendMessage(PBM_SETPOS, 0, 0);
          Shoot(page.m_hWnd, "checkprinter" + suffix);
        }
      });
    }
    CIncorrectIPDlg page;
    Run(page, [&](int n) {
      if (n != 1) return;
      Shoot(page.m_hWnd, "incorrectip" + suffix);
      page.EndDialog(IDCANCEL);
    });
  }
}

}  // namespace restartchecktest
