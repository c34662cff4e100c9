// The licence page driven headless: which file it shows, the accept box
// that guards Next, the Tab cycle, an unreadable file, and what Next
// stores for each road.
#include "pages/licenseagreementdlg.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "discoverytest.h"

namespace {

using namespace discoverytest;

// Builds a small program folder with an English and a Japanese licence and points the module
// folder at it, so the page's relative paths resolve inside the test's own directory.
class LicensePageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pages.ok);
    ResetRoad();
    Configure({{"PEL Wide 7905", 0x2049}});
    // NextByRoad sees both values: roads 0 and 14 store the configured 0x2049 whole, while road 1
    // stores 0x11, which is this 0x19 without bit 0x8.
    gINIFile->m_mapModels.begin()->second.m_dwQuickSetupDriverMask = 0x19;
    std::filesystem::create_directories(pages.dir.path() + "/program/license");
    pages.dir.Write("program/license/license_en.rtf", "{\\rtf1 English terms\\par}");
    pages.dir.Write("program/license/license_ja.rtf", "{\\rtf1 Japanese terms\\par}");
    savedModuleDir = theApp.m_strModuleDir;
    // The closing slash matters: the expected path is this folder followed directly by
    // "license/...", with nothing added between them.
    theApp.m_strModuleDir = Wide(pages.dir.path() + "/program/");
    // Language 0 is the fallback entry. English (1033) has no entry of its own here and so gets
    // the first file, while 1041 finds its own.
    gINIFile->m_vecLicensePath = {{0, u"license/license_en.rtf"}, {1041, u"license/license_ja.rtf"}};
  }
  void TearDown() override {
    delete gINIFile;
    gINIFile = nullptr;
    ResetRoad();
    theApp.m_strModuleDir = savedModuleDir;
    theApp.m_wUILanguage = 1033;
  }
  // Must be called while the page is open, since it reads the live control. At most 255 characters
  // come back, ample for the short texts written in SetUp.
  std::string RichText(const CLicenseAgreementDlg& page) {
    char16_t text[256] = {};
    ::GetWindowTextW(page.m_richText.m_hWnd, text, 256);
    return Narrow(text);
  }
  Pages pages;
  std::u16string savedModuleDir;
};

// An entry holding only blanks counts as absent, so the Japanese row falls back to language 0.
// When the file does not exist the path comes back empty and the page shows no text.
TEST_F(LicensePageTest, FileOfTheUILanguageRelativeToTheProgramFolder) {
  struct Row {
    const char* what;
    LANGID language;
    LangValueList paths;
    std::string file, text;
  } rows[] = {
      {"English", 1033, {}, "license_en.rtf", "English terms"},
      {"Japanese", 1041, {}, "license_ja.rtf", "Japanese terms"},
      {"a Japanese entry of blanks", 1041, {{0, u"license/license_en.rtf"}, {1041, u"   "}}, "license_en.rtf",
       "English terms"},
      {"no file anywhere", 1033, {{0, u"license/none.rtf"}}, "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    theApp.m_wUILanguage = row.language;
    // An empty list keeps the one already in place, so the first two rows depend on SetUp's list
    // and must stay ahead of the rows that replace it.
    if (!row.paths.empty()) gINIFile->m_vecLicensePath = row.paths;
    CLicenseAgreementDlg page;
    std::string path, text;
    bool taken = false;
    wizscript::Script script("wait");
    pel_set_idle_script([&](HWND modal) {
      if (modal == page.m_hWnd && !taken) {
        taken = true;
        text = RichText(page);
      }
      return script.Turn(modal);
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    path = Narrow(page.GetLicenseFilePath());
    EXPECT_EQ(std::filesystem::path(path).filename().string(), row.file);
    if (!row.file.empty()) {
      EXPECT_EQ(path, pages.dir.path() + "/program/license/" + row.file);
    }
    // Comparing the beginning alone leaves room for the line end that \par adds after the words.
    EXPECT_EQ(text.substr(0, row.text.size()), row.text);
    // An empty prefix matches any text, so the row without a file needs this stricter check.
    if (row.text.empty()) {
      EXPECT_EQ(text, "");
    }
    EXPECT_EQ(page.m_nNextDlg, 0);
  }
}

TEST_F(LicensePageTest, ShownTextAndNextGuardedByTheBox) {
  theApp.m_flow = 14;
  CLicenseAgreementDlg page;
  std::vector<std::string> seen;
  int turn = 0;
  auto look = [&] {
    // Called once per turn before the step is played, so each entry shows the effect of the step
    // before it.
    seen.push_back(std::string(::IsWindowEnabled(page.m_btnNext.m_hWnd) ? "next on" : "next off"));
  };
  wizscript::Script script("wait;click 1027;click 1051;click 1051;click 1051;click 1027");
  pel_set_idle_script([&](HWND modal) {
    if (modal == page.m_hWnd) {
      if (turn++ == 0) seen.push_back(RichText(page));
      look();
    }
    return script.Turn(modal);
  });
  page.DoModal();
  pel_set_idle_script(nullptr);
  // The slice below reaches seen.begin() + 7: one entry for the text and six for the button.
  // Stopping here keeps it inside the vector if the page closed early.
  ASSERT_GE(seen.size(), 7u);
  EXPECT_NE(seen[0].find("English terms"), std::string::npos) << seen[0];
  // Next pressed while off does nothing; the box turns it on, off, on.
  EXPECT_EQ(std::vector<std::string>(seen.begin() + 1, seen.begin() + 7),
            (std::vector<std::string>{"next off", "next off", "next off", "next on", "next off", "next on"}));
  EXPECT_EQ(page.m_nNextDlg, PAGE_LAUNCHER);
  // Road 14 ends at the same launcher page as road 0, and Next turns the flow back to 0.
  EXPECT_EQ(theApp.m_flow, 0);
  EXPECT_EQ(theApp.m_vecDriverKinds, std::vector<DWORD>{0x2049});
}

// Road 1 goes to the printer search and asks for the scanner driver too; roads 0 and 14 go to the
// launcher. On road 8 Next changes none of the checked values.
TEST_F(LicensePageTest, NextByRoad) {
  struct Row {
    int flow;
    int next;
    DWORD stored;
    BOOL scanner;
    int flowAfter;
  } rows[] = {
      {0, PAGE_LAUNCHER, 0x2049, FALSE, 0},
      {1, PAGE_SEARCH_PRINTER, 0x11, TRUE, 1},
      {14, PAGE_LAUNCHER, 0x2049, FALSE, 0},
      {8, 0, 0, FALSE, 8},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.flow);
    theApp.m_flow = row.flow;
    // The 0 put in before each run makes a store visible: road 8 must still show it, and the other
    // roads must have replaced it.
    theApp.m_vecDriverKinds.assign(1, 0);
    theApp.m_bInstallScannerDriver = FALSE;
    CLicenseAgreementDlg page;
    pages.Run(page, "wait;click 1051;click 1027");
    EXPECT_EQ(page.m_nNextDlg, row.next);
    EXPECT_EQ(theApp.m_vecDriverKinds, std::vector<DWORD>{row.stored});
    EXPECT_EQ(theApp.m_bInstallScannerDriver, row.scanner);
    EXPECT_EQ(theApp.m_flow, row.flowAfter);
  }
}

// The full order is 1011, 1174, 1051, 1027. Until the box is ticked Next (1027) is disabled and
// passed over, so Tab from 1051 goes straight to 1011, and Shift+Tab from 1011 lands on 1051.
TEST_F(LicensePageTest, TabCycle) {
  struct Row {
    int from;
    bool ticked, shift;
    int to;
  } rows[] = {
      {1011, false, false, 1174}, {1011, false, true, 1051}, {1011, true, true, 1027},
      {1027, true, false, 1011},  {1027, true, true, 1051},  {1051, false, false, 1011},
      {1051, true, false, 1027},  {1051, false, true, 1174}, {1174, false, false, 1051},
      {1174, false, true, 1011},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.from) + (row.ticked ? " ticked" : "") + (row.shift ? " shift" : ""));
    CLicenseAgreementDlg page;
    int focused = 0;
    int turn = 0;
    wizscript::Script script(std::string(row.shift ? "wait;shift 9" : "wait;key 9") + ";wait");
    pel_set_idle_script([&](HWND modal) {
      if (modal == page.m_hWnd) {
        if (turn == 0) {
          // Setting the check by message sends no click notification, so Next has to be enabled by
          // hand. This comes before SetFocus because a disabled button cannot take the focus in
          // the rows that start from 1027.
          if (row.ticked) page.m_checkAccept.SetCheck(1), ::EnableWindow(page.m_btnNext.m_hWnd, TRUE);
          ::SetFocus(::GetDlgItem(page.m_hWnd, row.from));
        }
        if (turn++ == 2) focused = ::GetDlgCtrlID(::GetFocus());
      }
      return script.Turn(modal);
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    EXPECT_EQ(focused, row.to);
  }
}

TEST_F(LicensePageTest, UnreadableFileShowsTheErrorThenTheMenu) {
  // A folder of the file's name exists but cannot be read as a file.
  std::filesystem::create_directories(pages.dir.path() + "/program/license/folder.rtf");
  gINIFile->m_vecLicensePath = {{0, u"license/folder.rtf"}};
  CLicenseAgreementDlg page;
  const std::string seen = pages.Run(page, "ok");
  const std::string expected = Narrow(GetLocalizedString(u"MSG_ERR_NOT_GET", 405, 1033));
  // With an empty string the search below would look for "box " alone and accept any message.
  ASSERT_FALSE(expected.empty());
  EXPECT_NE(seen.find("box " + expected), std::string::npos) << seen;
  EXPECT_EQ(page.m_nNextDlg, PAGE_MAIN_MENU);
}

// A licence text the reader refuses (rich text cut off or damaged)
// is no agreement: the page says it cannot be shown, offers no accept box
// and returns to the menu.
TEST_F(LicensePageTest, RefusedTextSaysSoAndOffersNothingToAccept) {
  const std::string expected = Narrow(GetLocalizedString(u"MSG_ERR_LICENSE_UNREADABLE", 405, 1033));
  ASSERT_NE(expected.find("cannot be shown"), std::string::npos) << expected;
  // The first text never closes its groups; the second stops inside a \' escape, which needs two
  // hex digits and has one.
  for (const char* text : {"{\\rtf1 Terms {\\b cut off", "{\\rtf1 \\'4"}) {
    SCOPED_TRACE(text);
    pages.dir.Write("program/license/license_en.rtf", text);
    CLicenseAgreementDlg page;
    // Starts as true, so the test fails if no message box ever comes up to be sampled.
    bool acceptable = true;
    wizscript::Script script("ok");
    pel_set_idle_script([&](HWND modal) {
      // Sampled while a window other than the page is modal, that is, under the message box.
      // IsWindowEnabled looks at the box's own state, so a page disabled by the modal message does
      // not make this pass by itself.
      if (modal != page.m_hWnd && page.m_hWnd) acceptable = ::IsWindowEnabled(page.m_checkAccept.m_hWnd) != FALSE;
      return script.Turn(modal);
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    EXPECT_NE(script.seen.find("box " + expected), std::string::npos) << script.seen;
    EXPECT_FALSE(acceptable) << "I accept is offered under the box";
    EXPECT_EQ(page.m_nNextDlg, PAGE_MAIN_MENU);
  }
}

}  // namespace
