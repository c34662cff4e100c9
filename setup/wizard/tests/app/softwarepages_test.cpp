// The software pages headless: the buttons of the entries whose installer
// the medium holds (for the UI language or language 0), stacked in order;
// a click starts the installer through the platform's elevator (recorded,
// not run) with no parameters; the confirmation page's Install and Back by
// the road, and the folder chosen on the destination page.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "discoverytest.h"
#include "pages/common/pagecodes.h"
#include "pages/destinationfolderex.h"
#include "pages/destinationfolderuns.h"
#include "pages/progressdlg.h"
#include "pages/softwaredlg.h"
#include "pages/softwareexdlg.h"
#include "pages/softwareinstalldlg.h"
#include "platform/programpath.h"
#include "shelltest.h"

namespace softwarepages {

using namespace discoverytest;

class SoftwarePagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes the framework skip the test body, so no test runs on
    // half-built pages.
    ASSERT_TRUE(pages.ok);
    // Loads the single model that the tests later fetch with m_mapModels.begin().
    Configure({{"PEL Wide 7905", 0x2000}});
    ResetRoad();
    medium = pages.dir.path() + "/medium";
    std::filesystem::create_directories(medium + "/tools");
    // Relative installer paths such as tools/iu are looked up beside this program path; the named
    // file itself is not created here.
    pel_set_program_path((medium + "/pelsetup").c_str());
    // The elevator writes its requests to elevated.txt under the state root instead of starting
    // anything.
    pages.dir.Write("root/config/platform.ini", "[System]\nElevator=record:elevated.txt\n");
  }
  void TearDown() override {
    pel_set_program_path(nullptr);
    delete gINIFile;
    gINIFile = nullptr;
    ResetRoad();
    theApp.m_wUILanguage = 1033;
    theApp.m_flow = 0;
    theApp.m_flowInstall = 0;
    theApp.m_bMethodChosen = FALSE;
    theApp.m_bConnectionSetUp = FALSE;
    theApp.m_bSoftwareConfirmed = FALSE;
    theApp.m_strProgramFilesDir = u"/opt";
  }
  std::string Program(const std::string& name) {
    // Returns the full path, which the click test compares with the elevator's record. The execute
    // bits are set separately, since Write makes a plain file.
    const std::string p = pages.dir.Write("medium/tools/" + name, "#!/bin/sh\nexit 0\n");
    ::chmod(p.c_str(), 0755);
    return p;
  }
  static SOFTWARE_ENTRY Entry(const std::string& key, std::vector<LANG_VALUE> paths) {
    SOFTWARE_ENTRY e;
    e.strName = Wide(key);
    e.vecPaths = std::move(paths);
    return e;
  }
  std::string medium;
  Pages pages;
};

// Seven entries meet five buttons, so the last two never appear although their program exists. In
// English AddrBook and FaxPhonebook point to a missing file and TIFFViewer is Japanese only, which
// leaves the first and fifth buttons. Visible buttons close up without gaps, 55 pixels apart: the
// fifth sits at 295 in English and, as the fourth visible one, at 240 + 3 * 55 = 405 in Japanese.
TEST_F(SoftwarePagesTest, ButtonsForTheInstallersThatExistStackedInOrder) {
  Program("iu");
  Program("ab");
  Program("tv");
  Program("ab_ja");
  Program("sixth");
  CModelSetting& model = gINIFile->m_mapModels.begin()->second;
  model.m_vecSoftware = {
      Entry("IntergratedUtility", {{0, u"tools/iu"}}),
      Entry("AddrBook", {{0, u"tools/missing"}, {1041, u"tools/ab_ja"}}),
      Entry("TIFFViewer", {{1041, u"tools/tv"}}),
      Entry("FaxPhonebook", {{0, u"tools/missing"}}),
      Entry("ScanUtility", {{0, u"tools/ab"}}),
      Entry("Sixth", {{0, u"tools/sixth"}}),
      Entry("Seventh", {{0, u"tools/sixth"}}),
  };
  struct Row {
    LANGID language;
    // Per button: its place and width, or "hidden".
    std::vector<std::string> places;
    // Left empty, the text check is skipped; otherwise just the first text is compared.
    std::vector<std::string> texts;
  } rows[] = {
      {1033, {"119,240 280", "hidden", "hidden", "hidden", "119,295 280"}, {"Integrated Utility", "", "", "", ""}},
      {1041, {"119,240 300", "119,295 300", "119,350 300", "hidden", "119,405 300"}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.language);
    theApp.m_wUILanguage = row.language;
    CSoftwareInstallDlg page;
    std::vector<std::string> places, texts;
    wizscript::Script script("wait");
    pel_set_idle_script([&](HWND modal) {
      // Measures once, while this page is the active modal window and before the script takes its
      // first step.
      if (modal == page.m_hWnd && places.empty()) {
        for (int id : kSoftwareButtonIds) {
          HWND b = ::GetDlgItem(page.m_hWnd, id);
          // The rectangle is in screen coordinates; its top left corner is converted to the page's
          // own below, while the width needs no conversion.
          RECT r{};
          ::GetWindowRect(b, &r);
          POINT at{r.left, r.top};
          ::ScreenToClient(page.m_hWnd, &at);
          places.push_back(::IsWindowVisible(b) ? std::to_string(at.x) + "," + std::to_string(at.y) + " " +
                                                      std::to_string(r.right - r.left)
                                                : "hidden");
          texts.push_back(::IsWindowVisible(b) ? wizscript::Text(b) : "");
        }
      }
      return script.Turn(modal);
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    EXPECT_EQ(places, row.places);
    if (!row.texts.empty()) {
      EXPECT_EQ(texts[0], row.texts[0]);
    }
  }
}

TEST_F(SoftwarePagesTest, AClickStartsTheInstallerWithoutParametersAndThePageStays) {
  const std::string iu = Program("iu"), ab = Program("ab");
  gINIFile->m_mapModels.begin()->second.m_vecSoftware = {Entry("IntergratedUtility", {{0, u"tools/iu"}}),
                                                         Entry("AddrBook", {{0, u"tools/ab"}})};
  CSoftwareInstallDlg page;
  bool open = false;
  // Button 1017 is the second one, so AddrBook starts. The waits after the click give the page the
  // chance to close by mistake before its visibility is read.
  wizscript::Script script("wait;click 1017;wait;wait");
  pel_set_idle_script([&](HWND modal) {
    const bool more = script.Turn(modal);
    // Read on the turn where the script runs out, while the window still exists.
    if (!more && modal == page.m_hWnd) open = ::IsWindowVisible(page.m_hWnd);
    return more;
  });
  page.DoModal();
  pel_set_idle_script(nullptr);
  EXPECT_TRUE(open);
  CSoftwareInstallDlg again;
  pages.Run(again, "wait;click 1016;wait");
  CSoftwareInstallDlg back;
  pages.Run(back, "wait;click 1011");
  // One line per click in click order, verb and path split by a tab. The line ends right after the
  // path, which proves that no parameters were passed.
  EXPECT_EQ(ReadFile(pages.dir.path() + "/root/elevated.txt"), "runas\t" + ab + "\nrunas\t" + iu + "\n");
  EXPECT_EQ(back.m_nNextDlg, PAGE_MAIN_MENU);
}

// Flow 7 installs over USB when the connection was set up and updates otherwise; flow 8 gives the
// Ethernet installation, and flow 5 keeps the choice made earlier. Back (1011) returns to the page
// that belongs to the flow and leaves m_flowInstall at 0. The last row has no method chosen: Back
// is hidden and Enter leads nowhere.
TEST_F(SoftwarePagesTest, InstallAndBackByTheRoad) {
  struct Row {
    int flow, flowInstallBefore;
    BOOL setUp, methodChosen;
    const char* steps;
    int next, flowInstall;
    bool backShown;
  } rows[] = {
      {7, 0, TRUE, TRUE, "wait;click 1023", PAGE_PROGRESS, INSTALL_USB, true},
      {7, 0, FALSE, TRUE, "wait;click 1023", PAGE_PROGRESS, UPDATE_USB, true},
      {8, 0, FALSE, TRUE, "wait;click 1023", PAGE_PROGRESS, INSTALL_ETHERNET, true},
      {5, INSTALL_EXISTING_PORT, FALSE, TRUE, "wait;click 1023", PAGE_PROGRESS, INSTALL_EXISTING_PORT, true},
      {7, 0, FALSE, TRUE, "wait;click 1011", PAGE_USB_INSTALL, 0, true},
      {8, 0, FALSE, TRUE, "wait;click 1011", PAGE_LOGICAL_PRINTER, 0, true},
      {0, 0, FALSE, FALSE, "wait;key 13;wait", PAGE_NONE, 0, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.flow) + " " + row.steps);
    // theApp keeps its values between rows, so each input of the page is set anew, with the
    // confirmation flag cleared.
    theApp.m_flow = row.flow;
    theApp.m_flowInstall = row.flowInstallBefore;
    theApp.m_bConnectionSetUp = row.setUp;
    theApp.m_bMethodChosen = row.methodChosen;
    theApp.m_bSoftwareConfirmed = FALSE;
    CSoftwareDlg page;
    bool backShown = false, read = false;
    wizscript::Script script(row.steps);
    pel_set_idle_script([&](HWND modal) {
      // The button is looked at before the first script step, because a click can close the page.
      if (modal == page.m_hWnd && !read) {
        read = true;
        backShown = ::IsWindowVisible(::GetDlgItem(page.m_hWnd, kSoftwareBackId));
        // Enter away from the buttons (a focused skin button takes Enter as its own press).
        ::SetFocus(page.m_hWnd);
      }
      return script.Turn(modal);
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    EXPECT_EQ(page.m_nNextDlg, row.next);
    EXPECT_EQ(theApp.m_flowInstall, row.flowInstall);
    // Only Install makes the installation end with the software.
    EXPECT_EQ(theApp.m_bSoftwareConfirmed, row.next == PAGE_PROGRESS ? TRUE : FALSE);
    EXPECT_EQ(backShown, row.backShown);
    // Enter asks nothing.
    EXPECT_EQ(script.seen.find("box "), std::string::npos);
  }
}

TEST_F(SoftwarePagesTest, TheChosenFolderIsShownAndKept) {
  const std::string folder = pages.dir.path() + "/software";
  theApp.m_flow = 8;
  theApp.m_bMethodChosen = TRUE;
  CSoftwareDlg page;
  std::string shown;
  int turn = 0;
  bool typed = false;
  // Steps are used up while the software page itself is active; the destination page is handled by
  // the hook without touching the script.
  wizscript::Script script("wait;wait;click 1023");
  pel_set_idle_script([&](HWND modal) {
    // The request is posted, not sent, so that the hook returns before the destination page starts
    // its own modal loop.
    if (modal == page.m_hWnd && turn++ == 0) {
      ::PostMessageW(page.m_hWnd, 1234, kSoftwareChangeFolderId, 0);
      return true;
    }
    // The destination page is a second modal window, recognised by its edit control.
    if (modal != page.m_hWnd && ::GetDlgItem(modal, kDestEditId)) {
      // The hook may run again before the posted Apply is handled, and the folder must be entered
      // just once.
      if (!typed) {
        typed = true;
        ::SetWindowTextW(::GetDlgItem(modal, kDestEditId), Wide(folder).c_str());
        ::PostMessageW(modal, WM_COMMAND, MAKEWPARAM(kDestApplyId, BN_CLICKED), 0);
      }
      return true;
    }
    // The first turn returned earlier, so this reads the text after the folder was changed, not
    // the initial one.
    if (modal == page.m_hWnd && shown.empty()) shown = wizscript::Text(::GetDlgItem(page.m_hWnd, kSoftwareDestinationId));
    return script.Turn(modal);
  });
  page.DoModal();
  pel_set_idle_script(nullptr);
  EXPECT_TRUE(typed);
  EXPECT_EQ(shown, folder);
  EXPECT_EQ(page.m_nNextDlg, PAGE_PROGRESS);
  EXPECT_EQ(theApp.m_flowInstall, INSTALL_ETHERNET);
  EXPECT_EQ(Narrow(theApp.m_strProgramFilesDir), folder);
  // The test never creates this folder, so the wizard has to.
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  // The installation it leads to ends with the software into that folder.
  WIZARD_TARGET device{};
  CopyToField(device.szModel, 255, u"PEL Wide 7905");
  CopyToField(device.szIPv4Address, 255, u"10.0.0.5");
  CopyToField(device.szPortName, 512, u"10.0.0.5");
  // One device goes into all three lists, matched by a single driver kind on the next line.
  theApp.m_vecFoundTargets = theApp.m_vecInstallTargets = theApp.m_vecInstallTargetsPlain = {device};
  theApp.m_vecDriverKinds.assign(1, 0x2000);
  // With the scanner driver off, the printer driver and the software are the two titles expected
  // below.
  theApp.m_bInstallScannerDriver = FALSE;
  // Answers every action with result 1, so the progress page can run through to its end.
  PlugIn plugin("Action|*|result=1\n");
  CProgressDlg progress;
  pages.Run(progress, "wait");
  EXPECT_EQ(progress.m_nNextDlg, PAGE_FINISH_PNP);
  std::string titles;
  std::istringstream calls(plugin.Calls());
  for (std::string line; std::getline(calls, line);) {
    const size_t at = line.find("<title>");
    // Keeps the action calls that carry a title; 7 is the length of "<title>", so <title>Install
    // Software</title> yields "Install Software".
    if (line.rfind("Action|", 0) == 0 && at != std::string::npos)
      titles += line.substr(at + 7, line.find("</title>") - at - 7) + "\n";
  }
  EXPECT_EQ(titles, "Install Printer Driver\nInstall Software\n");
  EXPECT_NE(plugin.Calls().find("<path>            <string>" + folder + "</string>"), std::string::npos) << plugin.Calls();
}

TEST_F(SoftwarePagesTest, TheDocumentationPageHasNoForwardAction) {
  CSoftwareExDlg page;
  const std::string seen = pages.Run(page, "wait;click 1029;wait;click 1011;wait");
  // Neither click may set a next page, and a message box would have shown up in the script's
  // record as a "box " line.
  EXPECT_EQ(page.m_nNextDlg, PAGE_NONE);
  EXPECT_EQ(seen.find("box "), std::string::npos);
}

// The pages headless in English and Japanese equal their golden pictures
// (PEL_RECORD_GOLDEN=1 records them); ImageMagick reads each golden with
// the page's size.
using shelltest::Shell;

// Being a function of its own, its ASSERT checks leave just this function, and the caller's modal
// loop goes on to its end.
void Compare(Pages& pages, HWND window, const std::string& file, const char* size) {
  PelFrame frame;
  ASSERT_TRUE(pel_render(window, frame)) << file;
  const std::string made = pages.dir.path() + "/" + file;
  ASSERT_TRUE(pel_write_png(frame, made));
  const std::string golden = std::string(PEL_WIZ_APP_TESTS) + "/golden/" + file;
  // The new picture is copied over the golden before the comparison, so a recording run compares
  // the picture with itself.
  if (std::getenv("PEL_RECORD_GOLDEN"))
    std::filesystem::copy_file(made, golden, std::filesystem::copy_options::overwrite_existing);
  // The files are compared byte by byte, so a change in the PNG encoding fails here even when the
  // pixels are equal.
  EXPECT_EQ(ReadFile(made), ReadFile(golden)) << file << " differs from its golden";
  // Without ImageMagick the command prints nothing and the size check is skipped.
  if (!Shell("command -v identify").empty()) {
    EXPECT_EQ(Shell("identify -format %wx%h " + golden), size) << file;
  }
}

TEST_F(SoftwarePagesTest, GoldenPictures) {
  Program("iu");
  Program("ab");
  gINIFile->m_mapModels.begin()->second.m_vecSoftware = {Entry("IntergratedUtility", {{0, u"tools/iu"}}),
                                                         Entry("AddrBook", {{0, u"tools/ab"}})};
  // A tree that does not depend on the machine.
  const std::string tree = pages.dir.path() + "/Folders";
  std::filesystem::create_directories(tree + "/Software/Printer");
  std::filesystem::create_directories(tree + "/Documents");
  theApp.m_bMethodChosen = TRUE;
  for (LANGID language : {LANGID(1033), LANGID(1041)}) {
    SCOPED_TRACE(language);
    theApp.m_wUILanguage = language;
    const std::string suffix = language == 1041 ? "_ja.png" : "_en.png";
    // The software page draws this folder, so it must be the same on any machine.
    theApp.m_strProgramFilesDir = u"/opt/pel";
    {
      CSoftwareInstallDlg page;
      bool shot = false;
      wizscript::Script script("wait");
      pel_set_idle_script([&](HWND modal) {
        // Takes the picture once per page; the check of shot after the loop catches a page that
        // never came up, which would otherwise pass without a comparison.
        if (modal == page.m_hWnd && !shot) {
          shot = true;
          Compare(pages, page.m_hWnd, "softwareinstall" + suffix, "1024x600");
        }
        return script.Turn(modal);
      });
      page.DoModal();
      pel_set_idle_script(nullptr);
      EXPECT_TRUE(shot);
    }
    {
      CSoftwareDlg page;
      bool shot = false;
      wizscript::Script script("wait");
      pel_set_idle_script([&](HWND modal) {
        if (modal == page.m_hWnd && !shot) {
          shot = true;
          Compare(pages, page.m_hWnd, "software" + suffix, "1024x600");
        }
        return script.Turn(modal);
      });
      page.DoModal();
      pel_set_idle_script(nullptr);
      EXPECT_TRUE(shot);
    }
    {
      CDestinationFolderEx page;
      page.m_strInitialFolder = Wide(tree + "/Software/Printer");
      bool shot = false;
      wizscript::Script script("wait");
      pel_set_idle_script([&](HWND modal) {
        if (modal == page.m_hWnd && !shot) {
          shot = true;
          // The tree is refilled from the prepared folders and the edit field overwritten, since
          // the initial folder lies in a temporary path that would change the picture. The focus
          // is fixed for the same reason.
          page.m_tree.FillFromFolder(Wide(tree));
          ::SetWindowTextW(page.m_editFolder.m_hWnd, u"/opt/pel");
          ::SetFocus(page.m_btnApply.m_hWnd);
          Compare(pages, page.m_hWnd, "destination" + suffix, "634x475");
        }
        return script.Turn(modal);
      });
      page.DoModal();
      pel_set_idle_script(nullptr);
      EXPECT_TRUE(shot);
    }
    // The documentation page and the UNC page (its tree stays empty).
    for (int code : {PAGE_SOFTWARE_EX, PAGE_DESTINATION_FOLDER_UNS}) {
      // The two page types share one block through their base class; their pictures differ in name
      // and expected size.
      std::unique_ptr<CWizardPage> page;
      if (code == PAGE_SOFTWARE_EX) page = std::make_unique<CSoftwareExDlg>();
      else page = std::make_unique<CDestinationFolderUns>();
      bool shot = false;
      wizscript::Script script("wait");
      pel_set_idle_script([&](HWND modal) {
        if (modal == page->m_hWnd && !shot) {
          shot = true;
          if (code == PAGE_SOFTWARE_EX) Compare(pages, modal, "softwareex" + suffix, "1024x600");
          else Compare(pages, modal, "destinationuns" + suffix, "700x475");
        }
        return script.Turn(modal);
      });
      page->DoModal();
      pel_set_idle_script(nullptr);
      EXPECT_TRUE(shot) << code;
    }
  }
}

}  // namespace softwarepages
