// The configuration roads' printer selection page driven headless against
// the scripted stand-in: the rows of a search, the IPv6 choice, Next with
// the lists it reads, Back by the row's own printer, Refresh while a
// search runs.
#include "config/selectprinterdlg.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "common/wait_until.h"
#include "config/enteripdlg.h"
#include "config/printersearchthread.h"
#include "discoverytest.h"

namespace {

using namespace discoverytest;

std::string ModeList(const std::vector<std::string>& items) {
  std::string body = "<root><info_type>list</info_type><info_number>" + std::to_string(items.size()) + "</info_number>";
  for (size_t i = 0; i < items.size(); ++i)
    body += "<data_" + std::to_string(i) + "><string>" + items[i] + "</string><id>" + std::to_string(i) + "</id></data_" +
            std::to_string(i) + ">";
  return body + "</root>";
}

// The calls of one function with their request (or "-"), a line each.
std::string CallsOf(const std::string& calls, const std::string& function) {
  std::string out;
  std::istringstream in(calls);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(function + "|", 0) != 0) continue;
    const std::string request = line.substr(function.size() + 1, line.rfind("|cb=") - function.size() - 1);
    const size_t title = request.find("<title>");
    out += title == std::string::npos ? request.substr(0, 40) : request.substr(title + 7, request.find("</title>") - title - 7);
    out += "\n";
  }
  return out;
}

// A script of the stand-in's folder.
std::string StandInFile(const std::string& name) {
  return ReadFile(std::string(PEL_WIZ_APP_TESTS) + "/../standin/" + name);
}

std::string SelectBoxes(const std::string& seen) {
  std::string boxes;
  std::istringstream lines(seen);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("box ", 0) == 0) boxes += line + "\n";
  return boxes;
}

class SelectPrinterPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pages.ok);
    Configure({{"PEL Wide 7905", 0x2000}, {"PEL Wide 2817", 0x2001}});
    Reset();
  }
  void TearDown() override {
    delete gINIFile;
    gINIFile = nullptr;
    Reset();
  }
  static void Reset() {
    ResetRoad();
    theApp.m_flow = FLOW_CHANGE_IP;
    theApp.m_nIPMode = 0;
    theApp.m_curTarget = WIZARD_TARGET{};
    theApp.m_arrConfiguredMacs.clear();
    for (CodeArray* list : {&theApp.m_ipModeList, &theApp.m_ipv4ModeList, &theApp.m_wirelessProtocolList,
                            &theApp.m_faxCountryList, &theApp.m_faxLineTypeList, &theApp.m_faxTonePulseList})
      *list = CodeArray{};
    theApp.m_currentFaxSettings = FAX_SETTINGS{};
  }
  static std::string Rows(CSelectPrinterDlg& page) {
    std::string out;
    for (int i = 0; i < page.m_listPrinters.GetItemCount(); ++i)
      out += Narrow(page.m_listPrinters.GetItemText(i, 0).str()) + "|" + Narrow(page.m_listPrinters.GetItemText(i, 1).str()) + "\n";
    return out;
  }
  // Runs the page; `act` runs once the first search has ended, message
  // boxes are closed as they come. With an `act` the steps start only after
  // it (a minute at most): on a loaded machine a search outlasts any count
  // of turns.
  std::string Run(CSelectPrinterDlg& page, std::function<void()> act,
                  const std::string& steps = "wait;wait;wait;wait;wait;wait;wait;wait;wait;wait;wait;wait") {
    wizscript::Script script(steps);
    bool done = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    pel_set_idle_script([&](HWND modal) {
      const bool box = ::GetDlgItem(modal, 2002) != nullptr;
      if (box) ::PostMessageW(modal, WM_COMMAND, IDOK, 0);
      if (modal == page.m_hWnd && !page.IsSearching() && !done) {
        done = true;
        if (act) act();
      }
      // A message box is still noted as it comes.
      if (act && !done && !box && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
      }
      return script.Turn(modal);
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    return script.seen;
  }
  Pages pages;
};

TEST_F(SelectPrinterPageTest, SearchRows) {
  const std::string none = "box No printer was found. Check that the printer is on and connected to the network, then click Refresh.\n";
  struct Row {
    const char* what;
    int flow;
    std::string script;
    std::vector<std::string> configured;
    std::string rows, boxes;
    size_t found;
  } rows[] = {
      {"IPv4 then IPv6 of one MAC, an unknown model, an IPv6-only printer", FLOW_CHANGE_IP,
       Hits("*", {Device("PEL Wide 7905", "10.0.0.5", "00:1B:AA"), Device("PEL Wide 7905", "", "00:1b:aa", "fd00::5"),
                  Device("Lab 100", "10.0.0.6", "bb"), Device("PEL Wide 2817", "", "cc", "fd00::7")}),
       {}, "00:1B:AA|10.0.0.5 / fd00::5\ncc|fd00::7\n", "", 3},
      {"the IPv6 hit first: its row shows the IPv6 address alone", FLOW_CHANGE_IP,
       Hits("*", {Device("PEL Wide 7905", "", "aa", "fd00::5"), Device("PEL Wide 7905", "10.0.0.5", "AA")}), {},
       "aa|fd00::5\n", "", 2},
      {"a printer changed in this run has no row and no message", FLOW_CHANGE_IP,
       Hits("*", {Device("PEL Wide 7905", "10.0.0.5", "aa")}), {"AA"}, "", "", 1},
      {"the stand-in's network script, its second printer changed earlier", FLOW_CHANGE_IP,
       StandInFile("network_v4v6.script"), {"02:00:5e:10:20:72"}, "02:00:5E:10:20:71|192.0.2.71 / fd00::71\n", "", 3},
      {"nothing found: the message once", FLOW_CHANGE_IP, "EnumTarget|*|result=0\n", {}, "", none, 0},
      {"wireless: a printer without the module is dropped", FLOW_CHANGE_WIRELESS,
       Hits("*", {Device("PEL Wide 7905", "10.0.0.5", "aa"), Device("PEL Wide 2817", "10.0.0.7", "bb")}) +
           "Is|10.0.0.5|result=1\n",
       {}, "aa|10.0.0.5\n", "", 1},
      {"wireless: every printer dropped gives the message", FLOW_CHANGE_WIRELESS,
       Hits("*", {Device("PEL Wide 7905", "10.0.0.5", "aa")}), {}, "", none, 0},
      {"the fax road's first search", FLOW_CHANGE_FAX, Hits("*", {Device("PEL Wide 2817", "10.0.0.7", "bb")}), {},
       "bb|10.0.0.7\n", "", 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Reset();
    theApp.m_flow = row.flow;
    theApp.m_arrConfiguredMacs.clear();
    for (const std::string& mac : row.configured) theApp.m_arrConfiguredMacs.push_back(Wide(mac));
    PlugIn plugin(row.script);
    CSelectPrinterDlg page;
    std::string shown;
    const std::string seen = Run(page, [&] {
      shown = Rows(page);
      page.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(shown, row.rows);
    EXPECT_EQ(SelectBoxes(seen), row.boxes);
    EXPECT_EQ(theApp.m_vecFoundTargets.size(), row.found);
    // The plain request of the network search; one search a visit.
    EXPECT_EQ(CallsOf(plugin.Calls(), "EnumTarget"), "Network Connection\n");
  }
}

TEST_F(SelectPrinterPageTest, CommunitySearchSendsTheQuotedCommunityAndLogsNoneOfIt) {
  theApp.m_bCommunitySearch = TRUE;
  theApp.m_strCommunityName = u"\"pr1vate\"";
  PlugIn plugin(Hits("*", {Device("PEL Wide 7905", "10.0.0.5", "aa")}));
  CSelectPrinterDlg page;
  Run(page, [&] { page.EndDialog(IDCANCEL); });
  EXPECT_NE(plugin.Searches().find("<snmp_opt_attr name=\"ro_community_name\">&quot;pr1vate&quot;</snmp_opt_attr>"),
            std::string::npos)
      << plugin.Searches();
  EXPECT_EQ(plugin.Trace().find("pr1vate"), std::string::npos);
}

// IPv6 box per row, and Next with it checked: the IPv6 entry, IP mode 3,
// the two mode lists once per run.
TEST_F(SelectPrinterPageTest, IPv6ChoiceAndNext) {
  const std::string script =
      Hits("*", {Device("PEL Wide 7905", "10.0.0.5", "aa"), Device("PEL Wide 7905", "", "AA", "fd00::5"),
                 Device("PEL Wide 2817", "10.0.0.7", "bb")}) +
      "SetTarget|*|result=1\nGet|<title>IP Mode List<|answer=" + ModeList({"Dual Stack", "IPv4", "IPv6"}) +
      "\nGet|<title>IPv4 Mode List<|answer=" + ModeList({"DHCP", "Fixed IP"}) + "\n";
  std::string states;
  {
    PlugIn plugin(script);
    CSelectPrinterDlg page;
    Run(page, [&] {
      auto state = [&] { states += ::IsWindowEnabled(page.m_checkIPv6.m_hWnd) ? "on " : "off "; };
      state();
      page.m_listPrinters.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      state();
      page.m_listPrinters.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      state();
      page.m_checkIPv6.SetCheck(BST_CHECKED);
      ::SendMessageW(page.m_hWnd, WM_COMMAND, 1050, 0);
      ::PostMessageW(page.m_hWnd, WM_COMMAND, 1027, 0);
    });
    EXPECT_EQ(page.m_nNextDlg, PAGE_DEFAULT_IP_SET);
    EXPECT_EQ(CallsOf(plugin.Calls(), "Get"), "IP Mode List\nIP Mode List\nIPv4 Mode List\nIPv4 Mode List\n");
    EXPECT_NE(plugin.Calls().find("SetTarget|<?xml"), std::string::npos);
  }
  EXPECT_EQ(states, "on off on ");
  EXPECT_EQ(Field(theApp.m_curTarget.szIPv6Address), "fd00::5");
  EXPECT_EQ(theApp.m_nIPMode, 3);
  EXPECT_EQ(theApp.m_ipModeList.count, 3);
  EXPECT_EQ(theApp.m_ipv4ModeList.count, 2);

  // A second visit: the printer of the second row, no list read again.
  PlugIn again(script);
  theApp.m_nIPMode = 0;
  CSelectPrinterDlg page;
  Run(page, [&] {
    page.m_listPrinters.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ::PostMessageW(page.m_hWnd, WM_COMMAND, 1027, 0);
  });
  EXPECT_EQ(page.m_nNextDlg, PAGE_DEFAULT_IP_SET);
  EXPECT_EQ(Field(theApp.m_curTarget.szIPv4Address), "10.0.0.7");
  EXPECT_EQ(theApp.m_nIPMode, 0);
  EXPECT_EQ(CallsOf(again.Calls(), "Get"), "");
  EXPECT_EQ(CallsOf(again.Calls(), "SetTarget").size() > 0, true);
}

// The fax road reads its lists and the current settings; an answer it
// cannot read (second call failing, or no size at all) is said, and the fax
// page follows all the same.
TEST_F(SelectPrinterPageTest, FaxNextWithEachCurrentSettingsAnswer) {
  const std::string notGet = "box Failed to acquire the information.\n";
  struct Row {
    const char* what;
    std::string answer;
    std::string boxes, header;
  } rows[] = {
      {"read", StandInFile("fax_settings_read.script"), "", "Office"},
      {"the second call fails", StandInFile("fax_settings_second_fails.script"), notGet, ""},
      {"no size", StandInFile("fax_settings_no_size.script"), notGet, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Reset();
    theApp.m_flow = FLOW_CHANGE_FAX;
    CopyToField(theApp.m_currentFaxSettings.szHeaderName, 512, u"stale");
    PlugIn plugin(Hits("*", {Device("PEL Wide 2817", "10.0.0.7", "bb")}) + "SetTarget|*|result=1\n" + row.answer);
    CSelectPrinterDlg page;
    const std::string seen = Run(page, [&] { ::PostMessageW(page.m_hWnd, WM_COMMAND, 1027, 0); });
    EXPECT_EQ(page.m_nNextDlg, PAGE_FAX_SETTING);
    EXPECT_EQ(SelectBoxes(seen), row.boxes);
    if (!row.header.empty()) {
      EXPECT_EQ(Field(theApp.m_currentFaxSettings.szHeaderName), row.header);
    }
    // Three lists (nothing to read in this script) and the settings: one size question each.
    EXPECT_EQ(CallsOf(plugin.Calls(), "Get").substr(0, 56), "Fax Country List\nFax Line Type List\nFax Tone Pulse List\n");
  }
}

// Back goes by the printer of the selected row: rows skip the second hit of
// a MAC address, so the row number is not the hit's index.
TEST_F(SelectPrinterPageTest, BackUsesTheModelOfTheRowsOwnPrinter) {
  Configure({{"PEL Wide 7905", 0x2000}, {"PEL Wide 2817", 0x2001}});
  CModelSetting& both = gINIFile->m_mapModels[u"PEL Wide 7905"];
  both.m_bConnectionUSB = TRUE;
  both.m_bConnectionNET = TRUE;
  CModelSetting& network = gINIFile->m_mapModels[u"PEL Wide 2817"];
  network.m_bConnectionNET = TRUE;
  network.m_bFeatureIP = TRUE;
  struct Row {
    const char* what;
    int flow, row, next;
  } rows[] = {
      {"the second row is the network-only model with one feature: main menu", FLOW_CHANGE_IP, 1, PAGE_MAIN_MENU},
      {"the same in the fax road: the telephone page", FLOW_CHANGE_FAX, 1, PAGE_CONNECT_TELEPHONE},
      {"the first row allows USB and network: the connection page", FLOW_CHANGE_IP, 0, PAGE_SELECT_METHOD},
      {"no row selected: the connection page", FLOW_CHANGE_IP, -1, PAGE_SELECT_METHOD},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Reset();
    theApp.m_flow = r.flow;
    theApp.m_bCommunitySearch = TRUE;
    theApp.m_strCommunityName = u"\"pr1vate\"";
    PlugIn plugin(Hits("*", {Device("PEL Wide 7905", "10.0.0.5", "aa"), Device("PEL Wide 7905", "", "aa", "fd00::5"),
                             Device("PEL Wide 2817", "10.0.0.7", "bb")}));
    CSelectPrinterDlg page;
    Run(page, [&] {
      if (r.row >= 0) page.m_listPrinters.SetItemState(r.row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      else page.m_listPrinters.SetItemState(0, 0, LVIS_SELECTED);
      ::PostMessageW(page.m_hWnd, WM_COMMAND, 1011, 0);
    });
    EXPECT_EQ(page.m_nNextDlg, r.next);
    EXPECT_TRUE(theApp.m_bBackPressed);
    EXPECT_FALSE(theApp.m_bCommunitySearch);
    EXPECT_TRUE(theApp.m_strCommunityName.empty());
  }
}

TEST_F(SelectPrinterPageTest, RefreshDuringASearchDoesNothing) {
  PlugIn plugin("EnumTarget|*|result=1;sleep=300\nGetFirstTarget|*|once;answer=" + Device("PEL Wide 7905", "10.0.0.5", "aa") + "\n");
  CSelectPrinterDlg page;
  int presses = 0;
  wizscript::Script script("wait;wait;wait;wait;wait;wait");
  std::string shown;
  pel_set_idle_script([&](HWND modal) {
    if (page.IsSearching() && presses < 2) {
      ++presses;
      page.OnRefreshSearch();
    }
    if (modal == page.m_hWnd && !page.IsSearching() && shown.empty()) {
      shown = Rows(page);
      page.EndDialog(IDCANCEL);
    }
    return script.Turn(modal);
  });
  page.DoModal();
  pel_set_idle_script(nullptr);
  EXPECT_EQ(presses, 2);
  EXPECT_EQ(CallsOf(plugin.Calls(), "EnumTarget"), "Network Connection\n");
  EXPECT_EQ(shown, "aa|10.0.0.5\n");
}

// Refresh, the address link, the community link and Next in a cycle of
// their own; the empty list passes the focus on.
TEST_F(SelectPrinterPageTest, TabOrder) {
  struct Row {
    const char* what;
    std::string script;
    int from;
    std::string steps, focus;
  } rows[] = {
      {"Tab from Refresh", Hits("*", {Device("PEL Wide 7905", "10.0.0.5", "aa")}), 1033,
       "note;key 9;note;key 9;note;key 9;note", "1033 1091 1803 1027 "},
      {"Shift+Tab from Next", Hits("*", {Device("PEL Wide 7905", "10.0.0.5", "aa")}), 1027,
       "note;shift 9;note;shift 9;note;shift 9;note", "1027 1803 1091 1033 "},
      {"into the list with rows and on", Hits("*", {Device("PEL Wide 7905", "10.0.0.5", "aa")}), 1011,
       "key 9;note;key 9;note", "1145 1033 "},
      {"into the empty list and on", "EnumTarget|*|result=0\n", 1011, "key 9;note", "1033 "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Reset();
    PlugIn plugin(row.script);
    CSelectPrinterDlg page;
    const std::string seen = Run(page, [&] { ::SetFocus(::GetDlgItem(page.m_hWnd, row.from)); }, "wait;" + row.steps);
    std::string focus;
    std::istringstream lines(seen);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("at ", 0) == 0) focus += line.substr(line.rfind(' ') + 1) + " ";
    EXPECT_EQ(focus, row.focus);
  }
}

// The IPv6 mark follows the row it was set on.
TEST_F(SelectPrinterPageTest, TheIPv6MarkStaysWithItsRow) {
  PlugIn plugin(Hits("*", {Device("PEL Wide 7905", "10.0.0.5", "aa"), Device("PEL Wide 7905", "", "aa", "fd00::5"),
                           Device("PEL Wide 2817", "10.0.0.7", "bb"), Device("PEL Wide 2817", "", "bb", "fd00::7")}));
  CSelectPrinterDlg page;
  std::string checks;
  Run(page, [&] {
    auto select = [&](int row) {
      page.m_listPrinters.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      checks += page.m_checkIPv6.GetCheck() == BST_CHECKED ? "x" : "-";
    };
    page.m_checkIPv6.SetCheck(BST_CHECKED);
    ::SendMessageW(page.m_hWnd, WM_COMMAND, 1050, 0);
    select(1);
    page.m_checkIPv6.SetCheck(BST_CHECKED);
    ::SendMessageW(page.m_hWnd, WM_COMMAND, 1050, 0);
    select(0);
    select(1);
    page.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(checks, "--x");
}

// A printer named by its address in the fax road: the lists and the
// current settings are read after the dialog; an answer without a size is
// said and the fax page follows (the wizard does not end).
TEST_F(SelectPrinterPageTest, AddressDialogInTheFaxRoad) {
  struct Row {
    const char* what;
    std::string answer, boxes;
  } rows[] = {
      {"read", StandInFile("fax_settings_read.script"), ""},
      {"no size", StandInFile("fax_settings_no_size.script"), "box Failed to acquire the information.\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Reset();
    theApp.m_flow = FLOW_CHANGE_FAX;
    PlugIn plugin("EnumTarget|*|result=0\nSetTarget|*|answer=" + Device("PEL Wide 2817", "192.0.2.20", "cc") + "\n" +
                  row.answer);
    CSelectPrinterDlg page;
    bool opened = false, typed = false;
    wizscript::Script script("wait;wait;wait;wait;wait;wait;wait;wait");
    pel_set_idle_script([&](HWND modal) {
      if (::GetDlgItem(modal, 2002)) {
        script.seen += "box " + wizscript::Text(::GetDlgItem(modal, 2002)) + "\n";
        ::PostMessageW(modal, WM_COMMAND, IDOK, 0);
        return true;
      }
      if (modal == page.m_hWnd && !page.IsSearching() && !opened) {
        opened = true;
        page.OnEnterPrinterAddress();
        return true;
      }
      if (HWND edit = ::GetDlgItem(modal, kEnterIPAddressId); edit && !typed) {
        typed = true;
        ::SetWindowTextW(edit, u"192.0.2.20");
        ::PostMessageW(modal, WM_COMMAND, kEnterIPOkId, 0);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      return true;
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    CEnterIPDlg::JoinAbandonedWorkers();
    // The empty search's message first.
    std::string boxes = SelectBoxes(script.seen);
    boxes = boxes.substr(boxes.find('\n') + 1);
    EXPECT_EQ(boxes, row.boxes);
    EXPECT_EQ(page.m_nNextDlg, PAGE_FAX_SETTING);
    EXPECT_EQ(Field(theApp.m_curTarget.szIPv4Address), "192.0.2.20");
    EXPECT_NE(CallsOf(plugin.Calls(), "Get").find("Current Fax Settings"), std::string::npos);
  }
}

// The exit question holds the search at its next plug-in call until it is
// answered. The worker is held inside EnumTarget until the question is up,
// and the question stays until EnumTarget has returned: only then could a
// next call come.
TEST_F(SelectPrinterPageTest, TheExitQuestionHoldsTheSearch) {
  PlugIn plugin("EnumTarget|*|result=1;until=release\nGetFirstTarget|*|once;answer=" +
                Device("PEL Wide 7905", "10.0.0.5", "aa") + "\n");
  CSelectPrinterDlg page;
  bool paused = false;
  std::string heldCalls, shown;
  pel_test::Waited left;
  wizscript::Script script("wait;wait;wait;wait;wait;wait");
  pel_set_idle_script([&](HWND modal) {
    if (page.IsSearching() && !paused && plugin.Calls().find("EnumTarget|") != std::string::npos) {
      paused = true;
      page.OnConfirmExitBegin();
      plugin.dir.Write("release", "");
      left = pel_test::wait_until("EnumTarget's return", 60,
                                  [&] { return plugin.Calls().find("EnumTarget end=") != std::string::npos; });
      // Time for a next call that the question would not hold.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      heldCalls = CallsOf(plugin.Calls(), "GetFirstTarget");
      page.OnConfirmExitEnd(1);
    }
    if (modal == page.m_hWnd && paused && !page.IsSearching() && shown.empty()) {
      shown = Rows(page);
      page.EndDialog(IDCANCEL);
    }
    return script.Turn(modal);
  });
  page.DoModal();
  pel_set_idle_script(nullptr);
  EXPECT_TRUE(paused);
  EXPECT_TRUE(left) << left.why;
  EXPECT_EQ(heldCalls, "");
  EXPECT_EQ(shown, "aa|10.0.0.5\n");
}

}  // namespace
