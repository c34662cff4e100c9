// The older-driver notices and the typical-or-custom page driven headless:
// where each choice leads and what it leaves for the install thread, the
// arrow keys that flip the choice, the Tab cycle, and the update requests
// the progress page then sends.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "config/commoninifile.h"
#include "discoverytest.h"
#include "pages/common/pagecodes.h"
#include "pages/installoptiondlg.h"
#include "pages/localupdatedlg.h"
#include "pages/personalupdatedlg.h"
#include "pages/progressdlg.h"
#include "shelltest.h"
#include "goldentest.h"

namespace updatepages {

using namespace discoverytest;

// Runs the update pages and the install-option page as real dialogs inside the test process, with
// a script feeding them steps on idle turns. The tests put into theApp what an earlier page would
// have left, run a page to its end, and then check m_nNextDlg and the fields the page changed.
// These globals and the INI objects outlive a test, so SetUp gives them known values and TearDown
// deletes or resets them. One test goes a page further: it runs the progress page on the state the
// notice left and reads the requests from the plug-in's call log.
class UpdatePagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pages.ok);
    Configure({{"PEL Wide 7905", 0x2009}});
    ResetRoad();
    theApp.m_flow = 8;
    theApp.m_flowInstall = 0;
    theApp.m_nInstallMode = 1;
    theApp.m_bReturnOnBack = FALSE;
    theApp.m_bInstallScannerDriver = TRUE;
    theApp.m_bShowTestPageLink = FALSE;
  }
  void TearDown() override {
    delete gINIFile;
    gINIFile = nullptr;
    delete gCommonINIFile;
    gCommonINIFile = nullptr;
    ResetRoad();
    theApp.m_flow = 0;
    theApp.m_flowInstall = 0;
    theApp.m_nInstallMode = 1;
    theApp.m_bReturnOnBack = FALSE;
    theApp.m_bInstallScannerDriver = FALSE;
    theApp.m_bShowTestPageLink = TRUE;
    theApp.m_bConnectionSetUp = FALSE;
  }
  static std::string Text(HWND page, int id) {
    char16_t buffer[128]{};
    ::GetWindowTextW(::GetDlgItem(page, id), buffer, 128);
    return Narrow(std::u16string(buffer));
  }
  Pages pages;
};

// The first row shows that updating is the default choice: 1027 alone leads to the progress page.
// A click on 1044 before it asks for another copy, which sets install mode 2 and clears the
// scanner flag; m_flowInstall then picks the page, 0 giving PAGE_PRINTER_DISCOVERY and
// INSTALL_EXISTING_PORT the add-printer page. Back takes m_flow from 8 to 0 but keeps
// m_flowInstall.
TEST_F(UpdatePagesTest, LocalUpdateLeadsByTheChoiceAndTheRoad) {
  struct Row {
    const char* what;
    int flowInstall, manyModes;
    const char* steps;
    int next, flowInstallAfter, flowAfter, installMode;
    BOOL returnOnBack, testPage, scanner;
  } rows[] = {
      {"update", INSTALL_ETHERNET, 0, "wait;click 1027", PAGE_PROGRESS, UPDATE_USB, 8, 1, FALSE, FALSE, TRUE},
      {"another copy on the network road", 0, 0, "wait;click 1044;click 1027", PAGE_PRINTER_DISCOVERY, 0, 8, 2, TRUE,
       TRUE, FALSE},
      {"another copy on the existing-port road", INSTALL_EXISTING_PORT, 0, "wait;click 1044;click 1027",
       PAGE_ADD_PRINTER_EXP, INSTALL_EXISTING_PORT, 8, 2, TRUE, TRUE, FALSE},
      {"another copy, many models with a name error", INSTALL_EXISTING_PORT, 1, "wait;click 1044;click 1027;wait;ok",
       PAGE_ADD_PRINTER_EXP_MM, INSTALL_EXISTING_PORT, 8, 2, TRUE, TRUE, FALSE},
      {"back", INSTALL_ETHERNET, 0, "wait;click 1011", PAGE_LAUNCHER, INSTALL_ETHERNET, 0, 1, FALSE, FALSE, TRUE},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Runs again for each row, since the row before has changed the flow, the install mode and the
    // flags checked here.
    SetUp();
    theApp.m_flowInstall = row.flowInstall;
    gINIFile->m_nEnableManyModes = row.manyModes;
    // The common INI object exists just in the many-models row, where its error code 2 stands for
    // the name error that brings up the box.
    delete gCommonINIFile;
    gCommonINIFile = nullptr;
    if (row.manyModes) {
      gCommonINIFile = new CCommonINIFile;
      gCommonINIFile->m_nErrorCode = 2;
    }
    CLocalUpdateDlg page;
    const std::string seen = pages.Run(page, row.steps);
    EXPECT_EQ(page.m_nNextDlg, row.next);
    EXPECT_EQ(theApp.m_flowInstall, row.flowInstallAfter);
    EXPECT_EQ(theApp.m_flow, row.flowAfter);
    EXPECT_EQ(theApp.m_nInstallMode, row.installMode);
    EXPECT_EQ(theApp.m_bReturnOnBack, row.returnOnBack);
    EXPECT_EQ(theApp.m_bShowTestPageLink, row.testPage);
    EXPECT_EQ(theApp.m_bInstallScannerDriver, row.scanner);
    EXPECT_EQ(seen.find("box ") != std::string::npos, row.manyModes != 0) << seen;
  }
}

// The seven steps alternate a wait with an arrow key (40 down, 38 up, 39 right), so the even turns
// 0, 2, 4 and 6 see the page at the start and after each key. The samples must alternate between a
// checked update button with the label &Update and an unchecked one with &Next >.
TEST_F(UpdatePagesTest, ArrowKeysFlipTheChoiceAndTheMainButton) {
  CLocalUpdateDlg page;
  std::vector<std::string> texts;
  std::vector<bool> update;
  int turn = 0;
  wizscript::Script script("wait;key 40;wait;key 38;wait;key 39;wait");
  pel_set_idle_script([&](HWND modal) {
    if (modal == page.m_hWnd) {
      if (turn == 0) ::SetFocus(::GetDlgItem(page.m_hWnd, kLocalUpdateUpdateId));
      if (turn % 2 == 0) {
        texts.push_back(Text(page.m_hWnd, kLocalUpdateMainId));
        update.push_back(::SendMessageW(::GetDlgItem(page.m_hWnd, kLocalUpdateUpdateId), BM_GETCHECK, 0, 0) ==
                         BST_CHECKED);
      }
      ++turn;
    }
    const bool more = script.Turn(modal);
    // No step of the script leaves the page, so a posted press of 1011 ends DoModal once the steps
    // run out.
    if (!more && modal == page.m_hWnd) ::PostMessageW(page.m_hWnd, WM_COMMAND, MAKEWPARAM(1011, BN_CLICKED), 0);
    return more;
  });
  page.DoModal();
  // The lambda holds references to locals of this test, so it has to be taken off before they go
  // out of scope.
  pel_set_idle_script(nullptr);
  ASSERT_GE(texts.size(), 4u);
  EXPECT_EQ(texts[0], "&Update");
  EXPECT_EQ(texts[1], "&Next >");
  EXPECT_EQ(texts[2], "&Update");
  EXPECT_EQ(texts[3], "&Next >");
  EXPECT_TRUE(update[0]);
  EXPECT_FALSE(update[1]);
  EXPECT_TRUE(update[2]);
  EXPECT_FALSE(update[3]);
}

TEST_F(UpdatePagesTest, LocalUpdateTabCycle) {
  struct Row {
    int from;
    bool shift;
    int to;
  } rows[] = {{1011, false, 1049}, {1011, true, 1027}, {1027, false, 1011},
              {1027, true, 1049},  {1049, false, 1027}, {1049, true, 1011}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.from) + (row.shift ? " shift" : ""));
    CLocalUpdateDlg page;
    int focused = 0, turn = 0;
    wizscript::Script script(std::string(row.shift ? "wait;shift 9" : "wait;key 9") + ";wait;click 1011");
    pel_set_idle_script([&](HWND modal) {
      if (modal == page.m_hWnd) {
        if (turn == 0) ::SetFocus(::GetDlgItem(page.m_hWnd, row.from));
        // Turn 0 places the focus, turn 1 sends the Tab, and turn 2 is the first that can see
        // where the focus went. Forward the cycle is 1011, 1049, 1027.
        if (turn++ == 2) focused = ::GetDlgCtrlID(::GetFocus());
      }
      return script.Turn(modal);
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    EXPECT_EQ(focused, row.to);
  }
}

// Back clears m_flow when it is 7, the USB choice, but leaves 8 alone. The update choice keeps 7
// and sets UPDATE_USB for the progress page.
TEST_F(UpdatePagesTest, PersonalUpdateLeads) {
  struct Row {
    const char* what;
    int flow;
    const char* steps;
    int next, flowAfter, flowInstallAfter;
  } rows[] = {
      {"update", 7, "wait;click 1035", PAGE_PROGRESS, 7, UPDATE_USB},
      {"back after the USB choice", 7, "wait;click 1011", PAGE_LAUNCHER, 0, 0},
      {"back on another road", 8, "wait;click 1011", PAGE_LAUNCHER, 8, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    theApp.m_flow = row.flow;
    theApp.m_flowInstall = 0;
    // Starts as TRUE so that the two ways out can be told apart: the update clears it, Back leaves
    // it set.
    theApp.m_bConnectionSetUp = TRUE;
    CPersonalUpdateDlg page;
    pages.Run(page, row.steps);
    EXPECT_EQ(page.m_nNextDlg, row.next);
    EXPECT_EQ(theApp.m_flow, row.flowAfter);
    EXPECT_EQ(theApp.m_flowInstall, row.flowInstallAfter);
    EXPECT_EQ(theApp.m_bConnectionSetUp, row.next != PAGE_PROGRESS);
  }
}

TEST_F(UpdatePagesTest, TheUpdateReachesThePlugInAsItsRequests) {
  struct Row {
    BOOL scanner;
    std::vector<std::string> titles;
  } rows[] = {{TRUE, {"Update Printer Driver", "Update Scanner Driver"}}, {FALSE, {"Update Printer Driver"}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.scanner);
    PlugIn plugin("Action|Update Printer Driver|result=1\nAction|Update Scanner Driver|result=1\n");
    theApp.m_flow = 7;
    CPersonalUpdateDlg update;
    pages.Run(update, "wait;click 1035");
    ASSERT_EQ(update.m_nNextDlg, PAGE_PROGRESS);
    theApp.m_bInstallScannerDriver = row.scanner;
    CProgressDlg progress;
    pages.Run(progress, "wait");
    EXPECT_EQ(progress.m_nNextDlg, PAGE_FINISH_PNP);
    std::vector<std::string> titles;
    std::istringstream in(plugin.Calls());
    for (std::string line; std::getline(in, line);) {
      const size_t at = line.find("<title>");
      // Takes the text between the title tags of a logged Action request; 7 is the length of the
      // opening tag. The titles keep the call order, so the printer driver has to come before the
      // scanner driver.
      if (line.rfind("Action|", 0) == 0 && at != std::string::npos)
        titles.push_back(line.substr(at + 7, line.find("</title>") - at - 7));
    }
    EXPECT_EQ(titles, row.titles) << plugin.Calls();
  }
}

// Presses of 1161, 1027, Enter and 1011 must all leave the page open with PAGE_NONE. The second
// script tries Enter on its own, with nothing clicked before it.
TEST_F(UpdatePagesTest, InstallOptionStoresNothingAndStays) {
  for (const char* steps : {"wait;click 1161;click 1027;key 13;click 1011;wait", "wait;key 13;wait"}) {
    SCOPED_TRACE(steps);
    CInstallOptionDlg page;
    bool stayed = false;
    const int flowInstall = theApp.m_flowInstall, mode = theApp.m_nInstallMode;
    wizscript::Script script(steps);
    pel_set_idle_script([&](HWND modal) {
      const bool more = script.Turn(modal);
      // Visibility is read before EndDialog, as the window is gone once the dialog has ended.
      if (!more && modal == page.m_hWnd) {
        stayed = ::IsWindowVisible(page.m_hWnd);
        // Only the exit question leaves the page.
        page.EndDialog(IDCANCEL);
      }
      return more;
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(page.m_nNextDlg, PAGE_NONE);
    EXPECT_EQ(theApp.m_flowInstall, flowInstall);
    EXPECT_EQ(theApp.m_nInstallMode, mode);
    EXPECT_EQ(theApp.m_flow, 8);
  }
}

// The three pages headless in English and Japanese equal their golden
// pictures (PEL_RECORD_GOLDEN=1 records them); ImageMagick reads each
// golden with the page's size and the page band's teal in its corner.
using shelltest::Shell;

template <typename Page>
void Golden(Pages& pages, const std::string& name) {
  for (LANGID language : {LANGID(1033), LANGID(1041)}) {
    SCOPED_TRACE(name + " " + std::to_string(language));
    theApp.m_wUILanguage = language;
    Page page;
    bool shot = false;
    const std::string file = name + (language == 1041 ? "_ja.png" : "_en.png");
    wizscript::Script script("wait");
    pel_set_idle_script([&](HWND modal) {
      if (modal == page.m_hWnd && !shot) {
        shot = true;
        const std::string golden = goldentest::ExpectPictureEqualsGolden(page.m_hWnd, pages.dir.path(), file);
        // These checks read the golden file itself, which catches one recorded at a wrong size or
        // from a blank page; without ImageMagick they are skipped.
        if (!Shell("command -v identify").empty()) {
          EXPECT_EQ(Shell("identify -format %wx%h " + golden), "1024x600");
          EXPECT_EQ(Shell("convert " + golden + " -format '%[hex:p{5,5}]' info:"), "00838D");
        }
      }
      return script.Turn(modal);
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    EXPECT_TRUE(shot);
  }
  // The loop ends on 1041, so English is put back for the tests that follow.
  theApp.m_wUILanguage = 1033;
}

TEST_F(UpdatePagesTest, GoldenPictures) {
  Golden<CLocalUpdateDlg>(pages, "localupdate");
  Golden<CPersonalUpdateDlg>(pages, "personalupdate");
  Golden<CInstallOptionDlg>(pages, "installoption");
}

}  // namespace updatepages
