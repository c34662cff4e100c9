// The confirmation page headless: the summary of each road's records (text
// and the rich edit's runs), Apply staging and sending through the stand-in
// with the retry of the failed step alone, Back, the bookkeeping of the
// printers changed; and the settings-in-progress page's bar and way out.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <sstream>
#include <thread>

#include "app/resourcenames.h"
#include "config/configplugin.h"
#include "config/confirmconfigdlg.h"
#include "config/requestxml.h"
#include "config/settingnowdlg.h"
#include "discoverytest.h"
#include "goldentest.h"
#include "platform/commctrl.h"
#include "uxskin.h"

namespace confirmtest {

using namespace discoverytest;

// The scripts are shared with a neighbouring test directory, so the path climbs one level out of
// PEL_WIZ_APP_TESTS, which the build must define as a string.
std::string StandIn(const std::string& name) {
  return ReadFile(std::string(PEL_WIZ_APP_TESTS) + "/../standin/" + name);
}

// Runs a shell command and returns what it wrote to standard output, less the line ends and spaces
// at its tail. The exit status is dropped: a command that fails without printing, or that cannot
// be started, gives an empty string, and callers use that as their sign of "not there".
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    // A line longer than the buffer comes back from fgets in pieces, which are simply joined
    // again.
    std::array<char, 512> buffer;
    while (std::fgets(buffer.data(), buffer.size(), p)) out += buffer.data();
    ::pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// Copies the text and ends it with a zero. The size of the field is not known here, so the caller
// must pass a text at least one unit shorter than the field.
void Put(char16_t* field, const std::u16string& text) {
  std::copy(text.begin(), text.end(), field);
  field[text.size()] = 0;
}

void Pair(FAX_SETTING_PAIR& pair, const std::u16string& text, int value) {
  Put(pair.szText, text);
  pair.nValue = value;
}

// The runs of equal character format in a rich edit: "FROM-TO colour
// size face effects" a line.
std::string Runs(HWND edit) {
  // Asks the control for the format of one character at a time, which moves its selection; a
  // caller that cares about the selection must not rely on it afterwards.
  const int n = ::GetWindowTextLengthW(edit);
  std::string out, last;
  int from = 0;
  auto format = [&](int at) {
    // A range of one character, so that the reply describes exactly the character at this index
    // and never a mix of two formats.
    CHARRANGE r{at, at + 1};
    ::SendMessageW(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
    // The size must be filled in before the message is sent, as the control tells the versions of
    // the structure apart by it.
    CHARFORMAT2W cf{};
    cf.cbSize = sizeof cf;
    ::SendMessageW(edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    // The colour is printed as the COLORREF number, blue first and red last. The page's 0A0A0A
    // reads the same either way, but a colour with unequal parts would look reversed.
    char colour[16];
    std::snprintf(colour, sizeof colour, "%06X", static_cast<unsigned>(cf.crTextColor));
    // Heights are in twips, 20 to a point: 220 gives "11pt". The division drops any fraction, so
    // 230 would be printed as 11pt too.
    return std::string(colour) + " " + std::to_string(cf.yHeight / 20) + "pt " + Field(cf.szFaceName) +
           ((cf.dwEffects & CFE_BOLD) ? " bold" : "") + ((cf.dwEffects & CFE_ITALIC) ? " italic" : "") +
           ((cf.dwEffects & CFE_UNDERLINE) ? " underline" : "");
  };
  // A run is closed when the first character of the next one is met. With formats A A B, index 2
  // writes "0-2 A" and starts a new run at 2. Index 0 has nothing before it to compare with, hence
  // the test for i > 0.
  for (int i = 0; i < n; ++i) {
    const std::string f = format(i);
    if (i > 0 && f != last) {
      out += std::to_string(from) + "-" + std::to_string(i) + " " + last + "\n";
      from = i;
    }
    last = f;
  }
  // The last run has no successor to close it, so it is written here: "2-3 B" in the example
  // above. An empty control has no run and gives an empty string.
  if (n > 0) out += std::to_string(from) + "-" + std::to_string(n) + " " + last + "\n";
  return out;
}

std::string EditText(HWND edit) {
  // One unit more than the length, because GetWindowTextW also writes the terminating zero. The
  // resize to the returned count then cuts that zero off again.
  std::u16string text(static_cast<size_t>(::GetWindowTextLengthW(edit)) + 1, u'\0');
  text.resize(static_cast<size_t>(::GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
  return Narrow(text);
}

// The request texts of one export's calls, in order.
std::vector<std::string> Requests(const std::string& calls, const std::string& function) {
  std::vector<std::string> out;
  // A call is one line, such as "Set|<a/>|cb=0". For "Set" the text starts at 4 and "|cb=" is
  // found at 8, so 8 - 3 - 1 = 4 characters are taken: "<a/>". The bar after the name keeps longer
  // names with the same beginning out, and the search from the end keeps a request whole even if
  // it held "|cb=" itself.
  std::istringstream in(calls);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(function + "|", 0) == 0)
      out.push_back(line.substr(function.size() + 1, line.rfind("|cb=") - function.size() - 1));
  return out;
}

// The pages read and write the global theApp, so the fixture puts it into a known state before a
// test and again after it. The tests that go through a table also call Reset for each row, because
// gtest does so only once per test.
class ConfirmPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes gtest skip the test's body, so no test runs with pages that did
    // not load.
    ASSERT_TRUE(pages.ok);
    Reset();
  }
  void TearDown() override { Reset(); }
  // The starting point is the IP road with IPv4 by DHCP, no printers remembered and nothing marked
  // as sent. It does not touch the language held by UXStyle, so a test that changes that must set
  // it back itself.
  static void Reset() {
    theApp.m_mapResourceNames = BuildResourceNameMap();
    theApp.m_flow = FLOW_CHANGE_IP;
    theApp.m_nIPMode = IP_MODE_IPV4;
    theApp.m_nIPv4Mode = IPV4_MODE_DHCP;
    theApp.m_ipSettings = CIPAddressSettings{};
    theApp.m_ipSettingsSent = CIPAddressSettings{};
    theApp.m_wirelessSettings = CWirelessNetworkSettings{};
    theApp.m_currentFaxSettings = FAX_SETTINGS{};
    theApp.m_arrConfiguredMacs.clear();
    theApp.m_bConfirmFromDefaultIP = FALSE;
    theApp.m_curTarget = WIZARD_TARGET{};
    theApp.m_wUILanguage = 1033;
    Put(theApp.m_curTarget.szIPv4Address, u"192.0.2.20");
    Put(theApp.m_curTarget.szMacAddress, u"00:00:5e:00:53:20");
  }
  // The IP road's record as the IP page leaves it.
  static void ManualIP() {
    // The mode is kept twice, in theApp and in the record. The summary goes by theApp's value, as
    // the IPv6-only row of the summary test shows: it changes m_nIPMode and leaves the record's
    // mode alone.
    theApp.m_nIPMode = IP_MODE_DUAL;
    theApp.m_nIPv4Mode = IPV4_MODE_MANUAL;
    CIPAddressSettings& ip = theApp.m_ipSettings;
    ip.nAddressMode = 1, ip.nIPv4Mode = 2;
    ip.strIPv4Address = u"192.0.2.77", ip.strSubnetMask = u"255.255.255.0", ip.strDefaultGateway = u"192.0.2.254";
    ip.bIPv6Manual = TRUE, ip.strIPv6Address = u"2001:db8::77", ip.nIPv6Prefix = 64, ip.strIPv6Gateway = u"2001:db8::1";
    // This field carries the printer's MAC address, by which a changed printer is remembered. It
    // is in upper case here while m_curTarget has it in lower case.
    ip.strSpare = u"00:00:5E:00:53:20";
  }
  // Encryption 2 is WEP and takes the key as its WEP key; any other value stores it as the pass
  // phrase. The summary test uses 3 and 4 for the two WPA kinds. Key index 0 is shown as "Auto",
  // other indexes as their number.
  static void Wireless(int encryption, int index, const std::u16string& key) {
    theApp.m_flow = FLOW_CHANGE_WIRELESS;
    CWirelessNetworkSettings& w = theApp.m_wirelessSettings;
    w.nTag = 2, w.strSSID = u"studio-net", w.nNetworkType = 0, w.nEncryption = encryption, w.nKeyIndex = index;
    (encryption == 2 ? w.strWEPKey : w.strPassphrase) = key;
    // The wireless record has an IP record of its own, apart from theApp.m_ipSettings. Its address
    // differs from the one in ManualIP, so a test can tell which of the two was taken as sent.
    w.ipSettings.nAddressMode = 2, w.ipSettings.nIPv4Mode = 1, w.ipSettings.strIPv4Address = u"192.0.2.20";
    w.ipSettings.strSpare = u"00:00:5e:00:53:20";
  }
  // A fax record with its codes and the printer's own words: the page
  // shows each code by its table row's label, not the stored word.
  static void Fax(const std::u16string& header, int receive) {
    // The stored word "JAPAN" differs from the label "Japan" on purpose, so that a page showing
    // the stored word would fail. The pattern is filled in whatever the receive mode, yet it may
    // appear only with mode 5, DRPD.
    theApp.m_flow = FLOW_CHANGE_FAX;
    FAX_SETTINGS& f = theApp.m_currentFaxSettings;
    Pair(f.country, u"JAPAN", 122);
    Pair(f.lineType, u"PSTN", 1);
    Pair(f.tonePulse, u"TONE", 1);
    Pair(f.receiveMode, receive == 5 ? u"DRPD" : u"FAX", receive);
    Pair(f.drpdPattern, u"PATTERN3", 3);
    Put(f.szHeaderName, header);
    Put(f.szFaxNumber, u"+81 3 1234");
  }
  // Runs the page; `look` sees it once it is shown.
  std::string Run(CConfirmConfigDlg& page, const std::string& steps, const std::function<void()>& look = {}) {
    // The idle script is called with the window that is modal at that moment, which can be a
    // message box instead of the page. So `look` waits for the page itself, runs once, and runs
    // before the step of that turn, while the page is still open.
    bool looked = false;
    wizscript::Script script(steps);
    pel_set_idle_script([&](HWND modal) {
      if (modal == page.m_hWnd && !looked && look) {
        looked = true;
        look();
      }
      return script.Turn(modal);
    });
    page.DoModal();
    // The lambda holds references to locals of this function, so it must be taken out before they
    // go out of scope.
    pel_set_idle_script(nullptr);
    return script.seen;
  }
  Pages pages;
};

TEST_F(ConfirmPageTest, SummaryOfEachRoad) {
  const std::string ipHead = "========== IP Address Settings ==========\r\nIP Mode:";
  // The sets run after Reset, so a row states just what differs from IPv4 by DHCP. The masked keys
  // have 5, 13, 63 and 1 characters and are all expected as eight asterisks, so the summary does
  // not give away a key's length either.
  struct Row {
    const char* what;
    std::function<void()> set;
    std::string text;
  } rows[] = {
      {"IP by DHCP: four lines", [] {},
       ipHead + "IPV4\r\n[IPv4 Settings]\r\nType:DHCP\r\n"},
      {"IP dual stack, manual addresses", [] { ManualIP(); },
       ipHead + "DUAL\r\n[IPv4 Settings]\r\nType:MANUAL\r\nIP Address:192.0.2.77\r\nSubnet Mask:255.255.255.0\r\n"
                "Gateway Address:192.0.2.254\r\n[IPv6 Settings]\r\nUse Manual Address:Use\r\n"
                "IP Address:2001:db8::77\r\nGateway Address:2001:db8::1\r\n"},
      {"IPv6 only, automatic",
       [] {
         // The record keeps an IPv4 address although the mode is IPv6 only; the expected text has
         // no IPv4 lines, so leftovers of another mode must not show.
         theApp.m_nIPMode = IP_MODE_IPV6;
         theApp.m_ipSettings.strIPv4Address = u"192.0.2.77";
       },
       ipHead + "IPV6\r\n[IPv6 Settings]\r\nUse Manual Address:Not use\r\n"},
      {"wireless WEP, automatic key index", [] { Wireless(2, 0, u"k3y4u"); },
       "========== Wireless Network Settings ==========\r\nNetwork name (SSID):studio-net\r\n"
       "Type of wireless network:Infrastructure\r\n[Security]\r\nProtocol:WEP\r\nIndex:Auto\r\nWEP Key:********\r\n" +
           ipHead + "IPV4\r\n[IPv4 Settings]\r\nType:DHCP\r\n"},
      {"wireless WEP, key index 3", [] { Wireless(2, 3, u"0123456789abc"); },
       "========== Wireless Network Settings ==========\r\nNetwork name (SSID):studio-net\r\n"
       "Type of wireless network:Infrastructure\r\n[Security]\r\nProtocol:WEP\r\nIndex:3\r\nWEP Key:********\r\n" +
           ipHead + "IPV4\r\n[IPv4 Settings]\r\nType:DHCP\r\n"},
      {"wireless WPA, a long pass phrase", [] { Wireless(3, 0, std::u16string(63, u'p')); },
       "========== Wireless Network Settings ==========\r\nNetwork name (SSID):studio-net\r\n"
       "Type of wireless network:Infrastructure\r\n[Security]\r\nProtocol:WPA-PSK-AES / WPA2-PSK-AES\r\n"
       "Passphrase:********\r\n" +
           ipHead + "IPV4\r\n[IPv4 Settings]\r\nType:DHCP\r\n"},
      {"wireless ad hoc, mixed, a one-letter pass phrase",
       [] {
         // Wireless sets the network type to infrastructure, so the change to ad hoc has to come
         // after it.
         Wireless(4, 0, u"q");
         theApp.m_wirelessSettings.nNetworkType = 1;
       },
       "========== Wireless Network Settings ==========\r\nNetwork name (SSID):studio-net\r\n"
       "Type of wireless network:Ad Hoc\r\n[Security]\r\nProtocol:WPA/WPA2 mixed TKIP/AES\r\nPassphrase:********\r\n" +
           ipHead + "IPV4\r\n[IPv4 Settings]\r\nType:DHCP\r\n"},
      {"fax, an empty header", [] { Fax(u"", 2); },
       "========== Fax Settings ==========\r\nCountry:Japan\r\nLine Type:PSTN\r\nTone/Pulse:TONE\r\n"
       "Receive Mode:FAX\r\nFax Header Name:**************empty**************\r\nFax Number:+81 3 1234\r\n"},
      {"fax, DRPD shows its pattern", [] { Fax(u"Studio", 5); },
       "========== Fax Settings ==========\r\nCountry:Japan\r\nLine Type:PSTN\r\nTone/Pulse:TONE\r\n"
       "Receive Mode:DRPD\r\nDRPD Pattern:PATTERN3\r\nFax Header Name:Studio\r\nFax Number:+81 3 1234\r\n"},
      {"a code no table row has keeps the printer's word",
       [] {
         Fax(u"Studio", 2);
         // No row has code 9999, so there is no label and the stored word "ATLANTIS" is what
         // remains to be shown.
         Pair(theApp.m_currentFaxSettings.country, u"ATLANTIS", 9999);
       },
       "========== Fax Settings ==========\r\nCountry:ATLANTIS\r\nLine Type:PSTN\r\nTone/Pulse:TONE\r\n"
       "Receive Mode:FAX\r\nFax Header Name:Studio\r\nFax Number:+81 3 1234\r\n"},
      {"another road shows nothing", [] { theApp.m_flow = 8; }, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Reset();
    row.set();
    PlugIn plugin("");
    CConfirmConfigDlg page;
    // The control exists only while the page is open, so its text and runs are copied out from
    // within `look`. The page's own string can still be read after DoModal has returned.
    std::string shown, runs;
    Run(page, "wait", [&] {
      shown = EditText(page.m_richText.m_hWnd);
      runs = Runs(page.m_richText.m_hWnd);
    });
    EXPECT_EQ(Narrow(page.m_strConfirmText), row.text);
    // The control holds the same text, in one run of the page's format.
    std::string plain = row.text;
    // A rich edit may hand back a line break as a single carriage return, so both forms are
    // accepted: "a\r\nb" may come back as "a\rb".
    for (size_t at; (at = plain.find("\r\n")) != std::string::npos;) plain.replace(at, 2, "\r");
    EXPECT_TRUE(shown == row.text || shown == plain) << shown;
    // Measured on the text the control gave and in UTF-16 units, since Runs counts in the same
    // units; the length of the UTF-8 string would differ as soon as a character outside ASCII
    // appeared.
    const std::string length = std::to_string(Wide(shown).size());
    EXPECT_EQ(runs, row.text.empty() ? "" : "0-" + length + " 0A0A0A 11pt Segoe UI\n");
    for (const char* secret : {"k3y4u", "0123456789abc", "ppppppp"}) {
      EXPECT_EQ(shown.find(secret), std::string::npos);
    }
    // Showing the summary must not contact the printer: with no Apply, no call may reach the
    // plug-in.
    EXPECT_EQ(plugin.Calls(), "");
  }
}

// Japanese texts and the Japanese face.
TEST_F(ConfirmPageTest, SummaryInJapanese) {
  theApp.m_wUILanguage = 1041;
  // The language is held in two places, theApp for the page's texts and UXStyle for the skin, and
  // both are set before the page is built.
  UXStyle::SetUILanguage(1041);
  PlugIn plugin("");
  CConfirmConfigDlg page;
  std::string runs;
  Run(page, "wait", [&] { runs = Runs(page.m_richText.m_hWnd); });
  std::string text;
  pel::utf16_to_utf8(page.m_strConfirmText, text);
  EXPECT_EQ(text, "========== IPアドレス設定 ==========\r\nIPモード:IPv4\r\n[IPv4設定]\r\n種類:DHCP\r\n");
  // The search leaves out the run's range, which depends on the length of the text; the count of
  // line ends below then makes sure that there is one run and not several.
  EXPECT_NE(runs.find(" 0A0A0A 11pt Meiryo\n"), std::string::npos) << runs;
  EXPECT_EQ(std::count(runs.begin(), runs.end(), '\n'), 1);
  // Reset leaves UXStyle alone, so without this the tests that follow would run with the Japanese
  // skin.
  UXStyle::SetUILanguage(1033);
}

TEST_F(ConfirmPageTest, FontSizeByDensity) {
  // The sizes fit 11 * 96 / dpi rounded up: 1056 / 120 = 8.8 gives 9, and 1056 / 144 = 7.33 gives
  // 8 where rounding to the nearest would give 7. A density of zero or below cannot be divided by
  // in any useful way and gets the size for 96.
  const std::pair<int, int> rows[] = {{96, 11}, {120, 9}, {144, 8}, {72, 15}, {0, 11}, {-5, 11}};
  for (const auto& [dpi, points] : rows) {
    EXPECT_EQ(ConfirmFontSizeForDpi(dpi), points) << dpi;
  }
}

// Apply through the stand-in: what is staged and sent, the questions asked
// and where the page leads. Message box buttons: OK (Retry), 2 Cancel; the
// exit question's 1 Return, 2 Exit.
TEST_F(ConfirmPageTest, ApplyStagesSendsAndRetriesTheFailedStepAlone) {
  // The boxes are answered by their buttons' commands: the first click on a
  // box in a process can miss its buttons (left for the skin).
  const std::string notFound = "box The printer could not be found.", cantChange = "box The printer's settings could not";
  // `sets` and `actions` count the expected calls of the two steps. When the send fails once, the
  // retry repeats the Action alone: 1 Set, 2 Actions. When the Set fails once, nothing is sent
  // until it succeeds: 2 Sets, 1 Action. Return at the exit question brings the failed step's box
  // back, which is why that row lists notFound twice.
  struct Row {
    const char* what;
    int flow;
    const char* script;
    const char* steps;
    int sets, actions;
    std::vector<std::string> boxes;
    int next;
  } rows[] = {
      {"IP, send fails once", 10, "send_fails_once.script", "wait;click 1027;command 4", 1, 2, {cantChange}, PAGE_COMPLETE},
      {"IP, Set fails once", 10, "set_fails_once.script", "wait;click 1027;command 4", 2, 1, {notFound}, PAGE_COMPLETE},
      {"IP, send fails after its retry, Exit", 10, "send_fails.script", "wait;click 1027;command 4;command 2;command 2", 1, 2,
       {cantChange, cantChange, "box Are you sure"}, PAGE_NONE},
      {"IP, Set fails, Cancel, Return, Retry", 10, "set_fails_once.script", "wait;click 1027;command 2;command 1;command 4",
       2, 1, {notFound, "box Are you sure", notFound}, PAGE_COMPLETE},
      {"IP, Set never goes, Exit", 10, "set_fails.script", "wait;click 1027;command 4;command 2;command 2", 2, 0,
       {notFound, notFound, "box Are you sure"}, PAGE_NONE},
      {"wireless, send fails once", 12, "send_fails_once.script", "wait;click 1027;command 4", 1, 2, {cantChange},
       PAGE_COMPLETE},
      {"fax, send fails once", 11, "send_fails_once.script", "wait;click 1027;command 4", 1, 2, {cantChange},
       PAGE_COMPLETE},
      {"wireless, no wireless module", 12, "no_wlan_module.script", "wait;click 1027;command 1", 1, 0,
       {"box Cancel this installation and attach the Wireless Adapter"}, PAGE_NONE},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Reset();
    // The manual IP record is filled for the wireless and fax rows too. The helpers below then
    // change the road but leave that record in place, so a page that staged or remembered the
    // wrong record would be noticed.
    ManualIP();
    if (row.flow == FLOW_CHANGE_WIRELESS) Wireless(3, 0, u"pass-phrase-secret");
    if (row.flow == FLOW_CHANGE_FAX) Fax(u"", 2);
    PlugIn plugin(StandIn(row.script));
    CConfirmConfigDlg page;
    const std::string seen = Run(page, row.steps);
    EXPECT_EQ(page.m_nNextDlg, row.next);
    // The request each step sends, from the builders.
    std::u16string staged;
    if (row.flow == FLOW_CHANGE_IP) {
      // The page sends the IP record with tag 1. The expected request is built from a copy with
      // that tag set, so it holds even for rows where the page gave up early.
      CIPAddressSettings expected = theApp.m_ipSettings;
      expected.nTag = 1;
      BuildSetIPAddressSettingsXml(staged, expected);
    } else if (row.flow == FLOW_CHANGE_WIRELESS) {
      BuildSetWirelessNetworkSettingsXml(staged, theApp.m_wirelessSettings);
    } else {
      BuildSetFaxSettingsXml(staged, theApp.m_currentFaxSettings);
    }
    const std::string calls = plugin.Calls();
    // A vector of equal texts checks two things at once: how many calls were made, and that a
    // retry sends the very same request again. A count of 0 means that the step was never reached.
    EXPECT_EQ(Requests(calls, "Set"), std::vector<std::string>(row.sets, Narrow(staged)));
    EXPECT_EQ(Requests(calls, "Action"),
              std::vector<std::string>(row.actions, Narrow(BuildTitleOnlyXml(u"Send Settings"))));
    // The questions, in order.
    std::vector<std::string> boxes;
    std::istringstream lines(seen);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("box ", 0) == 0) boxes.push_back(line);
    // Fatal, because the loop below uses one index for both lists. The texts in the table are only
    // beginnings, so boxes are compared by prefix.
    ASSERT_EQ(boxes.size(), row.boxes.size()) << seen << calls;
    for (size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_EQ(boxes[i].rfind(row.boxes[i], 0), 0u) << boxes[i];
    }
    // Bookkeeping only once the IP or wireless settings went.
    const bool sent = row.next == PAGE_COMPLETE && row.flow != FLOW_CHANGE_FAX;
    EXPECT_EQ(theApp.m_arrConfiguredMacs.size(), sent ? 1u : 0u);
    EXPECT_EQ(Narrow(theApp.m_ipSettingsSent.strIPv4Address),
              !sent ? "" : row.flow == FLOW_CHANGE_IP ? "192.0.2.77" : "192.0.2.20");
    EXPECT_EQ(plugin.Trace().find("pass-phrase-secret"), std::string::npos);
  }
}

// The same printer changed twice is remembered once, whatever the case of
// its MAC address; the IP record's tag goes to 1 before it is sent.
TEST_F(ConfirmPageTest, ConfiguredPrinterRememberedOnce) {
  // There is no Reset between the two rounds, so the list carries over. The second round must find
  // the first entry despite the lower-case letters, and the spelling stored first is the one that
  // stays.
  for (const char16_t* mac : {u"00:00:5E:00:53:20", u"00:00:5e:00:53:20"}) {
    ManualIP();
    // Starts from a tag other than 1, otherwise the check after the run would prove nothing.
    theApp.m_ipSettings.nTag = 0;
    theApp.m_ipSettings.strSpare = mac;
    PlugIn plugin(StandIn("send_fails_once.script") + "Action|*|result=1\n");
    CConfirmConfigDlg page;
    Run(page, "wait;click 1027");
    EXPECT_EQ(page.m_nNextDlg, PAGE_COMPLETE);
    EXPECT_EQ(theApp.m_ipSettings.nTag, 1);
    EXPECT_EQ(theApp.m_ipSettingsSent.nTag, 1);
  }
  ASSERT_EQ(theApp.m_arrConfiguredMacs.size(), 1u);
  EXPECT_EQ(Narrow(theApp.m_arrConfiguredMacs[0]), "00:00:5E:00:53:20");
}

TEST_F(ConfirmPageTest, BackByRoad) {
  // The IP and wireless roads go back to the page they came from and clear the flag that told them
  // so. The fax road ignores the flag and leaves it as it was; a road the page does not know leads
  // nowhere.
  struct Row {
    int flow;
    BOOL fromDefault;
    int next;
    BOOL fromDefaultAfter;
  } rows[] = {
      {10, TRUE, PAGE_DEFAULT_IP_SET, FALSE}, {10, FALSE, PAGE_IP_SETTING, FALSE},
      {12, TRUE, PAGE_DEFAULT_IP_SET, FALSE}, {12, FALSE, PAGE_IP_SETTING, FALSE},
      {11, TRUE, PAGE_FAX_SETTING, TRUE},     {11, FALSE, PAGE_FAX_SETTING, FALSE},
      {8, FALSE, PAGE_NONE, FALSE},
  };
  for (const Row& row : rows) {
    // Flow and flag in one number for the trace: flow 10 with the flag set is shown as 101.
    SCOPED_TRACE(row.flow * 10 + row.fromDefault);
    Reset();
    theApp.m_flow = row.flow;
    theApp.m_bConfirmFromDefaultIP = row.fromDefault;
    PlugIn plugin("");
    CConfirmConfigDlg page;
    Run(page, "wait;click 1011");
    EXPECT_EQ(page.m_nNextDlg, row.next);
    EXPECT_EQ(theApp.m_bConfirmFromDefaultIP, row.fromDefaultAfter);
    EXPECT_EQ(plugin.Calls(), "");
  }
}

void ExpectGolden(HWND window, const std::string& dir, const std::string& name) {
  const std::string golden = goldentest::ExpectPictureEqualsGolden(window, dir, name);
  // The shell prints a path for an installed tool and nothing otherwise, so the check of the
  // picture's size is left out on machines without identify.
  if (!Output("command -v identify").empty()) {
    EXPECT_EQ(Output("identify -format %wx%h " + golden), "1024x600");
  }
}

TEST_F(ConfirmPageTest, Goldens) {
  for (LANGID language : {LANGID(1033), LANGID(1041)}) {
    const std::string name = std::string("confirmconfig") + (language == 1041 ? "_ja.png" : "_en.png");
    SCOPED_TRACE(name);
    Reset();
    ManualIP();
    theApp.m_wUILanguage = language;
    UXStyle::SetUILanguage(language);
    PlugIn plugin("");
    CConfirmConfigDlg page;
    // The picture is taken inside `look`, while the page is on screen, since there is no window
    // left to draw once Run has returned.
    Run(page, "wait;wait", [&] { ExpectGolden(page.m_hWnd, pages.dir.path(), name); });
  }
  UXStyle::SetUILanguage(1033);
}

class SettingNowPageTest : public ConfirmPageTest {};

// The bar fills in N steps (N not set counts as 1) and stays full; the done
// flag closes the page with the next code left as it was.
TEST_F(SettingNowPageTest, BarStepsAndDone) {
  // The positions fit a step of 100 / N in whole numbers, at least 1, with the sum capped at 100.
  // For N = 3 the step is 33: 33, 66, 99, and a fourth tick is needed for 100. For N = 200 the
  // quotient is 0, yet the bar still moves by 1 a tick.
  struct Row {
    int steps;
    std::vector<int> positions;
  } rows[] = {
      {0, {100, 100}}, {1, {100, 100}}, {4, {25, 50, 75, 100, 100}}, {3, {33, 66, 99, 100}}, {200, {1, 2, 3}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.steps);
    CSettingNowDlg page;
    page.m_nSteps = row.steps;
    // Set beforehand so that the check at the end can tell whether closing the page wrote to it.
    page.m_nNextDlg = 77;
    std::vector<int> positions;
    bool visible = false;
    // The script calls the timer handler itself, one tick a turn, and reads the bar after each.
    // When enough positions are collected, the done flag and one more tick end the page; without
    // them DoModal would not return.
    pel_set_idle_script([&](HWND modal) {
      if (modal != page.m_hWnd) return false;
      if (positions.size() < row.positions.size()) {
        page.OnTimer(IDT_SETTING_PROGRESS);
        positions.push_back(static_cast<int>(page.m_progress.SendMessage(PBM_GETPOS, 0, 0)));
        return true;
      }
      // Read just before the page is closed, as the window no longer exists after DoModal.
      visible = ::IsWindowVisible(page.m_hWnd);
      page.m_bDone = TRUE;
      page.OnTimer(IDT_SETTING_PROGRESS);
      return true;
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    EXPECT_EQ(positions, row.positions);
    EXPECT_TRUE(visible);
    EXPECT_TRUE(page.m_bWorkerStarted);
    EXPECT_EQ(page.m_hWorker, nullptr);
    EXPECT_EQ(page.m_nNextDlg, 77);
  }
}

// Escape, Alt+F4 and the frame's buttons offer no way out.
TEST_F(SettingNowPageTest, NoWayOut) {
  CSettingNowDlg page;
  std::string seen;
  bool shown = false;
  int turns = 0;
  wizscript::Script script("wait;key 27;alt 115;wait;note");
  pel_set_idle_script([&](HWND modal) {
    if (modal == page.m_hWnd && !shown) {
      shown = true;
      // A button may be missing or merely hidden; both count as not offered.
      for (int id : {UXStyle::kCloseButtonId, UXStyle::kMinimizeButtonId}) {
        HWND button = ::GetDlgItem(page.m_hWnd, id);
        EXPECT_FALSE(button && ::IsWindowVisible(button)) << id;
      }
    }
    const bool more = script.Turn(modal);
    // When the script has run out, the page must still be open, so the test ends it the regular
    // way with the done flag and a tick. The counter makes sure that this happens once, even if
    // the idle script is called again.
    if (!more && ++turns == 1) {
      seen = script.seen;
      page.m_bDone = TRUE;
      page.OnTimer(IDT_SETTING_PROGRESS);
    }
    return more;
  });
  page.DoModal();
  pel_set_idle_script(nullptr);
  EXPECT_TRUE(shown);
  EXPECT_NE(seen.find("visible 1"), std::string::npos) << seen;
  // A message box would mean that one of the keys was taken as a wish to leave.
  EXPECT_EQ(seen.find("box "), std::string::npos) << seen;
}

TEST_F(SettingNowPageTest, Goldens) {
  for (LANGID language : {LANGID(1033), LANGID(1041)}) {
    const std::string name = std::string("settingnow") + (language == 1041 ? "_ja.png" : "_en.png");
    SCOPED_TRACE(name);
    theApp.m_wUILanguage = language;
    UXStyle::SetUILanguage(language);
    CSettingNowDlg page;
    page.m_nSteps = 4;
    bool shot = false;
    pel_set_idle_script([&](HWND modal) {
      if (modal != page.m_hWnd) return false;
      if (!shot) {
        shot = true;
        // One tick of four puts the bar at 25, so the picture shows it partly filled and is the
        // same on each run.
        page.OnTimer(IDT_SETTING_PROGRESS);
        ExpectGolden(page.m_hWnd, pages.dir.path(), name);
      }
      page.m_bDone = TRUE;
      page.OnTimer(IDT_SETTING_PROGRESS);
      return true;
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    EXPECT_TRUE(shot);
  }
  UXStyle::SetUILanguage(1033);
}

}  // namespace confirmtest

namespace confirmtest {

// A value of the fake printer's saved state, read by python's json. The
// plug-in's send returns once the bytes are out, before the printer has
// taken them in: the state is read until it shows `wanted`, 30 s at most.
std::string LabState(const std::string& path, const std::string& expression, const std::string& wanted) {
  // After a timeout the last value read is returned, so the caller's comparison fails and shows
  // what the printer had instead.
  std::string value;
  for (int i = 0; i < 600; ++i) {
    // The expression stands inside a single-quoted shell argument and must not contain a single
    // quote itself; callers use double quotes and chr(34). If the state file cannot be parsed at
    // this moment, python prints nothing to standard output, the value is empty and the next round
    // tries again.
    value = Output("python3 -c 'import json,sys; s=json.load(open(sys.argv[1])); print(" + expression + ")' " + path);
    if (value == wanted) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return value;
}

// Inside the lab (send_settings_lab_test.sh): the real plug-in and the fake
// printer. The fax road sends the fax page's record, the IP road a manual
// IPv4 address; the printer's state then holds them, and the current fax
// settings read back through the wizard's request equal what was sent.
TEST(ConfirmLabTest, RoadsEndWithSendSettings) {
  // Without both variables the test is skipped, so an ordinary run of the test program needs no
  // lab.
  const char* setup = std::getenv("PEL_WIZ_LAB_SETUP");
  const char* state = std::getenv("PEL_WIZ_LAB_STATE");
  if (!setup || !state) GTEST_SKIP() << "runs inside send_settings_lab_test.sh";
  Pages pages;
  ASSERT_TRUE(pages.ok);
  theApp.m_mapResourceNames = BuildResourceNameMap();
  PluginClientSettings settings;
  settings.moduleDir = Wide(std::string(setup) + "/");
  settings.logEnabled = TRUE;
  settings.cmdLogPath = Wide(pages.dir.path() + "/trace.log");
  CPluginClient client(settings);
  ASSERT_TRUE(client.HasModule());
  client.Initialize();
  theApp.m_pPluginClient = &client;
  // The ASSERTs below return early, so the clean-up sits in a destructor. `ending` is declared
  // after `client` and therefore destroyed before it: the global pointer is cleared first, then
  // the client is terminated while it still exists.
  struct Ending {
    CPluginClient& client;
    ~Ending() {
      theApp.m_pPluginClient = nullptr;
      client.Terminate();
    }
  } ending{client};
  // Each road begins with the printer searched for and selected.
  auto select = [&] {
    std::u16string search;
    ASSERT_TRUE(BuildEnumTargetXml(search, u"", kConnectionNetwork));
    ASSERT_GT(client.EnumTarget(search.c_str()), 0) << ReadFile(pages.dir.path() + "/trace.log");
    theApp.m_vecFoundTargets.clear();
    theApp.m_curTarget = TakeFirstTarget();
    // The printer answers over both families; either hit is that printer.
    ASSERT_EQ(Field(theApp.m_curTarget.szModel), "PEL Wide 7905")
        << Field(theApp.m_curTarget.szIPv4Address) << " " << Field(theApp.m_curTarget.szIPv6Address);
    // The IP road further down puts this address into its record, so it must not be empty.
    ASSERT_FALSE(Field(theApp.m_curTarget.szMacAddress).empty());
  };
  select();
  if (HasFatalFailure()) return;

  // The fax road: the printer's settings as the telephone-line page reads
  // them, the header and number as the fax page stores them.
  auto current = [] {
    FAX_SETTINGS fax{};
    std::u16string reply;
    EXPECT_EQ(GetTitledReply(u"Current Fax Settings", reply), ReplyRead::kRead);
    EXPECT_TRUE(ParseCurrentFaxSettingsXml(reply, fax));
    return fax;
  };
  // Starts from the printer's own settings and changes two fields, so the other codes go back as
  // they were read and can be compared after the round trip.
  theApp.m_currentFaxSettings = current();
  Put(theApp.m_currentFaxSettings.szHeaderName, u"Studio 7905");
  Put(theApp.m_currentFaxSettings.szFaxNumber, u"+81 3 1234");
  theApp.m_flow = FLOW_CHANGE_FAX;
  {
    CConfirmConfigDlg page;
    wizscript::Script script("wait;click 1027");
    pel_set_idle_script([&](HWND modal) { return script.Turn(modal); });
    page.DoModal();
    pel_set_idle_script(nullptr);
    EXPECT_EQ(page.m_nNextDlg, PAGE_COMPLETE) << script.seen;
  }
  // The printer's value may be wrapped in double quotes, which strip(chr(34)) takes off. A
  // variable that is not there yet reads as empty, so LabState keeps waiting.
  EXPECT_EQ(LabState(state, "s[\"variables\"].get(\"FAX_SET_SD_HEAD_NAME\",\"\").strip(chr(34))", "Studio 7905"),
            "Studio 7905");
  EXPECT_EQ(LabState(state, "s[\"variables\"].get(\"FAX_SET_G3ID\",\"\").strip(chr(34))", "+81 3 1234"), "+81 3 1234");
  select();
  if (HasFatalFailure()) return;
  const FAX_SETTINGS back = current();
  EXPECT_EQ(Field(back.szHeaderName), "Studio 7905");
  EXPECT_EQ(Field(back.szFaxNumber), "+81 3 1234");
  EXPECT_EQ(back.country.nValue, theApp.m_currentFaxSettings.country.nValue);
  EXPECT_EQ(back.receiveMode.nValue, theApp.m_currentFaxSettings.receiveMode.nValue);

  // The IP road: a manual IPv4 address staged and sent.
  theApp.m_flow = FLOW_CHANGE_IP;
  theApp.m_nIPMode = IP_MODE_IPV4;
  theApp.m_nIPv4Mode = IPV4_MODE_MANUAL;
  CIPAddressSettings& ip = theApp.m_ipSettings;
  // The whole record is replaced, so nothing set earlier can slip into the request.
  ip = CIPAddressSettings{};
  ip.nAddressMode = IP_MODE_IPV4, ip.nIPv4Mode = IPV4_MODE_MANUAL;
  ip.strIPv4Address = u"192.0.2.72", ip.strSubnetMask = u"255.255.255.0", ip.strDefaultGateway = u"192.0.2.254";
  ip.strSpare = theApp.m_curTarget.szMacAddress;
  {
    CConfirmConfigDlg page;
    wizscript::Script script("wait;click 1027");
    pel_set_idle_script([&](HWND modal) { return script.Turn(modal); });
    page.DoModal();
    pel_set_idle_script(nullptr);
    EXPECT_EQ(page.m_nNextDlg, PAGE_COMPLETE) << script.seen;
  }
  // Pending values are laid over the current ones, so the address is found whether or not the
  // printer has put it into effect. It is kept as a hexadecimal number: C0000248 is 192.0.2.72.
  // The import is written as a call because the text has to be a single expression inside print.
  const std::string address =
      LabState(state, "__import__(\"ipaddress\").IPv4Address(int(dict(s[\"tcpip\"], **s[\"pending_tcpip\"])"
                      "[\"IPADDRESS\"], 16))",
               "192.0.2.72");
  EXPECT_EQ(address, "192.0.2.72") << ReadFile(pages.dir.path() + "/trace.log") << ReadFile(state);
  const std::string trace = ReadFile(pages.dir.path() + "/trace.log");
  EXPECT_NE(trace.find("Send Settings"), std::string::npos);
}

}  // namespace confirmtest
