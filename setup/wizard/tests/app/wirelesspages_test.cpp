// The wireless configuration pages driven headless against the stand-in:
// the key checks as the user meets them, what each page stores and where
// it leads, that no key reaches a log, and the pages' golden pictures.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "config/enterappwddlg.h"
#include "discoverytest.h"

// Named: the test programs compile several files as one.
namespace wirelesspagestest {

using namespace discoverytest;

std::string StandIn(const std::string& name) {
  return ReadFile(std::string(PEL_WIZ_APP_TESTS) + "/../standin/" + name);
}

std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    ::pclose(p);
  }
  return out;
}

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
    theApp.m_flow = FLOW_CHANGE_WIRELESS;
    theApp.m_nConnectMethod = CONNECT_WIRELESS_USB;
    theApp.m_bBackPressed = TRUE;
    for (CodeArray* list : {&theApp.m_ipModeList, &theApp.m_ipv4ModeList, &theApp.m_wirelessProtocolList})
      *list = CodeArray{};
    theApp.m_vecAccessPoints.clear();
    theApp.m_selectedAccessPoint = ACCESS_POINT{};
    theApp.m_bManualAccessPoint = FALSE;
    theApp.m_apSettings = CWirelessCheckInfo{};
  }
  static void Choose(const char16_t* ssid, DWORD security) {
    ACCESS_POINT& ap = theApp.m_selectedAccessPoint;
    ap = ACCESS_POINT{};
    CopyToField(ap.szSSID, 255, ssid);
    ap.dwSecurity = security;
  }
  void Compare(HWND window, const std::string& name) {
    PelFrame frame;
    ASSERT_TRUE(pel_render(window, frame)) << name;
    const std::string made = pages.dir.path() + "/" + name;
    ASSERT_TRUE(pel_write_png(frame, made));
    const std::string golden = std::string(PEL_WIZ_APP_TESTS) + "/golden/" + name;
    if (std::getenv("PEL_RECORD_GOLDEN"))
      std::filesystem::copy_file(made, golden, std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(ReadFile(made), ReadFile(golden)) << name << " differs from its golden";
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
      if (modal == page.m_hWnd && !shot && turn++ == 3) {
        shot = true;
        Compare(page.m_hWnd, name);
      }
      return script.Turn(modal);
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    EXPECT_TRUE(shot) << name;
  }
  Pages pages;
};

const std::string kCheckOn = "Is|<title>WLAN check function</title>|result=1\n";

TEST_F(WirelessPagesTest, PassPhrasePageRules) {
  const std::string hex64(64, 'F'), x64(64, 'x'), p63(63, 'p'), x65(65, 'x');
  const char* const kBadWep = "box Incorrect WEP key.";
  const char* const kBadPhrase = "box Incorrect passphrase.";
  struct Row {
    const char* what;
    DWORD security;
    std::string typed, script;
    int next;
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
    PlugIn plugin(row.script + StandIn("option_lists.script"));
    CEnterAPPwdDlg page;
    const std::string seen =
        pages.Run(page, (row.typed.empty() ? "wait" : "wait;text " + row.typed) + ";click 1027" + (row.box ? ";wait;ok;wait" : ""));
    EXPECT_EQ(page.m_nNextDlg, row.next);
    if (row.box) {
      EXPECT_NE(seen.find(row.box), std::string::npos) << seen;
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
    EXPECT_TRUE(theApp.m_apSettings.strWEPKey.empty() || theApp.m_apSettings.strPassphrase.empty());
    EXPECT_EQ(theApp.m_apSettings.nTag, 7);
    EXPECT_EQ(theApp.m_apSettings.nKeyIndex, 3);
    const std::string calls = plugin.Calls();
    EXPECT_EQ(calls.find("WLAN check function") != std::string::npos, !row.box) << calls;
    // The mode lists are read only when the check page is left out.
    EXPECT_EQ(calls.find("IP Mode List") != std::string::npos, row.next == PAGE_DEFAULT_IP_SET) << calls;
    if (row.next == PAGE_DEFAULT_IP_SET) {
      EXPECT_EQ(theApp.m_ipModeList.count, 2);
      EXPECT_EQ(theApp.m_ipv4ModeList.count, 3);
    }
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
  char16_t masked = 1, clear = 1, again = 1;
  int turn = 0;
  wizscript::Script script("wait;text secret12;wait;click 1052;wait;click 1052;wait;click 1011");
  pel_set_idle_script([&](HWND modal) {
    if (modal == page.m_hWnd) {
      const auto mark = [&] { return static_cast<char16_t>(page.m_edit.SendMessage(EM_GETPASSWORDCHAR, 0, 0)); };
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
  EXPECT_TRUE(theApp.m_apSettings.strPassphrase.empty());
  EXPECT_EQ(plugin.Calls().find("Is|"), std::string::npos);
}

TEST_F(WirelessPagesTest, PassPhraseGoldens) {
  for (LANGID language : {LANGID(1033), LANGID(1041)}) {
    SCOPED_TRACE(language);
    const std::string suffix = language == 1041 ? "_ja.png" : "_en.png";
    theApp.m_wUILanguage = language;
    for (DWORD security : {DWORD(2), DWORD(3)}) {
      Choose(u"studio-5G", security);
      PlugIn plugin("");
      CEnterAPPwdDlg page;
      Shoot(page, "wait;text abc12;wait;wait;wait;wait",
            std::string(security == 2 ? "enterwepkey" : "enterpassphrase") + suffix);
    }
  }
}

}  // namespace wirelesspagestest
