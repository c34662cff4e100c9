// The wireless configuration pages driven headless against the stand-in:
// the key checks as the user meets them, what each page stores and where
// it leads, that no key reaches a log, and the pages' golden pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <functional>
#include <thread>
#include <cstdlib>

#include "config/enterappwddlg.h"
#include "config/selectapdlg.h"
#include "config/wirelesssettingdlg.h"
#include "discoverytest.h"
#include "shelltest.h"

// Named: the test programs compile several files as one.
namespace wirelesspagestest {

using namespace discoverytest;

std::string StandIn(const std::string& name) {
  return ReadFile(std::string(PEL_WIZ_APP_TESTS) + "/../standin/" + name);
}

// The search moves on by one character after a match, so overlapping matches count too: "aa" is
// found twice in "aaa".
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

using shelltest::Shell;

// Fixture for the configuration pages. Reset runs before and after each test because theApp is
// global: a test neither inherits a network or a key nor leaves one behind.
class WirelessPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pages.ok);
    Reset();
  }
  void TearDown() override {
    Reset();
    theApp.m_wUILanguage = 1033;
  }
  static void Reset() {
    // The common start of the tests: changing the wireless settings over USB. Tests for another
    // road or connection overwrite these two after Reset.
    theApp.m_flow = FLOW_CHANGE_WIRELESS;
    theApp.m_nConnectMethod = CONNECT_WIRELESS_USB;
    // Starts as TRUE so that a page which moves forward has to clear it for a test to see FALSE.
    // The test of Back on the access-point page sets it to FALSE first for the opposite reason.
    theApp.m_bBackPressed = TRUE;
    for (CodeArray* list : {&theApp.m_ipModeList, &theApp.m_ipv4ModeList, &theApp.m_wirelessProtocolList})
      *list = CodeArray{};
    theApp.m_vecAccessPoints.clear();
    theApp.m_selectedAccessPoint = ACCESS_POINT{};
    theApp.m_bManualAccessPoint = FALSE;
    theApp.m_apSettings = CWirelessCheckInfo{};
    // The entry value for a first visit; RestoresAfterSending sets 3 to make the page show the
    // last input again.
    theApp.m_nSettingEntry = 1;
  }
  static void Choose(const char16_t* ssid, DWORD security) {
    ACCESS_POINT& ap = theApp.m_selectedAccessPoint;
    // Cleared before the two fields are filled, so nothing of the network chosen by an earlier
    // loop pass remains.
    ap = ACCESS_POINT{};
    CopyToField(ap.szSSID, 255, ssid);
    ap.dwSecurity = security;
  }
  void Compare(HWND window, const std::string& name) {
    PelFrame frame;
    // An ASSERT in a helper leaves just this helper, not the test, so the caller goes on after a
    // failed rendering.
    ASSERT_TRUE(pel_render(window, frame)) << name;
    const std::string made = pages.dir.path() + "/" + name;
    ASSERT_TRUE(pel_write_png(frame, made));
    const std::string golden = std::string(PEL_WIZ_APP_TESTS) + "/golden/" + name;
    // When recording, the new picture replaces the golden first, so the comparison after it passes
    // by itself. The size and corner colour below still test what was recorded.
    if (std::getenv("PEL_RECORD_GOLDEN"))
      std::filesystem::copy_file(made, golden, std::filesystem::copy_options::overwrite_existing);
    // The files are compared byte by byte, so a change in the PNG writer would show here as well
    // as a change in the drawing.
    EXPECT_EQ(ReadFile(made), ReadFile(golden)) << name << " differs from its golden";
    // Without ImageMagick the byte comparison above remains and the two checks of the golden
    // itself are left out.
    if (Shell("command -v identify").empty()) return;
    EXPECT_EQ(Shell("identify -format %wx%h " + golden), "1024x600") << name;
    EXPECT_EQ(Shell("convert " + golden + " -format '%[hex:p{5,5}]' info:"), "00838D") << name;
  }
  // Runs a page until its first show and takes its picture there.
  template <typename Page>
  void Shoot(Page& page, const std::string& steps, const std::string& name) {
    bool shot = false;
    int turn = 0;
    wizscript::Script script(steps);
    pel_set_idle_script([&](HWND modal) {
      // The counter moves only on turns where the page itself is the modal window, and the picture
      // is taken on the fourth, before that turn's step. With "wait;text abc12;wait;wait" the text
      // is therefore in the edit by then. The steps must keep the page open for at least four
      // turns.
      if (modal == page.m_hWnd && !shot && turn++ == 3) {
        shot = true;
        Compare(page.m_hWnd, name);
      }
      return script.Turn(modal);
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    // Steps that run out too early would leave the picture untaken, and no comparison would have
    // failed.
    EXPECT_TRUE(shot) << name;
  }
  Pages pages;
};

// The plug-in script of a printer that offers the wireless check. Rows with an empty script
// instead stand for a printer without it, which sends the pages on to the IP settings.
const std::string kCheckOn = StandIn("wlan_check_function.script");

TEST_F(WirelessPagesTest, PassPhrasePageRules) {
  // Texts around the length limits: 63 is the longest passphrase of free characters, and 64 is
  // accepted when all are hex digits.
  const std::string hex64(64, 'F'), x64(64, 'x'), p63(63, 'p'), x65(65, 'x');
  const char* const kBadWep = "box Incorrect WEP key.";
  const char* const kBadPhrase = "box Incorrect passphrase.";
  struct Row {
    const char* what;
    // The access point's security code: 1 open, 2 WEP, 3 WPA, 4 mixed, 0 unknown. In the last row
    // 0 is stored as encryption 1, the same as an open network.
    DWORD security;
    std::string typed, script;
    int next;
    // Start of the expected message box, or null when the page must accept the input; the checks
    // below part on this.
    const char* box;
    int encryption;
    std::string wep, phrase;
  } rows[] = {
      {"WEP, 5 printable", 2, "ab#1Z", kCheckOn, PAGE_CHECK_WIRELESS, nullptr, 2, "ab#1Z", ""},
      {"WEP, 10 hex digits", 2, "0123456789", "", PAGE_DEFAULT_IP_SET, nullptr, 2, "0123456789", ""},
      {"WEP, 10 with one not hex", 2, "012345678g", kCheckOn, PAGE_NONE, kBadWep, 0, "", ""},
      {"WEP, 6", 2, "abcdef", kCheckOn, PAGE_NONE, kBadWep, 0, "", ""},
      {"WPA, 7", 3, "seven77", kCheckOn, PAGE_NONE, kBadPhrase, 0, "", ""},
      {"WPA, 8", 3, "eight888", kCheckOn, PAGE_CHECK_WIRELESS, nullptr, 3, "", "eight888"},
      {"mixed, 63", 4, p63, "", PAGE_DEFAULT_IP_SET, nullptr, 4, "", p63},
      {"WPA, 64 hex digits", 3, hex64, kCheckOn, PAGE_CHECK_WIRELESS, nullptr, 3, "", hex64},
      {"WPA, 64 with none hex", 3, x64, kCheckOn, PAGE_NONE, kBadPhrase, 0, "", ""},
      // The edit stops at 64: the 65th character never arrives.
      {"WPA, 65 typed", 3, x65, kCheckOn, PAGE_NONE, kBadPhrase, 0, "", ""},
      {"open, any text", 1, "a", kCheckOn, PAGE_CHECK_WIRELESS, nullptr, 1, "", ""},
      {"unknown security, any text", 0, "", "", PAGE_DEFAULT_IP_SET, nullptr, 1, "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Reset();
    Choose(u"studio-5G", row.security);
    // What the access-point page left stays; the key fields are replaced.
    theApp.m_apSettings.nTag = 7;
    theApp.m_apSettings.nKeyIndex = 3;
    // The row's script decides whether the check is offered; the option lists follow it so that
    // the IP modes can be read when the page goes straight there.
    PlugIn plugin(row.script + StandIn("option_lists.script"));
    CEnterAPPwdDlg page;
    // A refused key leaves the page open behind a message box, so those rows add steps that close
    // the box. The steps then run out with no next page chosen.
    const std::string seen =
        pages.Run(page, (row.typed.empty() ? "wait" : "wait;text " + row.typed) + ";click 1027" + (row.box ? ";wait;ok;wait" : ""));
    EXPECT_EQ(page.m_nNextDlg, row.next);
    if (row.box) {
      EXPECT_NE(seen.find(row.box), std::string::npos) << seen;
      // A refused key stores nothing, not even the SSID or the encryption; both are still as Reset
      // left them.
      EXPECT_EQ(theApp.m_apSettings.nEncryption, 0);
      EXPECT_TRUE(theApp.m_apSettings.strSSID.empty());
    } else {
      EXPECT_EQ(seen.find("box "), std::string::npos) << seen;
      EXPECT_EQ(Narrow(theApp.m_apSettings.strSSID), "studio-5G");
      EXPECT_FALSE(theApp.m_bBackPressed);
    }
    EXPECT_EQ(theApp.m_apSettings.nEncryption, row.encryption);
    EXPECT_EQ(Narrow(theApp.m_apSettings.strWEPKey), row.wep);
    EXPECT_EQ(Narrow(theApp.m_apSettings.strPassphrase), row.phrase);
    // At most one kind of key may be stored. An open network stores neither, although "a" was
    // typed in its row.
    EXPECT_TRUE(theApp.m_apSettings.strWEPKey.empty() || theApp.m_apSettings.strPassphrase.empty());
    EXPECT_EQ(theApp.m_apSettings.nTag, 7);
    EXPECT_EQ(theApp.m_apSettings.nKeyIndex, 3);
    const std::string calls = plugin.Calls();
    // The printer is asked about the check once the key has passed: a row with a message box must
    // show no such call, and the others must.
    EXPECT_EQ(calls.find("WLAN check function") != std::string::npos, !row.box) << calls;
    // The mode lists are read only when the check page is left out.
    EXPECT_EQ(calls.find("IP Mode List") != std::string::npos, row.next == PAGE_DEFAULT_IP_SET) << calls;
    if (row.next == PAGE_DEFAULT_IP_SET) {
      EXPECT_EQ(theApp.m_ipModeList.count, 2);
      EXPECT_EQ(theApp.m_ipv4ModeList.count, 3);
    }
    // The typed key must not appear in the plug-in's calls, in its trace or in the transcript.
    // Shorter texts are left out because an empty one is found in any string and a lone "a" turns
    // up in ordinary words.
    if (row.typed.size() > 1) {
      EXPECT_EQ(calls.find(row.typed), std::string::npos);
      EXPECT_EQ(plugin.Trace().find(row.typed), std::string::npos);
      EXPECT_EQ(seen.find(row.typed), std::string::npos) << seen;
    }
  }
}

// The key is drawn masked, in clear only while the box asks for it; Back
// goes to the access-point list.
TEST_F(WirelessPagesTest, PassPhraseShownOnRequestAndBack) {
  Choose(u"studio", 3);
  PlugIn plugin("");
  CEnterAPPwdDlg page;
  // Starts at 1, which is neither the mask character nor 0, so a turn that was never reached
  // cannot pass for a reading.
  char16_t masked = 1, clear = 1, again = 1;
  int turn = 0;
  wizscript::Script script("wait;text secret12;wait;click 1052;wait;click 1052;wait;click 1011");
  pel_set_idle_script([&](HWND modal) {
    if (modal == page.m_hWnd) {
      // EM_GETPASSWORDCHAR gives the character that hides the text, or 0 when the text is shown in
      // clear.
      const auto mark = [&] { return static_cast<char16_t>(page.m_edit.SendMessage(EM_GETPASSWORDCHAR, 0, 0)); };
      // Each turn runs one step after this reading: turn 1 types, turn 3 ticks the box and turn 5
      // clears it. Turns 2, 4 and 6 therefore see the result of the step before.
      if (turn == 2) masked = mark();
      if (turn == 4) clear = mark();
      if (turn == 6) again = mark();
      ++turn;
    }
    return script.Turn(modal);
  });
  page.DoModal();
  pel_set_idle_script(nullptr);
  EXPECT_EQ(masked, 0x25CF);
  EXPECT_EQ(clear, 0);
  EXPECT_EQ(again, 0x25CF);
  EXPECT_EQ(page.m_nNextDlg, PAGE_SELECT_AP);
  EXPECT_TRUE(theApp.m_bBackPressed);
  // Back drops the typed key: secret12 is not stored, and the plug-in gets no "Is" question.
  EXPECT_TRUE(theApp.m_apSettings.strPassphrase.empty());
  EXPECT_EQ(plugin.Calls().find("Is|"), std::string::npos);
}

TEST_F(WirelessPagesTest, PassPhraseGoldens) {
  for (LANGID language : {LANGID(1033), LANGID(1041)}) {
    SCOPED_TRACE(language);
    const std::string suffix = language == 1041 ? "_ja.png" : "_en.png";
    theApp.m_wUILanguage = language;
    // Codes 2 and 3 bring up the WEP and the passphrase form of the same dialog, each with its own
    // golden.
    for (DWORD security : {DWORD(2), DWORD(3)}) {
      Choose(u"studio-5G", security);
      PlugIn plugin("");
      CEnterAPPwdDlg page;
      Shoot(page, "wait;text abc12;wait;wait;wait;wait",
            std::string(security == 2 ? "enterwepkey" : "enterpassphrase") + suffix);
    }
  }
}


// The typed network's page: what is on the page when the input is made.
struct Input {
  // The members have defaults, so a row names just the leading ones it needs; an empty Input is an
  // empty SSID with nothing chosen.
  std::u16string ssid = {};
  BOOL adhoc = FALSE;
  // A position is not a code: position 2 is WEP when the printer offers four protocols, but WPA
  // when it offers three.
  int security = 0;  // list position
  int keyIndex = -1;  // list position; -1 leaves it
  std::u16string key = {};
};

std::vector<std::string> Items(HWND combo) {
  std::vector<std::string> out;
  const LRESULT n = ::SendMessageW(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    char16_t text[128] = {};
    ::SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    // Joins what the user reads with the code kept behind it, as in "WEP=2", so one comparison
    // covers both the order and the codes.
    out.push_back(Narrow(text) + "=" + std::to_string(::SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
  }
  return out;
}

// Puts the input on the page as the user would leave it, then runs the steps.
std::string RunSettings(Pages& pages, CWirelessSettingDlg& page, const Input& in, const std::string& steps,
                        const std::function<void()>& look = nullptr) {
  int turn = 0;
  wizscript::Script script(steps);
  pel_set_idle_script([&](HWND modal) {
    // The input is made on the page's second turn, before that turn's step runs. The steps must
    // therefore open with two waits if a click is to find the input in place.
    if (modal == page.m_hWnd && turn++ == 1) {
      ::SetWindowTextW(page.m_editSsid.m_hWnd, in.ssid.c_str());
      // The network type comes first because the security list depends on it; a position chosen
      // before the refill would belong to the other list.
      if (in.adhoc) {
        ::SendMessageW(page.m_radioAdhoc.m_hWnd, BM_SETCHECK, BST_CHECKED, 0);
        ::SendMessageW(page.m_radioInfra.m_hWnd, BM_SETCHECK, BST_UNCHECKED, 0);
        // BM_SETCHECK sends the dialog no click notice, so the list is refilled here by a direct
        // call.
        page.RefillSecurityList();
      }
      // CB_SETCURSEL does not notify the parent either, so the CBN_SELCHANGE that a user's choice
      // would cause is sent by hand right after it.
      page.m_comboSecurity.SendMessage(CB_SETCURSEL, static_cast<WPARAM>(in.security), 0);
      ::SendMessageW(page.m_hWnd, WM_COMMAND, MAKEWPARAM(kWLSecurityId, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(page.m_comboSecurity.m_hWnd));
      if (in.keyIndex >= 0) page.m_comboKeyIndex.SendMessage(CB_SETCURSEL, static_cast<WPARAM>(in.keyIndex), 0);
      ::SetWindowTextW(page.m_editKey.m_hWnd, in.key.c_str());
      // Runs last, when the whole input is on the page, so that a test can look at the controls
      // while they exist.
      if (look) look();
    }
    return script.Turn(modal);
  });
  page.DoModal();
  pel_set_idle_script(nullptr);
  (void)pages;
  return script.seen;
}

// Each of these characters takes three bytes in UTF-8, so 32 of them make 96 bytes: a limit
// counted in bytes would cut them far too early.
std::u16string Japanese(size_t n) { return std::u16string(n, u'\u7121'); }

TEST_F(WirelessPagesTest, TypedNetworkStored) {
  const std::u16string hex64(64, u'a');
  struct Row {
    const char* what;
    Input in;
    // The count of offered protocols, 4 with WEP and 3 without. Method 6 is the connection over
    // the network, and flow 12 is the wireless road.
    int protocols, method, flow;
    std::string script;
    int next;
    const char* box;
    // The stored code of the key index, not its position: in the ad hoc row position 0 is stored
    // as 1, because that list has no Auto at its top.
    int encryption, type, keyIndex;
    std::string wep = {}, phrase = {};
  } rows[] = {
      {"empty SSID, nothing chosen: one message", {u""}, 4, 3, 12, kCheckOn, PAGE_NONE, "box Incorrect SSID.", 0, 0, 0},
      // The edit keeps 32 characters, counted as characters, not bytes.
      {"33 Japanese characters", {Japanese(33), FALSE, 1}, 4, 3, 12, kCheckOn, PAGE_CHECK_WIRELESS, nullptr, 1, 0, 0},
      {"no security chosen", {u"office"}, 4, 3, 12, kCheckOn, PAGE_NONE, "box Please select Protocol.", 0, 0, 0},
      {"open over the network: no check asked", {u"office", FALSE, 1}, 4, 6, 12, kCheckOn, PAGE_DEFAULT_IP_SET,
       nullptr, 1, 0, 0},
      {"32 Japanese characters, open, the check offered", {Japanese(32), FALSE, 1}, 4, 3, 12, kCheckOn,
       PAGE_CHECK_WIRELESS, nullptr, 1, 0, 0},
      {"blanks, WEP with index 2", {u"   ", FALSE, 2, 2, u"abcde"}, 4, 3, 12, kCheckOn, PAGE_CHECK_WIRELESS, nullptr, 2,
       0, 2, "abcde"},
      {"WEP, 6 characters", {u"office", FALSE, 2, 1, u"abcdef"}, 4, 3, 12, kCheckOn, PAGE_NONE, "box Incorrect WEP key.",
       0, 0, 0},
      {"WPA, no check on the printer", {u"office", FALSE, 3, -1, u"eight888"}, 4, 3, 12, "", PAGE_DEFAULT_IP_SET,
       nullptr, 3, 0, 0, "", "eight888"},
      {"mixed, 64 hex digits", {u"office", FALSE, 4, -1, hex64}, 4, 3, 12, kCheckOn, PAGE_CHECK_WIRELESS, nullptr, 4, 0,
       0, "", Narrow(hex64)},
      {"WPA, 7 characters", {u"office", FALSE, 3, -1, u"seven77"}, 4, 3, 12, kCheckOn, PAGE_NONE,
       "box Incorrect passphrase.", 0, 0, 0},
      {"ad hoc WEP: index 1 at the top, no check asked", {u"cafe", TRUE, 2, 0, u"0123456789"}, 4, 3, 12, kCheckOn,
       PAGE_DEFAULT_IP_SET, nullptr, 2, 1, 1, "0123456789"},
      {"no WEP offered: the second item is WPA", {u"office", FALSE, 2, -1, u"eight888"}, 3, 3, 12, kCheckOn,
       PAGE_CHECK_WIRELESS, nullptr, 3, 0, 0, "", "eight888"},
      {"outside the wireless road", {u"office", FALSE, 1}, 4, 3, 10, kCheckOn, PAGE_NONE, nullptr, 1, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Reset();
    theApp.m_flow = row.flow;
    theApp.m_nConnectMethod = row.method;
    theApp.m_wirelessProtocolList.count = row.protocols;
    // make_unique fills the array with zeros. Rows thus differ in the count alone, and that is
    // what decides here whether WEP is offered.
    theApp.m_wirelessProtocolList.codes = std::make_unique<int[]>(static_cast<size_t>(row.protocols));
    PlugIn plugin(row.script + StandIn("option_lists.script"));
    CWirelessSettingDlg page;
    const std::string seen =
        RunSettings(pages, page, row.in, std::string("wait;wait;click 1027") + (row.box ? ";wait;ok;wait" : ""));
    EXPECT_EQ(page.m_nNextDlg, row.next);
    const CWirelessCheckInfo& s = theApp.m_apSettings;
    if (row.box) {
      EXPECT_NE(seen.find(row.box), std::string::npos) << seen;
      // The second search starts one character after the first hit, so a further box would be
      // found: an empty SSID with no protocol chosen must bring one message, not two.
      EXPECT_EQ(seen.find("box ", seen.find("box ") + 1), std::string::npos) << seen;
      EXPECT_EQ(s.nTag, 0);
      EXPECT_TRUE(s.strSSID.empty());
      // A refused input stores nothing, so the checks of stored values below do not apply to it.
      continue;
    }
    EXPECT_EQ(seen.find("box "), std::string::npos) << seen;
    // 4 goes with an accepted typed network; the refused rows above still have the 0 from Reset.
    EXPECT_EQ(s.nTag, 4);
    // The row with 33 characters must come back as 32; for shorter names substr returns the whole
    // name.
    EXPECT_EQ(s.strSSID, row.in.ssid.substr(0, 32));
    EXPECT_EQ(s.nEncryption, row.encryption);
    EXPECT_EQ(s.nNetworkType, row.type);
    EXPECT_EQ(s.nKeyIndex, row.keyIndex);
    EXPECT_EQ(Narrow(s.strWEPKey), row.wep);
    EXPECT_EQ(Narrow(s.strPassphrase), row.phrase);
    const std::string calls = plugin.Calls();
    // The check is asked for only on the wireless road, not over the network and not for ad hoc. A
    // row that fails one of the three must show no such call, even though its script offers the
    // check.
    const bool asked = row.flow == 12 && row.method != 6 && !row.in.adhoc;
    EXPECT_EQ(calls.find("WLAN check function") != std::string::npos, asked) << calls;
    // Here the mode lists are read for every accepted input, also when the check page comes next;
    // the passphrase page reads them only when it goes straight to the IP settings.
    EXPECT_EQ(theApp.m_ipModeList.count, 2);
    // An empty key would be found in any string, so the search for leaks is limited to rows that
    // have one.
    if (!row.in.key.empty()) {
      EXPECT_EQ(calls.find(Narrow(row.in.key)), std::string::npos);
      EXPECT_EQ(plugin.Trace().find(Narrow(row.in.key)), std::string::npos);
    }
  }
}

// The lists by network type and offered protocols, and the codes each
// position stands for.
TEST_F(WirelessPagesTest, SecurityAndKeyIndexLists) {
  struct Row {
    const char* what;
    int protocols;
    BOOL adhoc;
    std::vector<std::string> security, index;
    // What SecurityCode returns for each position in turn. Without WEP the codes are 0, 1, 3, 4:
    // the code jumps although the positions do not.
    std::vector<int> codes = {};
    // The key index belongs to WEP, so it shows only where WEP is offered; its list is filled even
    // while it is hidden.
    bool indexShown = false;
  } rows[] = {
      {"infrastructure with WEP", 4, FALSE,
       {"[Choose an option]=0", "No Security=1", "WEP=2", "WPA-PSK-AES / WPA2-PSK-AES=3", "WPA/WPA2 mixed TKIP/AES=4"},
       {"Auto=0", "1=1", "2=2", "3=3", "4=4"}, {0, 1, 2, 3, 4}, true},
      {"infrastructure without WEP", 3, FALSE,
       {"[Choose an option]=0", "No Security=1", "WPA-PSK-AES / WPA2-PSK-AES=3", "WPA/WPA2 mixed TKIP/AES=4"},
       {"Auto=0", "1=1", "2=2", "3=3", "4=4"}, {0, 1, 3, 4}, false},
      {"ad hoc with WEP", 4, TRUE, {"[Choose an option]=0", "No Security=1", "WEP=2"}, {"1=1", "2=2", "3=3", "4=4"},
       {0, 1, 2}, true},
      {"ad hoc without WEP", 3, TRUE, {"[Choose an option]=0", "No Security=1"}, {"1=1", "2=2", "3=3", "4=4"}, {0, 1},
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Reset();
    theApp.m_wirelessProtocolList.count = row.protocols;
    theApp.m_wirelessProtocolList.codes = std::make_unique<int[]>(static_cast<size_t>(row.protocols));
    PlugIn plugin("");
    CWirelessSettingDlg page;
    std::vector<int> codes;
    RunSettings(pages, page, {u"x", row.adhoc}, "wait;wait;wait", [&] {
      EXPECT_EQ(Items(page.m_comboSecurity.m_hWnd), row.security);
      EXPECT_EQ(Items(page.m_comboKeyIndex.m_hWnd), row.index);
      // Goes through the positions one after another. CB_SETCURSEL gives the page no notice, so
      // the other fields stay as they were for the first item, and the visibility below is that of
      // "[Choose an option]".
      for (size_t i = 0; i < row.security.size(); ++i) {
        page.m_comboSecurity.SendMessage(CB_SETCURSEL, i, 0);
        codes.push_back(page.SecurityCode());
      }
      EXPECT_EQ(::IsWindowVisible(page.m_comboKeyIndex.m_hWnd) != 0, row.indexShown);
    });
    EXPECT_EQ(codes, row.codes);
  }
}

// Switching the network type: WPA falls back to no security in ad hoc,
// index 1 becomes Auto back in infrastructure; Back by how the page came.
TEST_F(WirelessPagesTest, NetworkTypeSwitchAndBack) {
  for (int protocols : {3, 4}) {
    SCOPED_TRACE(protocols);
    Reset();
    theApp.m_wirelessProtocolList.count = protocols;
    theApp.m_wirelessProtocolList.codes = std::make_unique<int[]>(static_cast<size_t>(protocols));
    // Marks that the page was opened by the link on the access-point list, so Back must return
    // there and clear the mark again.
    theApp.m_bManualAccessPoint = TRUE;
    PlugIn plugin("");
    CWirelessSettingDlg page;
    int afterAdhoc = -1;
    // WPA moves up one place when WEP is missing from the list: position 2 with three protocols, 3
    // with four.
    const int wpa = protocols == 3 ? 2 : 3;
    int turn = 0;
    wizscript::Script script("wait;wait;click 1168;wait;wait;click 1011");
    pel_set_idle_script([&](HWND modal) {
      if (modal == page.m_hWnd) {
        // Chosen on turn 1, because the step of turn 2 clicks the ad hoc button; turn 3 then reads
        // what became of the choice.
        if (turn == 1) {
          page.m_comboSecurity.SendMessage(CB_SETCURSEL, static_cast<WPARAM>(wpa), 0);
          // Called directly, since choosing by message does not tell the page that its key fields
          // need updating.
          page.UpdateKeyFields();
        }
        if (turn == 3) afterAdhoc = page.SecurityCode();
        ++turn;
      }
      return script.Turn(modal);
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    EXPECT_EQ(afterAdhoc, 1);
    EXPECT_EQ(page.m_nNextDlg, PAGE_SELECT_AP);
    EXPECT_FALSE(theApp.m_bManualAccessPoint);
  }
  // Second half: Reset has cleared m_bManualAccessPoint, so the same Back button must now lead to
  // the printer selection.
  Reset();
  PlugIn plugin("");
  CWirelessSettingDlg page;
  int index = -1;
  int turn = 0;
  wizscript::Script script("wait;wait;click 1168;wait;click 1169;wait;wait;click 1011");
  pel_set_idle_script([&](HWND modal) {
    if (modal == page.m_hWnd) {
      if (turn == 1) {
        page.m_comboSecurity.SendMessage(CB_SETCURSEL, 2, 0);
        page.UpdateKeyFields();
      }
      // By turn 6 the steps have gone to ad hoc (turn 2) and back to infrastructure (turn 4), each
      // followed by a wait.
      if (turn == 6) index = static_cast<int>(page.m_comboKeyIndex.SendMessage(CB_GETCURSEL, 0, 0));
      ++turn;
    }
    return script.Turn(modal);
  });
  page.DoModal();
  pel_set_idle_script(nullptr);
  // Position 0 is Auto in the infrastructure list but index 1 in the ad hoc list. Carrying the
  // code over would give position 1 here, so 0 shows the fallback to Auto.
  EXPECT_EQ(index, 0);
  EXPECT_EQ(page.m_nNextDlg, PAGE_SELECT_PRINTER);
}

// After the settings were sent the page shows the last input again, the key masked.
TEST_F(WirelessPagesTest, RestoresAfterSending) {
  for (int protocols : {3, 4}) {
    SCOPED_TRACE(protocols);
    Reset();
    theApp.m_wirelessProtocolList.count = protocols;
    theApp.m_wirelessProtocolList.codes = std::make_unique<int[]>(static_cast<size_t>(protocols));
    theApp.m_nSettingEntry = 3;
    CWirelessCheckInfo& s = theApp.m_apSettings;
    // Code 4 sits at position 3 with three protocols and at position 4 with four. Getting 4 back
    // in both passes shows that the page restores by code and not by position.
    s.strSSID = u"studio", s.nNetworkType = 0, s.nEncryption = 4, s.strPassphrase = u"eight888";
    PlugIn plugin("");
    CWirelessSettingDlg page;
    std::string ssid, key;
    int code = -1;
    char16_t mark = 0;
    int turn = 0;
    wizscript::Script script("wait;wait;wait");
    pel_set_idle_script([&](HWND modal) {
      // Read on the second turn, before any step changes the page; the same buffer serves both
      // edits because each call overwrites it.
      if (modal == page.m_hWnd && turn++ == 1) {
        char16_t text[80] = {};
        ::GetWindowTextW(page.m_editSsid.m_hWnd, text, 80);
        ssid = Narrow(text);
        ::GetWindowTextW(page.m_editKey.m_hWnd, text, 80);
        key = Narrow(text);
        code = page.SecurityCode();
        mark = static_cast<char16_t>(page.m_editKey.SendMessage(EM_GETPASSWORDCHAR, 0, 0));
      }
      return script.Turn(modal);
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    EXPECT_EQ(ssid, "studio");
    EXPECT_EQ(key, "eight888");
    EXPECT_EQ(code, 4);
    EXPECT_EQ(mark, 0x25CF);
  }
}

TEST_F(WirelessPagesTest, TypedNetworkGoldens) {
  for (LANGID language : {LANGID(1033), LANGID(1041)}) {
    SCOPED_TRACE(language);
    theApp.m_wUILanguage = language;
    Reset();
    PlugIn plugin("");
    CWirelessSettingDlg page;
    Shoot(page, "wait;wait;wait;wait;wait", std::string("wirelesssetting") + (language == 1041 ? "_ja.png" : "_en.png"));
  }
}


// Script answers for a full scan: the access points, then the protocols that the printer offers.
const std::string kAccessPoints = StandIn("access_point_list.script") + StandIn("wireless_protocol_list.script");

std::string Cell(HWND list, int row, int column) {
  char16_t text[128] = {};
  LVITEMW item{};
  // LVM_GETITEMTEXTW takes the row from wParam and the column from the structure, so iItem can
  // stay 0.
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = 128;
  ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return Narrow(text);
}

int Image(HWND list, int row) {
  LVITEMW item{};
  // Unlike the text message, LVM_GETITEMW finds its row in iItem, and it returns just the parts
  // named in the mask. The picture is in the third column.
  item.mask = LVIF_IMAGE;
  item.iItem = row;
  item.iSubItem = 2;
  ::SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  return item.iImage;
}

// Runs the access-point page: after the scan the row is chosen, then the steps.
std::string RunAccessPoints(CSelectAPDlg& page, int row, const std::string& steps,
                            const std::function<void()>& look = nullptr) {
  bool chosen = false;
  wizscript::Script script(steps);
  pel_set_idle_script([&](HWND modal) {
    // The steps wait for the scan to end, the page's wait box included: on a
    // loaded machine the box stayed up for more idle turns than the steps
    // had, and they ran out on it before the list came.
    if (page.IsScanning()) {
      // The short sleep leaves the processor to the scan's worker; returning true without calling
      // Turn uses up none of the steps.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      return true;
    }
    // Happens once, on the first turn with rows in the list. After a scan that finds nothing this
    // block never runs, so look is not called and no row is chosen.
    if (modal == page.m_hWnd && !chosen && page.m_listAP.GetItemCount() > 0) {
      chosen = true;
      if (look) look();
      // look has run before this, so it sees the list with no row chosen by the test; a negative
      // row leaves it that way.
      if (row >= 0) {
        page.m_listAP.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        page.m_listAP.SendMessage(LVM_SETSELECTIONMARK, 0, row);
      }
    }
    return script.Turn(modal);
  });
  page.DoModal();
  pel_set_idle_script(nullptr);
  return script.seen;
}

// The unknown WPA3 network is read but not listed; each row still chooses
// its own access point.
TEST_F(WirelessPagesTest, AccessPointRowsChooseTheirOwnNetwork) {
  struct Row {
    int row;
    std::string ssid;
    int next, security;
  } rows[] = {
      {0, "office", PAGE_DEFAULT_IP_SET, 1},
      {1, "legacy", PAGE_ENTER_AP_PASSWORD, 2},
      {2, "studio", PAGE_ENTER_AP_PASSWORD, 3},
      {3, "guest-mix", PAGE_ENTER_AP_PASSWORD, 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.ssid);
    Reset();
    // A key from an earlier network must be gone after Next, also for the open network, where no
    // password page follows to replace it.
    theApp.m_apSettings.strPassphrase = u"left-over";
    PlugIn plugin(kAccessPoints + StandIn("option_lists.script"));
    CSelectAPDlg page;
    std::vector<std::string> cells;
    std::vector<int> images;
    RunAccessPoints(page, row.row, "wait;wait;click 1027", [&] {
      // The rows are read while the page is up, because the list window is gone once DoModal
      // returns.
      for (int r = 0; r < page.m_listAP.GetItemCount(); ++r) {
        cells.push_back(Cell(page.m_listAP.m_hWnd, r, 0) + " | " + Cell(page.m_listAP.m_hWnd, r, 1));
        images.push_back(Image(page.m_listAP.m_hWnd, r));
      }
    });
    EXPECT_EQ(cells, (std::vector<std::string>{"office | No Security", "legacy | WEP",
                                               "studio | WPA-PSK-AES / WPA2-PSK-AES",
                                               "guest-mix | WPA/WPA2 mixed TKIP/AES"}));
    EXPECT_EQ(images, (std::vector<int>{2, 1, 0, -1}));
    // Five were read but four are listed, so from the gap on the row is not the index: row 2,
    // "studio", is element 3. Taking the row as the index would choose the unknown network at
    // element 2. It is an ASSERT because the next line reads that element.
    ASSERT_EQ(theApp.m_vecAccessPoints.size(), 5u);
    EXPECT_EQ(theApp.m_vecAccessPoints[2].dwSecurity, 0u);
    EXPECT_EQ(theApp.m_wirelessProtocolList.count, 4);
    EXPECT_EQ(page.m_nNextDlg, row.next);
    EXPECT_EQ(Field(theApp.m_selectedAccessPoint.szSSID), row.ssid);
    EXPECT_EQ(static_cast<int>(theApp.m_selectedAccessPoint.dwSecurity), row.security);
    const CWirelessCheckInfo& s = theApp.m_apSettings;
    EXPECT_EQ(Narrow(s.strSSID), row.ssid);
    EXPECT_EQ(s.nEncryption, row.security);
    EXPECT_EQ(s.nNetworkType, 0);
    EXPECT_EQ(s.nKeyIndex, 0);
    EXPECT_TRUE(s.strWEPKey.empty() && s.strPassphrase.empty());
    EXPECT_EQ(theApp.m_ipModeList.count, 2);
  }
}

TEST_F(WirelessPagesTest, AccessPointScanMessages) {
  struct Row {
    const char* what;
    std::string script, steps;
    // The second row asks just for some message box, the first and third for the start of a
    // certain text.
    const char* box;
  } rows[] = {
      {"the scan fails", "Enum|<title>Access Point List</title>|result=-1\n", "wait;ok;wait",
       "box No Access Point found. Please check the printer status and click the Refresh button."},
      {"no access point", "Enum|<title>Access Point List</title>|result=0\n", "wait;ok;wait", "box "},
      {"Next without a row", "Enum|<title>Access Point List</title>|result=0\n",
       "wait;ok;wait;click 1027;wait;ok;wait", "box From the list, select the Access Point you wish to use"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Reset();
    PlugIn plugin(row.script);
    CSelectAPDlg page;
    // No row is to be chosen: -1 asks for none, and the list stays empty anyway.
    const std::string seen = RunAccessPoints(page, -1, row.steps);
    EXPECT_NE(seen.find(row.box), std::string::npos) << seen;
    EXPECT_EQ(page.m_nNextDlg, PAGE_NONE);
    EXPECT_EQ(page.m_listAP.GetItemCount(), 0);
    EXPECT_TRUE(theApp.m_vecAccessPoints.empty());
  }
}

// Hidden while the plug-in holds the scan for 30 s: the page comes back at once and
// lets the worker go; what the worker reads later changes nothing.
TEST_F(WirelessPagesTest, HidingDuringAScanReturnsAtOnce) {
  // The sleeping answer is placed ahead of the usual scripts, so the scan is held in its first
  // call while the access points would be there to read afterwards.
  const std::string blocked = "Enum|<title>Access Point List</title>|sleep=30000;result=5\n" + kAccessPoints;
  PlugIn plugin(blocked);
  ACCESS_POINT kept{};
  CopyToField(kept.szSSID, 255, u"kept");
  // An entry from before the scan; if the abandoned worker still stored its result, this one would
  // be replaced.
  theApp.m_vecAccessPoints.assign(1, kept);
  {
    CSelectAPDlg page;
    bool hidden = false;
    wizscript::Script script("wait;wait;wait;wait;wait;wait");
    pel_set_idle_script([&](HWND modal) {
      // A modal window other than the page is the wait box, so the scan is running; the page is
      // hidden under it once.
      if (modal != page.m_hWnd && !hidden && page.m_pWaitDlg) {
        hidden = true;
        ::ShowWindow(page.m_hWnd, SW_HIDE);
      } else if (modal == page.m_hWnd && hidden) {
        // Reached when the page is the modal window again, which means that the wait box has gone;
        // ending the dialog here leaves the rest of the steps unused.
        page.EndDialog(IDCANCEL);
      }
      return script.Turn(modal);
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    EXPECT_TRUE(hidden);
  }
  // The page is gone and the plug-in still holds the scan.
  EXPECT_EQ(plugin.Calls().find("Enum end="), std::string::npos) << plugin.Calls();
  // The worker outlives its page, so it has to be waited for here: the lines below read what it
  // did, and it must not run on into the next test.
  WaitForAccessPointScans();
  EXPECT_NE(plugin.Calls().find("Enum end=5"), std::string::npos) << plugin.Calls();
  // The scan reported 5 entries, yet not one was fetched: after the held call returns, the worker
  // sees that it was let go and stops.
  EXPECT_EQ(plugin.Calls().find("GetFirst"), std::string::npos) << plugin.Calls();
  ASSERT_EQ(theApp.m_vecAccessPoints.size(), 1u);
  EXPECT_EQ(Field(theApp.m_vecAccessPoints[0].szSSID), "kept");
  EXPECT_EQ(theApp.m_wirelessProtocolList.count, 0);
}

TEST_F(WirelessPagesTest, AccessPointBackAndTypedNetwork) {
  struct Row {
    const char* what;
    int flow;
    bool known;
    // Which features the model has and how it can be connected. Back goes to the main menu if
    // wireless is the only feature of a USB-only model, to the welcome page if it has more, and to
    // the method page if it also has a network connection or is not known.
    BOOL ip, wireless, fax, usb, network;
    int control, next;
  } rows[] = {
      {"USB only, wireless alone", 12, true, FALSE, TRUE, FALSE, TRUE, FALSE, kSelectAPBackId, PAGE_MAIN_MENU},
      {"USB only, more features", 12, true, TRUE, TRUE, FALSE, TRUE, FALSE, kSelectAPBackId, PAGE_WELCOME},
      {"USB and network", 12, true, FALSE, TRUE, FALSE, TRUE, TRUE, kSelectAPBackId, PAGE_SELECT_METHOD},
      {"model unknown", 12, false, FALSE, TRUE, FALSE, TRUE, FALSE, kSelectAPBackId, PAGE_SELECT_METHOD},
      {"another road", 8, true, FALSE, TRUE, FALSE, TRUE, FALSE, kSelectAPBackId, PAGE_SOFTWARE_INSTALL},
      {"the link", 12, true, FALSE, TRUE, FALSE, TRUE, FALSE, kSelectAPLinkId, PAGE_WIRELESS_SETTING},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Reset();
    Configure({{"PEL Wide 7905", 0x2000}});
    CModelSetting& m = gINIFile->m_mapModels.begin()->second;
    m.m_bFeatureIP = row.ip, m.m_bFeatureWireless = row.wireless, m.m_bFeatureFax = row.fax;
    m.m_bConnectionUSB = row.usb, m.m_bConnectionNET = row.network;
    // The second name is not in the configuration made above, so the page finds no settings for
    // the model.
    CopyToField(theApp.m_curTarget.szModel, 255, row.known ? u"PEL Wide 7905" : u"PEL Wide 1000");
    theApp.m_flow = row.flow;
    // Reset leaves this TRUE; it must start as FALSE to show that Back sets it and the link does
    // not.
    theApp.m_bBackPressed = FALSE;
    PlugIn plugin(kAccessPoints);
    CSelectAPDlg page;
    RunAccessPoints(page, 0, "wait;wait;wait", [&] {
      // Posted, not sent, so the page handles the message in its own loop after this callback has
      // returned. The link arrives as WM_NULL with its id in wParam, the button as an ordinary
      // click.
      if (row.control == kSelectAPLinkId) ::PostMessageW(page.m_hWnd, WM_NULL, kSelectAPLinkId, 0);
      else ::PostMessageW(page.m_hWnd, WM_COMMAND, MAKEWPARAM(kSelectAPBackId, BN_CLICKED), 0);
    });
    EXPECT_EQ(page.m_nNextDlg, row.next);
    EXPECT_EQ(theApp.m_bManualAccessPoint, row.control == kSelectAPLinkId ? TRUE : FALSE);
    EXPECT_EQ(theApp.m_bBackPressed, row.control == kSelectAPBackId ? TRUE : FALSE);
    // Configure makes gINIFile anew for each row, so the test deletes it. Clearing the pointer
    // keeps later code from using the freed object; m above refers into it and must not be used
    // after this.
    delete gINIFile;
    gINIFile = nullptr;
  }
}

TEST_F(WirelessPagesTest, AccessPointGoldens) {
  for (LANGID language : {LANGID(1033), LANGID(1041)}) {
    SCOPED_TRACE(language);
    theApp.m_wUILanguage = language;
    Reset();
    PlugIn plugin(kAccessPoints);
    CSelectAPDlg page;
    bool shot = false;
    RunAccessPoints(page, -1, "wait;wait;wait", [&] {
      shot = true;
      Compare(page.m_hWnd, std::string("selectap") + (language == 1041 ? "_ja.png" : "_en.png"));
    });
    // look is not called when the list stays empty, so a failed scan would otherwise pass without
    // a picture.
    EXPECT_TRUE(shot);
  }
}


// The radio pair is one Tab stop between the SSID and the protocol list;
// an arrow moves the check and the focus to the other button.
TEST_F(WirelessPagesTest, TypedNetworkKeyboard) {
  struct Row {
    int from;
    // Key 9 is Tab and 39 the right arrow; "shift 9" goes backwards.
    const char* key;
    int to;
    // Tab only moves the focus and leaves the network type alone; the arrow changes both.
    BOOL adhoc;
  } rows[] = {
      {kWLSsidId, "key 9", kWLInfraId, FALSE},   {kWLInfraId, "key 9", kWLSecurityId, FALSE},
      {kWLSecurityId, "shift 9", kWLInfraId, FALSE}, {kWLInfraId, "shift 9", kWLSsidId, FALSE},
      {kWLInfraId, "key 39", kWLAdhocId, TRUE},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.from) + " " + row.key);
    Reset();
    PlugIn plugin("");
    CWirelessSettingDlg page;
    int focused = 0, turn = 0;
    BOOL adhoc = FALSE;
    wizscript::Script script(std::string("wait;wait;wait;") + row.key + ";wait;wait");
    pel_set_idle_script([&](HWND modal) {
      if (modal == page.m_hWnd) {
        // The focus is set on turn 2, the key is the step of turn 3, and turn 4 reads the result
        // after it.
        if (turn == 2) ::SetFocus(::GetDlgItem(page.m_hWnd, row.from));
        if (turn == 4) {
          focused = ::GetDlgCtrlID(::GetFocus());
          adhoc = ::SendMessageW(page.m_radioAdhoc.m_hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
        }
        ++turn;
      }
      return script.Turn(modal);
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    EXPECT_EQ(focused, row.to);
    EXPECT_EQ(adhoc, row.adhoc);
  }
}

// Refresh while rows are shown: the list empties when the new scan begins
// (a failing second scan leaves it empty).
TEST_F(WirelessPagesTest, RefreshEmptiesTheListAtItsBegin) {
  PlugIn plugin(kAccessPoints);
  CSelectAPDlg page;
  int shown = -1, after = -1;
  bool refreshed = false;
  wizscript::Script script("wait;wait;ok;wait;wait");
  pel_set_idle_script([&](HWND modal) {
    if (modal == page.m_hWnd && page.IsScanning()) {
      // A turn during the scan gives the worker time and uses no step, so the "ok" meant for the
      // second scan's message is not spent early.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      return true;
    }
    if (modal == page.m_hWnd && !refreshed && page.m_listAP.GetItemCount() > 0) {
      refreshed = true;
      shown = page.m_listAP.GetItemCount();
      // Changes the plug-in's answer between the scans: the first one has filled the list, and the
      // second one now fails.
      plugin.Script("Enum|<title>Access Point List</title>|result=-1\n");
      ::PostMessageW(page.m_hWnd, WM_COMMAND, MAKEWPARAM(kSelectAPRefreshId, BN_CLICKED), 0);
      return true;
    }
    // Overwritten on each later turn, so the last reading counts. The -1 it starts with would show
    // that no such turn came.
    if (modal == page.m_hWnd && refreshed) after = page.m_listAP.GetItemCount();
    return script.Turn(modal);
  });
  page.DoModal();
  pel_set_idle_script(nullptr);
  EXPECT_EQ(shown, 4);
  EXPECT_EQ(after, 0);
  EXPECT_NE(script.seen.find("box No Access Point found."), std::string::npos) << script.seen;
  // One scan on opening and one for Refresh; a third would mean that the failure started another
  // by itself.
  EXPECT_EQ(Count(plugin.Calls(), "Enum|"), 2);
}

// A WEP key typed (and a key let go in the field) keeps the key index chosen before it.
TEST_F(WirelessPagesTest, TypingTheKeyKeepsTheKeyIndex) {
  PlugIn plugin(StandIn("option_lists.script"));
  // Over the network no check is asked for, so Next leads straight to the IP settings and the
  // script needs only the option lists.
  theApp.m_nConnectMethod = CONNECT_WIRELESS_NETWORK;
  CWirelessSettingDlg page;
  // The key is left out of the input and typed by the steps instead, so the edit gets real key
  // events. Key 35 is End, which changes no text but is still pressed and let go in the field.
  RunSettings(pages, page, {u"office", FALSE, 2, 1}, "wait;wait;click 1080;text abcde;key 35;wait;click 1027");
  EXPECT_EQ(page.m_nNextDlg, PAGE_DEFAULT_IP_SET);
  // Position 1 of the infrastructure list is index 1; a fall back to Auto while typing would give
  // 0.
  EXPECT_EQ(theApp.m_apSettings.nKeyIndex, 1);
  EXPECT_EQ(Narrow(theApp.m_apSettings.strWEPKey), "abcde");
}

}  // namespace wirelesspagestest
