// The progress page driven headless with the install thread talking to the
// scripted stand-in: the page each outcome opens, the refused printer's
// message before the failure page, the keys that change nothing, and the
// bar's range from the configured time-out.
#include "pages/progressdlg.h"

#include <gtest/gtest.h>

#include "discoverytest.h"
#include "pages/common/pagecodes.h"
#include "platform/commctrl.h"

namespace progresspage {

using namespace discoverytest;

// Each test runs the progress page against a scripted plug-in whose reply to the driver request
// decides how the installation ends, then checks the page code left in m_nNextDlg. The fixture
// configures one model with a matching driver kind, and Install puts the same target into the
// found and install lists. The plug-in and the targets must be in place before the page runs,
// since the installation proceeds while it is shown.
WIZARD_TARGET Device(const std::string& model, const std::string& ip, const std::string& port) {
  WIZARD_TARGET t{};
  CopyToField(t.szModel, 255, Wide(model));
  CopyToField(t.szIPv4Address, 255, Wide(ip));
  CopyToField(t.szPortName, 512, Wide(port));
  return t;
}

class ProgressPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pages.ok);
    Configure({{"PEL Wide 7905", 0x2000}});
    ResetRoad();
    theApp.m_flowInstall = INSTALL_ETHERNET;
    theApp.m_bInstallScannerDriver = FALSE;
    // The same 0x2000 as the configured model's driver mask, so the requested kind is one the
    // model offers.
    theApp.m_vecDriverKinds.assign(1, 0x2000);
  }
  void TearDown() override {
    delete gINIFile;
    gINIFile = nullptr;
    ResetRoad();
  }
  static void Install(const std::string& port) {
    const WIZARD_TARGET t = Device("PEL Wide 7905", "10.1.2.3", port);
    theApp.m_vecFoundTargets = {t};
    theApp.m_vecInstallTargetsPlain = {t};
    theApp.m_vecInstallTargets = {t};
  }
  Pages pages;
};

// Code 42 follows success, 50 a needed restart and 52 a failure. In the last row the plug-in would
// report success, yet the page still fails: the port with /Manual/ in it makes the difference, and
// the extra ok step answers its message box.
TEST_F(ProgressPageTest, TheOutcomeChoosesTheNextPage) {
  struct Row {
    const char* what;
    std::string port, script, steps, boxes;
    int next;
  } rows[] = {
      {"installed", "10.1.2.3", "Action|Install Printer Driver|result=1\n", "wait", "", 42},
      {"a restart needed", "10.1.2.3", "Action|Install Printer Driver|result=1\nIs|Reboot the OS|result=1\n", "wait", "",
       50},
      {"the driver refused", "10.1.2.3", "Action|Install Printer Driver|result=0\n", "wait", "", 52},
      {"a printer added by hand refused: the message, then the failure page", "10.1.2.3/Manual/Qpu",
       "Action|Install Printer Driver|result=1\n", "wait;wait;ok;wait",
       "box " + Narrow(GetLocalizedString(u"MSG_ERR_NOT_SUPPORT_PRINTER", 1667, 1033)) + "\n", 52},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    PlugIn plugin(row.script);
    Install(row.port);
    CProgressDlg page;
    const std::string seen = pages.Run(page, row.steps);
    std::string boxes;
    std::istringstream in(seen);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("box ", 0) == 0) boxes += line + "\n";
    EXPECT_EQ(boxes, row.boxes);
    EXPECT_EQ(page.m_nNextDlg, row.next);
    // The thread handle must be cleared by the time the modal loop returns.
    EXPECT_EQ(page.m_hInstallThread, nullptr);
  }
}

TEST_F(ProgressPageTest, KeysDuringTheInstallationChangeNothing) {
  // The driver request takes a while; Enter, Escape and Alt+F4 meanwhile.
  PlugIn plugin("Action|Install Printer Driver|sleep=600;result=1\n");
  Install("10.1.2.3");
  CProgressDlg page;
  // The keys are Enter (13), Escape (27) and Alt with F4 (115); the slow driver reply keeps the
  // installation running while they arrive.
  const std::string seen = pages.Run(page, "wait;key 13;key 27;alt 115;wait");
  EXPECT_EQ(seen.find("box "), std::string::npos) << seen;
  EXPECT_EQ(page.m_nNextDlg, 42);
  EXPECT_EQ(theApp.m_nResultCode, 0);
}

// The upper end is 20 steps per second of time-out: 60 gives 1200 and 5000 gives 100000. Zero and
// negative values fall back to 120 seconds, hence 2400.
TEST_F(ProgressPageTest, TheBarsRangeFollowsTheTimeOut) {
  struct Row {
    int timeout;
    LRESULT upper;
  } rows[] = {{120, 2400}, {60, 1200}, {0, 2400}, {-5, 2400}, {5000, 100000}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.timeout);
    gINIFile->m_nSearchTimeOut = row.timeout;
    PlugIn plugin("Action|Install Printer Driver|sleep=300;result=1\n");
    Install("10.1.2.3");
    CProgressDlg page;
    LRESULT upper = -1;
    pel_set_idle_script([&](HWND modal) {
      // With FALSE, PBM_GETRANGE returns the high limit. The -1 start value makes this read happen
      // once, while the page's window still exists.
      if (modal == page.m_hWnd && upper < 0) upper = page.m_progress.SendMessage(PBM_GETRANGE, FALSE, 0);
      return false;
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    EXPECT_EQ(upper, row.upper);
    EXPECT_EQ(page.m_nNextDlg, 42);
  }
}

}  // namespace progresspage
