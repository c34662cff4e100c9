// The wireless check, its failure page and the Wi-Fi status page headless
// against the stand-in: where each test answer and each choice leads, what
// the printer is asked and in which order, that a hidden page's worker
// stops and its late result changes nothing, and the pages' pictures.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>
#include <string>

#include "config/checkwirelessdlg.h"
#include "config/confirmwifistatusdlg.h"
#include "config/incorrectwirelessdlg.h"
#include "discoverytest.h"
#include "goldentest.h"
#include "platform/commctrl.h"
#include "shelltest.h"

// Named: the test programs compile several files as one.
namespace wirelesschecktest {

using namespace discoverytest;

std::string StandIn(const std::string& name) {
  return ReadFile(std::string(PEL_WIZ_APP_TESTS) + "/../standin/" + name);
}

// The stand-in's test answer with the given type and words.
std::string TestResult(const std::string& type, const std::vector<std::string>& words) {
  std::string items;
  for (size_t i = 0; i < words.size(); ++i)
    items += "<data_" + std::to_string(i) + "><string>" + words[i] + "</string></data_" + std::to_string(i) + ">";
  return "Get|<title>Wireless Connect Test Result</title>|answer=<root><info_type>" + type +
         "</info_type><info_number>" + std::to_string(words.size()) + "</info_number>" + items + "</root>\n";
}

constexpr char kStart[] = "Set|<title>Start Wireless Network Connection Test</title>|result=1\n";
constexpr char kQuit[] = "Set|<title>Quit Wireless Network Connection Test</title>|result=1\n";
const std::string kPhrase = "Secret-phrase-42";

// A sysfs with one printer on the USB cable (lp0 served by usblp), as the
// platform's USB printer list reads it.
void MakeUsbPrinter(const std::string& sys) {
  namespace fs = std::filesystem;
  const fs::path interface = fs::path(sys) / "devices/pci0000:00/usb1/1-1/1-1:1.0";
  fs::create_directories(interface);
  fs::create_directories(fs::path(sys) / "bus/usb/drivers/usblp");
  fs::create_directory_symlink(fs::path(sys) / "bus/usb/drivers/usblp", interface / "driver");
  fs::create_directories(fs::path(sys) / "class/usbmisc/lp0");
  fs::create_directory_symlink(interface, fs::path(sys) / "class/usbmisc/lp0/device");
}

class WirelessCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pages.ok);
    Reset();
    usb = pages.dir.path() + "/sys";
    MakeUsbPrinter(usb);
    ::setenv("PEL_SYSFS_ROOT", usb.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("PEL_SYSFS_ROOT");
    Reset();
    delete gINIFile;
    gINIFile = nullptr;
    theApp.m_wUILanguage = 1033;
  }
  static void Reset() {
    theApp.m_flow = FLOW_CHANGE_WIRELESS;
    theApp.m_bBackPressed = FALSE;
    theApp.m_bReturnOnBack = FALSE;
    theApp.m_bSupportToolsRequest = FALSE;
    theApp.m_bManualAccessPoint = FALSE;
    theApp.m_selectedAccessPoint = ACCESS_POINT{};
    theApp.m_ipModeList = CodeArray{};
    theApp.m_ipv4ModeList = CodeArray{};
    CWirelessCheckInfo& ap = theApp.m_apSettings;
    ap = CWirelessCheckInfo{};
    ap.nTag = 2;
    ap.strSSID = u"studio-5G";
    ap.nEncryption = 3;
    ap.strPassphrase = Wide(kPhrase);
  }
  // Runs a page until it leaves by itself; `turn` gets each idle turn of
  // the page (its number) first. A page that waits a minute of real time
  // for its worker fails.
  template <typename Page>
  void Run(Page& page, const std::function<void(int)>& turn) {
    int n = 0;
    pel_set_idle_script([&](HWND modal) {
      if (modal != page.m_hWnd) return false;
      turn(n);
      std::this_thread::sleep_for(std::chrono::milliseconds(n++ < 10 ? 0 : 2));
      return n < 30000;
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    EXPECT_LT(n, 30000) << "the page never left";
  }
  void Shoot(HWND window, const std::string& name) {
    const std::string golden = goldentest::ExpectPictureEqualsGolden(window, pages.dir.path(), name);
    if (shelltest::Shell("command -v identify").empty()) return;
    EXPECT_EQ(shelltest::Shell("identify -format %wx%h " + golden), "1024x600") << name;
    EXPECT_EQ(shelltest::Shell("convert " + golden + " -format '%[hex:p{5,5}]' info:"), "00838D") << name;
  }
  Pages pages;
  std::string usb;
};

// The requests of the calls by function and title, a line each; the size
// query and the read of one answer count once.
std::string Requests(const std::string& calls) {
  std::string out, last;
  size_t at = 0;
  while (at < calls.size()) {
    size_t end = calls.find('\n', at);
    if (end == std::string::npos) end = calls.size();
    const std::string line = calls.substr(at, end - at);
    at = end + 1;
    const size_t title = line.find("<title>");
    if (line.find(" end=") != std::string::npos || title == std::string::npos) continue;
    const size_t close = line.find("</title>", title);
    const std::string request = line.substr(0, line.find('|')) + " " + line.substr(title + 7, close - title - 7) + "\n";
    if (request != last || line.find("|cb=0") != std::string::npos) out += request;
    last = request;
  }
  return out;
}

TEST_F(WirelessCheckTest, TheTestAnswerChoosesThePage) {
  const std::string asked = "Set Start Wireless Network Connection Test\nGet Wireless Connect Test Result\n";
  const std::string quit = "Set Quit Wireless Network Connection Test\n";
  const std::string lists = "Get IP Mode List\nGet IPv4 Mode List\n";
  struct Row {
    const char* what;
    std::string script;
    int next;
    std::string requests;
  } rows[] = {
      {"success", StandIn("wireless_connect_test.script"), PAGE_DEFAULT_IP_SET, asked + quit + lists},
      {"in capitals", kStart + TestResult("result", {"SUCCESS", "failure"}) + kQuit, PAGE_DEFAULT_IP_SET,
       asked + quit + lists},
      // A failed test is not quit.
      {"another word", kStart + TestResult("result", {"failure"}) + kQuit, PAGE_INCORRECT_WIRELESS, asked},
      {"success second only", kStart + TestResult("result", {"timeout", "success"}) + kQuit,
       PAGE_INCORRECT_WIRELESS, asked},
      {"no items", kStart + TestResult("result", {}) + kQuit, PAGE_INCORRECT_WIRELESS, asked},
      {"not a result", kStart + TestResult("list", {"success"}) + kQuit, PAGE_INCORRECT_WIRELESS, asked},
      {"no answer", std::string(kStart) + kQuit, PAGE_INCORRECT_WIRELESS, asked},
      {"test refused", TestResult("result", {"success"}) + kQuit, PAGE_INCORRECT_WIRELESS,
       "Set Start Wireless Network Connection Test\n"},
      {"quit refused", kStart + TestResult("result", {"success"}), PAGE_INCORRECT_WIRELESS, asked + quit},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Reset();
    PlugIn plugin(row.script + StandIn("option_lists.script"));
    CCheckWirelessDlg page;
    Run(page, [](int) {});
    EXPECT_EQ(page.m_nNextDlg, row.next);
    const std::string calls = plugin.Calls();
    EXPECT_EQ(Requests(calls), row.requests) << calls;
    // The printer is asked to test exactly the chosen network and key.
    const size_t start = calls.find("Start Wireless Network Connection Test");
    ASSERT_NE(start, std::string::npos);
    const std::string request = calls.substr(start, calls.find('\n', start) - start);
    EXPECT_NE(request.find("studio-5G"), std::string::npos) << request;
    EXPECT_NE(request.find("<shared_key>                <string>" + kPhrase + "</string>"), std::string::npos)
        << request;
    EXPECT_NE(request.find("WPA-PSK-AES"), std::string::npos) << request;
    EXPECT_EQ(plugin.Trace().find(kPhrase), std::string::npos) << "the pass phrase is in the log";
    // The lists come only with a passed test; the settings stay for the next try.
    EXPECT_EQ(theApp.m_ipModeList.count, row.next == PAGE_DEFAULT_IP_SET ? 2 : 0);
    EXPECT_EQ(theApp.m_ipv4ModeList.count, row.next == PAGE_DEFAULT_IP_SET ? 3 : 0);
    EXPECT_EQ(Narrow(theApp.m_apSettings.strPassphrase), kPhrase);
    EXPECT_EQ(theApp.m_apSettings.nTag, 2);
  }
}

// The printer's connection test runs anew on each "Wireless Connect Test
// Result" call (minutes each): the page asks it exactly once, with a buffer
// from the start, never a size query first.
TEST_F(WirelessCheckTest, TheTestResultIsAskedOnce) {
  for (const std::string& answer : {TestResult("result", {"success"}), TestResult("result", {"failure"})}) {
    SCOPED_TRACE(answer);
    Reset();
    PlugIn plugin(kStart + answer + kQuit + StandIn("option_lists.script"));
    CCheckWirelessDlg page;
    Run(page, [](int) {});
    const std::string calls = plugin.Calls();
    size_t asked = 0;
    std::string sizes;
    std::istringstream lines(calls);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("Get|", 0) == 0 && line.find("Wireless Connect Test Result") != std::string::npos &&
          line.find(" end=") == std::string::npos) {
        ++asked;
        sizes += line.substr(line.rfind("|cb=")) + " ";
      }
    EXPECT_EQ(asked, 1u) << calls;
    EXPECT_EQ(sizes.find("|cb=0 "), std::string::npos) << sizes;
  }
}

// Without a printer on the USB cable the test cannot run: the page goes to
// the failure page at once, the printer never asked for the result.
TEST_F(WirelessCheckTest, WithoutAUsbPrinterTheTestFailsAtOnce) {
  ::setenv("PEL_SYSFS_ROOT", (pages.dir.path() + "/no-sys").c_str(), 1);
  PlugIn plugin(kStart + TestResult("result", {"success"}) + kQuit + StandIn("option_lists.script"));
  CCheckWirelessDlg page;
  Run(page, [](int) {});
  EXPECT_EQ(page.m_nNextDlg, PAGE_INCORRECT_WIRELESS);
  EXPECT_EQ(Requests(plugin.Calls()), "Set Start Wireless Network Connection Test\n") << plugin.Calls();
}

TEST_F(WirelessCheckTest, ListsTheRunHasAreNotFetchedAgain) {
  ASSERT_TRUE(ParseIPModeListXml(u"<root><info_type>list</info_type><info_number>1</info_number>"
                                 u"<data_0><string>IPv4</string></data_0></root>",
                                 theApp.m_ipModeList));
  PlugIn plugin(StandIn("wireless_connect_test.script") + StandIn("option_lists.script"));
  CCheckWirelessDlg page;
  Run(page, [](int) {});
  EXPECT_EQ(page.m_nNextDlg, PAGE_DEFAULT_IP_SET);
  EXPECT_EQ(plugin.Calls().find("<title>IP Mode List"), std::string::npos) << plugin.Calls();
  EXPECT_NE(plugin.Calls().find("<title>IPv4 Mode List"), std::string::npos) << plugin.Calls();
  EXPECT_EQ(theApp.m_ipModeList.count, 1);
  EXPECT_EQ(theApp.m_ipv4ModeList.count, 3);
}

// Hidden while the printer still answers the test's start: the page closes
// at once, its worker quits the test and goes no further, and nothing it
// finds reaches the run.
TEST_F(WirelessCheckTest, HiddenPageStopsItsWorker) {
  PlugIn plugin("Set|<title>Start Wireless Network Connection Test</title>|until=release;result=1\n" +
                StandIn("wireless_connect_test.script") + StandIn("option_lists.script"));
  {
    CCheckWirelessDlg page;
    bool hidden = false;
    Run(page, [&](int) {
      if (!hidden && plugin.Calls().find("Start Wireless") != std::string::npos) {
        hidden = true;
        ::ShowWindow(page.m_hWnd, SW_HIDE);
        page.EndDialog(IDCANCEL);
      }
    });
    // The page is closed while the plug-in still holds the start.
    EXPECT_TRUE(hidden);
    EXPECT_EQ(page.m_nNextDlg, PAGE_NONE);
    EXPECT_EQ(plugin.Calls().find("Set end="), std::string::npos) << plugin.Calls();
    plugin.dir.Write("release", "");
  }
  EXPECT_EQ(Requests(plugin.Calls()),
            "Set Start Wireless Network Connection Test\nSet Quit Wireless Network Connection Test\n");
  EXPECT_EQ(theApp.m_ipModeList.count, 0);
}

// Hidden and shown again while the first test still starts: the first run
// only quits its test, a second run tests again and leads on.
TEST_F(WirelessCheckTest, ShownAgainTestsAgain) {
  PlugIn plugin("Set|<title>Start Wireless Network Connection Test</title>|until=release;result=1\n" +
                StandIn("wireless_connect_test.script") + StandIn("option_lists.script"));
  CCheckWirelessDlg page;
  bool hidden = false;
  Run(page, [&](int) {
    if (!hidden && plugin.Calls().find("Start Wireless") != std::string::npos) {
      hidden = true;
      ::ShowWindow(page.m_hWnd, SW_HIDE);
      // Shown again, the page waits for the stopped worker's start to end.
      plugin.dir.Write("release", "");
      ::ShowWindow(page.m_hWnd, SW_SHOW);
    }
  });
  EXPECT_EQ(page.m_nNextDlg, PAGE_DEFAULT_IP_SET);
  EXPECT_EQ(Requests(plugin.Calls()),
            "Set Start Wireless Network Connection Test\nSet Quit Wireless Network Connection Test\n"
            "Set Start Wireless Network Connection Test\nGet Wireless Connect Test Result\n"
            "Set Quit Wireless Network Connection Test\nGet IP Mode List\nGet IPv4 Mode List\n");
  EXPECT_EQ(theApp.m_ipModeList.count, 2);
}

TEST_F(WirelessCheckTest, BarRunsOnTheSearchTimeOut) {
  Configure({{"PEL Wide 7905", 0x2000}});
  gINIFile->m_nSearchTimeOut = 30;
  PlugIn plugin("Set|<title>Start Wireless Network Connection Test</title>|sleep=300;result=0\n");
  CCheckWirelessDlg page;
  LRESULT upper = 0;
  Run(page, [&](int n) {
    if (n == 0) upper = page.m_progress.SendMessage(PBM_GETRANGE, FALSE, 0);
  });
  EXPECT_EQ(upper, 600);
  EXPECT_EQ(page.m_nNextDlg, PAGE_INCORRECT_WIRELESS);
}

// Enter and Escape do nothing while the printer tests; the close button
// asks the exit question.
TEST_F(WirelessCheckTest, KeysDuringTheTest) {
  struct Row {
    const char* what;
    std::function<void(HWND)> press;
    bool asked;
  } rows[] = {
      {"Enter", [](HWND) { pel_input_key(VK_RETURN, true), pel_input_key(VK_RETURN, false); }, false},
      {"Escape", [](HWND) { pel_input_key(VK_ESCAPE, true), pel_input_key(VK_ESCAPE, false); }, false},
      {"close", [](HWND page) { ::PostMessageW(page, WM_COMMAND, kCloseCommand, 0); }, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    PlugIn plugin("Set|<title>Start Wireless Network Connection Test</title>|until=release;result=0\n");
    CCheckWirelessDlg page;
    bool pressed = false, asked = false;
    int turns = 0;
    pel_set_idle_script([&](HWND modal) {
      if (modal != page.m_hWnd) {
        // The exit question: Return (2 would end the process).
        asked = true;
        ::PostMessageW(modal, WM_COMMAND, MAKEWPARAM(1, BN_CLICKED), 0);
        return true;
      }
      if (!pressed && plugin.Calls().find("Start Wireless") != std::string::npos) {
        pressed = true;
        row.press(modal);
      } else if (pressed && ++turns == 20) {
        plugin.dir.Write("release", "");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(turns < 20 ? 0 : 2));
      return turns < 30000;
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    EXPECT_EQ(asked, row.asked);
    EXPECT_EQ(page.m_nNextDlg, PAGE_INCORRECT_WIRELESS);
  }
}

TEST_F(WirelessCheckTest, FailurePageChoices) {
  struct Row {
    const char* what;
    int flow;
    BOOL manual;
    DWORD security;
    std::function<void(HWND)> act;
    int next;
    BOOL back;
  };
  auto back = [](HWND page) { ::PostMessageW(page, WM_COMMAND, MAKEWPARAM(kIncorrectWirelessBackId, BN_CLICKED), 0); };
  auto link = [](HWND page) { ::PostMessageW(page, WM_NULL, kIncorrectWirelessLinkId, 0); };
  const Row rows[] = {
      {"Back, open network", 12, FALSE, 1, back, PAGE_SELECT_AP, TRUE},
      {"Back, WEP", 12, FALSE, 2, back, PAGE_ENTER_AP_PASSWORD, TRUE},
      {"Back, WPA", 12, FALSE, 3, back, PAGE_ENTER_AP_PASSWORD, TRUE},
      {"Back, typed network", 12, TRUE, 1, back, PAGE_WIRELESS_SETTING, TRUE},
      {"Back, another road", 10, FALSE, 3, back, PAGE_NONE, TRUE},
      {"the link", 12, FALSE, 3, link, PAGE_SELECT_AP, FALSE},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Reset();
    theApp.m_flow = row.flow;
    theApp.m_bManualAccessPoint = row.manual;
    theApp.m_selectedAccessPoint.dwSecurity = row.security;
    CIncorrectWirelessDlg page;
    int focus = 0;
    Run(page, [&](int n) {
      if (n != 1) return;
      focus = ::GetDlgCtrlID(::GetFocus());
      row.act(page.m_hWnd);
    });
    EXPECT_EQ(page.m_nNextDlg, row.next);
    EXPECT_EQ(theApp.m_bBackPressed, row.back);
    EXPECT_EQ(focus, 1011);
  }
}

// Enter on the link, and a release over it after a press elsewhere; Escape
// asks nothing and stays.
TEST_F(WirelessCheckTest, FailurePageKeysAndPointer) {
  struct Row {
    std::string steps;
    int next;
  } rows[] = {{"wait;key 9;key 13", PAGE_SELECT_AP},
              {"wait;down 420 300;up 420 445", PAGE_SELECT_AP},
              {"wait;key 27;wait", PAGE_NONE}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.steps);
    Reset();
    CIncorrectWirelessDlg page;
    EXPECT_EQ(pages.Run(page, row.steps).find("box"), std::string::npos);
    EXPECT_EQ(page.m_nNextDlg, row.next);
  }
}

TEST(StartAgainLink, EveryOccurrenceBecomesALink) {
  struct Row {
    std::u16string sentence, link, made;
  } rows[] = {
      {u"connection with your router, click Start Again.", u"Start Again.",
       u"connection with your router, click <a>Start Again.</a>"},
      {u"Again, Again", u"Again", u"<a>Again</a>, <a>Again</a>"},
      {u"no link here", u"Start", u"no link here"},
      {u"text", u"", u"text"},
  };
  for (const Row& row : rows) EXPECT_EQ(MakeStartAgainLink(row.sentence, row.link), row.made);
}

TEST_F(WirelessCheckTest, StatusPageChoices) {
  struct Row {
    const char* what;
    int flow;
    int control;
    int next;
    int flowAfter;
    BOOL returnOnBack, supportTools;
  } rows[] = {
      {"Retry", 12, kWifiStatusRetryId, PAGE_SEARCH_PRINTER, 12, FALSE, TRUE},
      {"Manual", 12, kWifiStatusManualId, PAGE_SELECT_METHOD, 12, TRUE, TRUE},
      {"Back, wireless setting", 12, kWifiStatusBackId, PAGE_SUPPORT_TOOLS, 0, FALSE, FALSE},
      {"Back, another road", 1, kWifiStatusBackId, PAGE_SUPPORT_TOOLS, 1, FALSE, TRUE},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Reset();
    theApp.m_flow = row.flow;
    theApp.m_bSupportToolsRequest = TRUE;
    CConfirmWifiStatusDlg page;
    pages.Run(page, "wait;click " + std::to_string(row.control));
    EXPECT_EQ(page.m_nNextDlg, row.next);
    EXPECT_EQ(theApp.m_flow, row.flowAfter);
    EXPECT_EQ(theApp.m_bReturnOnBack, row.returnOnBack);
    EXPECT_EQ(theApp.m_bSupportToolsRequest, row.supportTools);
  }
}

// The keyboard starts on Manual; a restore after minimizing puts it on Retry.
TEST_F(WirelessCheckTest, StatusPageFocus) {
  CConfirmWifiStatusDlg page;
  std::string seen;
  bool minimized = false;
  wizscript::Script script("note;wait;restore;note");
  pel_set_idle_script([&](HWND modal) {
    if (modal != page.m_hWnd) return false;
    if (script.seen.find("focus") != std::string::npos && !minimized) {
      minimized = true;
      ::PostMessageW(modal, WM_COMMAND, kMinimizeCommand, 0);
      return true;
    }
    return script.Turn(modal);
  });
  page.DoModal();
  pel_set_idle_script(nullptr);
  EXPECT_NE(script.seen.find("focus 1025\n"), std::string::npos) << script.seen;
  EXPECT_NE(script.seen.find("iconic 0 visible 1 focus 1036\n"), std::string::npos) << script.seen;
}

TEST_F(WirelessCheckTest, PagesEqualTheirGoldens) {
  for (LANGID language : {LANGID(1033), LANGID(1041)}) {
    SCOPED_TRACE(language);
    const std::string suffix = language == 1041 ? "_ja.png" : "_en.png";
    theApp.m_wUILanguage = language;
    Reset();
    {
      // The printer holds the test while the page is drawn.
      PlugIn plugin("Set|<title>Start Wireless Network Connection Test</title>|sleep=300;result=0\n");
      CCheckWirelessDlg page;
      Run(page, [&](int n) {
        // Where the bar stands depends on the clock; the picture shows it empty.
        if (n == 0) {
          page.m_progress.SendMessage(PBM_SETPOS, 0, 0);
          Shoot(page.m_hWnd, "checkwireless" + suffix);
        }
      });
    }
    for (int which = 0; which < 2; ++which) {
      CIncorrectWirelessDlg failure;
      CConfirmWifiStatusDlg status;
      CWizardPage& page = which == 0 ? static_cast<CWizardPage&>(failure) : status;
      Run(page, [&](int n) {
        if (n != 1) return;
        Shoot(page.m_hWnd, (which == 0 ? "incorrectwireless" : "wifistatus") + suffix);
        page.EndDialog(IDCANCEL);
      });
    }
  }
}

}  // namespace wirelesschecktest
