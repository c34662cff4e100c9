// The printer settings page driven headless against printers of the
// spooler stand-in: the naming rules, the proposals of two printers of one
// model, the order of the name checks' messages, a bad name in a silent
// run, and when Back asks before it drops the changes.
#include "pages/logicalprinterdlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "discoverytest.h"
#include "platform/utf.h"

namespace settingspage {

using namespace discoverytest;

std::string Utf8(const std::u16string& s) {
  std::string out;
  pel::utf16_to_utf8(s, out);
  return out;
}

// Fields not filled here stay zero, so a target has no network path unless the test adds szUncName
// itself.
WIZARD_TARGET Printer(const std::string& model, const std::string& ip, const std::string& port) {
  WIZARD_TARGET t{};
  CopyToField(t.szModel, 255, Wide(model));
  CopyToField(t.szIPv4Address, 255, Wide(ip));
  CopyToField(t.szPortName, 512, Wide(port));
  return t;
}

// Turns the wait status from std::system into the tool's exit code, or -1 when it did not exit
// normally, for example when a signal ended it. Callers compare with 0, so both kinds of failure
// show.
int RunTool(const std::string& command) {
  const int rc = std::system(command.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// The two rules differ in length and in characters. A printer name may have 200 characters and a
// share name 70. A slash is refused in a share name alone, "=", ";" and "!" in a printer name
// alone, and a backslash or an ASCII comma in both. The full-width comma is refused in a share
// name only, unlike the ASCII one. Leading blanks, the ideographic space included, spoil a printer
// name, while a trailing blank is accepted.
TEST(PrinterNames, Rules) {
  const std::u16string ok = u"PEL Wide 7905";
  struct Row {
    std::u16string name;
    bool printer, share;
  } rows[] = {
      {ok, true, true},
      {u"", false, false},
      {u" Lead", false, true},
      {u"\u3000Lead", false, true},
      {std::u16string(200, u'a'), true, false},
      {std::u16string(201, u'a'), false, false},
      {std::u16string(70, u'a'), true, true},
      {std::u16string(71, u'a'), true, false},
      {u"a=b", false, true},
      {u"a\\b", false, false},
      {u"a;b", false, true},
      {u"a,b", false, false},
      {u"a!b", false, true},
      {u"a/b", true, false},
      {u"a\uFF1Db", false, true},
      {u"a\uFFE5b", false, false},
      {u"a\uFF1Bb", false, true},
      {u"a\u3001b", false, true},
      {u"a\uFF01b", false, true},
      {u"a\uFF0Cb", true, false},
      {u"a\uFF0Fb", true, false},
      {u"Trailing ", true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Utf8(row.name));
    EXPECT_EQ(IsValidPrinterName(row.name) != 0, row.printer);
    EXPECT_EQ(IsValidShareName(row.name) != 0, row.share);
  }
}

// Runs the page with one configured model and, where a test asks for it, real entries in a spooler
// kept under the test's own directory. The page takes its input from theApp and leaves its results
// there, so the tests check those globals after the page closes.
class SettingsPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pages.ok);
    ResetRoad();
    theApp.m_flowInstall = 2;
    theApp.m_nInstallMode = 2;
    theApp.m_nDefaultPrinterIndex = 0;
    theApp.m_vecDriverKinds.assign(1, 0x2000);
    theApp.m_commandLine.printerName.clear();
    theApp.m_nResultCode = 0;
    Configure({{"PEL Wide 7905", 0x2000}});
  }
  void TearDown() override {
    delete gINIFile;
    gINIFile = nullptr;
    ResetRoad();
    // Silent mode, the command line name and the share names are set by single tests or by
    // Install; left in place they would alter how the next test's page opens or what it is checked
    // against.
    theApp.m_bSilentMode = FALSE;
    theApp.m_commandLine.printerName.clear();
    theApp.m_vecShareNames.clear();
  }
  // Two printers of the spooler stand-in: "Plotter A" shared as "PlotA"
  // and "Plotter B".
  void InstallPrinters() {
    const std::string root = pages.dir.path() + "/root", src = pages.dir.path() + "/driver";
    std::filesystem::create_directories(src);
    // Each file holds just its own name as content; the tool is given them as the driver, data and
    // configuration files.
    for (const char* f : {"pelrm.so", "pelui.so", "model.dat"}) pages.dir.Write(std::string("driver/") + f, f);
    // PEL_ROOT is set for each command alone, which keeps the installed printers inside this
    // test's directory. The quotes allow blanks in the paths.
    const std::string tool = "PEL_ROOT='" + root + "' '" + PEL_PELSPOOL + "' ";
    // The driver goes in first because both printers refer to it by name.
    ASSERT_EQ(RunTool(tool + "add-driver 'PEL Wide' '" + src + "' --driver pelrm.so --data model.dat --config pelui.so"), 0);
    ASSERT_EQ(RunTool(tool + "add-printer 'Plotter A' --driver 'PEL Wide' --port FILE: --share PlotA"), 0);
    ASSERT_EQ(RunTool(tool + "add-printer 'Plotter B' --driver 'PEL Wide' --port FILE:"), 0);
  }
  // All four lists start out equal. Install later writes the chosen names into
  // m_vecInstallTargets, while m_vecInstallTargetsPlain keeps the model names.
  static void Choose(const std::vector<WIZARD_TARGET>& targets) {
    theApp.m_vecFoundTargets = targets;
    theApp.m_vecInstallTargets = targets;
    theApp.m_vecInstallTargetsPlain = targets;
    theApp.m_vecCheckedTargets = targets;
  }
  // Runs the page; `actions[n]` runs on the page before the n-th step.
  std::string Drive(CLogicalPrinterDlg& page, const std::string& steps,
                    std::map<int, std::function<void()>> actions = {}) {
    wizscript::Script script(steps);
    int turn = 0;
    pel_set_idle_script([&](HWND modal) {
      if (modal == page.m_hWnd) {
        auto it = actions.find(turn);
        if (it != actions.end()) it->second();
      }
      // Counts turns of message boxes as well as of the page, so a turn number equals the position
      // of a step in the script. An action whose number falls on a box's turn is not run.
      ++turn;
      return script.Turn(modal);
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    return script.seen;
  }
  // The edit focused with its text selected, for a "text" step to replace.
  static std::function<void()> Select(CLogicalPrinterDlg& page, int id) {
    // The control is looked up when the action runs, not when Select is called, because the page
    // has no window before DoModal. The page is held by reference and must outlive the action.
    return [&page, id] {
      HWND edit = ::GetDlgItem(page.m_hWnd, id);
      ::SetFocus(edit);
      ::SendMessageW(edit, EM_SETSEL, 0, -1);
    };
  }
  // Keeps the message texts from a script's record, one per line and without the "box " mark.
  // Comparing the whole result with one message therefore also proves that no second box appeared.
  static std::string Boxes(const std::string& seen) {
    std::string out;
    std::istringstream in(seen);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("box ", 0) == 0) out += line.substr(4) + "\n";
    return out;
  }
  Pages pages;
};

TEST_F(SettingsPageTest, TwoPrintersOfOneModelGetDistinctNamesAndShares) {
  Choose({Printer("PEL Wide 7905", "10.0.0.5", "10.0.0.5"), Printer("PEL Wide 7905", "10.0.0.6", "10.0.0.6/Manual/Qpu")});
  CLogicalPrinterDlg page;
  std::vector<std::string> rows;
  Drive(page, "wait;click 1023", {{0, [&page, &rows] {
                                     for (int r = 0; r < 2; ++r)
                                       rows.push_back(Utf8(page.m_listPrinters.GetItemText(r, 0).str()) + " | " +
                                                      Utf8(page.m_listPrinters.GetItemText(r, 1).str()));
                                   }}});
  EXPECT_EQ(rows, (std::vector<std::string>{"PEL Wide 7905 | 10.0.0.5", "PEL Wide 7905 (1) | 10.0.0.6"}));
  EXPECT_EQ(page.m_vecRowShareNames, (std::vector<std::u16string>{u"", u""}));  // nobody shared at Install
  EXPECT_EQ(page.m_nNextDlg, PAGE_PROGRESS);
  // Install puts the row's printer name into szModel; the plain list is where the real model can
  // still be found.
  EXPECT_EQ(Field(theApp.m_vecInstallTargets[1].szModel), "PEL Wide 7905 (1)");
  EXPECT_EQ(Field(theApp.m_vecInstallTargetsPlain[1].szModel), "PEL Wide 7905");
}

// The driver's suffix joins the name before the number does, giving "PEL Wide 7905 PS (1)" for the
// second row. Shares are proposed when the page opens, even with the share box off.
TEST_F(SettingsPageTest, SharesProposedPerRowAndSuffixOfTheDriver) {
  theApp.m_vecDriverKinds.assign(1, 0x2 | 0x8);
  Choose({Printer("PEL Wide 7905", "10.0.0.5", "10.0.0.5"), Printer("PEL Wide 7905", "10.0.0.6", "10.0.0.6")});
  CLogicalPrinterDlg page;
  std::vector<std::u16string> shares;
  Drive(page, "wait", {{0, [&page, &shares] { shares = page.m_vecRowShareNames; }}});
  EXPECT_EQ(shares, (std::vector<std::u16string>{u"PEL Wide 7905 PS", u"PEL Wide 7905 PS (1)"}));
  EXPECT_EQ(page.m_vecRowPrinterNames, shares);
}

TEST_F(SettingsPageTest, ShareControls) {
  // A printer reached through a network path shows none; the share name
  // takes 70 characters and no 71st; the page opens with the default box
  // on and the share box off whatever an earlier visit chose.
  WIZARD_TARGET shared = Printer("PEL Wide 7905", "", "\\\\srv\\w");
  CopyToField(shared.szUncName, 512, u"\\\\srv\\w");
  Choose({Printer("PEL Wide 7905", "10.0.0.5", "10.0.0.5"), shared});
  // Both flags are set to the opposite of what the page must open with, so the first check shows
  // that it ignores them.
  theApp.m_bDefaultPrinter = FALSE;
  theApp.m_bSharePrinter = TRUE;
  CLogicalPrinterDlg page;
  std::string opened, unc, typed;
  // Sums up the share box (1047), the share name edit (1088) and the default box (1042) in one
  // line, so a failure prints the whole state at once.
  auto state = [&page] {
    auto shown = [&page](int id) { return ::IsWindowVisible(::GetDlgItem(page.m_hWnd, id)) ? "shown" : "hidden"; };
    auto checked = [&page](int id) { return ::SendMessageW(::GetDlgItem(page.m_hWnd, id), BM_GETCHECK, 0, 0) ? "on" : "off"; };
    const char* edit = ::IsWindowEnabled(::GetDlgItem(page.m_hWnd, 1088)) ? " editable" : " fixed";
    return std::string(shown(1047)) + "/" + shown(1088) + edit + " default " + checked(1042) + " share " + checked(1047);
  };
  // The box is clicked at step 1, which makes the edit editable; the text is selected at turn 2
  // and typed over at step 3. Turn 4 reads it and moves to the second row, and turn 5 reads that
  // row's controls.
  Drive(page, "wait;click 1047;wait;text " + std::string(71, 'x') + ";wait;wait",
        {{0, [&] { opened = state(); }},
         {2, Select(page, 1088)},
         {4, [&] {
            // Longer than the 71 characters typed, so a result of 70 comes from the edit's limit
            // and not from this buffer.
            char16_t text[100] = {};
            ::GetWindowTextW(::GetDlgItem(page.m_hWnd, 1088), text, 100);
            typed = Utf8(text);
            page.m_listPrinters.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
          }},
         {5, [&] { unc = state(); }}});
  EXPECT_EQ(opened, "shown/shown fixed default on share off");
  EXPECT_EQ(typed, std::string(70, 'x'));
  // The default and share boxes follow the selected row: both read off here, although the first
  // row opened as default and was then set to be shared.
  EXPECT_EQ(unc, "hidden/hidden fixed default off share off");
}

// Printer names are checked against installed share names too, without regard to case. "plota"
// meets the share "PlotA" and becomes "plota (1)", and a typed "PLOTA" brings the message and
// keeps the page open.
TEST_F(SettingsPageTest, AnInstalledShareInAnotherCaseIsTaken) {
  InstallPrinters();
  // The model's default name is the installed printer's share name but for case.
  gINIFile->m_mapModels.begin()->second.m_strFullModelName = u"PEL Wide 7905";
  gINIFile->m_mapModels.begin()->second.m_strDefaultName = u"plota";
  Choose({Printer("PEL Wide 7905", "10.0.0.5", "10.0.0.5")});
  CLogicalPrinterDlg page;
  // The proposal steps aside; a name typed in another case is refused.
  std::string proposed;
  const std::string seen = Drive(page, "wait;text PLOTA;click 1023;ok;wait",
                                 {{0, [&page, &proposed] { proposed = Utf8(page.m_vecRowPrinterNames[0]); }},
                                  {1, Select(page, 1084)}});
  EXPECT_EQ(proposed, "plota (1)");
  EXPECT_EQ(Boxes(seen), "This Printer Name already exists. Use another name.\n");
  EXPECT_EQ(page.m_nNextDlg, 0);
}

// Form is checked before availability, and the printer name before the share name. "Plotter A"
// with share "a/b" is taken and malformed at once, and the malformed share is what gets reported.
// Two taken names share one message instead of giving two in turn.
TEST_F(SettingsPageTest, ValidateNamesMessageOrder) {
  InstallPrinters();
  struct Row {
    const char* what;
    std::string name;   // typed into the printer name
    bool share;
    std::string share_name;  // typed into the share name when shared
    const char* box;    // the one message, or null to go on
  } rows[] = {
      {"a bad name before anything else", "Plotter A!", true, "a/b", "Incorrect Printer Name."},
      {"a bad share name before taken names", "Plotter A", true, "a/b", "Incorrect Share Name."},
      {"name and share both taken", "Plotter A", true, "PlotA", "The Printer Name and Share Name already exist. Use other names."},
      {"a taken name, shared", "plotter b", true, "Fresh", "This Printer Name already exists. Use another name."},
      {"a taken name, not shared", "Plotter B", false, "", "This Printer Name already exists. Use another name."},
      {"a share another printer holds", "Fresh", true, "PLOTA", "This Share Name already exists. Use another name."},
      {"a share named as an installed printer", "Fresh", true, "plotter b", "This Share Name already exists. Use another name."},
      {"all free", "Fresh", true, "FreshShare", nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Choose({Printer("PEL Wide 7905", "10.0.0.5", "10.0.0.5")});
    CLogicalPrinterDlg page;
    std::string steps = "wait;text " + row.name;
    std::map<int, std::function<void()>> actions = {{1, Select(page, 1084)}};
    if (row.share) {
      // Sharing is switched on first because the share name cannot be edited before that. The
      // steps then run wait 0, name 1, click 2, wait 3, share name 4, which is why the second
      // selection is keyed to turn 4.
      steps += ";click 1047;wait;text " + row.share_name;
      actions[4] = Select(page, 1088);
    }
    // "ok" answers the message and "wait" gives the page a turn after it. The row with free names
    // leaves at the click and has no box to answer.
    steps += ";click 1023;ok;wait";
    const std::string seen = Drive(page, steps, actions);
    EXPECT_EQ(Boxes(seen), row.box ? std::string(row.box) + "\n" : "");
    // A refused name leaves m_nNextDlg at 0, so the user stays on the page to correct it.
    EXPECT_EQ(page.m_nNextDlg, row.box ? 0 : PAGE_PROGRESS);
    if (!row.box) {
      EXPECT_EQ(theApp.m_bSharePrinter, TRUE);
      EXPECT_EQ(Utf8(theApp.m_strShareName), "FreshShare");
      // The list holds one share name per target, here a single one, beside the one kept in
      // m_strShareName.
      EXPECT_EQ(theApp.m_vecShareNames, (std::vector<std::u16string>{u"FreshShare"}));
      EXPECT_EQ(Field(theApp.m_vecInstallTargets[0].szModel), "Fresh");
    }
  }
}

// In silent mode the name comes from the command line and the page goes on without being shown.
// "bad;name" breaks the printer name rule at the semicolon, so the run ends with PAGE_NONE and
// code 87 instead of a message.
TEST_F(SettingsPageTest, SilentRunWithABadNameEndsWith87) {
  struct Row {
    std::u16string name;
    int next, code;
  } rows[] = {{u"bad;name", PAGE_NONE, 87}, {u"Good name", PAGE_PROGRESS, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(Utf8(row.name));
    // The first row leaves 87 behind; without this the good name's expected 0 would fail.
    theApp.m_nResultCode = 0;
    theApp.m_bSilentMode = TRUE;
    theApp.m_commandLine.printerName = row.name;
    Choose({Printer("PEL Wide 7905", "10.0.0.5", "10.0.0.5")});
    CLogicalPrinterDlg page;
    const std::string seen = Drive(page, "end");
    EXPECT_EQ(seen, "");  // nothing shown
    EXPECT_EQ(page.m_nNextDlg, row.next);
    EXPECT_EQ(theApp.m_nResultCode, row.code);
    // The name reaches the target in both rows, even when it is then refused.
    EXPECT_EQ(Field(theApp.m_vecInstallTargets[0].szModel), Utf8(row.name));
  }
}

// Clearing the default box counts as a change just as typing a name does. OK in the question goes
// back, while Cancel keeps the page open with no next page set.
TEST_F(SettingsPageTest, BackAsksOnlyAfterAChange) {
  struct Row {
    const char* what;
    std::string steps;
    bool typed;
    const char* box;
    int next;
  } rows[] = {
      {"no change", "wait;click 1011", false, nullptr, PAGE_PRINTER_DISCOVERY},
      {"the default box cleared", "wait;click 1042;click 1011;ok", false, "box", PAGE_PRINTER_DISCOVERY},
      {"the name typed over, then Cancel", "wait;text Other;click 1011;click 2;wait", true, "box", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Choose({Printer("PEL Wide 7905", "10.0.0.5", "10.0.0.5")});
    CLogicalPrinterDlg page;
    std::map<int, std::function<void()>> actions;
    // Turn 1 is the "text" step, so the old name is selected just before "Other" replaces it.
    if (row.typed) actions[1] = Select(page, 1084);
    const std::string seen = Drive(page, row.steps, actions);
    // The expected question is taken from the string table, so a change of its wording does not
    // break the test.
    const std::string asked = Utf8(GetLocalizedString(u"IDS_MSG_LOSE_SETTING", 1764, 1033));
    EXPECT_EQ(Boxes(seen), row.box ? asked + "\n" : "");
    EXPECT_EQ(page.m_nNextDlg, row.next);
    if (row.next == PAGE_PRINTER_DISCOVERY) {
      // Back gives the targets their model names again.
      EXPECT_EQ(Field(theApp.m_vecInstallTargets[0].szModel), "PEL Wide 7905");
      EXPECT_EQ(theApp.m_bBackPressed, TRUE);
    }
  }
}

}  // namespace settingspage
