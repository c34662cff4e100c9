// The IP address settings page headless: the address, mask, prefix and IPv6
// checks as a user meets them on Next (the dotted reading compared with
// Python's inet_aton), the four states the page opens in, the enabling
// rules, what each road stores field by field, Back, and the pictures.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/uihelpers.h"
#include "config/ipsettingdlg.h"
#include "discoverytest.h"
#include "shelltest.h"
#include "goldentest.h"

namespace ipsettingtest {

using namespace discoverytest;

using shelltest::Shell;

// Drives CIPSettingDlg without a user: DoModal runs the page while an idle script, called again
// and again from its loop, fills the controls, presses the buttons and reads back what is shown.
// Apply sets the controls, Drive combines it with a list of steps, and Next reduces the outcome to
// the message box's text, or to nothing when the page went on. Once the page has closed, the tests
// compare theApp's records, m_nNextDlg and the plug-in's calls. Because theApp is shared, Reset
// must run before every row, ahead of the row's own settings.
std::string Hex(DWORD v) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(v));
  return text;
}

// What the user sets before pressing a button: list positions (-1 leaves
// the page's choice), the check box and the six texts by control id.
struct Input {
  // The defaults give IPv4 with a manual address. These are list positions counted from 0, not the
  // mode numbers kept in the records, which are one higher.
  int mode = kIPModePosIPv4, type = kIPv4PosManual;
  // Three-valued: -1 leaves the check box alone, 0 clears it and 1 ticks it.
  int manual = -1;
  std::vector<std::pair<int, std::string>> texts;
};

class IPSettingPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes the framework skip the test body, so no test runs without its
    // pages.
    ASSERT_TRUE(pages.ok);
    Reset();
  }
  void TearDown() override {
    // Deleting null is harmless, so this holds whether or not the test had a configuration.
    delete gINIFile;
    gINIFile = nullptr;
    Reset();
    // Put back here because Reset leaves the language alone; Goldens is the test that changes it.
    theApp.m_wUILanguage = 1033;
  }
  static void Reset() {
    // Also called between rows. It does not touch gINIFile, so a configuration made before a loop
    // lasts for all of its rows.
    theApp.m_flow = FLOW_CHANGE_IP;
    theApp.m_nSettingEntry = 1;
    // Next stores a list position plus one, so 0 means that nothing has been stored yet.
    theApp.m_nIPMode = theApp.m_nIPv4Mode = 0;
    theApp.m_ipSettings = theApp.m_ipSettingsSent = theApp.m_ipSettingsPage = CIPAddressSettings{};
    theApp.m_wirelessSettings = CWirelessNetworkSettings{};
    theApp.m_apSettings = CWirelessCheckInfo{};
    theApp.m_panelLanguages.clear();
    // Zeroes the fixed text fields. The tests later copy model and address in without a terminator
    // and rely on these zeros to end the text.
    theApp.m_curTarget = WIZARD_TARGET{};
  }
  static void Apply(HWND page, const Input& in) {
    // Selecting a list entry by message does not notify the parent the way a user's choice does.
    // The change notification is therefore sent by hand; without it the page's enabling rules
    // would not run.
    auto select = [&](int id, int pos) {
      if (pos < 0) return;
      ::SendDlgItemMessageW(page, id, CB_SETCURSEL, static_cast<WPARAM>(pos), 0);
      ::SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), 0);
    };
    select(kIPModeId, in.mode);
    select(kIPv4TypeId, in.type);
    // Ticking the box by message is just as silent, so the click notification follows it.
    if (in.manual >= 0) {
      ::SendDlgItemMessageW(page, kIPv6ManualId, BM_SETCHECK, in.manual ? BST_CHECKED : BST_UNCHECKED, 0);
      ::SendMessageW(page, WM_COMMAND, MAKEWPARAM(kIPv6ManualId, BN_CLICKED), 0);
    }
    // The texts come last, so whatever the handlers above write into the fields cannot replace
    // them. Setting text this way also works on disabled fields and is not held to an edit's
    // typing limit, which lets the tests put in values a user could not type.
    for (const auto& [id, text] : in.texts) ::SetDlgItemTextW(page, id, Wide(text).c_str());
  }
  // Sets the input on the page's first turn, runs the steps; what was seen.
  std::string Drive(CIPSettingDlg& page, const Input& in, const std::string& steps,
                    const std::function<void(HWND)>& look = nullptr) {
    // The idle callback runs many times; this flag confines look and Apply to the page's first
    // turn.
    bool applied = false;
    wizscript::Script script(steps);
    // The window handle is read inside the callback because it does not exist until DoModal has
    // created the page. While a message box is open, modal is the box, so the input is left alone
    // and only the script advances.
    pel_set_idle_script([&](HWND modal) {
      if (modal == page.m_hWnd && !applied) {
        applied = true;
        // Comes before Apply, so look sees the page as it opened.
        if (look) look(page.m_hWnd);
        Apply(page.m_hWnd, in);
      }
      // The steps run after the input on the same turn, so no button is pressed on a page that has
      // not been filled in.
      return script.Turn(modal);
    });
    page.DoModal();
    // The callback refers to locals of this call and must be gone before they are.
    pel_set_idle_script(nullptr);
    return script.seen;
  }
  // Next with the input: "" when the page went on to the confirmation,
  // else the message box's text.
  std::string Next(const Input& in) {
    // An empty script: the language request on the way out gets no prepared answer, which does not
    // stop the page from going on.
    PlugIn plugin("");
    CIPSettingDlg page;
    // The ok step closes the message box when there is one.
    const std::string seen = Drive(page, in, "wait;click 1027;wait;ok;wait");
    // Acceptance is judged by the page that follows, not by the absence of a box.
    if (page.m_nNextDlg == PAGE_CONFIRM_CONFIG) return "";
    const size_t at = seen.find("box ");
    // Cuts out the first line of the box. For "box Incorrect Subnet Mask." at position 0 the line
    // ends at 26, so 26 - 0 - 4 = 22 characters are taken from position 4. If no box appeared, the
    // whole record of the run is returned, so the failure explains itself.
    return at == std::string::npos ? "no box: " + seen : seen.substr(at + 4, seen.find('\n', at) - at - 4);
  }
  // Built before SetUp, which checks its ok flag. Goldens writes its pictures into its folder.
  Pages pages;
};

// The tests compare these texts with what the page really shows, so a change of wording there has
// to be repeated here. Next returns a box's first line, so a longer message is matched by that
// line alone.
const char* const kBadAddress = "Incorrect IP Address.";
const char* const kBadMask = "Incorrect Subnet Mask.";
const char* const kBadGateway = "Incorrect Gateway Address.";
const char* const kBadPrefix = "The prefix length number that can be entered is 1 to 128.";

// The dotted reading is the C library's: Python's socket.inet_aton reads
// the same texts to the same four bytes, or refuses them.
TEST_F(IPSettingPageTest, DottedReadingMatchesPython) {
  const std::vector<std::string> texts = {"0.0.0.0",   "127.0.0.1", "224.0.0.1", "10.1",          "0x7f.1",
                                          "012.0.0.1", "1.2.3",     "a.b.c.d",   "255.255.255.0", "255.0.255.0",
                                          "255.255.255.255", "0.1.2.3", "1.2.3.4.5", "", "256.1.1.1"};
  // Builds the inside of a Python list; the trailing comma is allowed there, and the empty text
  // becomes ''.
  std::string list;
  for (const std::string& t : texts) list += "'" + t + "',";
  const std::string python = Shell(
      "python3 -c \"import socket\nfor t in [" + list +
      "]:\n  try: print(socket.inet_aton(t).hex())\n  except OSError: print('ffffffff')\" 2>&1");
  std::string ours;
  // The first dotted part is the highest byte of the number, which puts the digits in the same
  // order as Python's bytes.
  for (const std::string& t : texts) ours += Hex(CIPSettingDlg::ParseDottedAddress(Wide(t))) + "\n";
  EXPECT_EQ(ours, python);
  EXPECT_EQ(Hex(CIPSettingDlg::ParseDottedAddress(u"10.1")), "0a000001");
  EXPECT_EQ(Hex(CIPSettingDlg::ParseDottedAddress(u"0x7f.1")), "7f000001");
  // Only the first 15 characters are read, as the edit allows no more.
  EXPECT_EQ(Hex(CIPSettingDlg::ParseDottedAddress(u"192.168.100.2001")), "c0a864c8");
}

TEST_F(IPSettingPageTest, IPv4ChecksOnNext) {
  struct Row {
    std::string address, mask, gateway;
    const char* box;  // "" accepted
  } rows[] = {
      {"0.0.0.0", "255.0.0.0", "0.0.0.0", ""},
      {"127.0.0.1", "255.0.0.0", "0.0.0.0", kBadAddress},
      {"224.0.0.1", "255.0.0.0", "0.0.0.0", kBadAddress},
      {"10.1", "255.0.0.0", "0.0.0.0", ""},
      {"0x7f.1", "255.0.0.0", "0.0.0.0", kBadAddress},
      {"012.0.0.1", "255.0.0.0", "0.0.0.0", ""},
      {"1.2.3", "255.0.0.0", "0.0.0.0", ""},
      {"a.b.c.d", "255.0.0.0", "0.0.0.0", kBadAddress},
      {"0.1.2.3", "255.0.0.0", "0.0.0.0", ""},
      {"192.0.2.10", "255.255.255.0", "192.0.2.1", ""},
      {"192.0.2.10", "255.0.255.0", "192.0.2.1", kBadMask},
      {"192.0.2.10", "255.255.255.255", "192.0.2.1", kBadMask},
      {"192.0.2.10", "0.0.0.0", "192.0.2.1", ""},
      {"192.0.2.10", "255.255.255.254", "192.0.2.1", ""},
      {"192.0.2.10", "mask", "192.0.2.1", kBadMask},
      {"192.0.2.10", "255.255.255.0", "127.0.0.1", kBadGateway},
      {"192.0.2.10", "255.255.255.0", "", kBadGateway},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.address + " " + row.mask + " " + row.gateway);
    Reset();
    Input in;
    in.texts = {{kIPv4AddressId, row.address}, {kIPv4SubnetId, row.mask}, {kIPv4GatewayId, row.gateway}};
    // Next returns an empty text for an accepted page, so one comparison serves both kinds of row.
    EXPECT_EQ(Next(in), row.box);
    if (!*row.box) {
      // No tidying takes place: 10.1 is stored as 10.1 and not as 10.0.0.1.
      EXPECT_EQ(Narrow(theApp.m_ipSettings.strIPv4Address), row.address);  // as typed
    } else {
      // A refusal must leave no trace: the state stays at 1 and the address keeps the empty text
      // from Reset.
      EXPECT_EQ(theApp.m_nSettingEntry, 1);
      EXPECT_EQ(Narrow(theApp.m_ipSettings.strIPv4Address), "");
    }
  }
  // Not manual: nothing of IPv4 is checked.
  Reset();
  Input dhcp;
  dhcp.type = kIPv4PosDhcp;
  // Both texts would be refused with the manual setting, so passing shows that the checks were
  // skipped.
  dhcp.texts = {{kIPv4AddressId, "127.0.0.1"}, {kIPv4SubnetId, "x"}};
  EXPECT_EQ(Next(dhcp), "");
}

TEST_F(IPSettingPageTest, IPv6ChecksOnNext) {
  // A full address has eight groups of four digits and seven colons, 8 * 4 + 7 = 39 characters, so
  // forty is the first length that cannot be right.
  const std::string forty(40, '1');
  // Addresses from 2000 to 3fff pass, so 3fff is accepted and 4000 refused, and 2001:db8 is
  // refused within that range, for the gateway too. The prefix is tried on both sides of its
  // limits: 0 and 129 fail, 1 and 128 pass.
  struct Row {
    std::string address, prefix, gateway;
    const char* box;
    // Marks rows whose box has a further line, of which the test compares the first.
    bool combined = false;
  } rows[] = {
      {"2001:db9::1", "64", "2001:db9::fe", ""},
      {"2001:db8::1", "64", "2001:db9::fe", kBadAddress, true},
      {"fe80::1", "64", "2001:db9::fe", kBadAddress, true},
      {"zz::1", "64", "2001:db9::fe", kBadAddress, true},
      {"1", "64", "2001:db9::fe", kBadAddress, true},
      {"3fff:1:2:3:4:5:6:7", "64", "2001:db9::fe", ""},
      {"4000::1", "64", "2001:db9::fe", kBadAddress, true},
      {"2001:db9::1", "", "2001:db9::fe", kBadPrefix},
      {"2001:db9::1", "0", "2001:db9::fe", kBadPrefix},
      {"2001:db9::1", "1", "2001:db9::fe", ""},
      {"2001:db9::1", "064", "2001:db9::fe", ""},
      {"2001:db9::1", "128", "2001:db9::fe", ""},
      {"2001:db9::1", "129", "2001:db9::fe", kBadPrefix},
      {"2001:db9::1", "6a", "2001:db9::fe", kBadPrefix},
      {"2001:db9::1", "64", "", kBadGateway},
      {"2001:db9::1", "64", "2001:db8::fe", kBadGateway},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.address + " /" + row.prefix + " " + row.gateway);
    Reset();
    Input in;
    in.mode = kIPModePosIPv6;
    // With the box unticked the IPv6 fields are disabled, so these rows need the manual setting.
    in.manual = 1;
    in.texts = {{kIPv6AddressId, row.address}, {kIPv6PrefixId, row.prefix}, {kIPv6GatewayId, row.gateway}};
    std::string box = Next(in);
    // The combined message's second line is the 2000-3FFF rule.
    if (row.combined) {
      // Next has already cut a box at its line end, and substr then keeps the whole text. The cut
      // here matters when Next returns its "no box" record instead.
      EXPECT_EQ(box.substr(0, box.find('\n')), kBadAddress) << box;
    } else {
      EXPECT_EQ(box, row.box);
    }
    if (!*row.box) {
      EXPECT_EQ(theApp.m_ipSettings.bIPv6Manual, 1);
      EXPECT_EQ(Narrow(theApp.m_ipSettings.strIPv6Address), row.address);
      // The typed 064 has to be stored as 64: stoi reads decimal and gives a leading zero no octal
      // meaning. Refused rows do not get here, so stoi never meets the empty prefix.
      EXPECT_EQ(theApp.m_ipSettings.nIPv6Prefix, std::stoi(row.prefix));
    }
  }
  // A forty-character text is one too many, whatever the edit lets in.
  EXPECT_EQ(CIPSettingDlg::CheckIPv6Address(Wide(forty)), 1);
  // The two spellings of the 2001:db8 range must give the same code, so capitals and written-out
  // zero groups may not slip past the check. An address outside 2000 to 3fff gets a code of its
  // own, 3.
  EXPECT_EQ(CIPSettingDlg::CheckIPv6Address(u"2001:db8::1"), 4);
  EXPECT_EQ(CIPSettingDlg::CheckIPv6Address(u"2001:DB8:0:0::1"), 4);
  EXPECT_EQ(CIPSettingDlg::CheckIPv6Address(u"fe80::1"), 3);
  // IPv4 only: no IPv6 field is checked and the record's IPv6 part stays.
  Reset();
  // A value that none of the typed texts contains, so finding it afterwards proves the field was
  // left alone.
  theApp.m_ipSettings.strIPv6Address = u"2001:db9::77";
  Input v4;
  v4.type = kIPv4PosDhcp;
  // Ticked on purpose: the IPv4 mode has to switch the IPv6 checks off even with the box set and
  // bad texts in the fields.
  v4.manual = 1;
  v4.texts = {{kIPv6AddressId, "fe80::1"}, {kIPv6PrefixId, "0"}};
  EXPECT_EQ(Next(v4), "");
  EXPECT_EQ(Narrow(theApp.m_ipSettings.strIPv6Address), "2001:db9::77");
}

// What the page shows when it opens in each state, read from its controls.
struct Shown {
  // Read returns these fields by position, so their order must match its list; note that the
  // prefix comes before the IPv6 address.
  int mode, type;
  std::string address, mask, gateway, prefix, v6address, v6gateway;
  int manual;
};

Shown Read(HWND page) {
  auto text = [&](int id) {
    char16_t buffer[64] = {};
    ::GetDlgItemTextW(page, id, buffer, 64);
    return Narrow(buffer);
  };
  // Returns the data attached to the selected entry rather than its place in the list, so the
  // result does not depend on the order shown. Nothing selected gives -1.
  auto pos = [&](int id) {
    const LRESULT at = ::SendDlgItemMessageW(page, id, CB_GETCURSEL, 0, 0);
    return at < 0 ? -1 : static_cast<int>(::SendDlgItemMessageW(page, id, CB_GETITEMDATA, at, 0));
  };
  return {pos(kIPModeId),       pos(kIPv4TypeId),     text(kIPv4AddressId), text(kIPv4SubnetId),
          text(kIPv4GatewayId), text(kIPv6PrefixId),  text(kIPv6AddressId), text(kIPv6GatewayId),
          static_cast<int>(::SendDlgItemMessageW(page, kIPv6ManualId, BM_GETCHECK, 0, 0))};
}

// Builds an expected record in one expression. strSpare is not a parameter and keeps its default.
CIPAddressSettings Record(int mode, int type, const char16_t* address, const char16_t* mask, const char16_t* gateway,
                          BOOL manual, const char16_t* v6, int prefix, const char16_t* v6gateway) {
  CIPAddressSettings r;
  r.nAddressMode = mode, r.nIPv4Mode = type;
  r.strIPv4Address = address, r.strSubnetMask = mask, r.strDefaultGateway = gateway;
  r.bIPv6Manual = manual, r.strIPv6Address = v6, r.nIPv6Prefix = prefix, r.strIPv6Gateway = v6gateway;
  return r;
}

// Uses EXPECT throughout, so one run reports every differing field. Since Record leaves strSpare
// alone, comparing with such a record also proves that no MAC text got into it.
void ExpectSame(const CIPAddressSettings& got, const CIPAddressSettings& want) {
  EXPECT_EQ(got.nAddressMode, want.nAddressMode);
  EXPECT_EQ(got.nIPv4Mode, want.nIPv4Mode);
  EXPECT_EQ(Narrow(got.strIPv4Address), Narrow(want.strIPv4Address));
  EXPECT_EQ(Narrow(got.strSubnetMask), Narrow(want.strSubnetMask));
  EXPECT_EQ(Narrow(got.strDefaultGateway), Narrow(want.strDefaultGateway));
  EXPECT_EQ(got.bIPv6Manual, want.bIPv6Manual);
  EXPECT_EQ(Narrow(got.strIPv6Address), Narrow(want.strIPv6Address));
  EXPECT_EQ(got.nIPv6Prefix, want.nIPv6Prefix);
  EXPECT_EQ(Narrow(got.strIPv6Gateway), Narrow(want.strIPv6Gateway));
  EXPECT_EQ(Narrow(got.strSpare), Narrow(want.strSpare));
}

TEST_F(IPSettingPageTest, FourStates) {
  // Differs from the record below in everything but the check box, so a value on the page tells
  // which of the two it came from.
  const CIPAddressSettings remembered =
      Record(IP_MODE_DUAL, IPV4_MODE_MANUAL, u"192.0.2.30", u"255.255.255.0", u"192.0.2.1", TRUE, u"2001:db9::30", 48,
             u"2001:db9::1");
  const CIPAddressSettings sent = Record(IP_MODE_IPV6, IPV4_MODE_AUTONET, u"192.0.2.40", u"255.255.0.0",
                                         u"192.0.2.2", TRUE, u"2001:db9::40", 56, u"2001:db9::2");
  struct Row {
    int state;
    int adhoc;
    Shown shown;
    int after;  // the state after Next
  } rows[] = {
      {1, 0, {kIPModePosIPv4, kIPv4PosDhcp, "0.0.0.0", "255.0.0.0", "0.0.0.0", "64", "", "", 0}, 2},
      {1, 1, {kIPModePosIPv4, kIPv4PosManual, "0.0.0.0", "255.0.0.0", "0.0.0.0", "64", "", "", 0}, 2},
      {2, 0, {kIPModePosDual, kIPv4PosManual, "192.0.2.30", "255.255.255.0", "192.0.2.1", "48", "2001:db9::30",
              "2001:db9::1", 1}, 2},
      {3, 0, {kIPModePosIPv6, kIPv4PosAuto, "0.0.0.0", "255.255.0.0", "192.0.2.2", "56", "", "2001:db9::2", 1}, 4},
      {4, 0, {kIPModePosDual, kIPv4PosManual, "192.0.2.30", "255.255.255.0", "192.0.2.1", "48", "2001:db9::30",
              "2001:db9::1", 1}, 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.state) + (row.adhoc ? " ad hoc" : ""));
    Reset();
    theApp.m_nSettingEntry = row.state;
    // Both records are filled in for every state, so the page has to pick the right one.
    theApp.m_ipSettingsPage = remembered;
    theApp.m_ipSettingsSent = sent;
    theApp.m_apSettings.nNetworkType = row.adhoc;
    PlugIn plugin("");
    CIPSettingDlg page;
    Shown seen{};
    Input none;
    // With manual already -1, no control is touched, and Next acts on exactly what the page opened
    // with.
    none.mode = none.type = -1;
    // look runs before the button is pressed, so seen holds the opening state although the page
    // has closed by the time it is checked.
    Drive(page, none, "wait;click 1027", [&](HWND p) { seen = Read(p); });
    EXPECT_EQ(seen.mode, row.shown.mode);
    EXPECT_EQ(seen.type, row.shown.type);
    EXPECT_EQ(seen.address, row.shown.address);
    EXPECT_EQ(seen.mask, row.shown.mask);
    EXPECT_EQ(seen.gateway, row.shown.gateway);
    EXPECT_EQ(seen.prefix, row.shown.prefix);
    EXPECT_EQ(seen.v6address, row.shown.v6address);
    EXPECT_EQ(seen.v6gateway, row.shown.v6gateway);
    EXPECT_EQ(seen.manual, row.shown.manual);
    // State 3's empty IPv6 address is refused on Next; the others go on.
    if (row.state == 3) {
      // No following page was chosen, so the user stays here until an address is entered.
      EXPECT_EQ(page.m_nNextDlg, 0);
      EXPECT_EQ(theApp.m_nSettingEntry, 3);
    } else {
      EXPECT_EQ(page.m_nNextDlg, PAGE_CONFIRM_CONFIG);
      EXPECT_EQ(theApp.m_nSettingEntry, row.after);
    }
  }
  // Back: 2 to 1, 4 to 3, to the default IP page; nothing stored.
  for (int state : {1, 2, 3, 4}) {
    Reset();
    theApp.m_nSettingEntry = state;
    PlugIn plugin("");
    CIPSettingDlg page;
    Input none;
    none.mode = none.type = -1;
    Drive(page, none, "wait;click 1011");
    EXPECT_EQ(page.m_nNextDlg, PAGE_DEFAULT_IP_SET);
    // States 2 and 4 each step down by one, to 1 and 3; states 1 and 3 stay as they are.
    EXPECT_EQ(theApp.m_nSettingEntry, state == 2 ? 1 : state == 4 ? 3 : state);
    ExpectSame(theApp.m_ipSettingsPage, CIPAddressSettings{});
    // Leaving by Back sends no request at all.
    EXPECT_EQ(plugin.Calls(), "");
  }
}

// Which fields the user can type in, by IP mode, IPv4 type and check box,
// and the gateways hidden for a wireless model in an ad hoc network.
TEST_F(IPSettingPageTest, EnablingRules) {
  // The order here is the order of the letters in the enabled texts, IPv4 fields first.
  const int kFields[] = {kIPv4TypeId, kIPv4AddressId, kIPv4SubnetId, kIPv4GatewayId,
                         kIPv6ManualId, kIPv6AddressId, kIPv6PrefixId, kIPv6GatewayId};
  // The IPv4 type is enabled in the modes with IPv4, and its three fields when the type is manual
  // as well. The check box is enabled in the modes with IPv6, and its three fields when it is
  // ticked. A ticked box in IPv4 mode therefore changes nothing: eeeedddd. In the ad hoc row the
  // fourth and eighth letters, the gateways, become h.
  struct Row {
    int mode, type, manual;
    bool adhoc;
    std::string enabled;  // one letter a field: e enabled, d disabled, h hidden
  } rows[] = {
      {kIPModePosIPv4, kIPv4PosDhcp, 0, false, "edddddd" "d"},
      {kIPModePosIPv4, kIPv4PosManual, 1, false, "eeeedddd"},
      {kIPModePosIPv4, kIPv4PosAuto, 0, false, "eddddddd"},
      {kIPModePosDual, kIPv4PosManual, 0, false, "eeeeeddd"},
      {kIPModePosDual, kIPv4PosManual, 1, false, "eeeeeeee"},
      {kIPModePosDual, kIPv4PosDhcp, 1, false, "edddeeee"},
      {kIPModePosIPv6, kIPv4PosManual, 1, false, "ddddeeee"},
      {kIPModePosIPv6, kIPv4PosManual, 0, false, "dddded" "dd"},
      {kIPModePosDual, kIPv4PosManual, 1, true, "eeeheeeh"},
  };
  Configure({{"PEL Wide 7905", 0x2000}});
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.mode) + " " + std::to_string(row.type) + " " + std::to_string(row.manual) +
                 (row.adhoc ? " ad hoc" : ""));
    Reset();
    // Set for all rows, while the target's model name is filled in for the ad hoc row alone.
    gINIFile->m_mapModels.begin()->second.m_bFeatureWireless = TRUE;
    if (row.adhoc) {
      std::u16string model = u"PEL Wide 7905";
      // Copies no terminator; the zeros left by Reset end the text.
      std::copy(model.begin(), model.end(), theApp.m_curTarget.szModel);
      theApp.m_apSettings.nNetworkType = 1;
    }
    PlugIn plugin("");
    CIPSettingDlg page;
    std::string got;
    Input in;
    in.mode = row.mode, in.type = row.type, in.manual = row.manual;
    // The two waits give the page one turn for the input and one for reading before Back closes
    // it.
    wizscript::Script script("wait;wait;click 1011");
    int turn = 0;
    pel_set_idle_script([&](HWND modal) {
      if (modal == page.m_hWnd) {
        if (turn == 0) Apply(page.m_hWnd, in);
        // The count goes up on every turn of the page. Reading waits for the second turn, after
        // the changes made by Apply have taken effect.
        if (turn++ == 1)
          for (int id : kFields) {
            HWND c = ::GetDlgItem(page.m_hWnd, id);
            // Visibility is tested first, so a hidden field counts as h whether or not it is
            // enabled.
            got += !::IsWindowVisible(c) ? 'h' : ::IsWindowEnabled(c) ? 'e' : 'd';
          }
      }
      return script.Turn(modal);
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    EXPECT_EQ(got, row.enabled);
  }
}

// What Next leaves behind in each road, field by field.
TEST_F(IPSettingPageTest, WhatEachRoadStores) {
  // An answer with two languages, matching the count of 2 checked for the roads that ask.
  const std::string languages =
      "Get|<title>Panel Language List</title>|answer=<root><info_type>list</info_type><info_number>2</info_number>"
      "<data_0><string>JAPANESE</string></data_0><data_1><string>ENGLISH</string></data_1></root>\n";
  std::u16string pcAddress, pcMask, pcGateway;
  // Mask and gateway depend on the machine running the test, so the rows for automatic addresses
  // take them from here instead of using fixed texts.
  GetAdapterAddresses(&pcAddress, &pcMask, &pcGateway);
  struct Row {
    const char* what;
    int flow;
    Input in;
    bool adhoc;
    CIPAddressSettings ip;        // m_ipSettings after Next
    // Filled on the wireless road and left at its defaults on the others.
    CIPAddressSettings wireless;  // the IP part of m_wirelessSettings
    bool languagesAsked;
  } rows[] = {
      {"IP road, manual IPv4 and IPv6",
       FLOW_CHANGE_IP,
       {kIPModePosDual, kIPv4PosManual, 1,
        {{kIPv4AddressId, "192.0.2.30"}, {kIPv4SubnetId, "255.255.255.0"}, {kIPv4GatewayId, "192.0.2.1"},
         {kIPv6AddressId, "2001:db9::30"}, {kIPv6PrefixId, "048"}, {kIPv6GatewayId, "2001:db9::1"}}},
       false,
       Record(1, 2, u"192.0.2.30", u"255.255.255.0", u"192.0.2.1", 1, u"2001:db9::30", 48, u"2001:db9::1"),
       CIPAddressSettings{},
       true},
      {"IP road, DHCP: the printer's address, this computer's mask and gateway",
       FLOW_CHANGE_IP,
       {kIPModePosIPv4, kIPv4PosDhcp, -1, {{kIPv4AddressId, "192.0.2.99"}}},
       false,
       Record(2, 1, u"192.0.2.20", pcMask.c_str(), pcGateway.c_str(), 0, u"", 0, u""),
       CIPAddressSettings{},
       true},
      {"IP road, ad hoc: the hidden gateways do not go out",
       FLOW_CHANGE_IP,
       {kIPModePosDual, kIPv4PosManual, 1,
        {{kIPv4AddressId, "192.0.2.30"}, {kIPv4SubnetId, "255.255.255.0"}, {kIPv4GatewayId, "127.0.0.1"},
         {kIPv6AddressId, "2001:db9::30"}, {kIPv6PrefixId, "64"}, {kIPv6GatewayId, "junk"}}},
       true,
       Record(1, 2, u"192.0.2.30", u"255.255.255.0", u"0.0.0.0", 1, u"2001:db9::30", 64, u""),
       CIPAddressSettings{},
       true},
      {"wireless road: the wireless part copied, the IP part from the page",
       FLOW_CHANGE_WIRELESS,
       {kIPModePosDual, kIPv4PosAuto, 0, {{kIPv6AddressId, "2001:db9::5"}, {kIPv6PrefixId, "64"}}},
       false,
       Record(0, 0, u"0.0.0.0", u"255.0.0.0", u"0.0.0.0", 0, u"", 64, u""),
       Record(1, 3, u"192.0.2.20", pcMask.c_str(), pcGateway.c_str(), 0, u"2001:db9::5", 64, u""),
       true},
      {"another road: only the page's own records",
       0,
       {kIPModePosIPv4, kIPv4PosDhcp, -1, {}},
       false,
       Record(0, 0, u"0.0.0.0", u"255.0.0.0", u"0.0.0.0", 0, u"", 0, u""),
       CIPAddressSettings{},
       false},
  };
  Configure({{"PEL Wide 7905", 0x2000}});
  // Once is enough, because Reset leaves gINIFile alone.
  gINIFile->m_mapModels.begin()->second.m_bFeatureWireless = TRUE;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Reset();
    theApp.m_flow = row.flow;
    // The automatic rows expect this printer address in the record. In the DHCP row it takes the
    // place of the typed 192.0.2.99.
    const std::u16string model = u"PEL Wide 7905", address = u"192.0.2.20", mac = u"00:00:5e:00:53:20";
    std::copy(model.begin(), model.end(), theApp.m_curTarget.szModel);
    std::copy(address.begin(), address.end(), theApp.m_curTarget.szIPv4Address);
    std::copy(mac.begin(), mac.end(), theApp.m_curTarget.szMacAddress);
    CWirelessCheckInfo& info = theApp.m_apSettings;
    // The source carries tag 4 while the copy must carry 2, so the tag is set for the copy and not
    // taken over.
    info.nTag = 4, info.strSSID = u"studio-net", info.nNetworkType = row.adhoc ? 1 : 0, info.nEncryption = 3;
    info.nKeyIndex = 2, info.strWEPKey = u"", info.strPassphrase = u"correct horse";
    PlugIn plugin(languages);
    CIPSettingDlg page;
    Drive(page, row.in, "wait;click 1027");
    EXPECT_EQ(page.m_nNextDlg, PAGE_CONFIRM_CONFIG);
    // Both records are compared on every road, so a value stored in the wrong one is noticed as
    // well.
    ExpectSame(theApp.m_ipSettings, row.ip);
    ExpectSame(theApp.m_wirelessSettings.ipSettings, row.wireless);
    const CWirelessNetworkSettings& w = theApp.m_wirelessSettings;
    if (row.flow == FLOW_CHANGE_WIRELESS) {
      EXPECT_EQ(w.nTag, 2);
      EXPECT_EQ(Narrow(w.strSSID), "studio-net");
      EXPECT_EQ(w.nNetworkType, 0);
      EXPECT_EQ(w.nEncryption, 3);
      EXPECT_EQ(w.nKeyIndex, 2);
      EXPECT_EQ(Narrow(w.strWEPKey), "");
      EXPECT_EQ(Narrow(w.strPassphrase), "correct horse");
    } else {
      // The access point's data was filled in for this road too, so the defaults here prove that
      // nothing was copied.
      EXPECT_EQ(w.nTag, 0);
      EXPECT_EQ(Narrow(w.strSSID), "");
    }
    // Lists count from 0 and the stored modes from 1, so 0 remains the value of a page never
    // completed.
    EXPECT_EQ(theApp.m_nIPMode, row.in.mode + 1);
    EXPECT_EQ(theApp.m_nIPv4Mode, row.in.type + 1);
    // The remembered input carries the printer's MAC text.
    EXPECT_EQ(Narrow(theApp.m_ipSettingsPage.strSpare), "00:00:5e:00:53:20");
    EXPECT_EQ(theApp.m_ipSettingsPage.nAddressMode, row.in.mode + 1);
    const std::string calls = plugin.Calls();
    EXPECT_EQ(calls.find("Panel Language List") != std::string::npos, row.languagesAsked) << calls;
    // The list comes from the plug-in's answer; a road that does not ask must leave it empty.
    EXPECT_EQ(theApp.m_panelLanguages.size(), row.languagesAsked ? 2u : 0u);
    // No key or pass phrase reaches the plug-in's trace.
    EXPECT_EQ(plugin.Trace().find("correct horse"), std::string::npos);
  }
  // A failed language request still leads on.
  Reset();
  // The request now fails outright instead of being answered, and the list has to stay empty while
  // the page still goes on.
  PlugIn failing("Get|<title>Panel Language List</title>|result=0;needed=40\n");
  CIPSettingDlg page;
  Input dhcp;
  dhcp.type = kIPv4PosDhcp;
  Drive(page, dhcp, "wait;click 1027");
  EXPECT_EQ(page.m_nNextDlg, PAGE_CONFIRM_CONFIG);
  EXPECT_TRUE(theApp.m_panelLanguages.empty());
}

// The page in its four states, English and Japanese; the pictures are the
// goldens, with the size and the band's colour read back by ImageMagick.
TEST_F(IPSettingPageTest, Goldens) {
  // The same two records as in FourStates, so the pictures show the values checked there.
  const CIPAddressSettings remembered =
      Record(IP_MODE_DUAL, IPV4_MODE_MANUAL, u"192.0.2.30", u"255.255.255.0", u"192.0.2.1", TRUE, u"2001:db9::30", 48,
             u"2001:db9::1");
  const CIPAddressSettings sent = Record(IP_MODE_IPV6, IPV4_MODE_AUTONET, u"192.0.2.40", u"255.255.0.0",
                                         u"192.0.2.2", TRUE, u"2001:db9::40", 56, u"2001:db9::2");
  for (LANGID language : {LANGID(1033), LANGID(1041)}) {
    for (int state : {1, 2, 3, 4}) {
      // Also the file name in the golden folder, so changing the pattern means renaming the
      // goldens.
      const std::string name =
          "ipsetting_state" + std::to_string(state) + (language == 1041 ? "_ja.png" : "_en.png");
      SCOPED_TRACE(name);
      Reset();
      // Has to come after Reset and before the page is built, so that the page opens in this
      // language.
      theApp.m_wUILanguage = language;
      theApp.m_nSettingEntry = state;
      theApp.m_ipSettingsPage = remembered;
      theApp.m_ipSettingsSent = sent;
      PlugIn plugin("");
      CIPSettingDlg page;
      // Makes sure one picture is taken although the idle callback runs repeatedly; checked again
      // at the end.
      bool shot = false;
      wizscript::Script script("wait;wait");
      pel_set_idle_script([&](HWND modal) {
        if (modal == page.m_hWnd && !shot) {
          shot = true;
          // The picture just made goes into the test's own folder. The returned path is the
          // golden's, so the checks below examine the stored file.
          const std::string golden = goldentest::ExpectPictureEqualsGolden(page.m_hWnd, pages.dir.path(), name);
          // The command prints nothing when the tool is not installed, and the two extra checks
          // are then skipped instead of failing.
          if (!Shell("command -v identify").empty()) {
            EXPECT_EQ(Shell("identify -format %wx%h " + golden), "1024x600");
            EXPECT_EQ(Shell("convert " + golden + " -format '%[hex:p{5,5}]' info:"), "00838D");
          }
        }
        return script.Turn(modal);
      });
      page.DoModal();
      pel_set_idle_script(nullptr);
      // Without this a page that never got its turn would pass with no picture compared.
      EXPECT_TRUE(shot);
    }
  }
}

}  // namespace ipsettingtest
