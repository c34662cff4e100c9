// The printer-found connect page against the stand-in: the page each
// outcome leads to by road, the requests it sends, the restart wait kept
// to ten minutes on the platform's clock, and no way out while it works.
#include "pages/printerfoundconnectdlg.h"

#include <gtest/gtest.h>
#include <functional>
#include <string>

#include "discoverytest.h"
#include "platform/wintime.h"

namespace {

using namespace discoverytest;

class PrinterFoundConnectPage : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pages.ok);
    ResetRoad();
    Configure({{"PEL Wide 7905", 0x2000}, {"PEL Wide 9000", 0x2000}});
    gINIFile->m_mapModels.begin()->second.m_nWaitingPrinterRestartTime = 30;
    theApp.m_szWirelessProfile = u"HomeNet";
    theApp.m_bSearchConfiguredPrinter = FALSE;
  }
  void TearDown() override {
    delete gINIFile;
    gINIFile = nullptr;
    ResetRoad();
    theApp.m_szWirelessProfile.clear();
    theApp.m_bSearchConfiguredPrinter = FALSE;
  }
  static void AddFound(const char16_t* model, const char16_t* ip) {
    WIZARD_TARGET t{};
    CopyToField(t.szModel, 255, model);
    CopyToField(t.szIPv4Address, 255, ip);
    theApp.m_vecFoundTargets.push_back(t);
  }
  // Runs the page; every message box is answered with OK and noted. `input`
  // runs once on the page's first turn.
  std::string Run(CPrinterFoundConnectDlg& page, const std::function<void(HWND)>& input = nullptr) {
    std::string seen;
    bool first = true;
    pel_set_idle_script([&](HWND modal) {
      if (!modal) return false;
      if (::GetDlgItem(modal, 2002)) {
        seen += wizscript::Describe(modal) + "\n";
        ::PostMessageW(modal, WM_COMMAND, IDOK, 0);
        return true;
      }
      if (modal == page.m_hWnd && first) {
        first = false;
        if (input) input(modal);
        return true;
      }
      return false;
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    return seen;
  }
  Pages pages;
};

constexpr char kProfileOk[] = "Set|Set Wireless Network Profile|result=1\n";
constexpr char kSendOk[] = "Action|Send Settings|result=1\n";
constexpr char kNoConnection[] = "box Setup cannot connect to the printer.\n";

TEST_F(PrinterFoundConnectPage, OutcomeByRoad) {
  struct Row {
    const char* what;
    int flow;
    bool found;
    std::string script;
    int next;
    std::string box;
    BOOL searchConfigured;
  } rows[] = {
      {"quick setup, sent", 1, true, std::string(kProfileOk) + kSendOk, PAGE_SEARCH_PRINTER, "", TRUE},
      {"support tools, sent", 12, true, std::string(kProfileOk) + kSendOk, PAGE_COMPLETE, "", FALSE},
      {"quick setup, profile refused", 1, true, kSendOk, PAGE_MAIN_MENU, kNoConnection, FALSE},
      {"support tools, settings not sent", 12, true, kProfileOk, PAGE_SELECT_METHOD, "", FALSE},
      // Another road takes the quick setup's way back instead of a page with no way out.
      {"wireless change, settings not sent", 8, true, kProfileOk, PAGE_MAIN_MENU, kNoConnection, FALSE},
      {"nothing found", 1, false, std::string(kProfileOk) + kSendOk, PAGE_MAIN_MENU, kNoConnection, FALSE},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ResetRoad();
    theApp.m_flow = row.flow;
    theApp.m_bSearchConfiguredPrinter = FALSE;
    theApp.m_curTarget = WIZARD_TARGET{};
    if (row.found) {
      AddFound(u"PEL Wide 9000", u"10.0.0.9");
      AddFound(u"PEL Wide 7905", u"10.0.0.5");
    }
    PlugIn plugin(row.script);
    CPrinterFoundConnectDlg page;
    EXPECT_EQ(Run(page), row.box);
    EXPECT_EQ(page.m_nNextDlg, row.next);
    EXPECT_EQ(theApp.m_bSearchConfiguredPrinter, row.searchConfigured);
    const std::string calls = plugin.Calls();
    if (!row.found) {
      EXPECT_EQ(calls.find("|"), std::string::npos) << calls;
      continue;
    }
    // The first printer found is the one selected and given the profile.
    EXPECT_EQ(Field(theApp.m_curTarget.szModel), "PEL Wide 9000");
    const size_t select = calls.find("SetTarget|"), profile = calls.find("Set|"),
                 send = calls.find("Action|");
    ASSERT_NE(select, std::string::npos) << calls;
    EXPECT_NE(calls.find("10.0.0.9", select), std::string::npos) << calls;
    ASSERT_NE(profile, std::string::npos) << calls;
    EXPECT_NE(calls.find("HomeNet", profile), std::string::npos) << calls;
    EXPECT_LT(select, profile);
    // "Send Settings" follows only an accepted profile.
    const bool profileTaken = row.script.find("Wireless Network Profile") != std::string::npos;
    EXPECT_EQ(send != std::string::npos, profileTaken) << calls;
    if (profileTaken) {
      EXPECT_NE(calls.find("Send Settings", send), std::string::npos) << calls;
    }
  }
}

TEST_F(PrinterFoundConnectPage, RestartWaitIsKeptToTenMinutes) {
  struct Row {
    int configured;
    int64_t waitedSeconds;
  } rows[] = {{-1000, 0}, {-5, 0}, {0, 0}, {30, 30}, {600, 600}, {5000, 600}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.configured);
    ResetRoad();
    theApp.m_flow = 1;
    AddFound(u"PEL Wide 7905", u"10.0.0.5");
    gINIFile->m_mapModels.begin()->second.m_nWaitingPrinterRestartTime = row.configured;
    EXPECT_EQ(PrinterRestartSeconds(), row.waitedSeconds);
    PlugIn plugin(std::string(kProfileOk) + kSendOk);
    CPrinterFoundConnectDlg page;
    const int64_t before = pel_clock_unix_ms();
    Run(page);
    const int64_t waited = pel_clock_unix_ms() - before;
    EXPECT_EQ(page.m_nNextDlg, PAGE_SEARCH_PRINTER);
    // The wait, then the one second the full bar is shown; the page's timer
    // moves the clock by nothing more than a few seconds.
    EXPECT_GE(waited, row.waitedSeconds * 1000 + 1000);
    EXPECT_LT(waited, row.waitedSeconds * 1000 + 10000);
  }
}

TEST_F(PrinterFoundConnectPage, EscapeAltF4AndCloseChangeNothing) {
  theApp.m_flow = 1;
  AddFound(u"PEL Wide 7905", u"10.0.0.5");
  // The profile call takes a while, so the keys meet the page at work.
  PlugIn plugin(std::string("Set|Set Wireless Network Profile|sleep=300;result=1\n") + kSendOk);
  CPrinterFoundConnectDlg page;
  bool visible = false;
  const std::string seen = Run(page, [&](HWND modal) {
    visible = ::IsWindowVisible(::GetDlgItem(modal, kConnectCancelId)) != 0;
    pel_input_key(VK_ESCAPE, true);
    pel_input_key(VK_ESCAPE, false);
    pel_input_key(VK_MENU, true);
    pel_input_key(VK_F4, true);
    pel_input_key(VK_F4, false);
    pel_input_key(VK_MENU, false);
    ::PostMessageW(modal, WM_CLOSE, 0, 0);
    ::PostMessageW(modal, WM_COMMAND, kCloseCommand, 0);
    ::PostMessageW(modal, WM_COMMAND, IDCANCEL, 0);
    ::PostMessageW(modal, WM_COMMAND, IDOK, 0);
  });
  EXPECT_FALSE(visible);
  EXPECT_EQ(seen, "");
  EXPECT_EQ(page.m_nNextDlg, PAGE_SEARCH_PRINTER);
  EXPECT_NE(plugin.Calls().find("Send Settings"), std::string::npos);
}

}  // namespace
