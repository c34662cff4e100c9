// The address dialog over a page, driven headless against the scripted
// stand-in: what each typed address leads to, the community search and its
// request, the wireless check, and Cancel while the worker waits on the
// plug-in.
#include "config/enteripdlg.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "discoverytest.h"
#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"

namespace enteriptest {

using namespace discoverytest;

constexpr UINT kOpenAddress = WM_APP + 8;

// A page that opens the dialog once it runs.
class AddressHost : public CWizardPage {
 public:
  AddressHost() : CWizardPage(4100) {}
  BOOL OnInitDialog() override {
    CWizardPage::OnInitDialog();
    PostMessage(kOpenAddress, 0, 0);
    return TRUE;
  }
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    if (message != kOpenAddress) return CWizardPage::OnWndMsg(message, wParam, lParam, result);
    CEnterIPDlg dialog(this);
    dialog.m_wLanguage = GetPageLanguage();
    dlg = &dialog;
    answer = static_cast<int>(dialog.DoModal());
    closed = std::chrono::steady_clock::now();
    dlg = nullptr;
    EndDialog(IDOK);
    *result = 0;
    return TRUE;
  }
  CEnterIPDlg* dlg = nullptr;
  int answer = 0;
  std::chrono::steady_clock::time_point closed;
};

// How a row leaves the dialog once the worker is running.
enum class Then { Wait, Close };

struct Outcome {
  std::string boxes;
  int answer = 0;
  long long closeMs = 0;  // from the close to the dialog's end
};

// Types the address and the community, presses OK; each message box is
// noted and closed, after which Cancel ends a dialog that stays. Then::Close
// closes the dialog while its worker runs, once `inside` says the worker is
// where the test wants it.
Outcome Drive(const std::string& address, const std::string& community, Then then = Then::Wait,
              const std::function<bool()>& inside = nullptr) {
  AddressHost host;
  Outcome out;
  int phase = 0, turns = 0;
  std::chrono::steady_clock::time_point closing;
  pel_set_idle_script([&](HWND modal) {
    if (++turns > 3000) return false;
    CEnterIPDlg* dialog = host.dlg;
    if (HWND text = ::GetDlgItem(modal, 2002)) {
      out.boxes += wizscript::Text(text) + "\n";
      ::PostMessageW(modal, WM_COMMAND, IDOK, 0);
      phase = 2;
      return true;
    }
    if (!dialog || modal != dialog->m_hWnd) return true;
    if (phase == 0) {
      ::SetWindowTextW(::GetDlgItem(modal, kEnterIPAddressId), Wide(address).c_str());
      ::SetWindowTextW(::GetDlgItem(modal, kEnterIPCommunityId), Wide(community).c_str());
      ::PostMessageW(modal, WM_COMMAND, kEnterIPOkId, 0);
      phase = 1;
    } else if (phase == 1 && then == Then::Close && dialog->m_hThread && (!inside || inside())) {
      closing = std::chrono::steady_clock::now();
      ::PostMessageW(modal, WM_CLOSE, 0, 0);
      phase = 3;
    } else if (phase == 2 && ::IsWindowEnabled(::GetDlgItem(modal, kEnterIPOkId))) {
      ::PostMessageW(modal, WM_COMMAND, kEnterIPCancelId, 0);
      phase = 3;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return true;
  });
  host.DoModal();
  pel_set_idle_script(nullptr);
  out.answer = host.answer;
  if (then == Then::Close)
    out.closeMs = std::chrono::duration_cast<std::chrono::milliseconds>(host.closed - closing).count();
  return out;
}

class EnterIPDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pages.ok);
    Reset();
  }
  void TearDown() override {
    CEnterIPDlg::JoinAbandonedWorkers();
    Reset();
  }
  static void Reset() {
    theApp.m_flow = FLOW_CHANGE_IP;
    theApp.m_bCommunitySearch = FALSE;
    theApp.m_strCommunityName.clear();
    theApp.m_curTarget = WIZARD_TARGET{};
    theApp.m_ipModeList = CodeArray{};
    theApp.m_ipv4ModeList = CodeArray{};
  }
  Pages pages;
};

const char* const kIncorrect = "Incorrect IP Address.\n";
const char* const kUnsupported = "This printer is not supported.\n";

std::string ListAnswer(const std::vector<std::string>& items) {
  std::string body = "<root><info_type>list</info_type><info_number>" + std::to_string(items.size()) + "</info_number>";
  for (size_t i = 0; i < items.size(); ++i)
    body += "<data_" + std::to_string(i) + "><string>" + items[i] + "</string><id>" + std::to_string(i) +
            "</id></data_" + std::to_string(i) + ">";
  return body + "</root>";
}

TEST_F(EnterIPDialogTest, WhatEachAddressLeadsTo) {
  const std::string lists = "Get|<title>IP Mode List<|answer=" + ListAnswer({"Dual Stack", "IPv4"}) +
                            "\nGet|<title>IPv4 Mode List<|answer=" + ListAnswer({"DHCP"}) + "\n";
  struct Row {
    const char* what;
    int flow;
    std::string address, script;
    int answer;
    std::string boxes, ip, model;
    bool plugin;  // any call reached the plug-in
  } rows[] = {
      {"empty", FLOW_CHANGE_IP, "", "", IDCANCEL, kIncorrect, "", "", false},
      {"the any address", FLOW_CHANGE_IP, "0.0.0.0", "", IDCANCEL, kIncorrect, "", "", false},
      {"the broadcast address", FLOW_CHANGE_IP, "255.255.255.255", "", IDCANCEL, kIncorrect, "", "", false},
      {"an IPv4 address the plug-in describes", FLOW_CHANGE_IP, "192.0.2.10",
       "SetTarget|*|answer=" + Device("PEL Wide 7905", "192.0.2.10", "aa") + "\n" + lists, IDOK, "", "192.0.2.10",
       "PEL Wide 7905", true},
      {"an IPv6 address taken without a description", FLOW_CHANGE_IP, "fe80::1", "SetTarget|*|result=1\n" + lists, IDOK,
       "", "fe80::1", "", true},
      {"a printer the plug-in does not support", FLOW_CHANGE_IP, "192.0.2.11", "SetTarget|*|result=0\n", IDCANCEL,
       kUnsupported, "", "", true},
      {"wireless road, no wireless module", FLOW_CHANGE_WIRELESS, "192.0.2.12",
       "SetTarget|*|result=1\nIs|*|result=0\n", IDCANCEL,
       "Cancel this installation and attach the Wireless Adapter to the printer. Then start this installation again.\n"
       "* Ensure that Ethernet cable is not connected to the printer.\n",
       "192.0.2.12", "", true},
      {"wireless road with the module", FLOW_CHANGE_WIRELESS, "192.0.2.13", "SetTarget|*|result=1\nIs|WLAN option|result=1\n" + lists,
       IDOK, "", "192.0.2.13", "", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Reset();
    theApp.m_flow = row.flow;
    PlugIn plugin(row.script);
    const Outcome out = Drive(row.address, "");
    EXPECT_EQ(out.answer, row.answer);
    EXPECT_EQ(out.boxes, row.boxes);
    EXPECT_EQ(Field(theApp.m_curTarget.szIPv4Address), row.ip);
    EXPECT_EQ(Field(theApp.m_curTarget.szModel), row.model);
    EXPECT_EQ(!plugin.Calls().empty(), row.plugin) << plugin.Calls();
    EXPECT_EQ(plugin.Calls().find("EnumTarget"), std::string::npos);
    if (row.answer == IDOK) {
      EXPECT_EQ(theApp.m_ipModeList.count, 2);
      EXPECT_EQ(theApp.m_ipv4ModeList.count, 1);
    }
  }
}

// A new community searches first, quoted; the same one again does not;
// an empty entry after a stored one searches with the default.
TEST_F(EnterIPDialogTest, CommunitySearch) {
  const std::string golden = ReadFile(std::string(PEL_WIZ_APP_TESTS) + "/golden/enterip_community_request.txt");
  Outcome out;
  {
  PlugIn plugin("EnumTarget|*|result=1\nSetTarget|*|result=1\n");
  out = Drive("192.0.2.10", "pr1vate");
  EXPECT_EQ(out.answer, IDOK);
  EXPECT_EQ(plugin.Searches(), golden);
  EXPECT_EQ(plugin.Trace().find("pr1vate"), std::string::npos);
  EXPECT_TRUE(theApp.m_bCommunitySearch);
  EXPECT_EQ(Narrow(theApp.m_strCommunityName), "\"pr1vate\"");

  out = Drive("192.0.2.10", "PR1VATE");
  EXPECT_EQ(out.answer, IDOK);
  EXPECT_EQ(plugin.Searches(), golden);

  out = Drive("192.0.2.10", "");
  EXPECT_EQ(out.answer, IDOK);
  EXPECT_NE(plugin.Searches().find("&quot;walnut&quot;"), std::string::npos);
  EXPECT_EQ(Narrow(theApp.m_strCommunityName), "\"walnut\"");
  }

  // No printer answers the community: the dialog says so and stays.
  PlugIn none("EnumTarget|*|result=0\n");
  out = Drive("192.0.2.10", "other");
  EXPECT_EQ(out.boxes, kUnsupported);
  EXPECT_EQ(none.Calls().find("SetTarget"), std::string::npos);
}

// Cancel while the worker waits two seconds inside the plug-in: the dialog
// ends at once, and the late answer changes nothing.
TEST_F(EnterIPDialogTest, CloseWhileTheWorkerWaitsAbandonsItsRun) {
  struct Row {
    const char* what;
    std::string script;
    const char* call;  // the plug-in call the dialog is closed inside
  } rows[] = {
      {"inside the community search: no printer is selected after it",
       "EnumTarget|*|sleep=2000;result=1\nSetTarget|*|result=1\n", "EnumTarget|"},
      {"inside the selection",
       "EnumTarget|*|result=1\nSetTarget|*|sleep=2000;answer=" + Device("PEL Wide 7905", "192.0.2.10", "aa") + "\n",
       "SetTarget|"},
  };
  for (const Row& row : rows) {
  SCOPED_TRACE(row.what);
  Reset();
  PlugIn plugin(row.script);
  const Outcome out =
      Drive("192.0.2.10", "pr1vate", Then::Close, [&] { return plugin.Calls().find(row.call) != std::string::npos; });
  EXPECT_EQ(out.answer, IDCANCEL);
  EXPECT_LT(out.closeMs, 1000);
  CEnterIPDlg::JoinAbandonedWorkers();
  const std::string calls = plugin.Calls();
  EXPECT_EQ(calls.find("SetTarget") == std::string::npos, row.script.find("EnumTarget|*|sleep") == 0) << calls;
  EXPECT_NE(calls.find(" end="), std::string::npos) << calls;
  EXPECT_EQ(Field(theApp.m_curTarget.szIPv4Address), "");
  EXPECT_FALSE(theApp.m_bCommunitySearch);
  EXPECT_TRUE(theApp.m_strCommunityName.empty());
  }
}

// Host names go to the system's resolver: the test hosts file of the
// resolver stand-in (run by its own ctest entry) knows one printer.
TEST(EnterIPResolver, HostNames) {
  if (!::getenv("NSS_WRAPPER_HOSTS")) GTEST_SKIP() << "runs under the resolver stand-in";
  EXPECT_TRUE(IsResolvableAddress(u"wideprinter.lab.test"));
  EXPECT_TRUE(IsResolvableAddress(u"192.0.2.10"));
  EXPECT_FALSE(IsResolvableAddress(u"nowhere.lab.test"));
  EXPECT_FALSE(IsResolvableAddress(u"255.255.255.255"));
}

TEST(EnterIPResolver, AnUnresolvableNameCallsNoPlugIn) {
  if (!::getenv("NSS_WRAPPER_HOSTS")) GTEST_SKIP() << "runs under the resolver stand-in";
  Pages pages;
  ASSERT_TRUE(pages.ok);
  theApp.m_flow = FLOW_CHANGE_IP;
  theApp.m_curTarget = WIZARD_TARGET{};
  {
    PlugIn plugin("SetTarget|*|result=1\n");
    const Outcome out = Drive("nowhere.lab.test", "");
    EXPECT_EQ(out.boxes, kIncorrect);
    EXPECT_EQ(plugin.Calls(), "");
  }
  PlugIn plugin("SetTarget|*|result=1\n");
  const Outcome out = Drive("wideprinter.lab.test", "");
  EXPECT_EQ(out.answer, IDOK);
  EXPECT_NE(plugin.Calls().find("<string>wideprinter.lab.test</string>"), std::string::npos) << plugin.Calls();
}

}  // namespace enteriptest
