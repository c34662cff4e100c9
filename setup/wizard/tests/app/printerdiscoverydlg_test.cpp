// The discovery page driven headless against the scripted stand-in: the
// rows of each search, the messages when nothing is found, Install with
// its lists, masks and next pages, the Tab cycle, and the silent decisions.
#include "pages/printerdiscoverydlg.h"

#include <gtest/gtest.h>

#include <functional>

#include "discoverytest.h"
#include "pages/printerdiscoverysearch.h"
#include "uxskin.h"

namespace {

using namespace discoverytest;

// Each test gets two configured models and a reset `theApp`. Rows and Run are the tools the tests
// share: Run drives one page to its end, and Rows turns its list into text that can be compared.
class DiscoveryPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pages.ok);
    // The masks matter to the Install tests: 0x2000 has one bit set and 0x2001 has two, and the
    // number of drivers decides which page follows.
    Configure({{"PEL Wide 7905", 0x2000}, {"PEL Wide 2817", 0x2001}});
    ResetRoad();
  }
  void TearDown() override {
    // Configure leaves a heap object in this global, and some tests edit its models. It is deleted
    // and nulled here so that no test sees another's models or a dangling pointer.
    delete gINIFile;
    gINIFile = nullptr;
    ResetRoad();
    // The silent tests set the mode, the command line and the result code; left set, they would
    // turn the next test's page silent.
    theApp.m_bSilentMode = FALSE;
    theApp.m_commandLine = WizardCommandLine{};
    theApp.m_nResultCode = 0;
  }
  static std::string Rows(CPrinterDiscoveryDlg& page) {
    std::string out;
    CMyListCtrl& list = page.m_listPrinters;
    for (int i = 0; i < list.GetItemCount(); ++i)
      out += Narrow(list.GetItemText(i, 0).str()) + "|" + Narrow(list.GetItemText(i, 1).str()) + "|" +
             (list.GetCheck(i) == 1 ? "x" : "-") + "\n";
    return out;
  }
  // Runs the page; `rows` takes the list once the search has ended, and
  // `poke` runs on each turn of a modal loop.
  std::string Run(CPrinterDiscoveryDlg& page, const std::string& steps, std::string* rows = nullptr,
                  std::function<void(HWND)> poke = nullptr) {
    wizscript::Script script(steps);
    // The callback runs on every idle turn of a modal loop, the page's own or that of a box above
    // it, and `modal` tells which. It captures this function's locals by reference.
    pel_set_idle_script([&](HWND modal) {
      // The rows are copied before `poke` and the script get their turn, since either may close
      // the page and its list with it. Later turns overwrite the copy, so the caller ends up with
      // the last state seen.
      if (rows && modal == page.m_hWnd && !page.m_bSearching) *rows = Rows(page);
      if (poke) poke(modal);
      return script.Turn(modal);
    });
    // Returns only when the page has ended, so the script must hold a step that closes it or run
    // out.
    page.DoModal();
    // The callback refers to `script`, `rows` and `poke`, which die with this call; left
    // installed, it would be run with dangling references by the next modal loop.
    pel_set_idle_script(nullptr);
    return script.seen;
  }
  // Constructed with the fixture, so SetUp can already test `ok` and stop before a page is
  // created.
  Pages pages;
};

// The message boxes among what was seen.
std::string Boxes(const std::string& seen) {
  std::string boxes;
  std::istringstream lines(seen);
  // `rfind(text, 0) == 0` is a starts-with test. Lines of other kinds, such as the "at " lines of
  // the Tab test, are dropped, and each kept line gets its newline back.
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("box ", 0) == 0) boxes += line + "\n";
  return boxes;
}

WIZARD_TARGET Target(const std::string& model, const std::string& ip, const std::string& port) {
  WIZARD_TARGET t{};
  CopyToField(t.szModel, 255, Wide(model));
  CopyToField(t.szIPv4Address, 255, Wide(ip));
  CopyToField(t.szPortName, 512, Wide(port));
  return t;
}

TEST_F(DiscoveryPageTest, SearchesAndTheirRows) {
  const std::string box1865 = "box No printer was found. Check that the printer is on and connected to the network, then click Refresh.\n";
  const std::string box1901 = "box No supported printer answers at this IP address.\n";
  // `script` is what the scripted search answers, and `before` sets up `theApp` just before the
  // page is made. `rows` and `seen` are the expected list and message boxes; a `next` of 0 means
  // the page named no following page.
  struct Row {
    const char* what;
    std::string script;
    std::function<void()> before;
    std::string rows, seen;
    int next;
  } rows[] = {
      {"three hits, two of configured models: two rows, both checked",
       Hits("*", {Device("PEL Wide 7905", "10.0.0.5", "aa"), Device("Lab 100", "10.0.0.6", "bb"),
                  Device("PEL Wide 2817", "10.0.0.7", "cc")}),
       [] {}, "PEL Wide 7905|10.0.0.5|x\nPEL Wide 2817|10.0.0.7|x\n", "", 0},
      {"one printer over IPv4 and IPv6 with one MAC: one row, its IPv4 address, checked",
       Hits("*", {Device("PEL Wide 7905", "10.0.0.5", "00:1b"), Device("PEL Wide 7905", "", "00:1B", "fd00::5")}), [] {},
       "PEL Wide 7905|10.0.0.5|x\n", "", 0},
      {"one printer on two IPv4 addresses and one IPv6 address, the IPv6 hit first: one row, the first IPv4 address",
       Hits("*", {Device("PEL Wide 7905", "", "02:00:5e:10:20:61", "fd00::61"),
                  Device("PEL Wide 7905", "192.0.2.61", "02:00:5E:10:20:61"),
                  Device("PEL Wide 7905", "198.51.100.61", "02:00:5e:10:20:61"),
                  Device("PEL Wide 2817", "192.0.2.62", "02:00:5e:10:20:62")}),
       [] {}, "PEL Wide 7905|192.0.2.61|x\nPEL Wide 2817|192.0.2.62|x\n", "", 0},
      {"two models behind one MAC: two rows",
       Hits("*", {Device("PEL Wide 2817", "192.0.2.72", "02:d0:16:ee:02:ac"),
                  Device("PEL Wide 7905", "192.0.2.71", "02:D0:16:EE:02:AC")}),
       [] {}, "PEL Wide 2817|192.0.2.72|x\nPEL Wide 7905|192.0.2.71|x\n", "", 0},
      {"a shared printer: its port name without markers, checked",
       Hits("*", {Device("PEL Wide 2817", "", "", "", "\\\\srv\\w", "\\\\srv\\w/Manual/UNC")}), [] {},
       "PEL Wide 2817|\\\\srv\\w|x\n", "", 0},
      {"no hit: the not-found message", "EnumTarget|*|result=0\n", [] {}, "", box1865, 0},
      {"a manual-address search that finds the typed address",
       Hits("10.1.2.3", {Device("PEL Wide 2817", "10.1.2.3")}),
       [] {
         // Two rows from an earlier search, the first unchecked and the second checked. The typed
         // address must come third and checked, with the checks of the first two kept.
         theApp.m_vecSearchTargets = {Target("PEL Wide 7905", "10.0.0.5", "10.0.0.5"),
                                      Target("PEL Wide 2817", "10.0.0.7", "10.0.0.7")};
         theApp.m_mapListChecks = {{0, 0}, {1, 1}};
         theApp.m_bKeepListChecks = TRUE;
         theApp.m_bManualAddressSearch = TRUE;
         CopyToField(theApp.m_manualTarget.szIPv4Address, 255, u"10.1.2.3");
       },
       "PEL Wide 7905|10.0.0.5|-\nPEL Wide 2817|10.0.0.7|x\nPEL Wide 2817|10.1.2.3|x\n", "", 0},
      {"a manual-address search that finds nothing: back to the add-printer page", "EnumTarget|*|result=0\n",
       [] {
         theApp.m_bManualAddressSearch = TRUE;
         CopyToField(theApp.m_manualTarget.szIPv4Address, 255, u"10.1.2.4");
       },
       "", box1901, 41},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ResetRoad();
    PlugIn plugin(row.script);
    // Runs after ResetRoad, which would otherwise wipe what it sets, and before the page exists,
    // so the page starts from this state.
    row.before();
    CPrinterDiscoveryDlg page;
    std::string shown;
    EXPECT_EQ(Boxes(Run(page, "wait;wait;wait;wait", &shown)), row.seen);
    EXPECT_EQ(shown, row.rows);
    EXPECT_EQ(page.m_nNextDlg, row.next);
    // Two rows set this flag, one whose address answers and one whose address does not. The page
    // must clear it in both cases, or the next search would ask for the single address again.
    EXPECT_FALSE(theApp.m_bManualAddressSearch);
  }
}

TEST_F(DiscoveryPageTest, ASecondRefreshWhileSearchingDoesNothing) {
  // The search is held until both presses are in: a timed one could end
  // between them on a loaded machine.
  PlugIn plugin("EnumTarget|*|result=1;until=release\nGetFirstTarget|*|once;answer=" + Device("PEL Wide 7905", "10.0.0.5") +
                "\n");
  theApp.m_flow = 0;
  CPrinterDiscoveryDlg page;
  int refreshes = 0;
  Run(page, "wait;wait;wait;wait", nullptr, [&](HWND) {
    // Refresh pressed while the search runs, twice.
    if (page.m_bSearching && refreshes < 2) {
      // Counted before the message is sent: SendMessage runs the handler at once, and a modal loop
      // inside it would call this lambda again with the old count.
      ++refreshes;
      ::SendMessageW(page.m_hWnd, WM_COMMAND, 1035, 0);
      // Only now may the search end, with both presses already handled.
      if (refreshes == 2) plugin.dir.Write("release", "");
    }
  });
  EXPECT_EQ(refreshes, 2);
  EXPECT_EQ(plugin.Searches().size() > 0, true);
  // Each search logs one "<title>", so counting them counts the searches. The page's own first
  // search makes one; a Refresh that was not ignored would make it two or three.
  size_t searches = 0;
  for (size_t at = plugin.Searches().find("<title>"); at != std::string::npos; at = plugin.Searches().find("<title>", at + 1))
    ++searches;
  EXPECT_EQ(searches, 1u);
}

// Install: the lists it fills, the masks, and the next page.
TEST_F(DiscoveryPageTest, InstallChoosesListsAndTheNextPage) {
  // The string table's text (the program's own English one is longer).
  const std::string box407 = "box Check the printer connection status and click \"Refresh\".\n";
  // How the rows choose the page: mask 0x2000 has one driver and goes to 40, while 0x2001 has two
  // and goes to 53. 0x2008 also has two bits, but with a scan connection of 2 the second is not
  // counted, so it goes to 40 with the whole mask kept. A Stockwatch path sends even a one-driver
  // model to 53. `chosenMask` is compared only when `next` is 40.
  struct Row {
    const char* what;
    std::vector<std::pair<std::string, DWORD>> models;
    std::string script;
    std::function<void()> before;
    std::string seen;
    int next;
    DWORD chosenMask;
    std::string plain;
  } rows[] = {
      {"an empty list: message 407, the page stays", {{"PEL Wide 7905", 0x2000}}, "EnumTarget|*|result=0\n",
       [] {}, box407, 0, 0, ""},
      {"nothing checked: message 408, the page stays", {{"PEL Wide 7905", 0x2000}},
       Hits("*", {Device("PEL Wide 7905", "10.0.0.5")}),
       [] {
         // The kept check map has the only row unchecked, so Install finds a printer in the list
         // but none selected.
         theApp.m_mapListChecks = {{0, 0}};
         theApp.m_bKeepListChecks = TRUE;
       },
       "box Select the printer.\n", 0, 0, ""},
      {"a typed printer: the plain list has the bare address; one PDL goes to the printer names",
       {{"PEL Wide 7905", 0x2000}}, "EnumTarget|*|result=0\n",
       [] { theApp.m_vecManualTargets = {Target("PEL Wide 7905", "10.1.2.3", "10.1.2.3/Manual/Qpu")}; }, "", 40, 0x2000,
       "10.1.2.3"},
      {"two PDLs: the driver page", {{"PEL Wide 2817", 0x2001}}, Hits("*", {Device("PEL Wide 2817", "10.0.0.7", "", "", "", "10.0.0.7")}),
       [] {}, "", 53, 0, "10.0.0.7"},
      {"a second driver that is a USB-only scanner counts as one", {{"PEL Wide 2817", 0x2008}},
       Hits("*", {Device("PEL Wide 2817", "10.0.0.7", "", "", "", "10.0.0.7")}),
       [] { gINIFile->m_mapModels.begin()->second.m_nScanConnection = 2; }, "", 40, 0x2008, "10.0.0.7"},
      {"a Stockwatch installer for the page: the driver page", {{"PEL Wide 7905", 0x2000}},
       Hits("*", {Device("PEL Wide 7905", "10.0.0.5", "", "", "", "10.0.0.5")}),
       [] { gINIFile->m_mapModels.begin()->second.m_vecStockwatchQSPath = {{0, u"sw\\setup.exe"}}; }, "", 53, 0,
       "10.0.0.5"},
      {"any other flow goes to the driver choice too", {{"PEL Wide 7905", 0x2000}},
       Hits("*", {Device("PEL Wide 7905", "10.0.0.5", "", "", "", "10.0.0.5")}), [] { theApp.m_flow = 0; }, "", 40,
       0x2000, "10.0.0.5"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ResetRoad();
    // Replaces the fixture's two models with the row's single one, so `m_mapModels.begin()` in the
    // table's lambdas is the model under test.
    Configure(row.models);
    PlugIn plugin(row.script);
    // Must follow Configure, because two of the rows edit the model that Configure has just put
    // into `gINIFile`.
    row.before();
    CPrinterDiscoveryDlg page;
    // Install once the search has ended.
    bool pressed = false;
    std::string boxes = Boxes(Run(page, "wait;wait;wait;wait;wait;wait;wait;wait;wait;wait;wait;wait", nullptr, [&](HWND modal) {
      // The condition stays true on later turns when the page does not close, so `pressed` keeps
      // Install to one press. It is posted, not sent, so the page's own loop handles it after this
      // callback has returned.
      if (modal == page.m_hWnd && !page.m_bSearching && !pressed) {
        pressed = true;
        ::PostMessageW(page.m_hWnd, WM_COMMAND, 1023, 0);
      }
      // Each message box is read, then closed.
      if (::GetDlgItem(modal, 2002)) ::PostMessageW(modal, WM_COMMAND, IDOK, 0);
    }));
    const std::string notFound = "box No printer was found.";
    // With an empty search result the page's own not-found box may come first. That line is cut
    // off, so that only the boxes Install raised are compared: "not found" then message 407 leaves
    // message 407.
    if (boxes.rfind(notFound, 0) == 0) boxes = boxes.substr(boxes.find('\n') + 1);
    EXPECT_EQ(boxes, row.seen);
    EXPECT_EQ(page.m_nNextDlg, row.next);
    // Install has filled its lists only if it left the page; the size checks below would fail for
    // a row that stays.
    if (!row.next) continue;
    ASSERT_EQ(theApp.m_vecInstallTargets.size(), 1u);
    ASSERT_EQ(theApp.m_vecInstallTargetsPlain.size(), 1u);
    EXPECT_EQ(Field(theApp.m_vecInstallTargetsPlain[0].szPortName), row.plain);
    EXPECT_EQ(Field(theApp.m_installTargetPlain.szPortName), row.plain);
    EXPECT_EQ(Field(theApp.m_vecInstallTargets[0].szPortName),
              row.plain == "10.1.2.3" ? "10.1.2.3/Manual/Qpu" : row.plain);
    EXPECT_EQ(theApp.m_flowInstall, 2);
    if (row.next == 40) {
      // Page 40 comes after the driver is settled, so the mask is already stored. On page 53 the
      // user still has to choose.
      EXPECT_EQ(theApp.m_vecDriverKinds[0], row.chosenMask);
    }
  }
}

TEST_F(DiscoveryPageTest, TabCycle) {
  // `note` records the control that has the focus, key 9 is Tab and key 13 is Enter. The full
  // cycle is 1023, 1011, 1145, 1035, 1801, 1803 and back to 1023. With no rows the list, 1145, is
  // left out; there Enter first closes the not-found box.
  struct Row {
    const char* what;
    std::string script, steps;
    std::string focus;
  } rows[] = {
      {"Tab from Install with rows", Hits("*", {Device("PEL Wide 7905", "10.0.0.5")}),
       "note;key 9;note;key 9;note;key 9;note;key 9;note;key 9;note;key 9;note",
       "1023 1011 1145 1035 1801 1803 1023 "},
      {"the empty list is passed over", "EnumTarget|*|result=0\n", "key 13;note;key 9;note;key 9;note",
       "1023 1011 1035 "},
      {"Shift+Tab the other way", Hits("*", {Device("PEL Wide 7905", "10.0.0.5")}),
       "note;shift 9;note;shift 9;note;shift 9;note;shift 9;note", "1023 1803 1801 1035 1145 "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ResetRoad();
    PlugIn plugin(row.script);
    CPrinterDiscoveryDlg page;
    const std::string seen = Run(page, "wait;wait;wait;" + row.steps);
    // Built from the "at " lines, whose last word is the control's number, so the whole walk is
    // compared as one string such as "1023 1011 1035 ".
    std::string focus;
    std::istringstream lines(seen);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("at ", 0) == 0) focus += line.substr(line.rfind(' ') + 1) + " ";
    EXPECT_EQ(focus, row.focus);
  }
}

// A silent run that comes back from the add-printer page installs the first
// printer found without a window; a driver type the model lacks ends it.
TEST_F(DiscoveryPageTest, SilentReturnFromTheAddPrinterPage) {
  // The model's mask is 0x2000. TIFF fits it and goes on, an empty type takes the mask as it is,
  // and PCL does not fit, so the page names no next page and leaves 87 as the result.
  struct Row {
    const char* what;
    std::u16string driverType;
    int next, result;
    DWORD chosen;
  } rows[] = {
      {"a driver type of the model", u"TIFF", 40, 0, 0x2000},
      {"a driver type the model lacks", u"PCL", 0, 87, 0},
      {"no driver type: the model's mask", u"", 40, 0, 0x2000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ResetRoad();
    // The PCL row ends with 87 and the row after it expects 0, so each row starts from a cleared
    // code.
    theApp.m_nResultCode = 0;
    PlugIn plugin("EnumTarget|*|result=1\n");
    theApp.m_bSilentMode = TRUE;
    theApp.m_commandLine.driverType = row.driverType;
    // The printer is put straight into the found list, markers included, because the script above
    // has no device text to answer with.
    theApp.m_vecFoundTargets = {Target("PEL Wide 7905", "10.1.2.3", "10.1.2.3/Manual/Qpu")};
    CPrinterDiscoveryDlg page;
    EXPECT_EQ(Run(page, ""), "");  // nothing was ever visible
    EXPECT_EQ(page.m_nNextDlg, row.next);
    EXPECT_EQ(theApp.m_nResultCode, row.result);
    // Without a next page no driver was chosen, and the vector may be empty, so it must not be
    // indexed.
    if (row.next) {
      EXPECT_EQ(theApp.m_vecDriverKinds[0], row.chosen);
    }
    // Expected in all three rows, including the one that ends with 87.
    EXPECT_NE(plugin.Searches().find("Use an Existing Port"), std::string::npos);
  }
}

// The port name on the command line is enough to decide: the page changes the flow to 7 and names
// page 17 without showing a window.
TEST_F(DiscoveryPageTest, SilentPortNameGoesToTheUsbPageInTheUsbFlow) {
  theApp.m_bSilentMode = TRUE;
  theApp.m_commandLine.portName = u"USB001";
  CPrinterDiscoveryDlg page;
  EXPECT_EQ(Run(page, ""), "");
  EXPECT_EQ(page.m_nNextDlg, 17);
  EXPECT_EQ(theApp.m_flow, 7);
}

// The one-click flow lists what the search page found without searching and
// installs at once; another flow shows the firewall notice before its first
// search unless the user came back. Back is clicked once the search's wait
// box has gone, however long the search takes to be scheduled.
TEST_F(DiscoveryPageTest, FlowsWithoutTheNetworkSearch) {
  // `searches` does two jobs: it is the expected number of searches, and it picks the expected
  // list further down.
  struct Row {
    const char* what;
    int flow;
    BOOL backPressed;
    std::string steps;
    int searches;
    bool firewall;
    int next;
  } rows[] = {
      {"one-click: no search, Install to the progress page", 1, TRUE, "wait;wait;click 1023", 0, false, 43},
      {"one-click: Back to the licence page", 1, TRUE, "wait;wait;click 1011", 0, false, 3},
      {"another flow, first visit: the notice, then the search", 0, FALSE, "key 13;ready;click 1011", 1, true, 16},
      {"another flow after Back: no notice", 0, TRUE, "ready;click 1011", 1, false, 16},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ResetRoad();
    PlugIn plugin(Hits("*", {Device("PEL Wide 7905", "10.0.0.5")}));
    theApp.m_flow = row.flow;
    theApp.m_bBackPressed = row.backPressed;
    theApp.m_vecFoundTargets = {Target("PEL Wide 7905", "10.0.0.9", "10.0.0.9")};
    CPrinterDiscoveryDlg page;
    // Hides the table of the same name for the rest of the body. The loop has already bound the
    // table, so the iteration is not affected.
    std::string rows;
    const std::string seen = Run(page, row.steps, &rows);
    EXPECT_EQ(seen.find("firewall") != std::string::npos, row.firewall) << seen;
    EXPECT_EQ(page.m_nNextDlg, row.next);
    size_t searches = 0;
    for (size_t at = plugin.Searches().find("<title>"); at != std::string::npos; at = plugin.Searches().find("<title>", at + 1))
      ++searches;
    EXPECT_EQ(searches, static_cast<size_t>(row.searches));
    EXPECT_EQ(rows, row.searches ? "PEL Wide 7905|10.0.0.5|x\n" : "PEL Wide 7905|10.0.0.9|x\n");
    // Only the row that presses Install reaches page 43; the Back rows leave the install flow
    // alone.
    if (row.next == 43) {
      EXPECT_EQ(theApp.m_flowInstall, 2);
    }
  }
}

// A search that finds nothing says why it may have: a firewall may block
// it; in English and in Japanese.
TEST_F(DiscoveryPageTest, AnEmptySearchNamesTheFirewall) {
  for (const auto& [language, words] : {std::pair<LANGID, std::string>{1033, "A firewall on this computer may block the search"},
                                        std::pair<LANGID, std::string>{1041, "ファイアウォールが検索を妨げている"}}) {
    SCOPED_TRACE(language);
    ResetRoad();
    theApp.m_flow = 8;
    theApp.m_wUILanguage = language;
    PlugIn plugin("EnumTarget|*|result=0\n");
    CPrinterDiscoveryDlg page;
    const std::string seen = Run(page, "wait;wait;wait;wait");
    // The words are looked for from the first box onward, so page text seen before the box cannot
    // satisfy the test.
    const size_t box = seen.find("box ");
    ASSERT_NE(box, std::string::npos) << seen;
    EXPECT_NE(seen.find(words, box), std::string::npos) << seen;
  }
  // TearDown does not restore the language, so it is set back here for the tests that compare
  // English messages.
  theApp.m_wUILanguage = 1033;
}

// The one-click page's guide lines stand whole in their controls, in
// English and in Japanese: the text measured in the control's own font is no
// wider than the control.
TEST_F(DiscoveryPageTest, OneClickGuidesFitTheirControls) {
  for (LANGID language : {LANGID(1033), LANGID(1041)}) {
    SCOPED_TRACE(language);
    ResetRoad();
    PlugIn plugin(Hits("*", {}));
    theApp.m_flow = 1;
    theApp.m_bBackPressed = TRUE;
    theApp.m_wUILanguage = language;
    // The skin keeps its own language besides `theApp`'s. Both are set before the page is made, so
    // that texts and fonts belong to the same language.
    UXStyle::SetUILanguage(language);
    theApp.m_vecFoundTargets = {Target("PEL Wide 7905", "10.0.0.9", "10.0.0.9")};
    CPrinterDiscoveryDlg page;
    std::vector<std::string> measured;
    // The controls have windows only while the page is running, so the measuring is done from
    // inside its modal loop, before the script clicks Back.
    Run(page, "wait;wait;click 1011", nullptr, [&](HWND modal) {
      // Measures once, and only when the page itself is the active modal window.
      if (modal != page.m_hWnd || !measured.empty()) return;
      for (UXStyle::CUXStaticText* guide : {&page.m_guide, &page.m_guideNetwork}) {
        const std::u16string text = guide->GetText().str();
        // A new device context starts with the system font, so the guide's own font must be
        // selected before measuring. The old one is put back before the delete, because a font
        // still selected into a context must not be deleted.
        HFONT font = ::CreateFontIndirectW(&guide->GetLogFont());
        HDC dc = ::GetDC(guide->m_hWnd);
        HGDIOBJ old = ::SelectObject(dc, font);
        SIZE size{};
        ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        ::SelectObject(dc, old);
        ::ReleaseDC(guide->m_hWnd, dc);
        ::DeleteObject(font);
        RECT r{};
        ::GetClientRect(guide->m_hWnd, &r);
        measured.push_back(Narrow(text));
        EXPECT_FALSE(text.empty());
        EXPECT_LE(size.cx, r.right - r.left) << Narrow(text);
      }
    });
    // Both guides must have been measured; without this the test would pass if the callback never
    // reached them.
    EXPECT_EQ(measured.size(), 2u);
  }
  theApp.m_wUILanguage = 1033;
  UXStyle::SetUILanguage(1033);
}

// Back pressed before the search has ended waits for it: the search must
// not fill the lists Back empties while Back empties them.
TEST_F(DiscoveryPageTest, BackWhileSearchingWaitsForTheSearch) {
  // The 300 ms sleep holds the search open long enough for Back to arrive while it runs.
  PlugIn plugin("EnumTarget|*|result=1;sleep=300\nGetFirstTarget|*|once;answer=" + Device("PEL Wide 7905", "10.0.0.5") + "\n");
  theApp.m_vecManualTargets = {Target("PEL Wide 2817", "10.1.2.3", "10.1.2.3/Manual/Qpu")};
  CPrinterDiscoveryDlg page;
  bool pressed = false;
  Run(page, "wait;wait", nullptr, [&](HWND) {
    if (page.m_bSearching && !pressed) {
      // Set before the send, since Back waits for the search inside SendMessage and a loop run
      // there could come back to this lambda.
      pressed = true;
      ::SendMessageW(page.m_hWnd, WM_COMMAND, 1011, 0);
    }
  });
  // If Back never met a running search, the checks below would prove nothing about the wait.
  ASSERT_TRUE(pressed);
  EXPECT_EQ(page.m_nNextDlg, 16);
  EXPECT_TRUE(theApp.m_vecManualTargets.empty());
  // The search had ended: its hit and the typed printer it appended.
  EXPECT_EQ(theApp.m_vecFoundTargets.size(), 2u);
}

TEST_F(DiscoveryPageTest, BackForgetsTheCommunityAndTheTypedPrinters) {
  PlugIn plugin(Hits("*", {Device("PEL Wide 7905", "10.0.0.5")}));
  theApp.m_bCommunitySearch = TRUE;
  theApp.m_strCommunityName = u"\"c\"";
  theApp.m_vecManualTargets = {Target("PEL Wide 7905", "10.1.2.3", "10.1.2.3/Manual/Qpu")};
  // Sends Back to page 45 where it would otherwise go to 16. The flag serves for one Back only and
  // must be cleared afterwards.
  theApp.m_bReturnOnBack = TRUE;
  CPrinterDiscoveryDlg page;
  Run(page, "ready;click 1011");
  EXPECT_EQ(page.m_nNextDlg, 45);
  // Everything the user typed or ticked must be gone, or a later visit would search with the old
  // community and list the old printers again.
  EXPECT_FALSE(theApp.m_bReturnOnBack);
  EXPECT_FALSE(theApp.m_bCommunitySearch);
  EXPECT_TRUE(theApp.m_strCommunityName.empty());
  EXPECT_TRUE(theApp.m_vecManualTargets.empty());
  EXPECT_TRUE(theApp.m_mapListChecks.empty());
}

}  // namespace
