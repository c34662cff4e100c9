// The printer found page: the installation list of the quick-setup mask with
// the scanner rules, where Install Now leads, the Stockwatch box by the
// languages of its installers, and in the wireless change the printer name
// proposed against the spooler's printers (made with the spooler tool).
#include "pages/printerfounddlg.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "discoverytest.h"

namespace printerfound {

using namespace discoverytest;

// These tests run the printer-found page modally, with an idle script in place of the user, and
// then compare its controls, its next page code and the globals it leaves in theApp. Each case
// first lays down that state: the road, one configured model, one found target. Drive then opens
// the page, lets a callback read the live windows, and plays the clicks that leave it. Control
// values have to be copied out in that callback, because the assertions run after the modal loop
// has ended. The wireless-change test also fills a spooler root through an external command, whose
// exit code this helper returns, or -1 if it did not exit normally.
int RunTool(const std::string& command) {
  const int rc = std::system(command.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// Reads at most 1023 characters plus the terminator; the zeroed buffer keeps the conversion valid
// for an empty control, which gives an empty string.
std::string Text(HWND control) {
  char16_t text[1024] = {};
  ::GetWindowTextW(control, text, 1024);
  std::string out;
  pel::utf16_to_utf8(std::u16string(text), out);
  return out;
}

class PrinterFoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here skips the test body, but TearDown still runs, so the clean-up there has
    // to cope with a null gINIFile; deleting null is harmless.
    ASSERT_TRUE(pages.ok);
    ResetRoad();
    theApp.m_flow = 1;
    theApp.m_szWirelessProfile = u"Home";
    theApp.m_strInstallModel.clear();
    theApp.m_bSupportToolsRequest = FALSE;
  }
  void TearDown() override {
    delete gINIFile;
    gINIFile = nullptr;
    ResetRoad();
    theApp.m_szWirelessProfile.clear();
  }
  // The returned reference points into gINIFile's model map, so a test can adjust the model
  // further before the page opens, but must not keep it past the next configuration or TearDown.
  CModelSetting& Model(DWORD quickSetupMask, DWORD driverMask, int scan) {
    Configure({{"PEL Wide 7905", driverMask}});
    CModelSetting& m = gINIFile->m_mapModels.begin()->second;
    m.m_dwQuickSetupDriverMask = quickSetupMask;
    m.m_nScanConnection = scan;
    return m;
  }
  static void Found(const std::string& model) {
    WIZARD_TARGET t{};
    CopyToField(t.szModel, 255, Wide(model));
    // Replaces the whole list instead of appending, so a table row never sees the target of the
    // row before it.
    theApp.m_vecFoundTargets.assign(1, t);
  }
  // Runs the page; `look` sees it once it is up.
  std::string Drive(CPrinterFoundDlg& page, const std::string& steps, std::function<void()> look = {}) {
    wizscript::Script script(steps);
    bool looked = false;
    pel_set_idle_script([&](HWND modal) {
      // The look comes before the script's turn, so the controls are read before a scripted click
      // can close the page. Testing `look` itself matters too, since calling an empty
      // std::function throws.
      if (modal == page.m_hWnd && !looked && look) {
        look();
        looked = true;
      }
      return script.Turn(modal);
    });
    page.DoModal();
    // The idle script captures this function's locals by reference, so it has to be removed before
    // they go out of scope.
    pel_set_idle_script(nullptr);
    return script.seen;
  }
  Pages pages;
};

// The quick-setup mask is 0x2009 in every row, so the scanner line depends on the other three
// inputs. Dropping bit 8 from the driver mask (0x2009 to 0x2001) removes it, and so does a scan
// connection that does not fit the way the printer was found: 2 wants USB, 1 the network, 0 takes
// either.
TEST_F(PrinterFoundTest, TheListAndTheScannerFollowTheModelAndTheConnection) {
  struct Row {
    const char* what;
    int scan, flowInstall;
    DWORD driverMask;
    std::string list;
    BOOL scanner;
    int next;
  } rows[] = {
      {"USB scanner found on USB", 2, INSTALL_USB, 0x2009,
       "・PCL Driver\n・TIFF Driver\n・Scanner Driver\n・Integrated Utility", TRUE, PAGE_PROGRESS},
      {"network scanner found on USB", 1, INSTALL_USB, 0x2009, "・PCL Driver\n・TIFF Driver\n・Integrated Utility",
       FALSE, PAGE_PROGRESS},
      {"any scanner found on USB", 0, INSTALL_USB, 0x2009,
       "・PCL Driver\n・TIFF Driver\n・Scanner Driver\n・Integrated Utility", TRUE, PAGE_PROGRESS},
      {"any scanner found over WPS", 0, INSTALL_NONE, 0x2009,
       "・PCL Driver\n・TIFF Driver\n・Scanner Driver\n・Integrated Utility", TRUE, PAGE_PRINTER_FOUND_CONNECT},
      {"USB scanner found over WPS", 2, INSTALL_NONE, 0x2009, "・PCL Driver\n・TIFF Driver\n・Integrated Utility",
       FALSE, PAGE_PRINTER_FOUND_CONNECT},
      {"no scanner", 0, INSTALL_USB, 0x2001, "・PCL Driver\n・TIFF Driver\n・Integrated Utility", FALSE,
       PAGE_PROGRESS},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ResetRoad();
    theApp.m_flow = 1;
    theApp.m_flowInstall = row.flowInstall;
    // Starts as the opposite of what the row expects, so the check passes only if the page really
    // writes the flag.
    theApp.m_bInstallScannerDriver = !row.scanner;
    CModelSetting& model = Model(0x2001 | 8, row.driverMask, row.scan);
    model.m_mapQuickSetupSoftware[1] = u"IntergratedUtility";
    Found("PEL Wide 7905");
    CPrinterFoundDlg page;
    std::string list, printer;
    bool connectShown = false;
    Drive(page, "wait;click 1027", [&] {
      list = Text(::GetDlgItem(page.m_hWnd, kFoundListId));
      printer = Text(::GetDlgItem(page.m_hWnd, kFoundPrinterId));
      connectShown = ::IsWindowVisible(::GetDlgItem(page.m_hWnd, kFoundConnectId));
    });
    EXPECT_EQ(list, row.list);
    EXPECT_EQ(printer, "Printer: PEL Wide 7905");
    // The wireless network is named unless the printer came over USB.
    EXPECT_EQ(connectShown, row.flowInstall != INSTALL_USB);
    EXPECT_EQ(theApp.m_bInstallScannerDriver, row.scanner);
    // A printer found on USB goes straight to the installation; one found over WPS passes the
    // connect page first.
    EXPECT_EQ(page.m_nNextDlg, row.next);
    EXPECT_EQ(Narrow(theApp.m_strInstallModel), "PEL Wide 7905");
  }
}

// Language 0 in an installer entry matches any UI language. With an entry for 1041 only, the box
// shows under 1041 and stays hidden under 1033.
TEST_F(PrinterFoundTest, TheStockwatchBoxNeedsAnInstallerForTheLanguage) {
  struct Row {
    const char* what;
    LangValueList installers;
    LANGID language;
    bool shown;
  } rows[] = {
      {"none", {}, 1033, false},
      {"for every language", {{0, u"sw/setup"}}, 1033, true},
      {"for the UI language", {{1041, u"sw/setup"}}, 1041, true},
      {"for another language only", {{1041, u"sw/setup"}}, 1033, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    theApp.m_wUILanguage = row.language;
    CModelSetting& model = Model(0x1, 0x1, 0);
    model.m_vecStockwatchQSPath = row.installers;
    Found("PEL Wide 7905");
    CPrinterFoundDlg page;
    bool shown = false;
    // The extra click on 1872 is played only where the box should be visible; the other rows go
    // straight to Install Now.
    Drive(page, row.shown ? "wait;click 1872;wait;click 1027" : "wait;click 1027",
          [&] { shown = ::IsWindowVisible(::GetDlgItem(page.m_hWnd, kFoundStockwatchId)); });
    EXPECT_EQ(shown, row.shown);
    // A click on the box chooses the software for the installation.
    EXPECT_EQ(gINIFile->m_mapModels.begin()->second.m_mapSoftwareChoice[u"Stockwatch"], row.shown ? 1 : 0);
  }
  // TearDown does not touch the UI language, so it is put back here for the tests that follow.
  theApp.m_wUILanguage = 1033;
}

TEST_F(PrinterFoundTest, TheWirelessChangeProposesAFreeNameAndRefusesABadOne) {
  const std::string root = pages.dir.path() + "/root";
  std::filesystem::create_directories(pages.dir.path() + "/driver");
  for (const char* f : {"pelrm.so", "pelui.so", "model.dat"}) pages.dir.Write(std::string("driver/") + f, f);
  // The variable is set as a prefix of each command, so it applies to the tool's process alone and
  // not to the test's own environment.
  const std::string tool = "PEL_ROOT='" + root + "' '" + PEL_PELSPOOL + "' ";
  // Fatal checks, as the taken-name row and the clash checks below mean nothing without this
  // printer. The driver goes in first because add-printer refers to it by name.
  ASSERT_EQ(RunTool(tool + "add-driver 'PEL Wide' '" + pages.dir.path() + "/driver' --driver pelrm.so --data model.dat --config pelui.so"), 0);
  ASSERT_EQ(RunTool(tool + "add-printer 'PEL Wide 7905' --driver 'PEL Wide' --port FILE: --share Plot7905"), 0);
  struct Row {
    const char* what;
    std::string model;
    int next;
    std::string installed;
  } rows[] = {
      {"a taken name gets its copy number", "PEL Wide 7905", PAGE_PRINTER_FOUND_CONNECT, "PEL Wide 7905 (Copy 1)"},
      {"a free name stays", "PEL Wide 7910", PAGE_PRINTER_FOUND_CONNECT, "PEL Wide 7910"},
      {"a name with ';' is never taken", "PEL;Wide", PAGE_NONE, "PEL;Wide"},
      {"a name with '!' neither", "PEL Wide!", PAGE_NONE, "PEL Wide!"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    theApp.m_flow = 12;
    Model(0x1, 0x1, 0);
    Found(row.model);
    CPrinterFoundDlg page;
    // Both flags start as the opposite of what is expected, so a look that never ran would fail
    // the test.
    bool linkShown = false, listShown = true;
    // The steps after the click matter only for a refused name: an accepted one has closed the
    // page by then, so the note finds no visible page.
    const std::string seen = Drive(page, "wait;click 1027;wait;note", [&] {
      linkShown = ::IsWindowVisible(::GetDlgItem(page.m_hWnd, kFoundOtherAPId));
      listShown = ::IsWindowVisible(::GetDlgItem(page.m_hWnd, kFoundListId));
    });
    EXPECT_TRUE(linkShown);
    EXPECT_FALSE(listShown);
    EXPECT_EQ(page.m_nNextDlg, row.next);
    EXPECT_EQ(Narrow(theApp.m_strInstallModel), row.installed);
    // A refused name keeps the page open, without a message.
    EXPECT_EQ(seen.find("visible 1") != std::string::npos, row.next == PAGE_NONE) << seen;
    EXPECT_EQ(seen.find("box "), std::string::npos) << seen;
  }
  // The spooler's names and shares, compared without case; the rules of a name.
  EXPECT_EQ(ValidatePrinterName(u"pel wide 7905"), 2);
  // The result 2 means a clash with an existing printer. This text matches the share Plot7905, not
  // a printer name, so shares count as taken as well.
  EXPECT_EQ(ValidatePrinterName(u"PLOT7905"), 2);
  // The first row only proposed this name and installed nothing, so it is still free.
  EXPECT_EQ(ValidatePrinterName(u"PEL Wide 7905 (Copy 1)"), 0);
  for (const char16_t* bad : {u"", u" PEL", u"A=B", u"A,B", u"A!B", u"A\\B", u"A;B"}) EXPECT_EQ(ValidatePrinterName(bad), 1);
  // The length limit lies between these two: 62 characters pass and 63 are refused.
  EXPECT_EQ(ValidatePrinterName(std::u16string(62, u'x')), 0);
  EXPECT_EQ(ValidatePrinterName(std::u16string(63, u'x')), 1);
}

TEST_F(PrinterFoundTest, BackAndTheAccessPointLink) {
  struct Row {
    const char* what;
    int flow;
    std::string steps;
    int next, flowAfter;
  } rows[] = {
      {"quick setup, Back", 1, "wait;click 1011", PAGE_LICENSE_AGREEMENT, 1},
      {"wireless change, Back", 12, "wait;click 1011", PAGE_SUPPORT_TOOLS, 0},
      {"wireless change, another access point", 12, "wait;click 1021", PAGE_SELECT_METHOD, 12},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    theApp.m_flow = row.flow;
    // Set before each row so that a reset can be seen: only Back to the support tools clears the
    // request, and it also returns the flow to 0. The access point link leaves both as they were.
    theApp.m_bSupportToolsRequest = TRUE;
    Model(0x1, 0x1, 0);
    Found("PEL Wide 7905");
    CPrinterFoundDlg page;
    Drive(page, row.steps);
    EXPECT_EQ(page.m_nNextDlg, row.next);
    EXPECT_EQ(theApp.m_flow, row.flowAfter);
    EXPECT_EQ(theApp.m_bSupportToolsRequest, row.next == PAGE_SUPPORT_TOOLS ? FALSE : TRUE);
  }
}

}  // namespace printerfound
