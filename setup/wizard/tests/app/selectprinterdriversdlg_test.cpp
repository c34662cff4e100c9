// The driver selection page driven headless: the preselection, the button
// that follows a scanner-only choice, the scanner box of a shared printer,
// the information lists, and what Install and Back store and lead to.
#include "pages/selectprinterdriversdlg.h"

#include <gtest/gtest.h>

#include <functional>

#include "discoverytest.h"

namespace {

using namespace discoverytest;

WIZARD_TARGET ChosenTarget(const std::string& model, const std::string& ip, const std::string& unc = "") {
  WIZARD_TARGET t{};
  CopyToField(t.szModel, 255, Wide(model));
  CopyToField(t.szIPv4Address, 255, Wide(ip));
  CopyToField(t.szPortName, 512, Wide(ip.empty() ? unc : ip));
  CopyToField(t.szUncName, 512, Wide(unc));
  return t;
}

// The page works on global application and settings objects, so they are reset before and after
// each test. GoogleTest builds a new fixture, with its own Pages, for every test.
class DriverPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pages.ok);
    ResetRoad();
    theApp.m_flowInstall = 2;
  }
  void TearDown() override {
    // Nulling the pointer after the delete keeps the reset below and the next test from meeting
    // freed settings.
    delete gINIFile;
    gINIFile = nullptr;
    ResetRoad();
    theApp.m_bWebPack = FALSE;
  }
  // The chosen printers are the found ones.
  static void Choose(const std::vector<WIZARD_TARGET>& targets) {
    // All three lists start equal. Install may then shrink m_vecInstallTargets, which
    // InstallAndBack measures by its size.
    theApp.m_vecFoundTargets = targets;
    theApp.m_vecInstallTargets = targets;
    theApp.m_vecInstallTargetsPlain = targets;
  }
  // What the page shows once it runs: selection, button text, the scanner
  // box as "shown/enabled/checked", the scan notice shown.
  struct Look {
    DWORD selected = 0;
    std::string button, scanner;
    bool notice = false;
  };
  // DoModal returns only once the page has closed, so the state is read from the idle callback
  // while the window and its controls still exist.
  Look Open(CSelectPrinterDriversDlg& page, const std::string& steps) {
    Look look;
    bool taken = false;
    wizscript::Script script(steps);
    pel_set_idle_script([&](HWND modal) {
      // Taken once, on the page's first idle turn and before the script plays its step, so the
      // result is the preselection and not the effect of a click.
      if (modal == page.m_hWnd && !taken) {
        taken = true;
        look.selected = page.m_dwSelectedDrivers;
        char16_t text[64] = {};
        ::GetWindowTextW(page.m_btnInstall.m_hWnd, text, 64);
        look.button = Narrow(text);
        HWND scanner = ::GetDlgItem(page.m_hWnd, 1229);
        look.scanner = std::string(::IsWindowVisible(scanner) ? "shown" : "hidden") + "/" +
                       (::IsWindowEnabled(scanner) ? "enabled" : "disabled") + "/" +
                       (::SendMessageW(scanner, BM_GETCHECK, 0, 0) ? "checked" : "clear");
        look.notice = ::IsWindowVisible(::GetDlgItem(page.m_hWnd, 1870));
      }
      return script.Turn(modal);
    });
    page.DoModal();
    // The callback holds references to locals of this function, so it must be gone before they
    // are.
    pel_set_idle_script(nullptr);
    return look;
  }
  Pages pages;
};

TEST_F(DriverPageTest, Preselection) {
  struct Row {
    const char* what;
    // The model's driver bits. 0x2901 is 0x2000 + 0x0800 + 0x0100 + 0x0001; the page is expected
    // to select 0x2900, leaving out only the PCL bit 0x0001. In 0x0009 the scanner is 0x0008 and
    // PCL 0x0001, so a row that loses the scanner expects 0x0001.
    DWORD mask;
    std::function<void()> before;
    DWORD selected;
    std::string button, scanner;
    bool notice;
  } rows[] = {
      {"VPDL, HB and TIFF preselected, PCL not", 0x2901, [] {}, 0x2900, "&Next >", "hidden/disabled/clear", false},
      {"the web package's first PostScript", 0x0003,
       [] {
         theApp.m_bWebPack = TRUE;
         gINIFile->m_strWebPackPDL = u"PS_COLOR,PCL";
       },
       0x0003, "&Next >", "hidden/disabled/clear", false},
      {"a scanner model on the network", 0x0009, [] {}, 0x0009, "&Next >", "shown/enabled/checked", false},
      {"a USB-only scanner in the network flow: no scanner box", 0x0009,
       [] { gINIFile->m_mapModels.begin()->second.m_nScanConnection = 2; }, 0x0001, "&Next >", "hidden/disabled/clear",
       false},
      {"a shared printer: the scanner box grey and clear, the notice shown", 0x0009,
       [] { Choose({ChosenTarget("PEL Wide 7905", "", "\\\\srv\\w")}); }, 0x0001, "&Next >", "shown/disabled/clear", true},
      {"the USB flow always installs at once", 0x2000, [] { theApp.m_flow = 7; }, 0x2000, "Install Now",
       "hidden/disabled/clear", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ResetRoad();
    theApp.m_flowInstall = 2;
    // Rows share the global object: without this the web package row would change the preselection
    // of those after it.
    theApp.m_bWebPack = FALSE;
    Configure({{"PEL Wide 7905", row.mask}});
    Choose({ChosenTarget("PEL Wide 7905", "10.0.0.5")});
    // Runs after Configure and Choose because a row may edit the model entry or replace the chosen
    // printers, and before the page exists so that the page starts from the changed state.
    row.before();
    CSelectPrinterDriversDlg page;
    const Look look = Open(page, "wait");
    EXPECT_EQ(look.selected, row.selected);
    EXPECT_EQ(look.button, row.button);
    EXPECT_EQ(look.scanner, row.scanner);
    EXPECT_EQ(look.notice, row.notice);
  }
}

TEST_F(DriverPageTest, AScannerOnlyChoiceInstallsAtOnce) {
  Configure({{"PEL Wide 7905", 0x0009}});
  Choose({ChosenTarget("PEL Wide 7905", "10.0.0.5")});
  CSelectPrinterDriversDlg page;
  std::vector<std::string> buttons;
  // Appends the current caption to the list; it needs the live window, so it is called only from
  // the idle callback.
  auto button = [&page, &buttons] {
    char16_t text[64] = {};
    ::GetWindowTextW(page.m_btnInstall.m_hWnd, text, 64);
    buttons.push_back(Narrow(text));
  };
  int turn = 0;
  wizscript::Script script("wait;click 1225;wait;click 1225;wait;click 1225;wait;click 1023");
  pel_set_idle_script([&](HWND modal) {
    // The script alternates wait and click, so even turns are the waits. Reading before the step
    // means turn 0 sees the untouched page and turns 2, 4 and 6 each see the result of the click
    // one turn earlier: four captions in all.
    if (modal == page.m_hWnd && turn++ % 2 == 0) button();
    return script.Turn(modal);
  });
  page.DoModal();
  pel_set_idle_script(nullptr);
  // PCL off, on, off again: the button follows; Install goes to the progress page.
  EXPECT_EQ(buttons, (std::vector<std::string>{"&Next >", "Install Now", "&Next >", "Install Now"}));
  EXPECT_EQ(page.m_nNextDlg, 43);
  // The mask 0x0009 without the PCL bit 0x0001 leaves 8, the scanner alone.
  EXPECT_EQ(theApp.m_vecDriverKinds[0], 8u);
  EXPECT_EQ(theApp.m_bInstallScannerDriver, 1);
}

TEST_F(DriverPageTest, InformationListsNameEachMissingModelOnce) {
  Configure({{"PEL Wide 7905", 0x2000}, {"PEL Wide 2817", 0x2001}});
  // The first and third printers share a model that lacks 0x1, so the PCL list must merge them
  // into one name. Both models have 0x2000, so the TIFF list must be empty.
  Choose({ChosenTarget("PEL Wide 7905", "10.0.0.5"), ChosenTarget("PEL Wide 2817", "10.0.0.7"), ChosenTarget("PEL Wide 7905", "10.0.0.6")});
  CSelectPrinterDriversDlg page;
  std::string pcl, tiff;
  // Each flag starts opposite to its expected value, so the test fails if the callback never sees
  // the page.
  bool infoShown = false, tiffInfo = true;
  wizscript::Script script("wait");
  pel_set_idle_script([&](HWND modal) {
    if (modal == page.m_hWnd) {
      pcl = Narrow(page.NotInstalledList(0x1));
      tiff = Narrow(page.NotInstalledList(0x2000));
      infoShown = ::IsWindowVisible(::GetDlgItem(page.m_hWnd, 1906));
      tiffInfo = ::IsWindowVisible(::GetDlgItem(page.m_hWnd, 1913));
    }
    return script.Turn(modal);
  });
  page.DoModal();
  pel_set_idle_script(nullptr);
  EXPECT_EQ(pcl, "PEL Wide 7905");
  EXPECT_EQ(tiff, "");
  EXPECT_TRUE(infoShown);
  EXPECT_FALSE(tiffInfo);
}

TEST_F(DriverPageTest, InstallAndBack) {
  struct Row {
    const char* what;
    int flow;
    std::string steps;
    int next;
    // Printers left in m_vecInstallTargets. With only PCL checked, the 0x2000 model drops out and
    // the 0x2001 model stays, giving 1; the warning and Back leave both.
    size_t targets;
    std::string box;
  } rows[] = {
      {"TIFF off leaves PCL: the printer without PCL is dropped", 8, "wait;click 1869;wait;click 1023", 40, 1, ""},
      {"nothing checked: the warning, the page stays", 8, "wait;click 1869;wait;click 1225;wait;click 1023;wait", 0, 2,
       "box Select the drivers to install.\n"},
      {"Install in a flow the page does not name: the printer names", 0, "wait;click 1023", 40, 2, ""},
      {"Back in the network flow: the discovery page", 8, "wait;click 1011", 39, 2, ""},
      {"Back in a flow the page does not name: the discovery page", 0, "wait;click 1011", 39, 2, ""},
      {"Back in the USB flow: the USB page", 7, "wait;click 1011", 17, 2, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ResetRoad();
    // Stays at 2 for every row, so the differing destinations come from m_flow and the clicks.
    theApp.m_flowInstall = 2;
    theApp.m_flow = row.flow;
    Configure({{"PEL Wide 7905", 0x2000}, {"PEL Wide 2817", 0x2001}});
    Choose({ChosenTarget("PEL Wide 7905", "10.0.0.5"), ChosenTarget("PEL Wide 2817", "10.0.0.7")});
    CSelectPrinterDriversDlg page;
    std::string seen = pages.Run(page, row.steps);
    std::string boxes;
    std::istringstream lines(seen);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("box ", 0) == 0) boxes += line + "\n";
    EXPECT_EQ(boxes, row.box);
    // 0 means that the page chose no successor, as after the warning; Install leads to 40 here,
    // because a printer driver is still checked, and not to 43 as with the scanner alone.
    EXPECT_EQ(page.m_nNextDlg, row.next);
    EXPECT_EQ(theApp.m_vecInstallTargets.size(), row.targets);
  }
}

}  // namespace
