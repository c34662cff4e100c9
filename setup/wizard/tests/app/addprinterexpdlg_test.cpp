// The existing-port pages driven headless over the spooler's own ports
// (made with its tool): the list and its first choice, the targets Next
// hands on for a port and a network path, the next page a model's drivers
// choose, Back, the pages without any port, and the chosen target reaching
// the install thread; the pages' pictures in English and Japanese against
// their goldens (PEL_RECORD_GOLDEN=1 records them), with ImageMagick reading
// each golden's size and the page band's teal.
#include "pages/addprinterexpdlg.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>

#include "config/commoninifile.h"
#include "discoverytest.h"
#include "pages/addprinterexpmmdlg.h"
#include "pages/addprintertemplatedlg.h"
#include "pages/installsoftwarethread.h"
#include "shelltest.h"

namespace existingport {

using namespace discoverytest;

// Runs the existing-port page, in its one-list and two-level forms, from an idle callback while
// DoModal holds the test thread. Spool prepares ports under the fixture's directory, Drive opens a
// page and plays scripted steps, and ListedPorts and ChoosePort work on the port list while it is
// up. Settings come from gINIFile and gCommonINIFile and results land in theApp; these globals
// outlive a page, so ports and settings go in before the page is built and ResetRoad runs between
// rows. Spool's arguments reach a shell as written, and -1 means the tool did not exit normally.
int Spool(const Pages& pages, const std::string& args) {
  const std::string command = "PEL_ROOT='" + pages.dir.path() + "/root' '" + PEL_PELSPOOL + "' " + args;
  const int rc = std::system(command.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// Reads the entries in list order from the combo box itself, and the chosen text through the
// page's m_comboPort. CB_GETLBTEXT takes no buffer size, so an entry has to fit in 599 characters
// and its terminator. A failed count is negative and leaves the result empty.
std::vector<std::string> ListedPorts(const CAddPrinterExpDlg& page, std::string* chosen) {
  std::vector<std::string> out;
  HWND list = ::GetDlgItem(page.m_hWnd, kExpPortId);
  for (LRESULT i = 0, n = ::SendMessageW(list, CB_GETCOUNT, 0, 0); i < n; ++i) {
    char16_t text[600] = {};
    ::SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    out.push_back(Narrow(text));
  }
  *chosen = Narrow(ComboText(page.m_comboPort));
  return out;
}

// CB_SETCURSEL sends no CBN_SELCHANGE, so the page sees the choice only when it reads the list.
// The -1 starts the search at the top, and the match ignores case. A failed ASSERT_GE leaves this
// function alone; the caller goes on with the old selection.
void ChoosePort(CAddPrinterExpDlg& page, const std::string& name) {
  HWND list = ::GetDlgItem(page.m_hWnd, kExpPortId);
  const std::u16string wide = Wide(name);
  const LRESULT at = ::SendMessageW(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(wide.c_str()));
  ASSERT_GE(at, 0) << name;
  ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

class ExistingPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pages.ok);
    ResetRoad();
    // Has to come before the lines that write through gINIFile, and begin() below needs the model
    // it adds.
    Configure({{"PEL Wide 7905", 0x2001}});
    gINIFile->m_strSupportManufacturer = u"PEL";
    gINIFile->m_mapModels.begin()->second.m_strDefaultName = u"PEL Wide 7905";
    theApp.m_bInstallScannerDriver = FALSE;
  }
  void TearDown() override {
    // The pointers are set to null because the next TearDown would otherwise delete the same
    // objects again. Deleting null is harmless for a test that made no gCommonINIFile.
    delete gINIFile;
    gINIFile = nullptr;
    delete gCommonINIFile;
    gCommonINIFile = nullptr;
    ResetRoad();
  }
  // Opens the page, lets `act` work on it once it is shown, then runs the steps.
  std::string Drive(CAddPrinterExpDlg& page, const std::string& steps,
                    const std::function<void(CAddPrinterExpDlg&)>& act = nullptr) {
    int turn = 0;
    wizscript::Script script(steps);
    // act runs on the first idle turn that finds the page itself on top, ahead of the script's
    // step for that turn. turn counts the page's turns alone, so a message box does not advance
    // it.
    pel_set_idle_script([&](HWND modal) {
      if (modal == page.m_hWnd && turn++ == 0 && act) act(page);
      return script.Turn(modal);
    });
    page.DoModal();
    // The callback refers to locals of this call, so it has to be removed before they go.
    pel_set_idle_script(nullptr);
    return script.seen;
  }
  Pages pages;
};

// FILE: is listed without having been added, and is chosen while there is no parallel port. Once
// lpt1: exists it wins over FILE:, and its lower case shows that the preference does not depend on
// capitals.
TEST_F(ExistingPortTest, ListsTheSpoolersPortsAndPrefersTheParallelPort) {
  ASSERT_EQ(Spool(pages, "add-local-port COM3:"), 0);
  ASSERT_EQ(Spool(pages, "add-port Lab 10.0.0.5"), 0);
  std::string chosen;
  std::vector<std::string> listed;
  {
    CAddPrinterExpDlg page;
    Drive(page, "wait;ok", [&](CAddPrinterExpDlg& p) { listed = ListedPorts(p, &chosen); });
  }
  EXPECT_EQ(listed, (std::vector<std::string>{"FILE:", "COM3:", "Lab"}));
  EXPECT_EQ(chosen, "FILE:");
  ASSERT_EQ(Spool(pages, "add-local-port lpt1:"), 0);
  CAddPrinterExpMMDlg page;
  // Starts as FALSE so that the check at the end also fails if the callback never ran.
  BOOL next = FALSE;
  Drive(page, "wait;ok", [&](CAddPrinterExpDlg& p) {
    listed = ListedPorts(p, &chosen);
    next = ::IsWindowEnabled(::GetDlgItem(p.m_hWnd, kExpNextId));
  });
  EXPECT_EQ(chosen, "lpt1:");
  EXPECT_TRUE(next);
}

TEST_F(ExistingPortTest, NextHandsOnTheChosenPort) {
  ASSERT_EQ(Spool(pages, "add-local-port LPT1:"), 0);
  // The inner single quotes keep the shell from eating the backslashes.
  ASSERT_EQ(Spool(pages, "add-local-port '\\\\srv\\wide'"), 0);
  gCommonINIFile = new CCommonINIFile;
  // Prefix and entry join into the configured name: "PEL Wide " and "7905" give PEL Wide 7905,
  // which the target must carry.
  gCommonINIFile->m_vecGroups = {MODEL_GROUP{u"PEL Wide ", {u"7905"}}};
  // install is the port name with a suffix. LPT1: gets /Manual/Qpu on both pages, but the network
  // path gets /Manual/UNC on the one-list page and /Manual/Qpu on the two-level page. unc is
  // filled for the network path alone, and flow is 5 or 6 by page.
  struct Row {
    bool twoLevel;
    std::string port, install, unc;
    int flow;
  } rows[] = {
      {false, "LPT1:", "LPT1:/Manual/Qpu", "", 5},
      {false, "\\\\srv\\wide", "\\\\srv\\wide/Manual/UNC", "\\\\srv\\wide", 5},
      {true, "LPT1:", "LPT1:/Manual/Qpu", "", 6},
      {true, "\\\\srv\\wide", "\\\\srv\\wide/Manual/Qpu", "\\\\srv\\wide", 6},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.port + (row.twoLevel ? " two-level" : ""));
    ResetRoad();
    // Plants a stale target before the page is made. The emptiness is checked before DoModal, so
    // it is the constructor that must drop it.
    theApp.m_vecFoundTargets.resize(1);
    std::unique_ptr<CAddPrinterExpDlg> page;
    if (row.twoLevel) page = std::make_unique<CAddPrinterExpMMDlg>();
    else page = std::make_unique<CAddPrinterExpDlg>();
    // The page starts with no target of an earlier road.
    EXPECT_TRUE(theApp.m_vecFoundTargets.empty());
    Drive(*page, "wait;click 1027;wait", [&](CAddPrinterExpDlg& p) {
      ChoosePort(p, row.port);
      if (!row.twoLevel) return;
      // The first list's change is announced by hand, since CB_SETCURSEL does not do it. With one
      // group holding one model, index 1 is the real entry in both lists and index 0 stands ahead
      // of it.
      HWND first = ::GetDlgItem(p.m_hWnd, kExpModelId), second = ::GetDlgItem(p.m_hWnd, kExpModel2Id);
      ::SendMessageW(first, CB_SETCURSEL, 1, 0);
      ::SendMessageW(p.m_hWnd, WM_COMMAND, MAKEWPARAM(kExpModelId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(first));
      ::SendMessageW(second, CB_SETCURSEL, 1, 0);
    });
    EXPECT_EQ(page->m_nNextDlg, PAGE_SELECT_PRINTER_DRIVERS);
    EXPECT_EQ(theApp.m_flow, row.flow);
    // ASSERT rather than EXPECT, since the [0] reads below are out of range on an empty list.
    ASSERT_EQ(theApp.m_vecInstallTargets.size(), 1u);
    ASSERT_EQ(theApp.m_vecInstallTargetsPlain.size(), 1u);
    ASSERT_EQ(theApp.m_vecFoundTargets.size(), 1u);
    // Two forms of one target: install has the suffixed name in szPortName and szIPv4Address and
    // leaves szExistPortName empty, while plain keeps the bare port in szPortName and
    // szExistPortName.
    const WIZARD_TARGET &install = theApp.m_vecInstallTargets[0], &plain = theApp.m_vecInstallTargetsPlain[0];
    EXPECT_EQ(Field(install.szModel), "PEL Wide 7905");
    EXPECT_EQ(Field(install.szPortName), row.install);
    EXPECT_EQ(Field(install.szIPv4Address), row.install);
    EXPECT_EQ(Field(install.szUncName), row.unc);
    EXPECT_EQ(Field(install.szExistPortName), "");
    EXPECT_EQ(Field(plain.szPortName), row.port);
    EXPECT_EQ(Field(plain.szExistPortName), row.port);
    EXPECT_EQ(Field(plain.szUncName), row.unc);
    EXPECT_EQ(Field(theApp.m_vecFoundTargets[0].szPortName), row.install);
    EXPECT_EQ(install.dwDriverMask, 0x2001u);
    if (row.twoLevel) {
      EXPECT_EQ(theApp.m_mapListChecks[0], 1);
    }
  }
}

TEST_F(ExistingPortTest, TheModelsDriversChooseTheNextPage) {
  struct Row {
    const char* what;
    DWORD mask;
    // Key 0 applies to every language. These runs use 1033, so a 1033 entry sends a one-driver
    // model to the driver choice, and a 1041 entry counts as none and leads to the logical printer
    // page.
    LangValueList quickSetup;
    int supportNum;
    int next;
    BOOL scanner;
  } rows[] = {
      {"two drivers", 0x2001, {}, 1, PAGE_SELECT_PRINTER_DRIVERS, FALSE},
      {"one driver, no quick setup", 0x2000, {}, 1, PAGE_LOGICAL_PRINTER, FALSE},
      {"one driver, quick setup for every language", 0x2000, {{0, u"qs"}}, 1, PAGE_SELECT_PRINTER_DRIVERS, FALSE},
      {"one driver, quick setup for the UI language", 0x2000, {{1033, u"qs"}}, 1, PAGE_SELECT_PRINTER_DRIVERS, FALSE},
      {"one driver, quick setup for another language", 0x2000, {{1041, u"qs"}}, 1, PAGE_LOGICAL_PRINTER, FALSE},
      {"printer and scanner", 0x2008, {}, 1, PAGE_SELECT_PRINTER_DRIVERS, TRUE},
      {"no supported model listed", 0x2001, {}, 0, PAGE_LOGICAL_PRINTER, FALSE},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ResetRoad();
    // The mask changes by row, so the settings are made anew and the manufacturer is written again
    // after them. The page is built last, from the finished row.
    Configure({{"PEL Wide 7905", row.mask}});
    gINIFile->m_strSupportManufacturer = u"PEL";
    gINIFile->m_nSupportNum = row.supportNum;
    gINIFile->m_mapModels.begin()->second.m_vecStockwatchQSPath = row.quickSetup;
    CAddPrinterExpDlg page;
    Drive(page, "wait;click 1027;wait");
    EXPECT_EQ(page.m_nNextDlg, row.next);
    EXPECT_EQ(theApp.m_bInstallScannerDriver, row.scanner);
    EXPECT_EQ(theApp.m_vecDriverKinds.at(0), row.mask);
  }
}

TEST_F(ExistingPortTest, BackEmptiesTheInstallList) {
  for (BOOL returnOnBack : {FALSE, TRUE}) {
    ResetRoad();
    theApp.m_bReturnOnBack = returnOnBack;
    CAddPrinterExpDlg page;
    // The target is planted once the page is up, after ResetRoad and the constructor, so only the
    // page's own handling of Back can have removed it.
    Drive(page, "wait;click 1011;wait", [](CAddPrinterExpDlg&) { theApp.m_vecInstallTargets.resize(1); });
    EXPECT_EQ(page.m_nNextDlg, returnOnBack ? PAGE_LOCAL_UPDATE : PAGE_LAUNCHER);
    EXPECT_TRUE(theApp.m_vecInstallTargets.empty());
  }
  theApp.m_bReturnOnBack = FALSE;
}

TEST_F(ExistingPortTest, TheTwoLevelPageWantsBothLists) {
  gCommonINIFile = new CCommonINIFile;
  gCommonINIFile->m_vecGroups = {MODEL_GROUP{u"PEL Wide ", {u"7905"}}};
  CAddPrinterExpMMDlg page;
  // Neither model list has been touched, so Next raises a box. Key 13 closes that box, and the
  // final ok ends the page, which had stayed open.
  const std::string seen = Drive(page, "wait;click 1027;key 13;wait;ok");
  EXPECT_NE(seen.find("box "), std::string::npos) << seen;
  EXPECT_TRUE(theApp.m_vecInstallTargets.empty());
  EXPECT_EQ(::GetFocus(), ::GetDlgItem(page.m_hWnd, kExpModelId));
}

TEST_F(ExistingPortTest, WithoutAnyPortNextStaysDisabled) {
  // The spooler stopped: no port can be listed.
  std::filesystem::create_directories(pages.dir.path() + "/root/services");
  pages.dir.Write("root/services/Spooler", "DisplayName=Print Spooler\nState=Stopped\n");
  for (bool twoLevel : {false, true}) {
    SCOPED_TRACE(twoLevel ? "two-level" : "one list");
    ResetRoad();
    std::unique_ptr<CAddPrinterExpDlg> page;
    if (twoLevel) page = std::make_unique<CAddPrinterExpMMDlg>();
    else page = std::make_unique<CAddPrinterExpDlg>();
    std::string chosen;
    // The "?" and the TRUE below are values the checks reject, so an idle callback that never ran
    // cannot pass for an empty list and a disabled button.
    std::vector<std::string> listed{"?"};
    BOOL next = TRUE;
    Drive(*page, "wait;click 1027;wait;ok", [&](CAddPrinterExpDlg& p) {
      listed = ListedPorts(p, &chosen);
      next = ::IsWindowEnabled(::GetDlgItem(p.m_hWnd, kExpNextId));
    });
    EXPECT_TRUE(listed.empty());
    EXPECT_FALSE(next);
    EXPECT_TRUE(theApp.m_vecInstallTargets.empty());
  }
  std::filesystem::remove(pages.dir.path() + "/root/services/Spooler");
}

TEST_F(ExistingPortTest, TheChosenPortReachesTheInstallThread) {
  ASSERT_EQ(Spool(pages, "add-local-port LPT1:"), 0);
  {
    CAddPrinterExpDlg page;
    Drive(page, "wait;click 1027;wait");
  }
  theApp.m_flowInstall = INSTALL_EXISTING_PORT;
  // Narrows the run to one driver; the page had stored the model's mask 0x2001.
  theApp.m_vecDriverKinds.assign(1, 0x2000);
  PlugIn plugin("SetTarget|exist_port_name|answer=<root/>\nAction|Install Printer Driver|result=1\n");
  CWizardPage owner{4100};
  // Called directly instead of on a thread of its own, so the plug-in's record is complete when it
  // returns.
  InstallSoftwareThreadProc(&owner);
  MSG m;
  // Empties this thread's queue, so that messages left by the install do not reach a later test's
  // page.
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
  }
  const std::string calls = plugin.Calls();
  // A dot does not match a line break, so the port has to stand on the same recorded line as its
  // SetTarget call.
  EXPECT_TRUE(std::regex_search(calls, std::regex("SetTarget\\|.*<exist_port_name>\\s*<string>LPT1:</string>")))
      << calls;
  EXPECT_TRUE(std::regex_search(calls, std::regex("Action\\|.*Install Printer Driver.*LPT1:"))) << calls;
  theApp.m_flowInstall = 0;
}

using shelltest::Shell;

TEST_F(ExistingPortTest, PagesEqualTheirGoldens) {
  ASSERT_EQ(Spool(pages, "add-local-port LPT1:"), 0);
  struct Row {
    const char* name;
    LANGID language;
    bool twoLevel;
  } rows[] = {{"existingport_en.png", 1033, false},
              {"existingport_ja.png", 1041, false},
              {"existingportmm_en.png", 1033, true},
              {"existingportmm_ja.png", 1041, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ResetRoad();
    theApp.m_wUILanguage = row.language;
    Configure({{"PEL Wide 7905", 0x2000}, {"PEL Wide 2817", 0x2001}});
    gINIFile->m_strSupportManufacturer = u"PEL";
    // Frees the previous row's object; on the first row the pointer is null.
    delete gCommonINIFile;
    gCommonINIFile = new CCommonINIFile;
    gCommonINIFile->m_vecGroups = {{u"Wide ", {u"7905", u"2817"}, 1}};
    std::unique_ptr<CAddPrinterExpDlg> page;
    if (row.twoLevel) page = std::make_unique<CAddPrinterExpMMDlg>();
    else page = std::make_unique<CAddPrinterExpDlg>();
    // Set only after the picture comparison, so it stays false if the callback never ran or an
    // ASSERT left it early.
    bool shot = false;
    Drive(*page, "wait;wait;ok", [&](CAddPrinterExpDlg& p) {
      PelFrame frame;
      ASSERT_TRUE(pel_render(p.m_hWnd, frame));
      const std::string made = pages.dir.path() + "/" + row.name;
      ASSERT_TRUE(pel_write_png(frame, made));
      const std::string golden = std::string(PEL_WIZ_APP_TESTS) + "/golden/" + row.name;
      // When recording, the new picture replaces the golden first, so the comparison below then
      // holds by construction.
      if (std::getenv("PEL_RECORD_GOLDEN"))
        std::filesystem::copy_file(made, golden, std::filesystem::copy_options::overwrite_existing);
      EXPECT_EQ(ReadFile(made), ReadFile(golden)) << row.name << " differs from its golden";
      shot = true;
      // Without ImageMagick the size and colour checks are skipped; the byte comparison above has
      // already been made.
      if (Shell("command -v identify").empty()) return;
      EXPECT_EQ(Shell("identify -format %wx%h " + golden), "1024x600");
      EXPECT_EQ(Shell("convert " + golden + " -format '%[hex:p{5,5}]' info:"), "00838D");
    });
    EXPECT_TRUE(shot);
  }
}

}  // namespace existingport
