// The USB connect and disconnect pages and the pull-out-USB-cable page
// driven headless against the stand-in: where each road goes once the
// printers on the cable are as the page waits for, that other counts keep it
// waiting, that a page hidden or left during a blocked poll goes on at once
// while the late answer changes nothing, and the pages' golden pictures.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "config/connectdlg.h"
#include "config/disconnectdlg.h"
#include "discoverytest.h"
#include "goldentest.h"
#include "pages/pulloutusbcabledlg.h"
#include "platform/wintime.h"
#include "shelltest.h"

// Named: the test programs compile several files as one.
namespace usbpagestest {

using namespace discoverytest;

// The path climbs from the test directory to its sibling standin directory, so a script is found
// wherever the test program is started from, as long as PEL_WIZ_APP_TESTS names the tests' own
// directory.
std::string StandIn(const std::string& name) {
  return ReadFile(std::string(PEL_WIZ_APP_TESTS) + "/../standin/" + name);
}

// The search resumes one character after each hit, so overlapping hits count too: "aa" occurs
// twice in "aaa". The parts counted here cannot overlap themselves, so for them the result is the
// plain number of entries.
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// These strings are read while the program starts, before any test runs. kLists joins the IP and
// the fax answers, so one script serves both roads.
const std::string kAppears = StandIn("usb_device_appears.script");
const std::string kLeaves = StandIn("usb_device_leaves.script");
const std::string kAllLeave = StandIn("usb_devices_all_leave.script");
const std::string kTwo = StandIn("usb_two_devices.script");
const std::string kLists = StandIn("option_lists.script") + StandIn("fax_settings_read.script");

// The pages keep their results in the global theApp, so the fixture clears it around each test,
// and tests with a table call Reset again for each row. Without that, a list or printer left by
// one row would change what the next page asks for.
class UsbPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pages.ok);
    Reset();
  }
  // The settings object that Configure leaves behind is freed here and the pointer cleared, so
  // that the next test starts without one. The language is put back here because Reset leaves it
  // alone and the picture test changes it.
  void TearDown() override {
    delete gINIFile;
    gINIFile = nullptr;
    Reset();
    theApp.m_wUILanguage = 1033;
  }
  static void Reset() {
    ResetRoad();
    theApp.m_curTarget = WIZARD_TARGET{};
    theApp.m_bSearchConfiguredPrinter = FALSE;
    // Emptying the lists matters for the request checks: a page does not read again a list that
    // the run already has, so a full list here would hide requests that the next row expects.
    for (CodeArray* list : {&theApp.m_ipModeList, &theApp.m_ipv4ModeList, &theApp.m_faxCountryList,
                            &theApp.m_faxLineTypeList, &theApp.m_faxTonePulseList})
      *list = CodeArray{};
    theApp.m_currentFaxSettings = FAX_SETTINGS{};
  }
  // Runs a waiting page. With `polls` the page is closed once the stand-in
  // has answered that many enumerations; without, the page runs until it
  // leaves by itself. Message boxes are noted and confirmed.
  template <typename Page>
  std::string RunWait(Page& page, const PlugIn& plugin, int polls = 0) {
    // seen gathers the text of the message boxes, and box remembers the last one described. The
    // idle script can run several times before the posted IDOK closes a box, and the handle
    // comparison keeps such a box from being noted twice.
    std::string seen;
    HWND box = nullptr;
    // The script runs whenever a modal loop is idle. Returning true asks for another turn, and
    // false lets the loop wait for its next message. Anything modal other than the page itself is
    // taken for a message box.
    pel_set_idle_script([&](HWND modal) {
      if (modal != page.m_hWnd) {
        if (modal != box) seen += wizscript::Describe(modal) + "\n";
        box = modal;
        ::PostMessageW(modal, WM_COMMAND, IDOK, 0);
        return true;
      }
      if (!polls) return false;  // the page waits for its worker
      // Finished enumerations are counted by their "end=" entries, not by their starts, so the
      // page is closed after that many answers were really given. The yield lets the worker run
      // between two looks at the record.
      if (Count(plugin.Calls(), "EnumTarget end=") < polls) {
        std::this_thread::yield();
        return true;
      }
      page.EndDialog(IDCANCEL);
      return false;
    });
    page.DoModal();
    // The script holds references to locals of this call, so it must be taken out before they go.
    pel_set_idle_script(nullptr);
    // The plug-in must not go while a worker may still call it.
    WaitForUsbWaits();
    return seen;
  }
  Pages pages;
};

// Each row runs one page until it leaves by itself and checks where it leads, how many
// enumerations that took, what was asked and which printer was kept. An enumeration error has a
// different outcome by road: IP goes to the disconnect page, wireless to the method choice, and
// fax goes on polling.
TEST_F(UsbPagesTest, TheCountWaitedForLeadsOn) {
  struct Row {
    const char* what;
    int flow;
    bool removal;  // the disconnect page
    std::string script;
    int next;
    // The exact number of finished enumerations. In the row of fax errors the script answers -1
    // three times and then 1, so the page must leave at the fourth; a page that gave up on an
    // error would stop at 1.
    int polls;
    const char* asked;  // a request the worker must have made
    const char* found;  // the port of the printer kept, "" none
    const char* box;    // a message shown, or null
  } rows[] = {
      {"IP, one appears", 10, false, kAppears + kLists, PAGE_DEFAULT_IP_SET, 4, "IPv4 Mode List", "USB001", nullptr},
      {"fax, one appears", 11, false, kAppears + kLists, PAGE_FAX_SETTING, 4, "Current Fax Settings", "USB001", nullptr},
      {"wireless, one appears", 12, false, kAppears, PAGE_SELECT_AP, 4, "<title>WLAN option</title>", "USB001", nullptr},
      {"quick setup, one appears", 1, false, kAppears, PAGE_SELECT_AP, 4, "USB Connection for Wi-Fi Setup", "USB001",
       nullptr},
      {"wireless, no wireless module", 12, false, "Is|*|result=0\n" + kAppears, PAGE_NONE, 4, "WLAN option", "USB001",
       "box Cancel this installation and attach the Wireless Adapter"},
      {"IP, two", 10, false, kTwo, PAGE_DISCONNECT, 1, "<title>USB Connection</title>", "", nullptr},
      {"wireless, two", 12, false, "EnumTarget|*|result=2\n", PAGE_DISCONNECT, 1, "Wi-Fi Setup", "", nullptr},
      {"fax, two: the first is taken", 11, false, kTwo + kLists, PAGE_FAX_SETTING, 1, "Fax Country List", "USB001",
       nullptr},
      {"fax, errors keep it polling", 11, false,
       "EnumTarget|*|after=3;result=1\nEnumTarget|*|result=-1\n" + kAppears + kLists, PAGE_FAX_SETTING, 4,
       "Fax Tone Pulse List", "USB001", nullptr},
      {"IP, enumeration error", 10, false, "EnumTarget|*|result=-1\n", PAGE_DISCONNECT, 1, "USB Connection", "", nullptr},
      {"wireless, enumeration error", 12, false, "EnumTarget|*|result=-1\n", PAGE_SELECT_METHOD, 1, "Wi-Fi Setup", "",
       nullptr},
      {"disconnect, wireless, one is left", 12, true, kLeaves, PAGE_SELECT_AP, 4, "WLAN option", "USB001", nullptr},
      {"disconnect, IP, one is left", 10, true, kLeaves + kLists, PAGE_DEFAULT_IP_SET, 4, "IP Mode List", "USB001",
       nullptr},
      {"disconnect, wireless, both leave", 12, true, kAllLeave, PAGE_CONNECT, 4, "Wi-Fi Setup", "", nullptr},
      {"disconnect, IP, both leave", 10, true, kAllLeave, PAGE_CONNECT, 4, "USB Connection", "", nullptr},
      {"disconnect, wireless, enumeration error", 12, true, "EnumTarget|*|result=-1\n", PAGE_SELECT_METHOD, 1,
       "Wi-Fi Setup", "", nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Reset();
    theApp.m_flow = row.flow;
    // The plug-in is made before the page and outlives it, because the page's worker calls it from
    // another thread.
    PlugIn plugin(row.script);
    int next = -1;
    std::string seen;
    if (row.removal) {
      CDisconnectDlg page;
      // No poll limit is given, so the page has to end by itself. Its next page is copied out
      // because the page object ends with this block.
      seen = RunWait(page, plugin);
      next = page.m_nNextDlg;
    } else {
      CConnectDlg page;
      seen = RunWait(page, plugin);
      next = page.m_nNextDlg;
    }
    const std::string calls = plugin.Calls();
    EXPECT_EQ(next, row.next) << calls;
    EXPECT_EQ(Count(calls, "EnumTarget end="), row.polls) << calls;
    EXPECT_NE(calls.find(row.asked), std::string::npos) << calls;
    EXPECT_EQ(calls.find("OVERLAP"), std::string::npos) << calls;
    // Every flow other than IP (10) and fax (11) counts as wireless here, quick setup (1)
    // included. Those roads keep the printer in m_curTarget, while IP and fax keep it as the first
    // entry of m_vecFoundTargets. An empty vector reads as "", which matches the rows that expect
    // no printer.
    const bool wireless = row.flow != 10 && row.flow != 11;
    const std::string kept = wireless ? Field(theApp.m_curTarget.szUsbPortName)
                                      : theApp.m_vecFoundTargets.empty() ? ""
                                                                         : Field(theApp.m_vecFoundTargets[0].szUsbPortName);
    EXPECT_EQ(kept, row.found);
    // The device goes to the plug-in as it came.
    EXPECT_EQ(Count(calls, "SetTarget|<root><device><model>PEL Wide 7905</model>"), *row.found ? 1 : 0) << calls;
    // A row without a box demands that no message box came up at all, since RunWait notes each one
    // it confirms.
    if (row.box) {
      EXPECT_NE(seen.find(row.box), std::string::npos) << seen;
    } else {
      EXPECT_EQ(seen, "");
    }
    if (row.flow == 11) {
      EXPECT_EQ(theApp.m_faxLineTypeList.count, 2);
      EXPECT_EQ(Field(theApp.m_currentFaxSettings.country.szText), "JAPAN");
    }
    // IP rows that end without a printer are left out, because the mode lists are checked only
    // where a printer was found.
    if (row.flow == 10 && *row.found) {
      EXPECT_EQ(theApp.m_ipv4ModeList.count, 3);
    }
  }
}

// The lists are read once a run; the current fax settings every time.
TEST_F(UsbPagesTest, ListsReadOnce) {
  for (int flow : {10, 11}) {
    SCOPED_TRACE(flow);
    Reset();
    theApp.m_flow = flow;
    PlugIn plugin(kAppears + kLists);
    // Both visits share one plug-in and no Reset comes between them, so the record covers the two
    // visits together and the second finds the lists of the first.
    for (int visit = 0; visit < 2; ++visit) {
      CConnectDlg page;
      RunWait(page, plugin);
    }
    const std::string calls = plugin.Calls();
    // Only the size queries (cb=0) are counted, so that a read made of a size query and a fetch
    // counts once. The expected number is 1 when list and road belong together: for flow 10, "IP
    // Mode List" compares true with true and gives 1, while "Fax Country List" compares true with
    // false and gives 0.
    for (const char* title : {"IP Mode List", "IPv4 Mode List", "Fax Country List", "Fax Line Type List",
                              "Fax Tone Pulse List"})
      EXPECT_EQ(Count(calls, std::string("Get|<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><root>    <title>") +
                                 title + "</title></root>|cb=0"),
                (flow == 10) == (std::string(title).find("Fax") == std::string::npos) ? 1 : 0)
          << title << "\n" << calls;
    // Two visits on the fax road give two reads, in contrast to the lists above; the IP road must
    // not ask for these settings.
    EXPECT_EQ(Count(calls, "<title>Current Fax Settings</title></root>|cb=0"), flow == 11 ? 2 : 0);
  }
}

// The counterpart of the test of the counts that lead on. The connect page must stay at zero
// printers and the disconnect page at two or more. These scripts repeat one answer for ever, so
// each page has to be closed from outside.
TEST_F(UsbPagesTest, OtherCountsKeepWaiting) {
  struct Row {
    const char* what;
    int flow;
    bool removal;
    std::string script;
  } rows[] = {
      {"connect, IP, none", 10, false, "EnumTarget|*|result=0\n"},
      {"connect, wireless, none", 12, false, "EnumTarget|*|result=0\n"},
      {"connect, fax, none", 11, false, "EnumTarget|*|result=0\n"},
      {"disconnect, IP, two", 10, true, "EnumTarget|*|result=2\n"},
      {"disconnect, wireless, three", 12, true, "EnumTarget|*|result=3\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Reset();
    theApp.m_flow = row.flow;
    PlugIn plugin(row.script);
    int next = -1;
    if (row.removal) {
      CDisconnectDlg page;
      // Six finished polls are more than the four after which the changing scripts above lead on,
      // so a page that is still there has really passed over the count.
      RunWait(page, plugin, 6);
      next = page.m_nNextDlg;
    } else {
      CConnectDlg page;
      RunWait(page, plugin, 6);
      next = page.m_nNextDlg;
    }
    const std::string calls = plugin.Calls();
    EXPECT_EQ(next, PAGE_NONE);
    // At least six, not exactly six: the worker may finish another enumeration between the count
    // that closes the page and this look at the record.
    EXPECT_GE(Count(calls, "EnumTarget end="), 6);
    EXPECT_EQ(calls.find("GetFirstTarget"), std::string::npos) << calls;
  }
}

// The plug-in holds a poll; the page is hidden (or left by Back) meanwhile:
// it goes on at once, by the platform's clock too, and what the poll
// answers later reaches neither the plug-in's target nor the application.
TEST_F(UsbPagesTest, LeavingDuringABlockedPollReturnsAtOnce) {
  struct Row {
    const char* what;
    bool hide;
    int blockMs;
    int next;
  } rows[] = {
      {"hidden", true, 30000, PAGE_NONE},
      {"Back", false, 3000, PAGE_WELCOME},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Reset();
    theApp.m_flow = 12;
    // Both places where a road can keep its printer get a recognisable model name. If the late
    // answer were stored, the name "kept" would be gone from one of them.
    CopyToField(theApp.m_curTarget.szModel, 255, u"kept");
    theApp.m_vecFoundTargets.assign(1, theApp.m_curTarget);
    // The held poll finally answers 1, the very count that leads the connect page on. The test
    // would show nothing with a count that the page ignores anyway.
    PlugIn plugin("EnumTarget|*|sleep=" + std::to_string(row.blockMs) + ";result=1\n" + kAppears);
    ULONGLONG took = 0;
    std::string callsThen;
    {
      CConnectDlg page;
      bool left = false;
      pel_set_idle_script([&](HWND modal) {
        if (modal != page.m_hWnd) return false;
        // The turn after leaving closes the page with EndDialog, because hiding it does not by
        // itself end the modal loop.
        if (left) {
          page.EndDialog(IDCANCEL);
          return false;
        }
        // "EnumTarget|" is the entry of a call that has begun. Leaving earlier would test a page
        // without a poll under way.
        if (plugin.Calls().find("EnumTarget|") == std::string::npos) {
          std::this_thread::yield();
          return true;
        }
        left = true;
        // ShowWindow and SendMessageW return after the page has handled them, so the difference is
        // the time the page itself took. A posted message would return at once and measure
        // nothing.
        const ULONGLONG before = GetTickCount64();
        if (row.hide) ::ShowWindow(page.m_hWnd, SW_HIDE);
        else ::SendMessageW(page.m_hWnd, WM_COMMAND, MAKEWPARAM(kUsbConnectBackId, BN_CLICKED), 0);
        took = GetTickCount64() - before;
        EXPECT_FALSE(page.IsWaiting());
        return true;
      });
      page.DoModal();
      pel_set_idle_script(nullptr);
      // The record is copied while the poll is still held. A copy taken after WaitForUsbWaits
      // would contain the end of the poll and could not show that the page left before it.
      callsThen = plugin.Calls();
      EXPECT_EQ(page.m_nNextDlg, row.next);
    }
    EXPECT_LT(took, 500u);
    // The page is gone and the plug-in still holds the poll.
    EXPECT_EQ(callsThen.find("EnumTarget end="), std::string::npos) << callsThen;
    // The checks that follow are about what the late answer does, so they have to wait until the
    // worker is through with it.
    WaitForUsbWaits();
    const std::string calls = plugin.Calls();
    EXPECT_NE(calls.find("EnumTarget end=1"), std::string::npos) << calls;
    EXPECT_EQ(calls.find("GetFirstTarget"), std::string::npos) << calls;
    EXPECT_EQ(calls.find("SetTarget"), std::string::npos) << calls;
    EXPECT_EQ(calls.find("Is|"), std::string::npos) << calls;
    EXPECT_EQ(Field(theApp.m_curTarget.szModel), "kept");
    ASSERT_EQ(theApp.m_vecFoundTargets.size(), 1u);
    EXPECT_EQ(Field(theApp.m_vecFoundTargets[0].szModel), "kept");
  }
}

// The exit question holds the wait at its gate: Return lets it go on to its
// result; Exit ends the process at once with 0 after the plug-in's Terminate.
TEST_F(UsbPagesTest, ExitQuestionWhileWaiting) {
  // Asks the exit question once on a waiting page and gives the box the chosen answer: 1 is
  // Return, 2 is Exit.
  auto ask = [this](PlugIn& plugin, CConnectDlg& page, UINT answer) {
    int atBox = -1, atAnswer = -1;
    bool asked = false;
    pel_set_idle_script([&](HWND modal) {
      const int polls = Count(plugin.Calls(), "EnumTarget end=");
      if (modal != page.m_hWnd) {
        // The first idle turn with the box open notes the polls finished so far, and the answer
        // goes out on a later turn. With 2 polls at the box, 3 at the answer still passes, while 4
        // would mean that the worker went on polling behind the question.
        if (atBox < 0) {
          atBox = polls;
          return true;
        }
        atAnswer = polls;
        ::PostMessageW(modal, WM_COMMAND, answer, 0);
        return true;
      }
      if (asked) return false;  // the page waits for its worker
      asked = true;
      ::PostMessageW(page.m_hWnd, WM_COMMAND, kCloseCommand, 0);
      return true;
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    WaitForUsbWaits();
    // A call under way when the question came may still end.
    EXPECT_LE(atAnswer, atBox + 1);
  };
  theApp.m_flow = 12;
  {
    PlugIn plugin(kAppears);
    CConnectDlg page;
    ask(plugin, page, 1);
    // After Return the page ends as if nobody had asked: same next page and the same four polls as
    // in the undisturbed wireless row.
    EXPECT_EQ(page.m_nNextDlg, PAGE_SELECT_AP);
    EXPECT_EQ(Count(plugin.Calls(), "EnumTarget end="), 4);
  }
  {
    // No wait left after the missing wireless module: Exit only closes the page.
    PlugIn plugin("Is|*|result=0\n" + kAppears);
    CConnectDlg page;
    bool told = false, asked = false;
    // Two different boxes come up here and are told apart by their text. The one about the
    // wireless module is confirmed with 1, and the exit question gets 2.
    pel_set_idle_script([&](HWND modal) {
      if (modal != page.m_hWnd) {
        const bool module = wizscript::Describe(modal).find("Wireless Adapter") != std::string::npos;
        told = told || module;
        ::PostMessageW(modal, WM_COMMAND, module ? 1 : 2, 0);
        return true;
      }
      // The close command waits until the module message has been shown, for by then the wait is
      // over. asked keeps it from being posted on each further turn.
      if (!told || asked) return false;
      asked = true;
      ::PostMessageW(page.m_hWnd, WM_COMMAND, kCloseCommand, 0);
      return true;
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    WaitForUsbWaits();
    EXPECT_TRUE(asked);
    EXPECT_EQ(page.m_nNextDlg, PAGE_NONE);
    EXPECT_EQ(plugin.Calls().find("Terminate|"), std::string::npos);
  }
  // Forked, so that the child's calls land in this plug-in's record.
  GTEST_FLAG_SET(death_test_style, "fast");
  // No printer ever appears, so the page cannot leave by itself, and the process can end with 0
  // only through the question.
  PlugIn plugin("EnumTarget|*|result=0\n");
  EXPECT_EXIT(
      {
        CConnectDlg page;
        ask(plugin, page, 2);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_NE(plugin.Calls().find("Terminate|"), std::string::npos) << plugin.Calls();
}

// The first model's connections and features decide where Back leads. With USB and network it is
// the choice of method. With USB alone it is the main menu for a single feature, the telephone
// page for IP and fax on the fax road, and the welcome page for IP with wireless.
TEST_F(UsbPagesTest, BackFollowsTheFirstModel) {
  struct Row {
    const char* what;
    int flow;
    bool removal;
    BOOL usb, network, ip, wireless, fax;
    int next;
  } rows[] = {
      {"USB and network", 10, false, TRUE, TRUE, TRUE, TRUE, TRUE, PAGE_SELECT_METHOD},
      {"USB only, IP alone", 10, false, TRUE, FALSE, TRUE, FALSE, FALSE, PAGE_MAIN_MENU},
      {"USB only, wireless alone", 12, true, TRUE, FALSE, FALSE, TRUE, FALSE, PAGE_MAIN_MENU},
      {"USB only, IP and fax, fax road", 11, false, TRUE, FALSE, TRUE, FALSE, TRUE, PAGE_CONNECT_TELEPHONE},
      {"USB only, IP and wireless", 12, false, TRUE, FALSE, TRUE, TRUE, FALSE, PAGE_WELCOME},
      {"USB only, IP and wireless, disconnect", 10, true, TRUE, FALSE, TRUE, TRUE, FALSE, PAGE_WELCOME},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Reset();
    Configure({{"PEL Wide 7905", 0x2000}});
    // The flags are written straight into the first entry of the model map after Configure has
    // filled it, so each row replaces whatever connections and features the model came with.
    CModelSetting& m = gINIFile->m_mapModels.begin()->second;
    m.m_bConnectionUSB = row.usb, m.m_bConnectionNET = row.network;
    m.m_bFeatureIP = row.ip, m.m_bFeatureWireless = row.wireless, m.m_bFeatureFax = row.fax;
    theApp.m_flow = row.flow;
    // Counts the page keeps waiting at.
    PlugIn plugin(row.removal ? "EnumTarget|*|result=2\n" : "EnumTarget|*|result=0\n");
    int next = -1;
    if (row.removal) {
      CDisconnectDlg page;
      // Control 1011 is the page's Back button.
      pages.Run(page, "wait;click 1011");
      next = page.m_nNextDlg;
    } else {
      CConnectDlg page;
      pages.Run(page, "wait;click 1011");
      next = page.m_nNextDlg;
    }
    WaitForUsbWaits();
    EXPECT_EQ(next, row.next);
  }
}

// The OK command (Enter with no button focused) leaves neither page:
// closing one would end the wizard.
TEST_F(UsbPagesTest, OkCommandStaysOnThePage) {
  for (bool removal : {false, true}) {
    SCOPED_TRACE(removal ? "disconnect" : "connect");
    Reset();
    theApp.m_flow = 12;
    PlugIn plugin(removal ? "EnumTarget|*|result=2\n" : "EnumTarget|*|result=0\n");
    // The common base lets one idle script and one DoModal call serve both pages.
    std::unique_ptr<CConnectTemplateDlg> page;
    if (removal) {
      page = std::make_unique<CDisconnectDlg>();
    } else {
      page = std::make_unique<CConnectDlg>();
    }
    int turn = 0;
    pel_set_idle_script([&](HWND modal) {
      // The first turn posts OK and the second closes the page with IDCANCEL. The posted command
      // is handled between them, so a page that obeyed OK would end with another result than the
      // IDCANCEL expected below.
      if (turn++ == 0) {
        ::PostMessageW(page->m_hWnd, WM_COMMAND, IDOK, 0);
        return true;
      }
      page->EndDialog(IDCANCEL);
      return false;
    });
    EXPECT_EQ(page->DoModal(), IDCANCEL);
    pel_set_idle_script(nullptr);
    page.reset();
    WaitForUsbWaits();
  }
}

// Back is offered on the configuration roads only.
TEST_F(UsbPagesTest, ConnectBackOnlyOnTheConfigurationRoads) {
  for (int flow : {1, 8, 10, 11, 12}) {
    SCOPED_TRACE(flow);
    Reset();
    theApp.m_flow = flow;
    PlugIn plugin("EnumTarget|*|result=0\n");
    CConnectDlg page;
    // BOOL is an integer, so -1 can stand for "not read yet". It makes the script read the button
    // once, and it fails both comparisons if the script never got its turn.
    BOOL visible = -1, enabled = -1;
    pel_set_idle_script([&](HWND modal) {
      if (modal == page.m_hWnd && visible == -1) {
        visible = ::IsWindowVisible(page.m_btnBack.m_hWnd);
        enabled = ::IsWindowEnabled(page.m_btnBack.m_hWnd);
        page.EndDialog(IDCANCEL);
      }
      return false;
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    WaitForUsbWaits();
    // Of the flows tried, 10, 11 and 12 are the configuration roads; 1 and 8 must have the button
    // both hidden and disabled.
    const BOOL road = flow >= 10 ? TRUE : FALSE;
    EXPECT_EQ(visible, road);
    EXPECT_EQ(enabled, road);
  }
}

// Only Next, by click or by Enter, leads on to the search for the configured printer. Escape and
// the confirmed close button both leave without a next page, but only the latter brings up the
// question.
TEST_F(UsbPagesTest, PullOutPage) {
  struct Row {
    const char* what;
    const char* steps;
    int next;
    BOOL search;
    const char* box;
  } rows[] = {
      {"Next: the configured printer is searched for", "wait;click 1027", PAGE_SEARCH_PRINTER, TRUE, nullptr},
      {"Enter on Next", "wait;key 13", PAGE_SEARCH_PRINTER, TRUE, nullptr},
      {"Escape asks nothing", "wait;key 27;wait", PAGE_NONE, FALSE, nullptr},
      {"the close button asks", "wait;click 100001;wait;ok;wait", PAGE_NONE, FALSE,
       "box Are you sure you want to cancel the tool?"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Reset();
    PlugIn plugin("");
    CPulloutUSBCableDlg page;
    const std::string seen = pages.Run(page, row.steps);
    EXPECT_EQ(page.m_nNextDlg, row.next);
    EXPECT_EQ(theApp.m_bSearchConfiguredPrinter, row.search);
    EXPECT_EQ(theApp.m_bBackPressed, row.search ? FALSE : TRUE);
    // This works in both directions: a row with a text needs a box, and a row without one fails if
    // any box shows up.
    EXPECT_EQ(seen.find("box") != std::string::npos, row.box != nullptr) << seen;
    if (row.box) {
      EXPECT_NE(seen.find(row.box), std::string::npos) << seen;
    }
    // The page asks the plug-in nothing.
    EXPECT_EQ(plugin.Calls(), "");
  }
}

TEST_F(UsbPagesTest, Goldens) {
  struct Shot {
    const char* name;
    // A factory instead of a page object, so that each picture gets a fresh page, built after the
    // language and flow have been set.
    std::function<std::unique_ptr<CWizardPage>()> make;
    int x, y;  // a point on the cable of the page's picture
  } shots[] = {
      {"usbconnect", [] { return std::make_unique<CConnectDlg>(); }, 470, 432},
      {"usbdisconnect", [] { return std::make_unique<CDisconnectDlg>(); }, 452, 412},
      {"pulloutusbcable", [] { return std::make_unique<CPulloutUSBCableDlg>(); }, 442, 422},
  };
  // 1033 is English and 1041 Japanese. Three pages in two languages give six pictures, named for
  // example usbconnect_en.png and usbconnect_ja.png.
  for (LANGID language : {LANGID(1033), LANGID(1041)}) {
    for (const Shot& shot : shots) {
      const std::string name = std::string(shot.name) + (language == 1041 ? "_ja.png" : "_en.png");
      SCOPED_TRACE(name);
      Reset();
      theApp.m_wUILanguage = language;
      theApp.m_flow = 12;
      // The device search is held until the picture is taken: with no device
      // the disconnect page would end first on a loaded machine.
      PlugIn plugin("EnumTarget|*|until=release;result=0\n");
      std::unique_ptr<CWizardPage> page = shot.make();
      bool taken = false;
      pel_set_idle_script([&](HWND modal) {
        if (modal == page->m_hWnd && !taken) {
          taken = true;
          const std::string golden = goldentest::ExpectPictureEqualsGolden(page->m_hWnd, pages.dir.path(), name);
          // Writing the file lets the held enumeration answer. It has to come after the picture,
          // and it must not be left out, since the wait for the workers at the end of the round
          // depends on that call returning.
          plugin.dir.Write("release", "");
          // The size and colour checks need the ImageMagick tools. On a machine without them they
          // are skipped, and the comparison with the golden picture above still counts.
          if (!shelltest::Shell("command -v identify").empty()) {
            EXPECT_EQ(shelltest::Shell("identify -format %wx%h " + golden), "1024x600");
            EXPECT_EQ(shelltest::Shell("convert " + golden + " -format '%[hex:p{" + std::to_string(shot.x) + "," +
                                       std::to_string(shot.y) + "}]' info:"),
                      "00838D");
          }
          page->EndDialog(IDCANCEL);
        }
        return false;
      });
      page->DoModal();
      pel_set_idle_script(nullptr);
      page.reset();
      WaitForUsbWaits();
      // Fails if the page ended without an idle turn, in which case no picture would have been
      // compared at all.
      EXPECT_TRUE(taken);
    }
  }
}

}  // namespace usbpagestest
