// The discovery page, the community dialog and the driver page drawn
// headless in English and Japanese equal their golden pictures
// (PEL_RECORD_GOLDEN=1 records them); ImageMagick reads each golden with
// the size of its window and the page band's teal where it belongs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "discoverytest.h"
#include "config/commoninifile.h"
#include "pages/addprinterdlg.h"
#include "pages/addprintermmdlg.h"
#include "pages/entercommunitynamedlg.h"
#include "pages/licenseagreementdlg.h"
#include "pages/mainmenudlg.h"
#include "pages/logicalprinterdlg.h"
#include "pages/printerdiscoverydlg.h"
#include "pages/progressdlg.h"
#include "pages/selectprinterdriversdlg.h"
#include "shelltest.h"

namespace {

using namespace discoverytest;

using shelltest::Shell;

// There is no SetUp: the tests draw several pages in a loop, so each turn clears the road and
// configures anew for itself. TearDown removes only the last configuration and goes back to
// English.
class PageGoldens : public ::testing::Test {
 protected:
  void TearDown() override {
    delete gINIFile;
    gINIFile = nullptr;
    ResetRoad();
    theApp.m_wUILanguage = 1033;
  }
  // The window drawn now, against its golden.
  void Compare(HWND window, const std::string& name, const char* size) {
    PelFrame frame;
    // A failed assertion leaves only this function, not the calling test, so the page's script
    // still runs to its end.
    ASSERT_TRUE(pel_render(window, frame)) << name;
    const std::string made = pages.dir.path() + "/" + name;
    ASSERT_TRUE(pel_write_png(frame, made));
    const std::string golden = std::string(PEL_WIZ_APP_TESTS) + "/golden/" + name;
    // When recording, the new picture replaces the golden first, so the comparison below then
    // holds by itself.
    if (std::getenv("PEL_RECORD_GOLDEN")) std::filesystem::copy_file(made, golden, std::filesystem::copy_options::overwrite_existing);
    // The files are compared byte for byte, so a change in how the PNG is written fails here even
    // when every pixel is the same.
    EXPECT_EQ(ReadFile(made), ReadFile(golden)) << name << " differs from its golden";
    // Without ImageMagick the rest is skipped and the byte comparison stands alone.
    if (Shell("command -v identify").empty()) return;
    EXPECT_EQ(Shell("identify -format %wx%h " + golden), size) << name;
    // Only full pages are asked for the band's colour. The community dialog is 1024x300 and is
    // left out.
    if (std::string(size) == "1024x600") {
      EXPECT_EQ(Shell("convert " + golden + " -format '%[hex:p{5,5}]' info:"), "00838D") << name;
    }
  }
  Pages pages;
};

const char* Suffix(LANGID language) { return language == 1041 ? "_ja.png" : "_en.png"; }

TEST_F(PageGoldens, DiscoveryPageAndCommunityDialog) {
  for (LANGID language : {LANGID(1033), LANGID(1041)}) {
    SCOPED_TRACE(language);
    ResetRoad();
    theApp.m_wUILanguage = language;
    Configure({{"PEL Wide 7905", 0x2000}, {"PEL Wide 2817", 0x2001}});
    // One printer is found by an IPv4 address and the other only by an IPv6 address, so the
    // picture covers both kinds of row.
    PlugIn plugin(Hits("*", {Device("PEL Wide 7905", "10.0.0.5", "aa"), Device("PEL Wide 2817", "", "bb", "fd00::7")}));
    CPrinterDiscoveryDlg page;
    bool shot = false, opened = false;
    int typed = 0;
    wizscript::Script script("wait;wait;wait;wait;wait;wait");
    pel_set_idle_script([&](HWND modal) {
      // The picture waits until the search is over, so it shows the finished list and not a page
      // still searching.
      if (modal == page.m_hWnd && !page.m_bSearching && !shot) {
        shot = true;
        Compare(page.m_hWnd, std::string("discovery") + Suffix(language), "1024x600");
        return true;
      }
      if (modal == page.m_hWnd && shot && !opened) {
        // What a click on the community link runs.
        opened = true;
        // The dialog runs while this call is still going on, so this same callback is entered
        // again with the dialog's handle. `opened` is set beforehand, so the page's later turns do
        // not open it a second time.
        page.OnCheckCommunity();
        return false;
      }
      // The dialog is known by its edit control, as its handle is not at hand here.
      if (modal != page.m_hWnd && ::GetDlgItem(modal, kCommunityEditId)) {
        // The first turn types, the second lets the text settle, and the third draws the dialog
        // and posts Cancel.
        if (typed == 0) pel_input_text(u"s3cr");
        if (typed == 2) {
          Compare(modal, std::string("community") + Suffix(language), "1024x300");
          ::PostMessageW(modal, WM_COMMAND, kCommunityCancelId, 0);
        }
        ++typed;
        return true;
      }
      return script.Turn(modal);
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    EXPECT_TRUE(shot);
    // The picture is taken when `typed` is 2 and the count then rises to 3, so 3 or more proves
    // that the dialog was drawn.
    EXPECT_GE(typed, 3);
  }
}

TEST_F(PageGoldens, DriverPage) {
  for (LANGID language : {LANGID(1033), LANGID(1041)}) {
    SCOPED_TRACE(language);
    ResetRoad();
    theApp.m_wUILanguage = language;
    theApp.m_flowInstall = 2;
    Configure({{"PEL Wide 7905", 0x2909}, {"PEL Wide 2817", 0x2001}});
    WIZARD_TARGET a{}, b{};
    CopyToField(a.szModel, 255, u"PEL Wide 7905");
    CopyToField(b.szModel, 255, u"PEL Wide 2817");
    // The page is opened directly, without the pages before it, so the lists they would have
    // filled are given here, all three with the same two printers.
    theApp.m_vecFoundTargets = theApp.m_vecInstallTargets = theApp.m_vecInstallTargetsPlain = {a, b};
    CSelectPrinterDriversDlg page;
    bool shot = false;
    wizscript::Script script("wait");
    pel_set_idle_script([&](HWND modal) {
      if (modal == page.m_hWnd && !shot) {
        // Marked before drawing and before the script's turn, so the picture is taken once, of the
        // page as it opened.
        shot = true;
        Compare(page.m_hWnd, std::string("drivers") + Suffix(language), "1024x600");
      }
      return script.Turn(modal);
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    EXPECT_TRUE(shot);
  }
}

TEST_F(PageGoldens, PrinterSettingsAndProgressPages) {
  for (LANGID language : {LANGID(1033), LANGID(1041)}) {
    SCOPED_TRACE(language);
    ResetRoad();
    theApp.m_wUILanguage = language;
    theApp.m_flowInstall = 2;
    theApp.m_nInstallMode = 2;
    theApp.m_vecDriverKinds.assign(1, 0x2000);
    Configure({{"PEL Wide 7905", 0x2000}});
    WIZARD_TARGET a{}, b{};
    CopyToField(a.szModel, 255, u"PEL Wide 7905");
    CopyToField(a.szPortName, 512, u"10.0.0.5");
    CopyToField(b.szModel, 255, u"PEL Wide 7905");
    // The second port name carries more than an address, so the picture covers a plain port and
    // one with a suffix.
    CopyToField(b.szPortName, 512, u"10.0.0.6/Manual/Qpu");
    theApp.m_vecFoundTargets = theApp.m_vecInstallTargets = theApp.m_vecInstallTargetsPlain = {a, b};
    CLogicalPrinterDlg settings;
    bool shot = false;
    wizscript::Script script("wait");
    pel_set_idle_script([&](HWND modal) {
      if (modal == settings.m_hWnd && !shot) {
        shot = true;
        Compare(settings.m_hWnd, std::string("settings") + Suffix(language), "1024x600");
      }
      return script.Turn(modal);
    });
    settings.DoModal();
    EXPECT_TRUE(shot);
    // The progress page while the driver request waits, its bar empty.
    PlugIn plugin("Action|Install Printer Driver|sleep=400;result=1\n");
    CProgressDlg progress;
    // The flag is used again for the second page. The callback set next replaces the one that
    // refers to the settings page, before the progress page runs.
    shot = false;
    pel_set_idle_script([&](HWND modal) {
      if (modal == progress.m_hWnd && !shot) {
        shot = true;
        Compare(progress.m_hWnd, std::string("progress") + Suffix(language), "1024x600");
      }
      // No script steers this page: it is left to go on once the plug-in's delayed answer comes.
      return false;
    });
    progress.DoModal();
    pel_set_idle_script(nullptr);
    EXPECT_TRUE(shot);
  }
}

TEST_F(PageGoldens, MainMenuLayouts) {
  struct Row {
    const char* name;
    // Quick setup is drawn here with software listed, which must not bring back the software
    // button. The web package row again switches everything on and still shows its own layout.
    BOOL webPack, quickSetup, software;
  } rows[] = {{"menu_webpack_en.png", TRUE, TRUE, TRUE},
              {"menu_quicksetup_en.png", FALSE, TRUE, TRUE},
              {"menu_nosoftware_en.png", FALSE, FALSE, FALSE},
              {"menu_software_en.png", FALSE, FALSE, TRUE}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ResetRoad();
    Configure({{"PEL Wide 7905", 0x2001}});
    CModelSetting& model = gINIFile->m_mapModels.begin()->second;
    // The mask and the wireless flag feed the quick-setup button, which only the second row shows.
    // They are set in all rows to keep the loop plain.
    model.m_dwQuickSetupDriverMask = 0x2049;
    model.m_bSupportWireless = TRUE;
    theApp.m_bWebPack = row.webPack;
    gINIFile->m_bQuickSetupEnabled = row.quickSetup;
    gINIFile->m_bNoSoftwareList = !row.software;
    CMainMenuDlg page;
    bool shot = false;
    wizscript::Script script("wait");
    pel_set_idle_script([&](HWND modal) {
      if (modal == page.m_hWnd && !shot) {
        shot = true;
        Compare(page.m_hWnd, row.name, "1024x600");
      }
      return script.Turn(modal);
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    EXPECT_TRUE(shot);
  }
  // TearDown does not put this one back itself.
  theApp.m_bWebPack = FALSE;
}

TEST_F(PageGoldens, LicencePageWithTheShippedTexts) {
  // The module folder is global and moved to the shipped medium below, so it is kept here and put
  // back after the loop.
  const std::u16string saved = theApp.m_strModuleDir;
  for (LANGID language : {LANGID(1033), LANGID(1041)}) {
    SCOPED_TRACE(language);
    ResetRoad();
    theApp.m_wUILanguage = language;
    Configure({{"PEL Wide 7905", 0x2001}});
    // The shipped medium's paths, in the configuration's own form.
    theApp.m_strModuleDir = Wide(std::string(PEL_WIZARD_MEDIUM) + "/");
    // The paths are relative to the module folder, which is why that folder ends in a slash.
    // English, 1033, has no entry of its own, only the one under 0.
    gINIFile->m_vecLicensePath = {{0, u"license\\license_en.rtf"}, {1041, u"license\\license_ja.rtf"}};
    CLicenseAgreementDlg page;
    bool shot = false;
    wizscript::Script script("wait");
    pel_set_idle_script([&](HWND modal) {
      if (modal == page.m_hWnd && !shot) {
        shot = true;
        Compare(page.m_hWnd, std::string("licence") + Suffix(language), "1024x600");
      }
      return script.Turn(modal);
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    EXPECT_TRUE(shot);
  }
  theApp.m_strModuleDir = saved;
}

TEST_F(PageGoldens, AddPrinterPages) {
  struct Row {
    const char* name;
    LANGID language;
    bool twoLevels;
  } rows[] = {{"addprinter_en.png", 1033, false}, {"addprinter_ja.png", 1041, false}, {"addprintermm_en.png", 1033, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ResetRoad();
    theApp.m_wUILanguage = row.language;
    Configure({{"PEL Wide 7905", 0x2000}, {"PEL Wide 2817", 0x2001}});
    gINIFile->m_strSupportManufacturer = u"PEL";
    // Indexing a map adds a missing key, so the name must match the configured one exactly, or the
    // flag lands on a new, blank model.
    gINIFile->m_mapModels[u"PEL Wide 2817"].m_bSupportUNC = TRUE;
    gCommonINIFile = new CCommonINIFile;
    // The trailing space in the group name matters: "Wide " and "7905", after the manufacturer
    // "PEL", spell the configured model "PEL Wide 7905".
    gCommonINIFile->m_vecGroups = {{u"Wide ", {u"7905", u"2817"}, 1}};
    // Both dialogs are driven through their common base, so one script and one comparison serve
    // all rows.
    std::unique_ptr<CAddPrinterTemplateDlg> page;
    if (row.twoLevels) page = std::make_unique<CAddPrinterMMDlg>();
    else page = std::make_unique<CAddPrinterDlg>();
    int turn = 0;
    wizscript::Script script("wait;click 1076;text 192.0.2.10;wait;wait");
    pel_set_idle_script([&](HWND modal) {
      // Counting starts at 0, so the picture is taken on the page's fifth turn, after the click
      // and the typed address have been handed to the script. The check after the loop that `turn`
      // passed 4 proves it was taken.
      if (modal == page->m_hWnd && turn++ == 4) Compare(page->m_hWnd, row.name, "1024x600");
      return script.Turn(modal);
    });
    page->DoModal();
    pel_set_idle_script(nullptr);
    EXPECT_GT(turn, 4);
    // Made anew in each row, and TearDown knows only gINIFile, so it is freed here.
    delete gCommonINIFile;
    gCommonINIFile = nullptr;
  }
}

}  // namespace
