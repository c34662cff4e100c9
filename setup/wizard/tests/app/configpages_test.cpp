// The configuration roads' first two pages driven headless against the
// stand-in: the page each choice leads to with the requests the stand-in
// recorded, the lists read once a run, the current fax settings in every
// size case, Back, the Tab cycle, and their golden pictures.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "config/selectmethoddlg.h"
#include "config/welcomdlg.h"
#include "discoverytest.h"
#include "shelltest.h"

// Named: the test programs compile several files as one.
namespace configpagestest {

using namespace discoverytest;

std::string StandIn(const std::string& name) {
  return ReadFile(std::string(PEL_WIZ_APP_TESTS) + "/../standin/" + name);
}

// Moves on by one character after a match, so overlapping matches count too: "aa" is found twice
// in "aaa".
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

using shelltest::Shell;

// Filled by position in the tables: the three features first, then the two connections. {TRUE,
// FALSE, FALSE, TRUE, TRUE} offers IP alone, over USB or the network.
struct Model {
  BOOL ip, wireless, fax, usb, network;
};

class ConfigPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pages.ok);
    ResetRoad();
    Reset();
  }
  void TearDown() override {
    delete gINIFile;
    gINIFile = nullptr;
    ResetRoad();
    Reset();
    theApp.m_wUILanguage = 1033;
  }
  // Returns the state both pages read or write to its start. Emptying the lists matters most: a
  // page does not ask the printer again for mode lists it already has, so a row would miss its
  // expected requests.
  static void Reset() {
    theApp.m_flow = 0;
    theApp.m_nConnectMethod = 0;
    theApp.m_nSearchMode = 0;
    theApp.m_bSupportToolsRequest = TRUE;
    theApp.m_bReturnOnBack = FALSE;
    theApp.m_szWirelessProfile.clear();
    for (CodeArray* list : {&theApp.m_ipModeList, &theApp.m_ipv4ModeList, &theApp.m_faxCountryList,
                            &theApp.m_faxLineTypeList, &theApp.m_faxTonePulseList})
      *list = CodeArray{};
    theApp.m_currentFaxSettings = FAX_SETTINGS{};
    theApp.m_curTarget = WIZARD_TARGET{};
  }
  static void Offer(const Model& m) {
    Configure({{"PEL Wide 7905", 0x2000}});
    // The reference belongs to the settings just made by Configure, which therefore has to run
    // first.
    CModelSetting& s = gINIFile->m_mapModels.begin()->second;
    s.m_bFeatureIP = m.ip, s.m_bFeatureWireless = m.wireless, s.m_bFeatureFax = m.fax;
    s.m_bConnectionUSB = m.usb, s.m_bConnectionNET = m.network;
  }
  // Gives the control's top left corner in the page's own coordinates, so the result does not
  // depend on where the window stands. A control counts as visible only while its parents are, so
  // the page must be on screen when this is called.
  static std::string PlaceOf(HWND page, int id) {
    HWND c = ::GetDlgItem(page, id);
    if (!::IsWindowVisible(c)) return "hidden";
    RECT r;
    ::GetWindowRect(c, &r);
    POINT at{r.left, r.top};
    ::ScreenToClient(page, &at);
    return std::to_string(at.x) + "," + std::to_string(at.y);
  }
  // Returns void because the ASSERT macros need it, so a failed rendering ends this function but
  // not the caller. When recording, the golden is replaced before it is compared and the
  // comparison then holds by construction. The files are compared byte for byte.
  void Compare(HWND window, const std::string& name) {
    PelFrame frame;
    ASSERT_TRUE(pel_render(window, frame)) << name;
    const std::string made = pages.dir.path() + "/" + name;
    ASSERT_TRUE(pel_write_png(frame, made));
    const std::string golden = std::string(PEL_WIZ_APP_TESTS) + "/golden/" + name;
    if (std::getenv("PEL_RECORD_GOLDEN"))
      std::filesystem::copy_file(made, golden, std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(ReadFile(made), ReadFile(golden)) << name << " differs from its golden";
    // The picture has been compared by now; only the size and colour checks depend on ImageMagick.
    if (Shell("command -v identify").empty()) return;
    EXPECT_EQ(Shell("identify -format %wx%h " + golden), "1024x600") << name;
    // The page band's teal, and the Next button's at its centre.
    EXPECT_EQ(Shell("convert " + golden + " -format '%[hex:p{5,5}]' info:"), "00838D") << name;
  }
  Pages pages;
};

// These scripts are read during static initialisation, before the tests start, and are joined by
// plain concatenation, so a row can put several devices and answers together.
const std::string kUsbNone = StandIn("usb_no_device.script");
const std::string kUsbTwo = StandIn("usb_two_devices.script");
const std::string kWifiOne = StandIn("usb_wifi_setup_device.script");
const std::string kLists = StandIn("option_lists.script");
// Offers two profiles; the page is expected to keep the first one, studio-net.
const std::string kProfile =
    "Get|<title>Available Wireless Profile</title>|answer=<root><info_type>info</info_type><info_number>2</info_number>"
    "<data_0><string>studio-net</string></data_0><data_1><string>guest</string></data_1></root>\n";

// One table for both pages: the configuration choice (flow from the choice)
// and the connection question (flow given), each row with the requests the
// stand-in must and must not have received and the page that follows.
TEST_F(ConfigPagesTest, StandInRuns) {
  // The four models offer the same three features and differ only in their connections, which
  // decide whether the choice page asks, goes on by USB or the network by itself, or stays.
  const Model all{TRUE, TRUE, TRUE, TRUE, TRUE}, usb{TRUE, TRUE, TRUE, TRUE, FALSE},
      network{TRUE, TRUE, TRUE, FALSE, TRUE}, neither{TRUE, TRUE, TRUE, FALSE, FALSE};
  const std::string read = StandIn("fax_settings_read.script"), failing = StandIn("fax_settings_second_fails.script"),
                    noSize = StandIn("fax_settings_no_size.script"), usbOne = StandIn("usb_one_device.script");
  // Only the start of each message is given, since the check looks for it within the recorded
  // steps.
  const char* const kNotGet = "box Failed to acquire the information.";
  const char* const kNoModule = "box Cancel this installation";
  enum Page { kChoice, kMethod };
  struct Row {
    const char* what;
    Page page;
    Model model;
    // For the choice page the flow starts at 0 and the radio decides it. For the connection
    // question the flow is given and the radio picks USB or the network.
    int flow, radio;
    std::string script;
    // The method follows from flow and connection: USB gives 1 for fax, 2 for IP and 3 for
    // wireless, and the network gives 4, 5 and 6 in the same order. It stays 0 while the
    // connection is still open.
    int next, flowAfter, method;
    // Parts of the recorded requests that must be present and absent. With two USB printers the
    // first is the target, so USB001 is wanted and USB002 is not. A size of 4294967294 reported by
    // the plug-in must never come back as a buffer size.
    std::vector<std::string> sent = {}, unsent = {};
    const char* box = nullptr;
    // Null leaves the number unchecked, while an empty string demands that it be empty, as after a
    // failed read of the settings.
    const char* faxNumber = nullptr;
  } rows[] = {
      // The configuration choice.
      {"choice: IP, USB and network", kChoice, all, 0, kWelcomIpId, "", PAGE_SELECT_METHOD, 10, 0, {}, {"EnumTarget"}},
      {"choice: IP, USB only, no printer", kChoice, usb, 0, kWelcomIpId, kUsbNone, PAGE_CONNECT, 10, 2,
       {"<title>USB Connection</title>"}, {"IP Mode List", "SetTarget"}},
      {"choice: IP, USB only, two printers: the first", kChoice, usb, 0, kWelcomIpId, kUsbTwo + kLists,
       PAGE_DEFAULT_IP_SET, 10, 2,
       {"SetTarget|<?xml", "USB001", "<title>IP Mode List</title>", "<title>IPv4 Mode List</title>"},
       {"USB002", "GetNextTarget"}},
      {"choice: IP, network only", kChoice, network, 0, kWelcomIpId, "", PAGE_SELECT_PRINTER, 10, 5, {}, {"EnumTarget"}},
      {"choice: IP, no connection", kChoice, neither, 0, kWelcomIpId, "", PAGE_NONE, 10, 0, {}, {"EnumTarget"}},
      {"choice: fax", kChoice, usb, 0, kWelcomFaxId, "", PAGE_CONNECT_TELEPHONE, 11, 0, {}, {"EnumTarget", "Get|"}},
      {"choice: wireless with a profile on the PC", kChoice, usb, 0, kWelcomWirelessId, kProfile, PAGE_SEARCH_PRINTER,
       12, 0, {"Available Wireless Profile"}, {"EnumTarget"}},
      {"choice: wireless, USB and network", kChoice, all, 0, kWelcomWirelessId, "", PAGE_SELECT_METHOD, 12, 0,
       {"Available Wireless Profile"}, {"EnumTarget"}},
      {"choice: wireless, USB only, no printer", kChoice, usb, 0, kWelcomWirelessId, kUsbNone, PAGE_CONNECT, 12, 3,
       {"<title>USB Connection</title>"}, {"Is|"}},
      {"choice: wireless, USB only, a wireless module", kChoice, usb, 0, kWelcomWirelessId,
       kUsbTwo + "Is|<title>WLAN option</title>|result=1\n", PAGE_SELECT_AP, 12, 3,
       {"<title>WLAN option</title>", "<usb_port_name>USB001</usb_port_name>"}},
      {"choice: wireless, USB only, no wireless module", kChoice, usb, 0, kWelcomWirelessId, kUsbTwo, PAGE_NONE, 12, 3,
       {"<usb_port_name>USB001</usb_port_name>"}, {}, kNoModule},
      {"choice: wireless, network only", kChoice, network, 0, kWelcomWirelessId, "", PAGE_SELECT_PRINTER, 12, 6, {},
       {"EnumTarget"}},
      {"choice: wireless, no connection", kChoice, neither, 0, kWelcomWirelessId, "", PAGE_NONE, 12, 0, {},
       {"EnumTarget"}},
      // The connection question.
      {"method: IP over the network", kMethod, all, 10, kSelectMethodNetworkId, "", PAGE_SELECT_PRINTER, 10, 5, {},
       {"EnumTarget"}},
      {"method: IP over USB, no printer", kMethod, all, 10, kSelectMethodUsbId, kUsbNone, PAGE_CONNECT, 10, 2, {},
       {"Mode List"}},
      {"method: IP over USB, one printer", kMethod, all, 10, kSelectMethodUsbId, usbOne + kLists, PAGE_DEFAULT_IP_SET,
       10, 2, {"SetTarget|<?xml", "IP Mode List", "IPv4 Mode List"}},
      {"method: IP over USB, two printers: the first, lists read", kMethod, all, 10, kSelectMethodUsbId,
       kUsbTwo + kLists, PAGE_DISCONNECT, 10, 2, {"USB001", "IP Mode List", "IPv4 Mode List"}, {"USB002"}},
      {"method: fax over the network", kMethod, all, 11, kSelectMethodNetworkId, "", PAGE_SELECT_PRINTER, 11, 4, {},
       {"EnumTarget"}},
      {"method: fax over USB, no printer", kMethod, all, 11, kSelectMethodUsbId, kUsbNone, PAGE_CONNECT, 11, 1, {},
       {"Fax"}},
      {"method: fax over USB, settings read", kMethod, all, 11, kSelectMethodUsbId, kUsbTwo + kLists + read,
       PAGE_FAX_SETTING, 11, 1,
       {"USB001", "Fax Country List", "Fax Line Type List", "Fax Tone Pulse List", "Current Fax Settings"}, {},
       nullptr, "+81 3 1234"},
      {"method: fax over USB, the second call fails", kMethod, all, 11, kSelectMethodUsbId, usbOne + kLists + failing,
       PAGE_FAX_SETTING, 11, 1, {"Current Fax Settings</title></root>|cb=200"}, {}, kNotGet, ""},
      {"method: fax over USB, no size", kMethod, all, 11, kSelectMethodUsbId, usbOne + kLists + noSize,
       PAGE_FAX_SETTING, 11, 1, {"Current Fax Settings</title></root>|cb=0"},
       {"Current Fax Settings</title></root>|cb=2"}, kNotGet, ""},
      {"method: fax over USB, a size beyond any answer", kMethod, all, 11, kSelectMethodUsbId,
       usbOne + kLists + "Get|<title>Current Fax Settings</title>|result=0;needed=4294967294\n", PAGE_FAX_SETTING, 11,
       1, {"Current Fax Settings</title></root>|cb=0"}, {"cb=4294967294"}, kNotGet, ""},
      {"method: fax over USB, the size query answers TRUE", kMethod, all, 11, kSelectMethodUsbId,
       usbOne + kLists + "Get|<title>Current Fax Settings</title>|result=1\n", PAGE_FAX_SETTING, 11, 1, {}, {},
       kNotGet, ""},
      {"method: wireless over the network", kMethod, all, 12, kSelectMethodNetworkId, "", PAGE_SELECT_PRINTER, 12, 6,
       {}, {"EnumTarget"}},
      {"method: wireless over USB, no printer", kMethod, all, 12, kSelectMethodUsbId, "", PAGE_CONNECT, 12, 3,
       {"<title>USB Connection for Wi-Fi Setup</title>"}, {"Is|"}},
      {"method: wireless over USB, two printers", kMethod, all, 12, kSelectMethodUsbId,
       "EnumTarget|<title>USB Connection for Wi-Fi Setup</title>|result=2\n", PAGE_DISCONNECT, 12, 3, {},
       {"GetFirstTarget", "Is|"}},
      {"method: wireless over USB, a wireless module", kMethod, all, 12, kSelectMethodUsbId,
       kWifiOne + "Is|<title>WLAN option</title>|result=1\n", PAGE_SELECT_AP, 12, 3,
       {"<ipv4_address>192.0.2.20</ipv4_address>", "<ipv6_address>2001:db8::20</ipv6_address>",
        "<usb_port_name>USB001</usb_port_name>"}},
      {"method: wireless over USB, no wireless module", kMethod, all, 12, kSelectMethodUsbId, kWifiOne, PAGE_NONE, 12,
       3, {"WLAN option"}, {}, kNoModule},
      {"method: no configuration road", kMethod, all, 0, kSelectMethodUsbId, "", PAGE_NONE, 0, 0, {}, {"EnumTarget"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Both resets are needed for a row to start clean, and the flow is set after them because
    // Reset puts it back to 0.
    ResetRoad();
    Reset();
    Offer(row.model);
    theApp.m_flow = row.flow;
    PlugIn plugin(row.script);
    std::unique_ptr<CWizardPage> page;
    if (row.page == kChoice) page = std::make_unique<CWelcomDlg>();
    else page = std::make_unique<CSelectMethodDlg>();
    // Rows with a box need further steps to close it. Without them the box would still be open
    // when the script came to its end.
    const std::string seen = pages.Run(*page, "wait;click " + std::to_string(row.radio) + ";click 1027" +
                                                  (row.box ? ";wait;ok;wait" : ""));
    EXPECT_EQ(page->m_nNextDlg, row.next);
    EXPECT_EQ(theApp.m_flow, row.flowAfter);
    EXPECT_EQ(theApp.m_nConnectMethod, row.method);
    const std::string calls = plugin.Calls();
    for (const std::string& s : row.sent) {
      EXPECT_NE(calls.find(s), std::string::npos) << s << "\n" << calls;
    }
    for (const std::string& s : row.unsent) {
      EXPECT_EQ(calls.find(s), std::string::npos) << s << "\n" << calls;
    }
    if (row.box) {
      EXPECT_NE(seen.find(row.box), std::string::npos) << seen;
    } else {
      // A row without an expected message must show no box at all, so an unexpected error cannot
      // pass unseen.
      EXPECT_EQ(seen.find("box "), std::string::npos) << seen;
    }
    // A page that stays comes back after its box.
    if (row.box && row.next == PAGE_NONE) {
      // The page is recorded once when it opens and once more when it is on top again after the
      // box.
      EXPECT_EQ(Count(seen, "page "), 2) << seen;
    }
    if (row.faxNumber) {
      EXPECT_EQ(Field(theApp.m_currentFaxSettings.szFaxNumber), row.faxNumber);
    }
    // Holds for the rows whose settings could not be read as well: the three lists are read and
    // kept, and the fax page still follows.
    if (row.flowAfter == 11 && row.next == PAGE_FAX_SETTING) {
      EXPECT_EQ(theApp.m_faxCountryList.count, 1);
      EXPECT_EQ(theApp.m_faxLineTypeList.count, 2);
      EXPECT_EQ(theApp.m_faxTonePulseList.count, 1);
    }
    // The printer found over USB has to be in m_curTarget before the access point page opens.
    if (row.next == PAGE_SELECT_AP) {
      EXPECT_EQ(Field(theApp.m_curTarget.szUsbPortName), "USB001");
    }
    // Choosing wireless sets the search mode whatever connections the model has, even when the
    // page stays because there are none.
    if (row.page == kChoice && row.flowAfter == 12) {
      EXPECT_EQ(theApp.m_nSearchMode, 1);
    }
    if (row.next == PAGE_SEARCH_PRINTER) {
      EXPECT_EQ(Narrow(theApp.m_szWirelessProfile), "studio-net");
    }
  }
}

// The mode lists come from the printer once a run, whichever page reads them.
TEST_F(ConfigPagesTest, ModeListsReadOncePerRun) {
  // With USB as the sole connection the choice page goes straight to the printer, so it reads the
  // lists itself instead of leaving that to the connection question.
  Offer({TRUE, TRUE, TRUE, TRUE, FALSE});
  PlugIn plugin(StandIn("usb_one_device.script") + kLists);
  for (int pass = 0; pass < 2; ++pass) {
    CWelcomDlg choice;
    pages.Run(choice, "wait;click 1027");
    EXPECT_EQ(choice.m_nNextDlg, PAGE_DEFAULT_IP_SET);
    // Set by hand, since the connection question takes its road from the flow and may not rely on
    // the page before it here.
    theApp.m_flow = FLOW_CHANGE_IP;
    CSelectMethodDlg method;
    pages.Run(method, "wait;click 1171;click 1027");
    EXPECT_EQ(method.m_nNextDlg, PAGE_DEFAULT_IP_SET);
  }
  const std::string calls = plugin.Calls();
  // A size query and a read each, on the first pass alone.
  EXPECT_EQ(Count(calls, "<title>IP Mode List</title>"), 2) << calls;
  EXPECT_EQ(Count(calls, "<title>IPv4 Mode List</title>"), 2) << calls;
  // Checked with ASSERT so that the counts are only compared once a list is really there.
  ASSERT_TRUE(theApp.m_ipModeList.codes);
  EXPECT_EQ(theApp.m_ipModeList.count, 2);
  EXPECT_EQ(theApp.m_ipv4ModeList.count, 3);
  // Unlike the lists, the search for a printer is not kept: two pages in two passes make four
  // searches.
  EXPECT_EQ(Count(calls, "<title>USB Connection</title>"), 4);
}


TEST_F(ConfigPagesTest, BackByFlow) {
  struct Row {
    const char* what;
    int flow;
    // Set only in the row that came from the Wi-Fi status page. Back then returns there, keeps
    // flow 12 and clears the flag, so a second Back would not go there again.
    BOOL returnOnBack;
    // Matters when there is no road. IP alone or wireless alone leads back to the main menu, but
    // fax alone, or IP and wireless together, leads to the support tools.
    Model model;
    int next, flowAfter;
    // Going back to the support tools from a road clears the flow and the request; going back
    // within the fax or wireless road keeps both.
    BOOL changeAfter, returnAfter;
  } rows[] = {
      {"IP", 10, FALSE, {TRUE, TRUE, TRUE, TRUE, TRUE}, PAGE_SUPPORT_TOOLS, 0, FALSE, FALSE},
      {"fax", 11, FALSE, {TRUE, TRUE, TRUE, TRUE, TRUE}, PAGE_CONNECT_TELEPHONE, 11, TRUE, FALSE},
      {"wireless from the Wi-Fi status page", 12, TRUE, {TRUE, TRUE, TRUE, TRUE, TRUE}, PAGE_CONFIRM_WIFI_STATUS, 12,
       TRUE, FALSE},
      {"wireless", 12, FALSE, {TRUE, TRUE, TRUE, TRUE, TRUE}, PAGE_SUPPORT_TOOLS, 0, FALSE, FALSE},
      {"no road, IP alone", 0, FALSE, {TRUE, FALSE, FALSE, TRUE, TRUE}, PAGE_MAIN_MENU, 0, FALSE, FALSE},
      {"no road, wireless alone", 0, FALSE, {FALSE, TRUE, FALSE, TRUE, TRUE}, PAGE_MAIN_MENU, 0, FALSE, FALSE},
      {"no road, fax alone", 0, FALSE, {FALSE, FALSE, TRUE, TRUE, TRUE}, PAGE_SUPPORT_TOOLS, 0, FALSE, FALSE},
      {"no road, IP and wireless", 0, FALSE, {TRUE, TRUE, FALSE, TRUE, TRUE}, PAGE_SUPPORT_TOOLS, 0, FALSE, FALSE},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Reset();
    Offer(row.model);
    theApp.m_flow = row.flow;
    theApp.m_bReturnOnBack = row.returnOnBack;
    PlugIn plugin("");
    CSelectMethodDlg page;
    pages.Run(page, "wait;click 1011");
    EXPECT_EQ(page.m_nNextDlg, row.next);
    EXPECT_EQ(theApp.m_flow, row.flowAfter);
    EXPECT_EQ(theApp.m_bSupportToolsRequest, row.changeAfter);
    EXPECT_EQ(theApp.m_bReturnOnBack, row.returnAfter);
    // Going back must not ask the plug-in for anything.
    EXPECT_EQ(plugin.Calls(), "");
  }
}

// The first page cycles between the chosen radio button and Next, as its Back is hidden. The
// second goes from the radio button to Next, Back and round again, and Shift reverses it: from the
// radio button to Back. The stop is always the radio button that is checked, which is why each row
// clicks one first.
TEST_F(ConfigPagesTest, TabCycles) {
  struct Row {
    bool welcome;
    int choice, from;
    bool shift;
    int to;
  } rows[] = {
      {true, kWelcomIpId, kWelcomNextId, false, kWelcomIpId},
      {true, kWelcomIpId, kWelcomIpId, false, kWelcomNextId},
      {true, kWelcomFaxId, kWelcomNextId, false, kWelcomFaxId},
      {false, kSelectMethodNetworkId, kSelectMethodNetworkId, false, kSelectMethodNextId},
      {false, kSelectMethodNetworkId, kSelectMethodNextId, false, kSelectMethodBackId},
      {false, kSelectMethodNetworkId, kSelectMethodBackId, true, kSelectMethodNextId},
      {false, kSelectMethodUsbId, kSelectMethodBackId, false, kSelectMethodUsbId},
      {false, kSelectMethodUsbId, kSelectMethodUsbId, true, kSelectMethodBackId},
  };
  Offer({TRUE, TRUE, TRUE, TRUE, TRUE});
  theApp.m_flow = FLOW_CHANGE_IP;
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.from) + (row.shift ? " shift" : ""));
    std::unique_ptr<CWizardPage> page;
    if (row.welcome) page = std::make_unique<CWelcomDlg>();
    else page = std::make_unique<CSelectMethodDlg>();
    int focused = 0, turn = 0;
    wizscript::Script script("wait;click " + std::to_string(row.choice) + (row.shift ? ";shift 9" : ";key 9") + ";wait");
    pel_set_idle_script([&](HWND modal) {
      if (modal == page->m_hWnd) {
        // Focus is moved right before the script's third step, the Tab key, and read two turns
        // later. A step added ahead of the key would have to move both numbers.
        if (turn == 2) ::SetFocus(::GetDlgItem(page->m_hWnd, row.from));
        if (turn++ == 4) focused = ::GetDlgCtrlID(::GetFocus());
      }
      return script.Turn(modal);
    });
    page->DoModal();
    pel_set_idle_script(nullptr);
    EXPECT_EQ(focused, row.to);
  }
}

// The choices move up when the model leaves one out, and the first offered
// one is taken.
TEST_F(ConfigPagesTest, ChoicesByOfferedFeatures) {
  struct Row {
    Model model;
    std::string ip, wireless, fax;
    int checked;
  } rows[] = {
      {{TRUE, TRUE, TRUE, TRUE, TRUE}, "118,267", "118,326", "118,385", kWelcomIpId},
      {{TRUE, TRUE, FALSE, TRUE, TRUE}, "118,267", "118,326", "hidden", kWelcomIpId},
      {{TRUE, FALSE, TRUE, TRUE, TRUE}, "118,267", "hidden", "118,326", kWelcomIpId},
      {{FALSE, TRUE, TRUE, TRUE, TRUE}, "hidden", "118,267", "118,326", kWelcomWirelessId},
      {{FALSE, FALSE, TRUE, TRUE, TRUE}, "hidden", "hidden", "118,385", kWelcomFaxId},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.ip + " " + row.wireless + " " + row.fax);
    Offer(row.model);
    CWelcomDlg page;
    bool taken = false;
    int focused = 0;
    wizscript::Script script("wait;wait");
    pel_set_idle_script([&](HWND modal) {
      // The places are read once, on the first idle turn with the page on top, while its controls
      // are still there and visible.
      if (modal == page.m_hWnd && !taken) {
        taken = true;
        EXPECT_EQ(PlaceOf(page.m_hWnd, kWelcomIpId), row.ip);
        EXPECT_EQ(PlaceOf(page.m_hWnd, kWelcomWirelessId), row.wireless);
        EXPECT_EQ(PlaceOf(page.m_hWnd, kWelcomFaxId), row.fax);
        // Back is hidden here whatever the model offers.
        EXPECT_EQ(PlaceOf(page.m_hWnd, kWelcomBackId), "hidden");
        focused = ::GetDlgCtrlID(::GetFocus());
      }
      return script.Turn(modal);
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    EXPECT_TRUE(taken);
    // The focus has to be on the radio button that was taken, so that the keyboard starts from the
    // current choice.
    EXPECT_EQ(focused, row.checked);
    const int checks[] = {page.m_radioIp.GetCheck(), page.m_radioWireless.GetCheck(), page.m_radioFax.GetCheck()};
    // A check is 0 or 1, so a sum of 1 means that exactly one of the three is set; the next line
    // then tells which.
    EXPECT_EQ(checks[0] + checks[1] + checks[2], 1);
    EXPECT_EQ(row.checked == kWelcomIpId ? checks[0] : row.checked == kWelcomWirelessId ? checks[1] : checks[2], 1);
  }
}

TEST_F(ConfigPagesTest, Goldens) {
  for (LANGID language : {LANGID(1033), LANGID(1041)}) {
    SCOPED_TRACE(language);
    const std::string suffix = language == 1041 ? "_ja.png" : "_en.png";
    // Set before the pages are built, since they take their language when they are made or opened.
    // TearDown puts 1033 back for the tests that follow.
    theApp.m_wUILanguage = language;
    Offer({TRUE, TRUE, TRUE, TRUE, TRUE});
    {
      CWelcomDlg page;
      bool shot = false;
      wizscript::Script script("wait;wait");
      pel_set_idle_script([&](HWND modal) {
        if (modal == page.m_hWnd && !shot) {
          // Set before Compare, so a picture that fails is reported once even though the callback
          // runs again.
          shot = true;
          Compare(page.m_hWnd, "configchoice" + suffix);
        }
        return script.Turn(modal);
      });
      page.DoModal();
      // The callback refers to the page, the script and shot, all of which end with this block, so
      // it is removed before they do.
      pel_set_idle_script(nullptr);
      EXPECT_TRUE(shot);
    }
    // The connection question needs a road to be on; the choice page before it was closed without
    // Next having set one.
    theApp.m_flow = FLOW_CHANGE_WIRELESS;
    {
      CSelectMethodDlg page;
      bool shot = false;
      wizscript::Script script("wait;wait");
      pel_set_idle_script([&](HWND modal) {
        if (modal == page.m_hWnd && !shot) {
          shot = true;
          Compare(page.m_hWnd, "connectmethod" + suffix);
        }
        return script.Turn(modal);
      });
      page.DoModal();
      pel_set_idle_script(nullptr);
      // Fails if the page never came up, in which case no comparison would have been made at all.
      EXPECT_TRUE(shot);
    }
  }
}

}  // namespace configpagestest
