// The main menu driven headless: the four layouts, the quick-setup
// button's contents list, what Setup and Driver store on their way to the
// licence page, the manual link, the busy page and a silent run.
#include "pages/mainmenudlg.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "discoverytest.h"

namespace {

using namespace discoverytest;

class MainMenuTest : public ::testing::Test {
 protected:
  // The page reads theApp and gINIFile, both global, so each test starts from a cleared road, flow
  // 0 and one configured model. A failed assertion here skips the test body, though TearDown still
  // runs.
  void SetUp() override {
    ASSERT_TRUE(pages.ok);
    ResetRoad();
    theApp.m_flow = 0;
    Configure({{"PEL Wide 7905", 0x2001}});
  }
  void TearDown() override {
    // Deleting a null pointer does nothing, so this also holds when SetUp stopped early. The
    // pointer is cleared because the object is global and outlives the fixture.
    delete gINIFile;
    gINIFile = nullptr;
    ResetRoad();
    // These three are set by single tests and put back here, so a web package or silent run does
    // not leak into the next test.
    theApp.m_bWebPack = FALSE;
    theApp.m_bSilentMode = FALSE;
    theApp.m_nResultCode = 0;
  }
  // A control's place on the page as "x,y,w,h", or "hidden".
  static std::string PlaceOf(HWND page, int id) {
    HWND c = ::GetDlgItem(page, id);
    if (!::IsWindowVisible(c)) return "hidden";
    RECT r;
    ::GetWindowRect(c, &r);
    // GetWindowRect answers in screen coordinates, so the corner is turned into page coordinates
    // while width and height come from the untouched rectangle. A control at 520,560 of 460 by 40
    // reads "520,560,460,40", with " off" added when it is disabled.
    POINT at{r.left, r.top};
    ::ScreenToClient(page, &at);
    return std::to_string(at.x) + "," + std::to_string(at.y) + "," + std::to_string(r.right - r.left) + "," +
           std::to_string(r.bottom - r.top) + (::IsWindowEnabled(c) ? "" : " off");
  }
  // Runs the page; `look` runs once on its first idle turn.
  void Open(CMainMenuDlg& page, const std::string& steps, const std::function<void()>& look = [] {}) {
    // `look` runs before the first script step is played, so it sees the page as it opened. The
    // handle is compared because a message box over the page also takes idle turns, with its own
    // handle.
    bool taken = false;
    wizscript::Script script(steps);
    pel_set_idle_script([&](HWND modal) {
      if (modal == page.m_hWnd && !taken) {
        taken = true;
        look();
      }
      return script.Turn(modal);
    });
    page.DoModal();
    // The callback holds references to locals of this function and must be gone before they are.
    pel_set_idle_script(nullptr);
  }
  Pages pages;
};

TEST_F(MainMenuTest, FourLayouts) {
  // The web package row also sets quick setup and software, yet only the driver button shows: the
  // web package overrides both. In the last row the two buttons touch, since the driver button
  // starts at 290, is 220 wide, and the software button starts at 510.
  struct Row {
    const char* what;
    BOOL webPack, quickSetup, software;
    std::string heading, line, setup, software_, driver;
  } rows[] = {
      {"web package", TRUE, TRUE, TRUE, "278,160,460,40", "hidden", "hidden", "hidden", "400,240,220,260"},
      {"quick setup on", FALSE, TRUE, FALSE, "520,140,460,40", "520,180,460,60", "40,120,450,420", "760,240,220,260",
       "520,240,220,260"},
      {"quick setup off, no software", FALSE, FALSE, FALSE, "278,160,460,40", "hidden", "hidden", "hidden",
       "400,240,220,260"},
      {"quick setup off, software listed", FALSE, FALSE, TRUE, "278,160,460,40", "hidden", "hidden",
       "510,240,220,260", "290,240,220,260"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    theApp.m_bWebPack = row.webPack;
    gINIFile->m_bQuickSetupEnabled = row.quickSetup;
    // The setting is the negative of the column: software TRUE stores FALSE in m_bNoSoftwareList.
    gINIFile->m_bNoSoftwareList = !row.software;
    CMainMenuDlg page;
    Open(page, "wait", [&] {
      EXPECT_EQ(PlaceOf(page.m_hWnd, kMenuHeadingId), row.heading);
      EXPECT_EQ(PlaceOf(page.m_hWnd, kMenuLineId), row.line);
      EXPECT_EQ(PlaceOf(page.m_hWnd, kMenuSetupId), row.setup);
      EXPECT_EQ(PlaceOf(page.m_hWnd, kMenuSoftwareId), row.software_);
      EXPECT_EQ(PlaceOf(page.m_hWnd, kMenuDriverId), row.driver);
      EXPECT_EQ(PlaceOf(page.m_hWnd, kMenuSupportToolsId), "40,560,300,30");
    });
    // Nothing was clicked, so the page must close without having chosen a next page.
    EXPECT_EQ(page.m_nNextDlg, 0);
  }
}

TEST_F(MainMenuTest, QuickSetupOfArtExAndScanner) {
  CModelSetting& model = gINIFile->m_mapModels.begin()->second;
  // 0x48 is 0x40 | 0x08. Only 0x40 comes out in m_vecDriverKinds, as 64, while the scanner driver
  // travels in m_bInstallScannerDriver. The wider m_dwDriverMask, 0x2049, must not reach the list
  // on this road.
  model.m_dwQuickSetupDriverMask = 0x48;
  model.m_dwDriverMask = 0x2049;
  CMainMenuDlg page;
  // The items are copied out while the page is up; the same script then goes on to click Setup.
  std::vector<ButtonTextItem> items;
  // Tests run as the administrator: Setup leaves for the licence page at once.
  Open(page, "wait;click 1034", [&] { items = page.m_btnSetup.GetTextItems(); });
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(Narrow(std::u16string(items[0].text)), "Quick Setup");
  EXPECT_EQ(Narrow(std::u16string(items[1].text)), "without Wi-Fi setup");
  // The doubled backslash makes a literal {\n} of four characters: the button's text carries a
  // line break mark, not a newline character.
  EXPECT_TRUE(std::u16string(items[2].text) == u"Installs the following:{\\n}・ART EX Driver{\\n}・Scanner Driver");
  EXPECT_EQ(items[2].anchor, 2);
  EXPECT_EQ(items[2].left, 50);
  EXPECT_EQ(page.m_nNextDlg, PAGE_LICENSE_AGREEMENT);
  EXPECT_EQ(theApp.m_flow, 1);
  EXPECT_EQ(theApp.m_vecDriverKinds, std::vector<DWORD>{64});
  EXPECT_TRUE(theApp.m_bInstallScannerDriver);
}

// Unlike quick setup, the Driver button stores the mask whole, as one entry. 0x2049 contains the
// 0x08 bit too, yet the scanner flag stays FALSE here.
TEST_F(MainMenuTest, DriverRoadStoresTheModelsDriverMask) {
  struct Row {
    BOOL webPack;
    DWORD stored;
  } rows[] = {{FALSE, 0x2049}, {TRUE, 0x0202}};
  for (const Row& row : rows) {
    theApp.m_bWebPack = row.webPack;
    gINIFile->m_mapModels.begin()->second.m_dwDriverMask = 0x2049;
    // Both masks are set in both rows, so the result shows which one was read: the model's 0x2049
    // normally, the configuration's 0x0202 for a web package.
    gINIFile->m_dwWebPackDriverMask = 0x0202;
    // Lowered in each row, so that a FALSE afterwards means this run of the page did not raise it.
    theApp.m_bInstallScannerDriver = FALSE;
    CMainMenuDlg page;
    Open(page, "wait;click 1019");
    EXPECT_EQ(page.m_nNextDlg, PAGE_LICENSE_AGREEMENT);
    EXPECT_EQ(theApp.m_flow, 14);
    EXPECT_EQ(theApp.m_vecDriverKinds, std::vector<DWORD>{row.stored});
    EXPECT_FALSE(theApp.m_bInstallScannerDriver);
  }
}

TEST_F(MainMenuTest, ManualLinkFollowsUSBInstallationAndTheManual) {
  // The link's state depends on the file being there, so a real one is written. The third row
  // names a path in the same folder that nobody writes.
  const std::string manual = pages.dir.Write("usb-guide.pdf", "%PDF-1.4\n");
  struct Row {
    const char* what;
    BOOL usbInstallation;
    std::string path;
    std::string link;
  } rows[] = {
      {"USBInstallation missing or ON: hidden", TRUE, manual, "hidden"},
      {"OFF with the manual: shown", FALSE, manual, "520,560,460,40"},
      {"OFF without the manual: shown, disabled", FALSE, pages.dir.path() + "/missing.pdf", "520,560,460,40 off"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // TRUE hides the link even though the manual exists. With FALSE the link always shows, and the
    // file decides only whether it is enabled.
    gINIFile->m_bUSBInstallation = row.usbInstallation;
    gINIFile->m_vecManualSetupUSBPath = {{0, Wide(row.path)}};
    CMainMenuDlg page;
    Open(page, "wait", [&] { EXPECT_EQ(PlaceOf(page.m_hWnd, kMenuManualUsbId), row.link); });
  }
}

TEST_F(MainMenuTest, KeysAndButtonsIgnoredWhileBusy) {
  CMainMenuDlg page;
  int turn = 0;
  wizscript::Script script("wait;key 13;click 1014;key 27;wait");
  pel_set_idle_script([&](HWND modal) {
    // The flag goes up before the first script step, so Enter, the software button and Escape all
    // arrive at a busy page. `turn` advances only on the page's own turns, because && stops at a
    // foreign handle.
    if (modal == page.m_hWnd && turn++ == 0) page.m_bBusy = TRUE;
    return script.Turn(modal);
  });
  page.DoModal();
  pel_set_idle_script(nullptr);
  // Neither the software button nor Escape's exit question ran.
  EXPECT_EQ(script.seen.find("box "), std::string::npos) << script.seen;
  EXPECT_EQ(page.m_nNextDlg, 0);
  EXPECT_EQ(theApp.m_flow, 0);
  // Idle again, the software button leaves.
  CMainMenuDlg idle;
  // The control run: the same click on a page that is not busy does lead on, so the silence above
  // came from the flag and not from a wrong control number.
  Open(idle, "wait;click 1014");
  EXPECT_EQ(idle.m_nNextDlg, PAGE_SOFTWARE_INSTALL);
}

TEST_F(MainMenuTest, SilentRunEndsAsAFailedInstallationWithoutAWindow) {
  theApp.m_bSilentMode = TRUE;
  CMainMenuDlg page;
  bool shown = false;
  pel_set_idle_script([&](HWND modal) {
    // Once true it stays true, so a window visible on any single idle turn fails the check at the
    // end.
    shown = shown || ::IsWindowVisible(modal);
    return false;
  });
  page.DoModal();
  pel_set_idle_script(nullptr);
  EXPECT_FALSE(shown);
  // 1603 is the Windows Installer code for a fatal error during installation.
  EXPECT_EQ(theApp.m_nResultCode, 1603);
  EXPECT_EQ(page.m_nNextDlg, 0);
}

TEST_F(MainMenuTest, RefusedElevationKeepsTheMenu) {
  // The elevator refuses as pkexec does (126).
  const std::string elevator = pages.dir.Write("elevator.sh", "#!/bin/sh\nexit 126\n");
  ::chmod(elevator.c_str(), 0755);
  pages.dir.Write("root/config/platform.ini", "[System]\nElevator=pkexec:" + elevator + "\n");
  // The body reports by text instead of by EXPECT, because it may run in a forked child whose
  // recorded failures would never reach the parent. An empty string means success.
  auto body = [&]() -> std::string {
    if (IsUserAdministrator()) return "an administrator";
    CMainMenuDlg page;
    // The click on Driver asks for elevation, the script's `ok` answers the message box, and the
    // last wait gives the page a turn to show that it is idle again.
    const std::string seen = pages.Run(page, "wait;click 1019;ok;wait");
    std::string f;
    if (seen.find("box Operation failed. Administrator rights is required.") == std::string::npos) f += "no message: " + seen;
    if (page.m_nNextDlg != 0 || page.m_bBusy) f += " the menu did not stay idle";
    return f;
  };
  std::string failures;
  if (::geteuid() != 0) {
    failures = body();
  } else {
    // Root is an administrator: the body runs as nobody in a child.
    const std::string out = pages.dir.path() + "/child.txt";
    ::chmod(pages.dir.path().c_str(), 0777);
    // The folder was opened to everyone just above because the child, once it is nobody, has to
    // create child.txt in it.
    const pid_t child = ::fork();
    if (child == 0) {
      std::string failure;
      // The group is given up first: after setuid the process no longer has the right to change
      // its group.
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) failure = "cannot become nobody";
      else failure = body();
      // The temporary stream closes at the end of this statement, so the text is on disk before
      // _exit, which runs no destructors or exit handlers and so keeps the test runner's own from
      // running twice.
      std::ofstream(out) << failure;
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal has not exited normally and is reported as a failure of its own.
    failures = WIFEXITED(status) ? ReadFile(out) : "the child did not end";
  }
  EXPECT_EQ(failures, "");
}

}  // namespace
