// The pages that end an installation: the finish page's test-page link and
// fax note, where Finish leads, Escape and the close button ending at once,
// the restart page that records a restart request and never restarts, and
// the exit status of silent runs (each a wizard process).
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "discoverytest.h"
#include "spawnwizard.h"
#include "frameshadow.h"
#include "pages/finishpnpdlg.h"
#include "pages/installfaildlg.h"
#include "pages/sdfinishdlg.h"
#include "pages/sdfinishrebootdlg.h"
#include "platform/root.h"
#include "shelltest.h"

// Two kinds of test work here. EndPagesTest runs pages inside the test process: a test sets flow,
// driver kinds and language in theApp, builds the page, and an idle callback looks at the window
// and posts input while DoModal blocks. The results are then read from the page's m_nNextDlg, from
// DoModal's return value and from files under PEL_ROOT. EndPagesRun instead builds a medium in a
// temporary folder, starts the wizard as a process and judges its exit status, log and restart
// request. Since theApp and gINIFile are shared by the in-process tests, the fixture sets them up
// and clears them around each test.
extern char** environ;

namespace endpages {

using namespace discoverytest;

class EndPagesTest : public ::testing::Test {
 protected:
  // The Pages member is built before this runs, so its resources are loaded by now; if they failed
  // to compile, the assertion ends the test before a page is opened. ResetRoad has to come before
  // the flow is set, because it puts m_flow to 8 itself.
  void SetUp() override {
    ASSERT_TRUE(pages.ok);
    ResetRoad();
    theApp.m_flow = 0;
    theApp.m_bWebPack = FALSE;
    theApp.m_bShowTestPageLink = TRUE;
    Configure({{"Wide 7905", 0x2001}});
  }
  // gINIFile must be null after the delete: the next Configure deletes whatever the pointer holds,
  // and a stale pointer would be deleted twice.
  void TearDown() override {
    delete gINIFile;
    gINIFile = nullptr;
    ResetRoad();
    theApp.m_bWebPack = FALSE;
    theApp.m_bShowTestPageLink = TRUE;
  }
  // Runs the page with the steps: what the script saw and DoModal's result.
  template <typename Page>
  std::pair<std::string, INT_PTR> Run(Page& page, const std::string& steps) {
    // The callback holds the local script by reference, so it has to be taken out again before
    // this method returns. Unlike Pages::Run, this one also hands back what DoModal returned,
    // which tells endings with IDOK from endings with 8.
    wizscript::Script script(steps);
    pel_set_idle_script([&](HWND modal) { return script.Turn(modal); });
    const INT_PTR result = page.DoModal();
    pel_set_idle_script(nullptr);
    return {script.seen, result};
  }
  Pages pages;
};

// In these rows the link shows when it is offered and the chosen kinds hold bit 0x1; the note
// needs the link and also bit 0x4 in the first model's mask. So chosen 0x1 with model 0x5 gives
// both, chosen 0x1 with model 0x1 gives the link alone, and chosen 0x4 with model 0x5 gives
// neither, although the model has the bit.
TEST_F(EndPagesTest, TestPageLinkAndFaxNoteFollowTheDrivers) {
  struct Row {
    BOOL offered;
    DWORD chosen, firstModel;
    bool link, note;
  } rows[] = {
      {TRUE, 0x4, 0x5, false, false},      {TRUE, 0xC, 0x5, false, false},    {TRUE, 0x8000, 0x8001, false, false},
      {TRUE, 0x800C, 0x8005, false, false}, {TRUE, 0x1, 0x5, true, true},      {TRUE, 0x1, 0x1, true, false},
      {TRUE, 0x5, 0x5, true, true},        {FALSE, 0x1, 0x5, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.chosen) + " first " + std::to_string(row.firstModel));
    // Configure replaces the whole configuration, so each row has exactly one model and that one
    // is the first.
    Configure({{"Wide 7905", row.firstModel}});
    theApp.m_bShowTestPageLink = row.offered;
    theApp.m_vecDriverKinds.assign(1, row.chosen);
    CFinishPnPDlg page;
    bool link = false, note = false, linkEnabled = false;
    // Visibility can only be asked while the window exists, so the callback copies the states into
    // locals and posts Finish; the comparisons wait until DoModal has returned.
    pel_set_idle_script([&](HWND modal) {
      link = ::IsWindowVisible(::GetDlgItem(modal, kFinishTestPageId));
      linkEnabled = ::IsWindowEnabled(::GetDlgItem(modal, kFinishTestPageId));
      note = ::IsWindowVisible(::GetDlgItem(modal, kFinishFaxNoteId));
      ::PostMessageW(modal, WM_COMMAND, MAKEWPARAM(kFinishButtonId, BN_CLICKED), 0);
      return false;
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    EXPECT_EQ(link, row.link);
    // A hidden link must be disabled as well, or it could still be reached without being seen.
    EXPECT_EQ(linkEnabled, row.link);
    EXPECT_EQ(note, row.note);
  }
}

TEST_F(EndPagesTest, TheLinkPrintsATestPageEachTimeAndAHiddenOneNothing) {
  // Declared before the pages, so that it is destroyed after them: its destructor deletes the
  // plug-in client in theApp that the pages use.
  PlugIn plugin("Action|Print Testpage|result=1\n");
  theApp.m_vecDriverKinds.assign(1, 0x1);
  {
    CFinishPnPDlg page;
    const auto [seen, result] = Run(page, "wait;click 1547;click 1547;key 9;click 1022");
    EXPECT_EQ(page.m_nNextDlg, PAGE_NONE);
  }
  const std::string request =
      "Action|<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><root>    <title>Print "
      "Testpage</title></root>|";
  std::string calls = plugin.Calls();
  size_t count = 0;
  // Moving on by one character after each hit keeps find from returning the same place for ever.
  // Two clicks on the link must give two requests, so a page that printed only once would show
  // here as 1.
  for (size_t at = 0; (at = calls.find(request, at)) != std::string::npos; ++at) ++count;
  EXPECT_EQ(count, 2u) << calls;

  // Fax drivers only: the link is hidden and a click where it stands prints
  // nothing.
  plugin.Script("Action|*|result=1\n");
  // The recorded calls still hold the two requests from above; without the removal the search for
  // "Action|" below would find those. The new script answers every action, so a request sent by
  // mistake would be accepted and recorded.
  std::filesystem::remove(plugin.dir.path() + "/standin.calls");
  theApp.m_vecDriverKinds.assign(1, 0x4);
  CFinishPnPDlg page;
  Run(page, "wait;click 1547;click 1022");
  EXPECT_EQ(plugin.Calls().find("Action|"), std::string::npos) << plugin.Calls();
}

// A test page that did not reach its printer is said below the link, in the
// page's language, until a later one does; one that printed says nothing.
TEST_F(EndPagesTest, AFailedTestPageIsSaidOnThePage) {
  const std::string failed = "Action|Print Testpage|result=0\n";
  const auto words = [](LANGID language) {
    std::string out;
    pel::utf16_to_utf8(GetLocalizedString(u"MSG_ERR_TEST_PAGE_NOT_PRINTED", 0, language), out);
    return out;
  };
  const std::string english = words(1033), japanese = words(1041);
  // These three checks give the rows their meaning: an empty text would look the same as "no
  // note", and equal texts could not show that the page's language was used.
  ASSERT_FALSE(english.empty());
  ASSERT_FALSE(japanese.empty());
  ASSERT_NE(english, japanese);
  struct Row {
    std::string script;
    LANGID language;
    std::vector<std::string> notes;  // after each click: the words shown, "" for none
  } rows[] = {
      {failed, 1033, {english}},
      {failed, 1041, {japanese}},
      {"Action|Print Testpage|result=1\n", 1033, {""}},
      {"Action|Print Testpage|after=1;result=1\n" + failed, 1033, {english, ""}},
  };
  theApp.m_vecDriverKinds.assign(1, 0x1);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.script + " " + std::to_string(row.language));
    PlugIn plugin(row.script);
    theApp.m_wUILanguage = row.language;
    CFinishPnPDlg page;
    std::vector<std::string> notes;
    // Each turn first reads the result of the click before it, then posts the next one. With two
    // expected notes, turn 0 clicks the link, turn 1 reads the first note and clicks again, turn 2
    // reads the second note and clicks Finish, and turn 3 has nothing left to do.
    size_t turn = 0;
    pel_set_idle_script([&](HWND modal) {
      if (turn > 0 && turn <= row.notes.size()) {
        // The failure text appears in the control that otherwise carries the fax note. The model
        // from SetUp has mask 0x2001, without bit 0x4, so the fax note itself does not show and
        // any visible text here is the failure.
        HWND note = ::GetDlgItem(modal, kFinishFaxNoteId);
        notes.push_back(::IsWindowVisible(note) ? wizscript::Text(note) : "");
      }
      if (turn > row.notes.size()) return false;
      const int control = turn++ < row.notes.size() ? kFinishTestPageId : kFinishButtonId;
      ::PostMessageW(modal, WM_COMMAND, MAKEWPARAM(control, BN_CLICKED), 0);
      return true;
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    EXPECT_EQ(notes, row.notes);
  }
  // ResetRoad and TearDown leave the language as it is, so the test puts it back itself.
  theApp.m_wUILanguage = 1033;
}

// The same flow can lead to different places: flow 8 takes the finish page to the main menu, but
// not when m_bWebPack is set, and the failure page ends the wizard even in flow 8.
TEST_F(EndPagesTest, FinishGoesToTheMenuOnlyInTheToolFlows) {
  struct Row {
    int page, flow;
    BOOL webPack;
    int next;
  } rows[] = {
      {PAGE_FINISH_PNP, 8, FALSE, PAGE_MAIN_MENU},      {PAGE_FINISH_PNP, 5, FALSE, PAGE_MAIN_MENU},
      {PAGE_FINISH_PNP, 14, FALSE, PAGE_NONE},          {PAGE_FINISH_PNP, 8, TRUE, PAGE_NONE},
      {PAGE_SD_FINISH_REBOOT, 7, FALSE, PAGE_MAIN_MENU}, {PAGE_SD_FINISH_REBOOT, 0, FALSE, PAGE_NONE},
      {PAGE_SD_FINISH_REBOOT, 6, TRUE, PAGE_NONE},      {PAGE_SD_FINISH, 6, FALSE, PAGE_MAIN_MENU},
      {PAGE_SD_FINISH, 1, FALSE, PAGE_NONE},            {PAGE_INSTALL_FAIL, 8, FALSE, PAGE_NONE},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.page) + " flow " + std::to_string(row.flow) + " web " +
                 std::to_string(row.webPack));
    theApp.m_flow = row.flow;
    theApp.m_bWebPack = row.webPack;
    // "Restart later" on the restart page.
    const std::string steps = row.page == PAGE_SD_FINISH_REBOOT ? "wait;click 1526;click 1022" : "wait;click 1022";
    // The page is held here rather than inside Run because m_nNextDlg is read after the dialog has
    // ended.
    std::unique_ptr<CTemplateDlg> page;
    switch (row.page) {
      case PAGE_FINISH_PNP: page = std::make_unique<CFinishPnPDlg>(); break;
      case PAGE_SD_FINISH_REBOOT: page = std::make_unique<CSdFinishRebootDlg>(); break;
      case PAGE_SD_FINISH: page = std::make_unique<CSdFinishDlg>(); break;
      default: page = std::make_unique<CInstallFailDlg>(); break;
    }
    const auto [seen, result] = Run(*page, steps);
    EXPECT_EQ(page->m_nNextDlg, row.next);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(seen.find("box "), std::string::npos) << seen;
  }
  // One check after the loop covers all rows, since a request written by any of them would still
  // be there.
  EXPECT_FALSE(std::filesystem::exists(RestartRequestPath()));
}

TEST_F(EndPagesTest, EscapeAndTheCloseButtonEndTheWizardAtOnce) {
  struct Row {
    int page;
    const char* steps;
    INT_PTR result;
  } rows[] = {
      {PAGE_FINISH_PNP, "wait;key 27;note", IDOK},       {PAGE_FINISH_PNP, "wait;click 100001;note", IDOK},
      {PAGE_SD_FINISH_REBOOT, "wait;key 27;note", IDOK}, {PAGE_SD_FINISH_REBOOT, "wait;click 100001;note", IDOK},
      {PAGE_INSTALL_FAIL, "wait;key 27;note", 8},        {PAGE_INSTALL_FAIL, "wait;click 100001;note", 8},
      {PAGE_SD_FINISH, "wait;key 27;note", IDOK},        {PAGE_SD_FINISH, "wait;click 100001;note", 8},
  };
  // In flow 8 the Finish button of the finish page leads to the main menu. Expecting PAGE_NONE
  // below therefore shows that Escape and the close button do not simply act as Finish.
  theApp.m_flow = 8;
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.page) + " " + row.steps);
    std::unique_ptr<CTemplateDlg> page;
    switch (row.page) {
      case PAGE_FINISH_PNP: page = std::make_unique<CFinishPnPDlg>(); break;
      case PAGE_SD_FINISH_REBOOT: page = std::make_unique<CSdFinishRebootDlg>(); break;
      case PAGE_SD_FINISH: page = std::make_unique<CSdFinishDlg>(); break;
      default: page = std::make_unique<CInstallFailDlg>(); break;
    }
    const auto [seen, result] = Run(*page, row.steps);
    // No exit question, and the page was gone before the next step.
    EXPECT_EQ(seen.find("box "), std::string::npos) << seen;
    EXPECT_EQ(seen.find("at "), std::string::npos) << seen;
    EXPECT_EQ(page->m_nNextDlg, PAGE_NONE);
    // The return value depends on the way out as well as on the page: the PAGE_SD_FINISH page
    // gives IDOK for Escape but 8 for the close button, while the failure page gives 8 for both.
    EXPECT_EQ(result, row.result);
  }
  EXPECT_FALSE(std::filesystem::exists(RestartRequestPath()));
}

// The restart page's keys: the focus starts on "Restart now", Enter acts
// only on Finish, arrows never leave Finish, Shift+Tab from a radio button
// goes to Finish, and Tab from Finish to the checked radio button.
TEST_F(EndPagesTest, RestartPageKeys) {
  struct Row {
    const char* steps;
    const char* focus;  // the last noted focus, or null when the page ended
  } rows[] = {
      {"wait;note", "focus 1528"},
      {"wait;key 13;note", "focus 1528"},
      {"wait;shift 9;note", "focus 1022"},
      {"wait;shift 9;key 40;key 38;note", "focus 1022"},
      {"wait;shift 9;key 9;note", "focus 1528"},
      {"wait;click 1526;shift 9;shift 9;note", "focus 1526"},
      {"wait;click 1526;shift 9;key 13;note", nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.steps);
    CSdFinishRebootDlg page;
    const auto [seen, result] = Run(page, row.steps);
    // Only the last noted focus counts. In the row without an expected focus, Enter on Finish ends
    // the page before "note" can run, so no focus line may exist at all.
    const size_t at = seen.rfind("focus ");
    if (row.focus) {
      ASSERT_NE(at, std::string::npos) << seen;
      EXPECT_EQ(seen.substr(at, seen.find('\n', at) - at), row.focus) << seen;
    } else {
      EXPECT_EQ(at, std::string::npos) << seen;
      EXPECT_EQ(page.m_nNextDlg, PAGE_NONE);
    }
  }
  EXPECT_FALSE(std::filesystem::exists(RestartRequestPath()));
}

TEST_F(EndPagesTest, RestartNowRecordsTheRequestAndEndsTheWizard) {
  const std::string path = RestartRequestPath();
  EXPECT_EQ(path, pel::root_folder() + "/log/restart-requested");
  // The fake clock moves with every Sleep of the tests before: a new text
  // starts it again at the same instant, and the old one again afterwards.
  ::setenv("PEL_FAKE_TIME", "2023-11-14 22:13:20", 1);
  {
    CSdFinishRebootDlg page;
    Run(page, "wait;click 1022");
    EXPECT_EQ(page.m_nNextDlg, PAGE_NONE);
  }
  EXPECT_EQ(ReadFile(path), "2023-11-14 22:13:20 UTC\n");
  ::setenv("PEL_FAKE_TIME", "1700000000", 1);

  // A link planted in its place is not followed.
  std::filesystem::remove(path);
  const std::string other = pages.dir.path() + "/other";
  // The temporary stream is closed at the end of the statement, so "keep" is on disk before the
  // page runs. If the page wrote through the link, this text would be replaced.
  std::ofstream(other) << "keep";
  ASSERT_EQ(::symlink(other.c_str(), path.c_str()), 0);
  {
    CSdFinishRebootDlg page;
    Run(page, "wait;click 1022");
    EXPECT_EQ(page.m_nNextDlg, PAGE_NONE);
  }
  EXPECT_EQ(ReadFile(other), "keep");
  // This removes the link itself and not the file it points to.
  std::filesystem::remove(path);
}

using shelltest::Shell;

// Each page drawn headless equals its golden picture (PEL_RECORD_GOLDEN=1
// records them); ImageMagick reads the golden at 1024 x 600 with the band's
// teal at the top and the page's picture's disc where the layout puts it.
TEST_F(EndPagesTest, PagesEqualTheirGoldens) {
  struct Row {
    int page;
    LANGID language;
    const char* name;
    int x, y;  // a pixel of the picture's disc, or -1
    const char* colour;
  } rows[] = {
      {PAGE_FINISH_PNP, 1033, "finish_en.png", 434 + 104, 312 + 104, "007373"},
      {PAGE_FINISH_PNP, 1041, "finish_ja.png", 434 + 104, 312 + 104, "007373"},
      {PAGE_SD_FINISH_REBOOT, 1033, "restart_en.png", -1, -1, ""},
      {PAGE_INSTALL_FAIL, 1033, "failure_en.png", -1, -1, ""},
      {PAGE_SD_FINISH, 1033, "interrupted_en.png", 434 + 122, 312 + 78, "00838D"},
  };
  // Mask 0x2005 with chosen kinds 0x2001 has both bits the finish page looks for, so its pictures
  // include the link and the fax note.
  Configure({{"Wide 7905", 0x2005}});
  theApp.m_vecDriverKinds.assign(1, 0x2001);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    theApp.m_wUILanguage = row.language;
    std::unique_ptr<CTemplateDlg> page;
    switch (row.page) {
      case PAGE_FINISH_PNP: page = std::make_unique<CFinishPnPDlg>(); break;
      case PAGE_SD_FINISH_REBOOT: page = std::make_unique<CSdFinishRebootDlg>(); break;
      case PAGE_SD_FINISH: page = std::make_unique<CSdFinishDlg>(); break;
      default: page = std::make_unique<CInstallFailDlg>(); break;
    }
    const std::string made = pages.dir.path() + "/" + row.name;
    bool shot = false;
    wizscript::Script script("wait");
    pel_set_idle_script([&](HWND modal) {
      // The callback runs on several turns, but the picture is taken once, on the first turn of
      // the page's own window and before the script has its turn. The checks inside are EXPECT
      // because ASSERT needs a function that returns nothing.
      if (modal == page->m_hWnd && !shot) {
        shot = true;
        PelFrame frame;
        EXPECT_TRUE(pel_render(modal, frame));
        EXPECT_TRUE(pel_write_png(frame, made));
      }
      return script.Turn(modal);
    });
    page->DoModal();
    pel_set_idle_script(nullptr);
    ASSERT_TRUE(shot);
    const std::string golden = std::string(PEL_WIZ_APP_TESTS) + "/golden/" + row.name;
    // The variable only has to exist; its value is not looked at. When recording, the comparison
    // that follows reads the copy just made.
    if (std::getenv("PEL_RECORD_GOLDEN"))
      std::filesystem::copy_file(made, golden, std::filesystem::copy_options::overwrite_existing);
    // The files are compared byte by byte, so a change in how the PNG is encoded fails the test
    // even if every pixel is the same.
    EXPECT_EQ(ReadFile(made), ReadFile(golden)) << row.name << " differs from its golden";
    // Without ImageMagick only the pixel checks are left out; the comparison with the golden has
    // already been made.
    if (Shell("command -v identify").empty()) continue;
    EXPECT_EQ(Shell("identify -format %wx%h " + golden), "1024x600");
    EXPECT_EQ(Shell("convert " + golden + " -format '%[hex:p{5,5}]' info:"), "00838D");
    // Rows with -1 have no disc to look at. For the finish page the sums give the pixel 538,416,
    // and for the PAGE_SD_FINISH page 556,390.
    if (row.x >= 0) {
      EXPECT_EQ(Shell("convert " + golden + " -format '%[hex:p{" + std::to_string(row.x) + "," +
                      std::to_string(row.y) + "}]' info:"),
                row.colour);
    }
  }
  theApp.m_wUILanguage = 1033;
}

// Where the presenter shows alpha, a page and the message box it opens
// each carry a shadow 5 pixels around them.
TEST_F(EndPagesTest, PagesAndMessageBoxesGetTheirShadow) {
  ::setenv("PEL_UI", ("png:" + pages.dir.path() + ",alpha").c_str(), 1);
  // PEL_UI is changed first and the presenter cleared after it, here and again at the end, which
  // is also the order in the Pages constructor.
  pel_set_presenter(nullptr);
  CFrameShadow::ResetForTests();
  ASSERT_EQ(CFrameShadow::RegisterShadowClass(GetModuleHandleW(nullptr)), 1);
  RegisterPageDialogClass();
  CTemplateDlg page(4100);
  std::vector<std::string> seen;
  int turn = 0;
  pel_set_idle_script([&](HWND modal) {
    ++turn;
    // Control 2002 is the message box's text, so its presence tells the box from the page.
    const bool box = ::GetDlgItem(modal, 2002) != nullptr;
    const CFrameShadow* shadow = CFrameShadow::ForOwner(modal);
    RECT owner{}, layer{};
    ::GetWindowRect(modal, &owner);
    if (shadow && ::IsWindowVisible(shadow->m_hShadowWnd)) {
      ::GetWindowRect(shadow->m_hShadowWnd, &layer);
      // All four edges must match: an owner at 100,100 to 500,400 needs a shadow window from 95,95
      // to 505,405.
      const bool around = layer.left == owner.left - 5 && layer.top == owner.top - 5 &&
                          layer.right == owner.right + 5 && layer.bottom == owner.bottom + 5;
      seen.push_back(std::string(box ? "box" : "page") + (around ? " shadow around" : " shadow misplaced"));
    } else {
      seen.push_back(std::string(box ? "box" : "page") + " no shadow");
    }
    // Turn 1 sees the page and presses Escape, which brings up the box; the next turn sees the box
    // and closes it; after that the page is in front again and IDOK ends it. Later turns add
    // entries too, hence the lower bound on the size and the look at the first two only.
    if (turn == 1) {
      pel_input_key(VK_ESCAPE, true);
      pel_input_key(VK_ESCAPE, false);
    } else if (box) {
      ::PostMessageW(modal, WM_CLOSE, 0, 0);
    } else {
      ::PostMessageW(modal, WM_COMMAND, IDOK, 0);
    }
    return true;
  });
  page.DoModal();
  pel_set_idle_script(nullptr);
  ::unsetenv("PEL_UI");
  pel_set_presenter(nullptr);
  CFrameShadow::ResetForTests();
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[0], "page shadow around");
  EXPECT_EQ(seen[1], "box shadow around");
}

// The wizard process from a built medium, opened on one page (the probe's
// PEL_WIZ_FIRST), silent or with script steps.
struct Outcome {
  int status = -1;
  std::string seen, log, request;
};

// Everything the caller needs is read into strings before returning, because the folder belongs to
// the local TestDir. Each call builds its own medium and state root, so a log or request from one
// run cannot appear in another.
Outcome RunWizard(const std::string& first, bool silent, const std::string& steps = "") {
  TestDir dir;
  const std::string program = dir.path() + "/medium/setup";
  std::filesystem::create_directories(program);
  std::filesystem::create_directories(dir.path() + "/root");
  std::filesystem::copy_file(PEL_WIZ_PROBE, program + "/pelsetup");
  std::filesystem::copy_file(PEL_WIZ_FULL_RES, program + "/pelsetup.res");
  std::filesystem::copy_file(std::string(PEL_WIZARD_MEDIUM) + "/pelsetup.xml", program + "/pelsetup.xml");
  std::filesystem::copy_file(PEL_WIZ_STANDIN, program + "/pelhub.so");
  // As a temporary, the stream is closed at the end of this statement, so the settings are
  // complete on disk before the process starts.
  std::ofstream(program + "/pelsetup.ini")
      << "[General Setting]\nSUPPORT_MANUFACTURER=PEL\nSUPPORT_NUM=1\nSUPPORT_0=Wide 7905\n"
         "SUPPORT_UTIL_LANG_NUM=1\nUTIL_LANG_0=1033\nMUTEX_NAME=\nVERSION=2\n"
         "[Logging]\nLogEnabled=ON\nLogFile=log\\pelsetupx.log\n[Wide 7905]\nPDL=TIFF\n";
  std::ofstream(program + "/standin.script") << "Get|Model List|result=1\n";
  const std::string seen = dir.path() + "/seen.txt";
  std::vector<std::string> env = {"PEL_ROOT=" + dir.path() + "/root", "TMPDIR=" + dir.path(),
                                  "PEL_WIZ_SEEN=" + seen,            "PEL_WIZ_FIRST=" + first,
                                  "PEL_WIZ_SCRIPT=" + steps,         "PEL_FAKE_TIME=1700000000",
                                  "LANG=en_US.UTF-8"};
  std::vector<std::string> argv = {program + "/pelsetup"};
  if (silent) argv.push_back("s");
  Outcome o;
  o.status = spawnwizard::Run(argv, env);
  o.seen = ReadFile(seen);
  // The settings name the log with a backslash, log\pelsetupx.log; it is read back as a file in
  // the log folder beside the program.
  o.log = Unstamped(ReadFile(program + "/log/pelsetupx.log"));
  o.request = ReadFile(dir.path() + "/root/log/restart-requested");
  return o;
}

// The result lines of a log ("Install success: 0" and the like).
std::string ResultLines(const std::string& log) {
  std::string out;
  std::istringstream in(log);
  // getline takes off only the line feed, so a carriage return or padding at the end is trimmed
  // before the comparison.
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    // What stands before the result text is dropped: a line ending in "Install fail: 1603" gives
    // just that, whatever precedes it.
    for (const char* kind : {"Install success: ", "Install fail: ", "Finish reboot: "})
      if (line.find(kind) != std::string::npos) out += line.substr(line.find(kind)) + "\n";
  }
  return out;
}

// A process's exit status keeps only the low eight bits, so 1603 arrives as 67 and 3010 as 194.
// The log holds the full number, which is why both are checked.
TEST(EndPagesRun, SilentRunsEndWithTheirResultCode) {
  struct Row {
    const char* first;
    int status;
    const char* last;
  } rows[] = {
      {"42,8", 0, "Install success: 0"},
      {"52,8", 1603 % 256, "Install fail: 1603"},
      {"50,8", 3010 % 256, "Finish reboot: 3010"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.first);
    const Outcome o = RunWizard(row.first, true);
    EXPECT_EQ(o.status, row.status);
    // Comparing the whole text also demands that there is exactly one result line.
    EXPECT_EQ(ResultLines(o.log), std::string(row.last) + "\n") << o.log;
    EXPECT_EQ(o.seen, "");
    // Even the run that ends with 3010 leaves no restart request behind; the code is its only
    // signal.
    EXPECT_EQ(o.request, "");
  }
}

TEST(EndPagesRun, RestartNowEndsTheWizardWithTheRequestRecorded) {
  const Outcome now = RunWizard("50,0", false, "wait;click 1022");
  EXPECT_EQ(now.status, 0);
  EXPECT_NE(now.seen.find("page SetupUtility.class.Dialog"), std::string::npos) << now.seen;
  EXPECT_NE(now.log.find("Restart requested"), std::string::npos) << now.log;
  // PEL_FAKE_TIME is 1700000000 seconds after the start of 1970, which is this instant in UTC.
  EXPECT_EQ(now.request, "2023-11-14 22:13:20 UTC\n");
  // The same page with the other radio button chosen: the exit status is 0 again, so only the log
  // and the request tell the two choices apart.
  const Outcome later = RunWizard("50,0", false, "wait;click 1526;click 1022");
  EXPECT_EQ(later.status, 0);
  EXPECT_EQ(later.log.find("Restart requested"), std::string::npos) << later.log;
  EXPECT_EQ(later.request, "");
}

}  // namespace endpages
