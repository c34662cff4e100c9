// The connection method page driven headless: the USB choice switched off,
// the Tab cycle, and the page each method leads to with the stand-in's
// answers on older drivers.
#include "pages/launcherdlg.h"

#include <gtest/gtest.h>

#include "discoverytest.h"

namespace {

using namespace discoverytest;

// The page reads and writes the globals theApp and gINIFile, so both ends of each test put them
// into a known state; a value left behind would change the next test's outcome.
class LauncherPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here skips the test body but still runs TearDown, where deleting a null
    // gINIFile does nothing.
    ASSERT_TRUE(pages.ok);
    ResetRoad();
    Configure({{"PEL Wide 7905", 0x2009}});
    gINIFile->m_vecSupportModels = {u"PEL Wide 7905"};
    gINIFile->m_mapModels.begin()->second.m_bSupportUSB = TRUE;
    theApp.m_flow = 0;
  }
  void TearDown() override {
    delete gINIFile;
    gINIFile = nullptr;
    ResetRoad();
    // Next writes the test page flag (some rows below expect FALSE), so it goes back to TRUE here.
    theApp.m_nInstallMode = 1;
    theApp.m_bShowTestPageLink = TRUE;
  }
  // Gives "left,top" in the page's client coordinates. A control id that does not exist also reads
  // as "hidden", because IsWindowVisible is false for a null handle.
  static std::string PlaceOf(HWND page, int id) {
    HWND c = ::GetDlgItem(page, id);
    if (!::IsWindowVisible(c)) return "hidden";
    RECT r;
    ::GetWindowRect(c, &r);
    POINT at{r.left, r.top};
    ::ScreenToClient(page, &at);
    return std::to_string(at.x) + "," + std::to_string(at.y);
  }
  Pages pages;
};

// Without USB each remaining control moves up by 61, the distance between two choices: network
// goes from 325 to 264, the place USB had, and its text from 349 to 288. The checked choice moves
// on to network as well.
TEST_F(LauncherPageTest, WithoutUSBTheOthersMoveUp) {
  struct Row {
    BOOL usb;
    std::string usbRadio, network, networkText, port, portText;
    int checked;
  } rows[] = {{TRUE, "118,264", "118,325", "138,349", "118,386", "138,410", kLauncherUsbId},
              {FALSE, "hidden", "118,264", "138,288", "118,325", "138,349", kLauncherNetworkId}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.usb);
    gINIFile->m_mapModels.begin()->second.m_bSupportUSB = row.usb;
    CLauncherDlg page;
    bool taken = false;
    wizscript::Script script("wait");
    // The places are measured before the script's first step, while the page is still as it
    // opened; taken keeps later turns from measuring again.
    pel_set_idle_script([&](HWND modal) {
      if (modal == page.m_hWnd && !taken) {
        taken = true;
        EXPECT_EQ(PlaceOf(page.m_hWnd, kLauncherUsbId), row.usbRadio);
        EXPECT_EQ(PlaceOf(page.m_hWnd, kLauncherNetworkId), row.network);
        EXPECT_EQ(PlaceOf(page.m_hWnd, kLauncherNetworkTextId), row.networkText);
        EXPECT_EQ(PlaceOf(page.m_hWnd, kLauncherPortId), row.port);
        EXPECT_EQ(PlaceOf(page.m_hWnd, kLauncherPortTextId), row.portText);
        EXPECT_EQ(::SendMessageW(::GetDlgItem(page.m_hWnd, row.checked), BM_GETCHECK, 0, 0), BST_CHECKED);
      }
      return script.Turn(modal);
    });
    page.DoModal();
    // The hook holds references to this iteration's locals, so it must be removed before they go
    // out of scope.
    pel_set_idle_script(nullptr);
    // Without this a row would pass with nothing measured if the hook never met the page.
    EXPECT_TRUE(taken);
  }
}

// Forward the order is 1011, 1166, 1027 and back to 1011; with Shift it runs the other way.
TEST_F(LauncherPageTest, TabCycle) {
  struct Row {
    int from;
    bool shift;
    int to;
  } rows[] = {{1011, false, 1166}, {1011, true, 1027}, {1027, false, 1011},
              {1027, true, 1166},  {1166, false, 1027}, {1166, true, 1011}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.from) + (row.shift ? " shift" : ""));
    CLauncherDlg page;
    int focused = 0, turn = 0;
    wizscript::Script script(std::string(row.shift ? "wait;shift 9" : "wait;key 9") + ";wait");
    pel_set_idle_script([&](HWND modal) {
      if (modal == page.m_hWnd) {
        if (turn == 0) ::SetFocus(::GetDlgItem(page.m_hWnd, row.from));
        // Turn 0 sets the start and plays "wait", turn 1 sends Tab (key 9), and turn 2 sees the
        // result. The closing "wait" in the script exists to provide that third turn.
        if (turn++ == 2) focused = ::GetDlgCtrlID(::GetFocus());
      }
      return script.Turn(modal);
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    EXPECT_EQ(focused, row.to);
  }
}

// The stand-in's script of an older driver ("printer" or "scanner") installed here.
std::string Older(const std::string& kind) {
  return ReadFile(std::string(PEL_WIZ_APP_TESTS) + "/../standin/older_" + kind + "_driver.script");
}

// The method fixes m_flow (7, 8 or 5), and an older driver changes the page that follows. It also
// turns the test page link off. Only the USB road changes its install flow for an update; an
// existing port keeps INSTALL_EXISTING_PORT.
TEST_F(LauncherPageTest, NextPageByMethodAndOlderDrivers) {
  struct Row {
    const char* what;
    int radio;
    std::string script;
    int next, flow, flowInstall;
    BOOL scanner, testPage;
  } rows[] = {
      {"USB, nothing older", 1166, "", PAGE_USB_INSTALL, 7, INSTALL_USB, FALSE, TRUE},
      {"USB, an older printer driver", 1166, Older("printer"), PAGE_PERSONAL_UPDATE, 7,
       UPDATE_USB, FALSE, FALSE},
      {"network, nothing older", 1165, "", PAGE_PRINTER_DISCOVERY, 8, 0, FALSE, TRUE},
      {"network, an older scanner driver alone", 1165, Older("scanner"), PAGE_LOCAL_UPDATE,
       8, 0, TRUE, FALSE},
      {"existing port, nothing older", 1852, "", PAGE_ADD_PRINTER_EXP, 5, INSTALL_EXISTING_PORT, FALSE, TRUE},
      {"existing port, an older printer driver", 1852, Older("printer"), PAGE_LOCAL_UPDATE,
       5, INSTALL_EXISTING_PORT, FALSE, FALSE},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ResetRoad();
    // Cleared for each row, so the 0 expected on the network road cannot be a value left by the
    // USB row before it.
    theApp.m_flowInstall = 0;
    PlugIn plugin(row.script);
    CLauncherDlg page;
    pages.Run(page, "wait;click " + std::to_string(row.radio) + ";click 1027");
    EXPECT_EQ(page.m_nNextDlg, row.next);
    EXPECT_EQ(theApp.m_flow, row.flow);
    EXPECT_EQ(theApp.m_flowInstall, row.flowInstall);
    EXPECT_EQ(theApp.m_bInstallScannerDriver, row.scanner);
    EXPECT_EQ(theApp.m_bShowTestPageLink, row.testPage);
    // The plug-in is asked for the model by its maker's name and the road's connection.
    const std::string calls = plugin.Calls();
    // Both questions are expected in each row, even where the script is empty. The search is for
    // the names alone, so their order does not matter.
    EXPECT_NE(calls.find("exist_older_printer_driver"), std::string::npos) << calls;
    EXPECT_NE(calls.find("exist_older_scanner_driver"), std::string::npos) << calls;
  }
}

}  // namespace
