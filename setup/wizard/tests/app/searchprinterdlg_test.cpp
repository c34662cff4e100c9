// The quick setup's search page against the scripted plug-in: the staged
// search as one table (script, the requests the plug-in got, the next page),
// the search for the configured printer by its MAC address after the
// clamped restart wait on the platform's clock, and the exit question in
// the middle of a plug-in call, which ends the process with 0 once the call
// has returned. The requests are read back with Python's XML reader.
#include "pages/searchprinterdlg.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>

#include "discoverytest.h"
#include "platform/wintime.h"

namespace searchprinter {

using namespace discoverytest;

const std::string kWps = "WPS Static-PIN Connection", kNet = "Network Connection", kUsb = "USB Connection",
                  kProfile = "Available Wireless Profile";

std::string Title(const std::string& title) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><root>    <title>" + title + "</title></root>";
}

// Builds the script line that answers the profile question. The names go into the XML as they are,
// so they must hold no markup characters. Profiles({"Home"}) gives info_number 1 and a data_0
// entry; Profiles({}) gives info_number 0 and no entries, the case in which the page is expected
// to skip WPS.
std::string Profiles(const std::vector<std::string>& names) {
  std::string xml = "<root><info_type>info</info_type><info_number>" + std::to_string(names.size()) + "</info_number>";
  for (size_t i = 0; i < names.size(); ++i)
    xml += "<data_" + std::to_string(i) + "><string>" + names[i] + "</string></data_" + std::to_string(i) + ">";
  return "Get|" + kProfile + "|answer=" + xml + "</root>\n";
}

// The titles of the searches and questions in their order: one entry per
// EnumTarget and per Get (its size query).
std::string Requests(const PlugIn& plugin) {
  std::string out;
  std::istringstream in(plugin.Calls());
  const std::regex title("<title>([^<]*)</title>");
  for (std::string line; std::getline(in, line);) {
    const bool search = line.rfind("EnumTarget|", 0) == 0, get = line.rfind("Get|", 0) == 0;
    // A Get counts only when its line carries cb=0; without that test the call that fetches the
    // data would add the same question a second time.
    if (!search && !(get && line.find("|cb=0") != std::string::npos)) continue;
    std::smatch m;
    // A search adds its bare title and a question adds "Get " before it, as in "Get Available
    // Wireless Profile;Network Connection;". A request without a title adds nothing.
    if (std::regex_search(line, m, title)) out += (search ? "" : "Get ") + m[1].str() + ";";
  }
  return out;
}

// Each request the plug-in got, as Python's XML reader sees its title.
std::string PythonTitles(const PlugIn& plugin) {
  std::string requests;
  std::istringstream in(plugin.Calls());
  // The request lies between the 11 characters of "EnumTarget|" and the last "|cb=" of the line.
  // Get lines are left out, so the result holds searches alone.
  for (std::string line; std::getline(in, line);)
    if (line.rfind("EnumTarget|", 0) == 0) requests += line.substr(11, line.rfind("|cb=") - 11) + "\n";
  plugin.dir.Write("requests.txt", requests);
  // Each request must fill exactly one line of the file. It is handed over as bytes, so the parser
  // goes by the encoding the XML declares. On malformed XML Python stops, the titles after it are
  // missing and the caller's comparison fails. The ';' after each title matches the form Requests
  // uses.
  const std::string command = "python3 -c \"import sys,xml.etree.ElementTree as E\n"
                              "for l in open(sys.argv[1],encoding='utf-8'):\n"
                              " print(E.fromstring(l.encode()).findtext('title'),end=';')\" " +
                              plugin.dir.path() + "/requests.txt";
  std::string out;
  // If the command can't be started the result stays empty, which fails the comparison, since each
  // row of the table expects at least one search.
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    ::pclose(p);
  }
  return out;
}

// theApp and gINIFile are globals that outlive a test, so the fixture sets the fields it relies on
// before each one. It loads no models: a test calls Model or Configure before it opens a page.
class SearchPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pages.ok);
    ResetRoad();
    theApp.m_bSearchConfiguredPrinter = FALSE;
    theApp.m_bPrinterRestarting = FALSE;
    theApp.m_bQuickSetupWireless = FALSE;
    theApp.m_bConnectionSetUp = FALSE;
    theApp.m_szWirelessProfile.clear();
    theApp.m_curTarget = WIZARD_TARGET{};
  }
  void TearDown() override {
    // TearDown runs even when SetUp's assertion failed and no models were loaded; deleting a null
    // pointer does nothing. Clearing the pointer keeps a later delete from hitting freed memory.
    delete gINIFile;
    gINIFile = nullptr;
    ResetRoad();
  }
  // Two configured models; the first decides the stages.
  void Model(BOOL wireless, BOOL ethernet = TRUE, BOOL usb = TRUE) {
    // The second model keeps what Configure gave it; it is there so that a hit named like it
    // counts as configured.
    Configure({{"PEL Wide 7905", 0x2001}, {"PEL Wide 7910", 0x2001}});
    CModelSetting& first = gINIFile->m_mapModels.begin()->second;
    first.m_bSupportWireless = wireless;
    first.m_bSupportEthernet = ethernet;
    first.m_bSupportUSB = usb;
  }
  Pages pages;
};

TEST_F(SearchPageTest, TheStagedSearchLeadsToWhatItFound) {
  // Devices a and c carry configured names, c in lower case, so counting it shows that case
  // doesn't matter. Devices b and d are unknown models, and usb has a port instead of an address.
  const std::string a = Device("PEL Wide 7905", "192.0.2.10", "00:11:22:33:44:55"),
                    b = Device("Other Printer 1", "192.0.2.11", "00:11:22:33:44:66"),
                    c = Device("pel wide 7910", "192.0.2.12", "00:11:22:33:44:77"),
                    d = Device("Other Printer 2", "192.0.2.13"), usb = Device("PEL Wide 7905", "", "", "", "", "USB001");
  // The column found counts configured hits, not answers: a, b and c give 2. In the WPS row,
  // after=1 leaves the first attempt to the result=0 line and the second gets the hit, so the WPS
  // title stands twice. After three failed WPS attempts flow 12 ends at the Wi-Fi question
  // although the script has a network hit, while flow 1 goes on to the network and then USB.
  struct Row {
    const char* what;
    int flow;
    BOOL wireless;
    std::string script, requests;
    int next;
    size_t found;
    int flowInstall;
    std::string profile;
  } rows[] = {
      {"no wireless: two of three hits configured", 1, FALSE, Hits(kNet, {a, b, c}), kNet + ";",
       PAGE_PRINTER_DISCOVERY, 2, 0, ""},
      {"no wireless profile: no WPS request", 1, TRUE, Profiles({}) + Hits(kNet, {c}), "Get " + kProfile + ";" + kNet + ";",
       PAGE_PRINTER_DISCOVERY, 1, 0, ""},
      {"WPS at the second attempt", 1, TRUE,
       Profiles({"Home", "Office"}) + "EnumTarget|" + kWps + "|after=1;result=1\nEnumTarget|" + kWps +
           "|result=0\nGetFirstTarget|" + kWps + "|answer=" + a + "\n",
       "Get " + kProfile + ";" + kWps + ";" + kWps + ";", PAGE_PRINTER_FOUND, 1, 0, "Home"},
      {"wireless change, no WPS target in three attempts", 12, TRUE, Profiles({"Home"}) + Hits(kNet, {a}),
       "Get " + kProfile + ";" + kWps + ";" + kWps + ";" + kWps + ";", PAGE_CONFIRM_WIFI_STATUS, 0, 0, "Home"},
      {"unknown models on the network, then USB", 1, FALSE, Hits(kNet, {b, d}) + Hits(kUsb, {usb}),
       kNet + ";" + kUsb + ";", PAGE_PRINTER_FOUND, 1, INSTALL_USB, ""},
      {"unknown models on the network, nothing on USB", 1, FALSE, Hits(kNet, {b, d}), kNet + ";" + kUsb + ";",
       PAGE_MAIN_MENU, 0, 0, ""},
      {"nothing anywhere", 1, TRUE, Profiles({"Home"}), "Get " + kProfile + ";" + kWps + ";" + kWps + ";" + kWps + ";" +
       kNet + ";" + kUsb + ";", PAGE_MAIN_MENU, 0, 0, "Home"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ResetRoad();
    Model(row.wireless);
    theApp.m_flow = row.flow;
    // Cleared for each row, so a profile or flag left by the row before can't satisfy the checks
    // below.
    theApp.m_szWirelessProfile.clear();
    theApp.m_bQuickSetupWireless = FALSE;
    PlugIn plugin(row.script);
    CSearchPrinterDlg page;
    const std::string seen = pages.Run(page, "wait");
    EXPECT_EQ(page.m_nNextDlg, row.next) << seen;
    EXPECT_EQ(Requests(plugin), row.requests);
    EXPECT_EQ(theApp.m_vecFoundTargets.size(), row.found);
    EXPECT_EQ(theApp.m_flowInstall, row.flowInstall);
    EXPECT_EQ(Narrow(theApp.m_szWirelessProfile), row.profile);
    // Flow 12 with a wireless model must leave the flag FALSE.
    EXPECT_EQ(theApp.m_bQuickSetupWireless, row.flow == 1 && row.wireless);
    // Only the not-found path shows its message.
    EXPECT_EQ(seen.find("box The printer was not found.") != std::string::npos, row.next == PAGE_MAIN_MENU) << seen;
    EXPECT_EQ(PythonTitles(plugin), [&] {
      // PythonTitles leaves out the questions, so they are cut from the expected text too: the
      // title plus 5 characters, four for "Get " and one for ';'.
      std::string searches = row.requests;
      for (size_t at; (at = searches.find("Get " + kProfile + ";")) != std::string::npos;)
        searches.erase(at, kProfile.size() + 5);
      return searches;
    }());
  }
}

TEST_F(SearchPageTest, TheConfiguredPrinterIsFoundAgainAfterTheClampedRestartWait) {
  const std::string mac = "00:11:22:33:44:55";
  // Both devices have the same model name, and the wrong one is handed out first, so a page that
  // took the first hit or went by name would end at 192.0.2.20.
  const std::string other = Device("PEL Wide 7905", "192.0.2.20", "00:11:22:33:44:99"),
                    configured = Device("PEL Wide 7905", "192.0.2.21", "00:11:22:33:44:55");
  struct Row {
    const char* what;
    int flow, restartTime;
    long long answersAfterMs;  // the printer answers once the clock moved on this far
    int next;
    long long waitedMs;        // the least the search waited on the clock
  } rows[] = {
      {"quick setup, 30 s restart", 1, 30, 30000, PAGE_PROGRESS, 30000},
      {"a missing restart time waits nothing", 1, -1000, 200, PAGE_PROGRESS, 0},
      {"a negative one neither", 1, -5, 200, PAGE_PROGRESS, 0},
      {"a long one waits 600 s", 1, 5000, 600000, PAGE_PROGRESS, 600000},
      {"600 s and the six attempts are not enough", 1, 5000, 602000, PAGE_SEARCH_RETRY, 600000},
      {"wireless change, not found", 12, 0, 10000000, PAGE_SELECT_METHOD, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ResetRoad();
    theApp.m_bConnectionSetUp = FALSE;
    Configure({{"PEL Wide 7905", 0x2001}});
    CModelSetting& model = gINIFile->m_mapModels.begin()->second;
    model.m_nWaitingPrinterRestartTime = row.restartTime;
    // With wireless off in the model, the INSTALL_WIRELESS expected below can't come from the
    // model's setting.
    model.m_bSupportWireless = FALSE;
    theApp.m_flow = row.flow;
    theApp.m_bSearchConfiguredPrinter = TRUE;
    theApp.m_bPrinterRestarting = TRUE;
    theApp.m_bQuickSetupWireless = TRUE;
    CopyToField(theApp.m_curTarget.szMacAddress, 510, Wide("00:11:22:33:44:55"));
    // The script's clock and the measured wait both count from this reading, so it must be taken
    // before the page opens. With 5000 configured the wait ends at 600 s: an answer due at 600000
    // ms is then ready, while one due at 602000 ms comes after the sixth attempt.
    const long long start = pel_clock_unix_ms();
    const std::string at = std::to_string(start + row.answersAfterMs);
    PlugIn plugin("EnumTarget|" + kNet + "|clock=" + at + ";result=2\nEnumTarget|" + kNet +
                  "|result=0\nGetFirstTarget|*|answer=" + other + "\nGetNextTarget|*|answer=" + configured + "\n");
    CSearchPrinterDlg page;
    pages.Run(page, "wait");
    const long long waited = pel_clock_unix_ms() - start;
    EXPECT_EQ(page.m_nNextDlg, row.next);
    EXPECT_GE(waited, row.waitedMs);
    // A wait of weeks would show here: at most the wait, six pauses and the full bar.
    EXPECT_LT(waited, row.waitedMs + 10000);
    const bool found = row.next == PAGE_PROGRESS;
    EXPECT_EQ(theApp.m_flowInstall, found ? INSTALL_WIRELESS : 0);
    EXPECT_EQ(theApp.m_bConnectionSetUp, found ? TRUE : FALSE);
    if (found) {
      EXPECT_EQ(Field(theApp.m_curTarget.szIPv4Address), "192.0.2.21");
      // Stops the test here when nothing was chosen, before an element is read.
      ASSERT_EQ(theApp.m_vecInstallTargets.size(), 1u);
      EXPECT_EQ(Field(theApp.m_vecInstallTargetsPlain.at(0).szMacAddress), mac);
      // The wrong device stays in the found list; just the install list is narrowed to the match.
      EXPECT_EQ(theApp.m_vecFoundTargets.size(), 2u);
      // The printer found goes back to the plug-in as its target.
      const std::string calls = plugin.Calls();
      const size_t set = calls.find("SetTarget|");
      ASSERT_NE(set, std::string::npos) << calls;
      // The search is cut to the SetTarget line itself, because the address could also stand
      // elsewhere in the log.
      EXPECT_EQ(calls.substr(set, calls.find('\n', set) - set).find("192.0.2.21") != std::string::npos, true) << calls;
    } else {
      EXPECT_TRUE(theApp.m_vecInstallTargets.empty());
      EXPECT_EQ(plugin.Calls().find("SetTarget|"), std::string::npos);
    }
    // The six attempts at most, never another one once the printer answered.
    std::string searches = Requests(plugin);
    size_t n = 0;
    for (size_t p = searches.find(kNet); p != std::string::npos; p = searches.find(kNet, p + 1)) ++n;
    EXPECT_LE(n, 6u);
    // A failed search must use up its six attempts, so giving up early fails as well.
    if (!found) {
      EXPECT_EQ(n, 6u);
    }
  }
}

TEST_F(SearchPageTest, LeavingDuringASearchWaitsForTheCallThenEndsWithZero) {
  Model(FALSE);
  theApp.m_flow = 1;
  PlugIn plugin("EnumTarget|" + kNet + "|result=0;sleep=1500\n");
  const pid_t child = ::fork();
  if (child == 0) {
    // The script awaits the call log, so Escape is pressed after the plug-in was entered; the 1500
    // ms sleep holds the search open meanwhile. If the page returned instead of exiting, status 3
    // would tell it apart from the expected 0.
    CSearchPrinterDlg page;
    // Escape once the search is inside the plug-in; then Exit.
    pages.Run(page, "await " + plugin.dir.path() + "/standin.calls;key 27;click 2");
    ::_exit(3);  // not reached
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A child killed by a signal has no exit status to compare, so this is settled first.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The network search returned before Terminate, and no USB search followed.
  const std::string calls = plugin.Calls();
  const size_t end = calls.find("EnumTarget end="), terminate = calls.find("Terminate|");
  ASSERT_NE(end, std::string::npos) << calls;
  ASSERT_NE(terminate, std::string::npos) << calls;
  EXPECT_LT(end, terminate);
  EXPECT_EQ(calls.find(kUsb), std::string::npos) << calls;
}

// Both ends belong to the range: 0 and 600 pass unchanged, and 601 is the first value cut.
TEST(SearchPage, TheRestartWaitIsClamped) {
  EXPECT_EQ(PrinterRestartSeconds(-1000), 0);
  EXPECT_EQ(PrinterRestartSeconds(-1), 0);
  EXPECT_EQ(PrinterRestartSeconds(0), 0);
  EXPECT_EQ(PrinterRestartSeconds(45), 45);
  EXPECT_EQ(PrinterRestartSeconds(600), 600);
  EXPECT_EQ(PrinterRestartSeconds(601), 600);
}

}  // namespace searchprinter
