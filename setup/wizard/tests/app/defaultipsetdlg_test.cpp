// The default IP page headless: what Next stores in each road field by
// field, Advanced, Back by road and model, and, inside the network lab,
// this computer's mask and gateway as "ip" prints them.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>

#include "app/uihelpers.h"
#include "config/defaultipsetdlg.h"
#include "discoverytest.h"
#include "goldentest.h"

namespace defaultiptest {

using namespace discoverytest;

std::string Output(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    std::array<char, 512> buffer;
    while (std::fgets(buffer.data(), buffer.size(), p)) out += buffer.data();
    ::pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// Copies the characters alone, with no terminator and no length check. The field must be longer
// than the text and already zeroed after it, which is why Reset renews m_curTarget before it calls
// this.
void Put(char16_t* field, const std::u16string& text) { std::copy(text.begin(), text.end(), field); }

class DefaultIPPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes gtest skip the test body, but TearDown still runs.
    ASSERT_TRUE(pages.ok);
    Reset();
  }
  void TearDown() override {
    // Deleting null does nothing, so this also suits tests that never configured a model. Clearing
    // the pointer keeps the next test from reading a freed object.
    delete gINIFile;
    gINIFile = nullptr;
    Reset();
  }
  // Puts the global state these tests touch back to one starting point. The tests with loops call
  // it again for each row, because theApp outlives the page and would carry one row's result into
  // the next. It leaves m_wUILanguage alone.
  static void Reset() {
    theApp.m_flow = FLOW_CHANGE_IP;
    theApp.m_nConnectMethod = 0;
    theApp.m_nIPMode = theApp.m_nIPv4Mode = 0;
    theApp.m_ipSettings = CIPAddressSettings{};
    theApp.m_wirelessSettings = CWirelessNetworkSettings{};
    theApp.m_apSettings = CWirelessCheckInfo{};
    theApp.m_panelLanguages.clear();
    theApp.m_bConfirmFromDefaultIP = theApp.m_bManualAccessPoint = theApp.m_bOpenAccessPoint = FALSE;
    // Starts as TRUE so that NextByRoad can see Next turn it to FALSE.
    theApp.m_bBackPressed = TRUE;
    theApp.m_curTarget = WIZARD_TARGET{};
    // Has to be the name Offer configures, or the page finds no section for the model.
    Put(theApp.m_curTarget.szModel, u"PEL Wide 7905");
    Put(theApp.m_curTarget.szIPv4Address, u"192.0.2.20");
    Put(theApp.m_curTarget.szMacAddress, u"00:00:5e:00:53:20");
  }
  // Configures a single model and then sets its flags in place; with one entry in the map, begin()
  // is that model.
  static void Offer(BOOL ip, BOOL wireless, BOOL fax, BOOL usb, BOOL network) {
    Configure({{"PEL Wide 7905", 0x2000}});
    CModelSetting& s = gINIFile->m_mapModels.begin()->second;
    s.m_bFeatureIP = ip, s.m_bFeatureWireless = wireless, s.m_bFeatureFax = fax;
    s.m_bConnectionUSB = usb, s.m_bConnectionNET = network;
  }
  Pages pages;
};

// The plug-in's scripted answer to the language request. It holds one entry, data_0, hence the
// single language NextByRoad expects.
const std::string kLanguages =
    "Get|<title>Panel Language List</title>|answer=<root><info_type>list</info_type><info_number>1</info_number>"
    "<data_0><string>JAPANESE</string></data_0></root>\n";

TEST_F(DefaultIPPageTest, NextByRoad) {
  std::u16string address, mask, gateway;
  // The expected mask and gateway come from the same helper on the same machine, so the test holds
  // on any network. LabAdapterAsIpPrintsIt checks them against an independent source.
  GetAdapterAddresses(&address, &mask, &gateway);
  for (int flow : {FLOW_CHANGE_IP, FLOW_CHANGE_WIRELESS, FLOW_CHANGE_FAX}) {
    SCOPED_TRACE(flow);
    Reset();
    theApp.m_flow = flow;
    CWirelessCheckInfo& info = theApp.m_apSettings;
    // The tag 4 differs from the 2 expected in the stored record, so a tag copied straight from
    // the access point would show.
    info.nTag = 4, info.strSSID = u"studio-net", info.nNetworkType = 0, info.nEncryption = 2, info.nKeyIndex = 3;
    info.strWEPKey = u"k3y4u", info.strPassphrase = u"";
    PlugIn plugin(kLanguages);
    CDefaultIPSetDlg page;
    pages.Run(page, "wait;click 1027");
    EXPECT_EQ(theApp.m_nIPMode, IP_MODE_IPV4);
    EXPECT_EQ(theApp.m_nIPv4Mode, IPV4_MODE_DHCP);
    EXPECT_EQ(theApp.m_bBackPressed, FALSE);
    // The fax flow is the contrast: Next still sets the modes and clears the back flag, but the
    // page names itself as the next one, asks for no languages and does not mark the confirmation
    // as its own.
    const bool road = flow != FLOW_CHANGE_FAX;
    EXPECT_EQ(page.m_nNextDlg, road ? PAGE_CONFIRM_CONFIG : PAGE_DEFAULT_IP_SET);
    EXPECT_EQ(theApp.m_bConfirmFromDefaultIP, road);
    EXPECT_EQ(theApp.m_panelLanguages.size(), road ? 1u : 0u);
    const CIPAddressSettings& ip =
        flow == FLOW_CHANGE_WIRELESS ? theApp.m_wirelessSettings.ipSettings : theApp.m_ipSettings;
    const CIPAddressSettings& other =
        flow == FLOW_CHANGE_WIRELESS ? theApp.m_ipSettings : theApp.m_wirelessSettings.ipSettings;
    if (road) {
      EXPECT_EQ(ip.nAddressMode, 2);
      EXPECT_EQ(ip.nIPv4Mode, 1);
      // The address and, in strSpare, the MAC address are those Reset gave the target; mask and
      // gateway are the computer's.
      EXPECT_EQ(Narrow(ip.strIPv4Address), "192.0.2.20");
      EXPECT_EQ(Narrow(ip.strSubnetMask), Narrow(mask));
      EXPECT_EQ(Narrow(ip.strDefaultGateway), Narrow(gateway));
      EXPECT_EQ(Narrow(ip.strSpare), "00:00:5e:00:53:20");
      EXPECT_EQ(ip.bIPv6Manual, FALSE);
      EXPECT_EQ(Narrow(ip.strIPv6Address), "");
    }
    // Each flow fills its own record and leaves the other as Reset made it.
    EXPECT_EQ(other.nAddressMode, 0);
    EXPECT_EQ(Narrow(other.strIPv4Address), "");
    const CWirelessNetworkSettings& w = theApp.m_wirelessSettings;
    if (flow == FLOW_CHANGE_WIRELESS) {
      EXPECT_EQ(w.nTag, 2);
      EXPECT_EQ(Narrow(w.strSSID), "studio-net");
      EXPECT_EQ(w.nNetworkType, 0);
      EXPECT_EQ(w.nEncryption, 2);
      EXPECT_EQ(w.nKeyIndex, 3);
      EXPECT_EQ(Narrow(w.strWEPKey), "k3y4u");
      EXPECT_EQ(Narrow(w.strPassphrase), "");
    } else {
      // The access point was filled in for this flow too, so zeros here show that its values are
      // copied on the wireless flow alone.
      EXPECT_EQ(w.nTag, 0);
      EXPECT_EQ(Narrow(w.strWEPKey), "");
    }
    EXPECT_EQ(plugin.Calls().find("Panel Language List") != std::string::npos, road);
    // The key must reach the settings but never the plug-in's trace.
    EXPECT_EQ(plugin.Trace().find("k3y4u"), std::string::npos);
  }
  // A failed language request leaves the list empty and goes on.
  Reset();
  PlugIn failing("Get|<title>Panel Language List</title>|result=0;needed=0\n");
  CDefaultIPSetDlg page;
  pages.Run(page, "wait;click 1027");
  EXPECT_EQ(page.m_nNextDlg, PAGE_CONFIRM_CONFIG);
  EXPECT_TRUE(theApp.m_panelLanguages.empty());
}

TEST_F(DefaultIPPageTest, AdvancedTakesTheMacAddress) {
  for (int flow : {FLOW_CHANGE_IP, FLOW_CHANGE_WIRELESS}) {
    Reset();
    theApp.m_flow = flow;
    PlugIn plugin("");
    CDefaultIPSetDlg page;
    pages.Run(page, "wait;click 1008");
    EXPECT_EQ(page.m_nNextDlg, PAGE_IP_SETTING);
    const CIPAddressSettings& ip =
        flow == FLOW_CHANGE_WIRELESS ? theApp.m_wirelessSettings.ipSettings : theApp.m_ipSettings;
    // Advanced hands over the MAC address alone: the printer's address stays empty, and no
    // language request goes out.
    EXPECT_EQ(Narrow(ip.strSpare), "00:00:5e:00:53:20");
    EXPECT_EQ(Narrow(ip.strIPv4Address), "");
    // The defaults stay behind for the next page.
    EXPECT_EQ(theApp.m_nIPMode, IP_MODE_IPV4);
    EXPECT_EQ(theApp.m_nIPv4Mode, IPV4_MODE_DHCP);
    EXPECT_EQ(plugin.Calls(), "");
  }
}

TEST_F(DefaultIPPageTest, BackByRoad) {
  // The five flags after model go to Offer. With flow 12 and method 3 the hand-typed flag outranks
  // the open one: the second row sets both and still returns to the wireless settings. With flow
  // 10 and method 2, a USB-only model goes to the main menu if IP is its sole feature and to the
  // support tools if fax or wireless joins it; a network connection, or no section for the model,
  // leads to the method page.
  struct Row {
    const char* what;
    int flow, method;
    BOOL manual, open;
    bool model;
    BOOL ip, wireless, fax, usb, network;
    int next;
  } rows[] = {
      {"wireless over the network", 12, 6, FALSE, FALSE, true, 1, 1, 1, 1, 1, PAGE_WIRELESS_SETTING},
      {"wireless typed by hand", 12, 3, TRUE, TRUE, true, 1, 1, 1, 1, 1, PAGE_WIRELESS_SETTING},
      {"wireless, an open access point", 12, 3, FALSE, TRUE, true, 1, 1, 1, 1, 1, PAGE_SELECT_AP},
      {"wireless, a secured access point", 12, 3, FALSE, FALSE, true, 1, 1, 1, 1, 1, PAGE_ENTER_AP_PASSWORD},
      {"IP over the network", 10, 5, FALSE, FALSE, true, 1, 1, 1, 1, 1, PAGE_SELECT_PRINTER},
      {"IP over USB, IP alone, USB only", 10, 2, FALSE, FALSE, true, 1, 0, 0, 1, 0, PAGE_MAIN_MENU},
      {"IP over USB, IP and fax, USB only", 10, 2, FALSE, FALSE, true, 1, 0, 1, 1, 0, PAGE_SUPPORT_TOOLS},
      {"IP over USB, IP and wireless, USB only", 10, 2, FALSE, FALSE, true, 1, 1, 0, 1, 0, PAGE_SUPPORT_TOOLS},
      {"IP over USB, USB and network", 10, 2, FALSE, FALSE, true, 1, 0, 0, 1, 1, PAGE_SELECT_METHOD},
      {"IP over USB, no model section", 10, 2, FALSE, FALSE, false, 1, 0, 0, 1, 0, PAGE_SELECT_METHOD},
      {"another road", 11, 1, FALSE, FALSE, true, 1, 1, 1, 1, 1, PAGE_SUPPORT_TOOLS},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Reset();
    Offer(row.ip, row.wireless, row.fax, row.usb, row.network);
    // Written over the longer name from Reset, so the field reads "PEL Other7905". What counts is
    // that it matches no configured model.
    if (!row.model) Put(theApp.m_curTarget.szModel, u"PEL Other");
    theApp.m_flow = row.flow;
    theApp.m_nConnectMethod = row.method;
    theApp.m_bManualAccessPoint = row.manual;
    theApp.m_bOpenAccessPoint = row.open;
    PlugIn plugin("");
    CDefaultIPSetDlg page;
    pages.Run(page, "wait;click 1011");
    EXPECT_EQ(page.m_nNextDlg, row.next);
    // Reset had already set this, so the check is that Back does not clear it.
    EXPECT_EQ(theApp.m_bBackPressed, TRUE);
    EXPECT_EQ(Narrow(theApp.m_ipSettings.strIPv4Address), "");
    EXPECT_EQ(plugin.Calls(), "");
  }
}

std::string MaskOf(int prefix) {
  const uint32_t m = prefix ? ~0u << (32 - prefix) : 0;
  return std::to_string(m >> 24) + "." + std::to_string((m >> 16) & 255) + "." + std::to_string((m >> 8) & 255) +
         "." + std::to_string(m & 255);
}

// Inside scripts/netlab.sh: the record's mask and gateway are this
// computer's first Ethernet adapter's as "ip" prints them; in a namespace
// with loopback alone they are "0.0.0.0" and no address is found.
TEST_F(DefaultIPPageTest, LabAdapterAsIpPrintsIt) {
  if (!std::getenv("PEL_NETLAB")) GTEST_SKIP() << "runs inside scripts/netlab.sh";
  const bool loopback = std::getenv("PEL_ONLY_LOOPBACK") != nullptr;
  std::string cidr, via;
  if (!loopback) {
    // Fixes the gateway before the page reads it. The check of via below then holds only if the
    // first Ethernet link is pelbr0, since the route is looked up by that device.
    ASSERT_EQ(std::system("ip route replace default via 192.0.2.254 dev pelbr0"), 0);
    // A paired link prints as "eth0@if5"; sed cuts it to "eth0", the form the later ip commands
    // accept.
    const std::string dev = Output("ip -o link show | awk -F': ' '/link\\/ether/ { print $2; exit }' | sed 's/@.*//'");
    ASSERT_FALSE(dev.empty());
    cidr = Output("ip -4 -o addr show dev " + dev + " | awk '{ print $4; exit }'");
    via = Output("ip route show default dev " + dev + " | awk '/via/ { print $3; exit }'");
    // The comparisons below split cidr at the slash, so it has to be there.
    ASSERT_NE(cidr.find('/'), std::string::npos);
    ASSERT_EQ(via, "192.0.2.254");
  }
  PlugIn plugin(kLanguages);
  CDefaultIPSetDlg page;
  pages.Run(page, "wait;click 1027");
  ASSERT_EQ(page.m_nNextDlg, PAGE_CONFIRM_CONFIG);
  // Seeded with text so that the loopback run proves the helper empties the address when it finds
  // no adapter.
  std::u16string address = u"kept";
  GetAdapterAddresses(&address, nullptr, nullptr);
  const CIPAddressSettings& ip = theApp.m_ipSettings;
  if (loopback) {
    EXPECT_EQ(Narrow(address), "");
    EXPECT_EQ(Narrow(ip.strSubnetMask), "0.0.0.0");
    EXPECT_EQ(Narrow(ip.strDefaultGateway), "0.0.0.0");
  } else {
    EXPECT_EQ(Narrow(address), cidr.substr(0, cidr.find('/')));
    EXPECT_EQ(Narrow(ip.strSubnetMask), MaskOf(std::stoi(cidr.substr(cidr.find('/') + 1))));
    EXPECT_EQ(Narrow(ip.strDefaultGateway), via);
  }
  // The printer's own address goes in the record, not this computer's.
  EXPECT_EQ(Narrow(ip.strIPv4Address), "192.0.2.20");
}

// The same page in a namespace of its own with loopback alone.
TEST_F(DefaultIPPageTest, LabOnlyLoopback) {
  if (!std::getenv("PEL_NETLAB")) GTEST_SKIP() << "runs inside scripts/netlab.sh";
  if (std::getenv("PEL_ONLY_LOOPBACK")) GTEST_SKIP() << "the loopback run itself";
  // Resolved here because inside "sh -c" the link /proc/self/exe would name the shell.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  // A new network namespace starts with its loopback down, hence the ip command first. PEL_NETLAB
  // is inherited; without it the child would skip its test and still exit with 0.
  EXPECT_EQ(std::system(("PEL_ONLY_LOOPBACK=1 unshare --net sh -c 'ip link set lo up && \"" + self +
                         "\" --gtest_filter=DefaultIPPageTest.LabAdapterAsIpPrintsIt'")
                            .c_str()),
            0);
}

TEST_F(DefaultIPPageTest, Goldens) {
  for (LANGID language : {LANGID(1033), LANGID(1041)}) {
    const std::string name = std::string("defaultipset") + (language == 1041 ? "_ja.png" : "_en.png");
    SCOPED_TRACE(name);
    Reset();
    theApp.m_wUILanguage = language;
    PlugIn plugin("");
    CDefaultIPSetDlg page;
    bool shot = false;
    wizscript::Script script("wait;wait");
    pel_set_idle_script([&](HWND modal) {
      if (modal == page.m_hWnd && !shot) {
        // Set before the comparison so that later idle turns take no second picture.
        shot = true;
        const std::string golden = goldentest::ExpectPictureEqualsGolden(page.m_hWnd, pages.dir.path(), name);
        // The size and colour checks need ImageMagick and are left out where it is not installed.
        if (!Output("command -v identify").empty()) {
          EXPECT_EQ(Output("identify -format %wx%h " + golden), "1024x600");
          EXPECT_EQ(Output("convert " + golden + " -format '%[hex:p{5,5}]' info:"), "00838D");
        }
      }
      return script.Turn(modal);
    });
    page.DoModal();
    // The callback holds references to locals of this loop turn, so it has to go before they do.
    pel_set_idle_script(nullptr);
    // Without this, a page that never became the modal window would pass with no picture compared.
    EXPECT_TRUE(shot);
  }
  // Reset does not restore the language, so later tests would otherwise run in Japanese.
  theApp.m_wUILanguage = 1033;
}

}  // namespace defaultiptest
