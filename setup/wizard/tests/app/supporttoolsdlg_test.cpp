// The support tools page headless: the button stack and the links by the
// model's switches and the medium's files (with golden pictures), the
// roads of the IP and wireless settings by connection type and plug-in
// answer, the tools started with the UI language, the documents handed to
// the real xdg-open, and a user without rights.
#include "pages/supporttoolsdlg.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "discoverytest.h"
#include "platform/programpath.h"

namespace {

using namespace discoverytest;

// Returns what the command prints to standard output, put together from pieces of up to 255
// characters. The exit status is dropped and a failed popen gives an empty string, so callers test
// for a missing program by asking whether `command -v` printed nothing.
std::string ToolsShell(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    ::pclose(p);
  }
  return out;
}

// Gives each test a throwaway medium with `tools` and `docs` folders and a configuration of one
// model. The pages read the globals theApp and gINIFile, so a test sets those first, then builds
// the page and runs it.
class SupportToolsPage : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pages.ok);
    ResetRoad();
    medium = pages.dir.path() + "/medium";
    std::filesystem::create_directories(medium + "/tools");
    std::filesystem::create_directories(medium + "/docs");
    // No file of this name is created; only its folder counts, because the tests expect configured
    // paths such as `docs\info.pdf` to be found under the medium.
    pel_set_program_path((medium + "/pelsetup").c_str());
    Configure({{"PEL Wide 7905", 0x2000}});
    theApp.m_flow = 0;
    theApp.m_bSupportToolsRequest = FALSE;
    theApp.m_bWebPack = FALSE;
  }
  // theApp and gINIFile outlive the fixture, so a language, flow or mode list left here would
  // reach the next test in the same process.
  void TearDown() override {
    pel_set_program_path(nullptr);
    delete gINIFile;
    gINIFile = nullptr;
    ResetRoad();
    theApp.m_wUILanguage = 1033;
    theApp.m_bSupportToolsRequest = FALSE;
    theApp.m_nConnectMethod = 0;
    theApp.m_nSearchMode = 0;
    theApp.m_szWirelessProfile.clear();
    theApp.m_ipModeList = CodeArray{};
    theApp.m_ipv4ModeList = CodeArray{};
  }
  // Takes the first entry of the map without a check, which is enough because SetUp configures one
  // model. The reference is good only until TearDown deletes gINIFile.
  CModelSetting& Model() { return gINIFile->m_mapModels.begin()->second; }
  // A tool of the medium that writes its arguments, one a line, beside the test.
  std::string Tool(const std::string& name) {
    const std::string path = medium + "/tools/" + name;
    // The record goes to the test's folder as `<name>.args`, not into the medium. Its redirection
    // creates the file even for a start without arguments and replaces an earlier record.
    std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" << pages.dir.path() << "/" << name
                        << ".args'\n";
    ::chmod(path.c_str(), 0755);
    return path;
  }
  void Document(const std::string& name) { std::ofstream(medium + "/docs/" + name) << "%PDF-1.4\n"; }
  // Gives "-" for a control that is not visible, else "x,y" of its top left corner. A control also
  // counts as invisible while its page is hidden, so this has to be asked while the page is up.
  static std::string PlaceOf(HWND page, int id) {
    HWND c = ::GetDlgItem(page, id);
    if (!::IsWindowVisible(c)) return "-";
    RECT r;
    ::GetWindowRect(c, &r);
    // Window rectangles are in screen coordinates; turning them into the page's own keeps the
    // expected places independent of where the page opens.
    POINT at{r.left, r.top};
    ::ScreenToClient(page, &at);
    return std::to_string(at.x) + "," + std::to_string(at.y);
  }
  Pages pages;
  std::string medium;
};

TEST_F(SupportToolsPage, ButtonStackAndLinksFollowTheConfiguration) {
  Tool("vpdl.sh");
  Tool("create.sh");
  Document("info.pdf");
  Document("manual.pdf");
  struct Row {
    const char* what;
    BOOL ip, wireless;
    // Hidden entries leave no gap. In the fourth row the VPDL tool is missing and IP is off, so
    // the driver tool moves up to 120,250 and wireless follows 60 pixels below at 120,310; the
    // manual takes 600,260, which product information has in the first row.
    bool tool, vpdl, info, manual, webPack;
    // 1849, 1742, 1743, 1744, 1738, 1739, 1205, 1208
    std::string places;
    // The topmost button shown gets the focus. It is 0 when the stack is empty, even if document
    // links are there, as in the row with product information alone.
    int focus;
    // Null for rows whose places are checked without a picture.
    const char* golden;
  } rows[] = {
      {"everything", TRUE, TRUE, true, true, true, true, false,
       "120,250 120,310 120,370 120,430 600,260 600,320 600,200 520,200", kToolsVPDLToolId, "supporttools_all_en.png"},
      {"IP alone", TRUE, FALSE, false, false, false, false, false, "- - 120,250 - - - - -", kToolsIPId,
       "supporttools_ip_en.png"},
      {"nothing but the title", FALSE, FALSE, false, false, false, false, false, "- - - - - - - -", 0,
       "supporttools_none_en.png"},
      {"a tool path that is not shipped", FALSE, TRUE, true, false, false, true, false,
       "- 120,250 - 120,310 - 600,260 600,200 520,200", kToolsDriverToolId, nullptr},
      {"product information alone", FALSE, FALSE, false, false, true, false, false, "- - - - 600,260 - 600,200 520,200",
       0, nullptr},
      {"web package: no documents", FALSE, FALSE, false, false, true, true, true, "- - - - - - - -", 0, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CModelSetting& m = Model();
    m.m_bFeatureIP = row.ip;
    m.m_bFeatureWireless = row.wireless;
    m.m_vecDriverCreateToolPath = {{0, row.tool ? u"tools\\create.sh" : u""}};
    // The two tool paths are switched off in different ways: the driver tool by an empty path,
    // this one by a path to a file that does not exist. Both have to hide the button.
    m.m_vecDriverCreateToolPathVPDL = {{0, row.vpdl ? u"tools\\vpdl.sh" : u"tools\\missing.sh"}};
    m.m_vecModelSpecificManualPath = {{0, row.manual ? u"docs\\manual.pdf" : u"docs\\none.pdf"}};
    gINIFile->m_vecFeaturesPath = {{0, row.info ? u"docs\\info.pdf" : u""}};
    theApp.m_bWebPack = row.webPack;
    CSupportToolsDlg page;
    std::string places;
    // Neither -1 nor an empty `places` is expected by any row, so a page whose idle turn never
    // comes fails instead of passing unseen.
    int focus = -1;
    bool taken = false;
    wizscript::Script script("wait;wait");
    pel_set_idle_script([&](HWND modal) {
      // The idle script is called again and again, and for whichever window is modal. The snapshot
      // is taken once, at the first turn that belongs to this page.
      if (modal == page.m_hWnd && !taken) {
        taken = true;
        for (int id : {kToolsVPDLToolId, kToolsDriverToolId, kToolsIPId, kToolsWirelessId, kToolsProductInfoId,
                       kToolsManualId, kToolsLinkHeadingId, kToolsSeparatorId})
          places += (places.empty() ? "" : " ") + PlaceOf(page.m_hWnd, id);
        focus = page.m_nFocusCtrlID;
        if (row.golden) {
          PelFrame frame;
          EXPECT_TRUE(pel_render(page.m_hWnd, frame));
          const std::string made = pages.dir.path() + "/" + row.golden;
          EXPECT_TRUE(pel_write_png(frame, made));
          const std::string golden = std::string(PEL_WIZ_APP_TESTS) + "/golden/" + row.golden;
          // With this variable set the new picture replaces the golden first, so the comparison
          // below then passes by itself. Such a run records and does not test.
          if (std::getenv("PEL_RECORD_GOLDEN"))
            std::filesystem::copy_file(made, golden, std::filesystem::copy_options::overwrite_existing);
          // The PNG files are compared byte for byte, so a change in how they are encoded shows up
          // as a difference just as a changed pixel does.
          EXPECT_EQ(ReadFile(made), ReadFile(golden)) << row.golden << " differs from its golden";
        }
      }
      return script.Turn(modal);
    });
    page.DoModal();
    // The lambda holds references to `page`, `script` and the row's locals, so it has to be taken
    // out before they go at the end of this round.
    pel_set_idle_script(nullptr);
    EXPECT_EQ(places, row.places);
    EXPECT_EQ(focus, row.focus);
  }
  // TearDown does not reset this switch, and the last row leaves it set.
  theApp.m_bWebPack = FALSE;
}

// Looks at the stored goldens themselves and runs no page. A golden recorded from a bad picture
// would go on matching that picture, so size and separator are checked by a separate program.
TEST_F(SupportToolsPage, GoldensReadAsPagesWithTheSeparatorDrawn) {
  if (ToolsShell("command -v convert").empty()) GTEST_SKIP() << "no ImageMagick";
  const std::string at = std::string(PEL_WIZ_APP_TESTS) + "/golden/";
  for (const char* name : {"supporttools_all_en.png", "supporttools_ip_en.png", "supporttools_none_en.png"})
    EXPECT_EQ(ToolsShell("identify -format %wx%h " + at + name), "1024x600") << name;
  // The separator's grey in the middle of its line, only where documents are shown.
  EXPECT_EQ(ToolsShell("convert " + at + "supporttools_all_en.png -format '%[hex:p{520,325}]' info:"), "8C8C8C");
  // The same pixel is plain white here because the IP page shows no documents and hides the
  // separator.
  EXPECT_EQ(ToolsShell("convert " + at + "supporttools_ip_en.png -format '%[hex:p{520,325}]' info:"), "FFFFFF");
}

TEST_F(SupportToolsPage, ToolsStartWithTheUILanguage) {
  Tool("create.sh");
  Tool("vpdl.sh");
  // An elevator that runs what it is given, as an authorised pkexec does.
  const std::string elevator = pages.dir.Write("pkexec", "#!/bin/sh\nexec \"$@\"\n");
  ::chmod(elevator.c_str(), 0755);
  // The elevator hands its arguments on unchanged, so a tool started through it records the same
  // lines as one started directly.
  pages.dir.Write("root/config/platform.ini", "[System]\nElevator=pkexec:" + elevator + "\n");
  struct Row {
    LANGID language;
    int button;
    std::string args, silent;
  } rows[] = {{1041, kToolsDriverToolId, "create.sh.args", "vpdl.sh.args"},
              {1033, kToolsVPDLToolId, "vpdl.sh.args", "create.sh.args"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.language);
    // The `await` step watches for this file, so one left from before would end the wait too
    // early.
    std::filesystem::remove(pages.dir.path() + "/" + row.args);
    theApp.m_wUILanguage = row.language;
    // Key 0 is the entry for languages without their own. The row's language has to win here, as
    // `none.sh` does not exist, while the VPDL path below has only key 0 and has to be found
    // through it.
    Model().m_vecDriverCreateToolPath = {{0, u"tools\\none.sh"}, {row.language, u"tools\\create.sh"}};
    Model().m_vecDriverCreateToolPathVPDL = {{0, u"tools\\vpdl.sh"}};
    CSupportToolsDlg page;
    const std::string file = pages.dir.path() + "/" + row.args;
    pages.Run(page, "wait;click " + std::to_string(row.button) + ";await " + file + ";wait");
    // The page stays.
    EXPECT_EQ(page.m_nNextDlg, PAGE_NONE);
    // The tool writes one argument a line, so language 1041 has to arrive as the three arguments
    // `lang`, `=` and `1041`; a single `lang=1041` would fail.
    EXPECT_EQ(ReadFile(file), "lang\n=\n" + std::to_string(row.language) + "\n");
  }
}

TEST_F(SupportToolsPage, DocumentLinksOpenThroughXdgOpen) {
  if (ToolsShell("command -v xdg-open").empty()) GTEST_SKIP() << "no xdg-open";
  Document("info.pdf");
  Document("manual_ja.pdf");
  // Configuration and data folders of the test's own keep the user's default PDF viewer from being
  // started or changed.
  const std::string cfg = pages.dir.path() + "/config", data = pages.dir.path() + "/data";
  std::filesystem::create_directories(cfg);
  std::filesystem::create_directories(data + "/applications");
  const std::string record = pages.dir.path() + "/opened.txt";
  // Both documents are written by separate starts of this script, so it appends. The brackets
  // would make stray blanks around a path visible.
  const std::string recorder = pages.dir.Write(
      "recorder.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done >> '" + record + "'\n");
  ::chmod(recorder.c_str(), 0755);
  pages.dir.Write("data/applications/recorder.desktop", "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" +
                                                            recorder + " %u\nMimeType=application/pdf;\n");
  pages.dir.Write("config/mimeapps.list", "[Default Applications]\napplication/pdf=recorder.desktop\n");
  setenv("XDG_CONFIG_HOME", cfg.c_str(), 1);
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  setenv("XDG_DATA_DIRS", data.c_str(), 1);
  // With a desktop named here xdg-open would pass the file to that desktop's own opener and might
  // not follow the mimeapps.list above.
  unsetenv("XDG_CURRENT_DESKTOP");
  const char* wayland = getenv("WAYLAND_DISPLAY");
  // The value is copied because setenv may invalidate the pointer from getenv. Afterwards
  // `wayland` serves only to tell whether the variable was set.
  const std::string savedWayland = wayland ? wayland : "";
  setenv("WAYLAND_DISPLAY", "pel-test-none", 1);

  theApp.m_wUILanguage = 1041;
  // The Japanese entry is only blanks and counts as empty, so the entry under 0 is used, with the
  // blanks around it trimmed. The manual has a real Japanese entry, which wins over the one under
  // 0.
  gINIFile->m_vecFeaturesPath = {{0, u" docs\\info.pdf "}, {1041, u"  "}};
  Model().m_vecModelSpecificManualPath = {{0, u"docs\\manual_en.pdf"}, {1041, u"docs\\manual_ja.pdf"}};
  CSupportToolsDlg page;
  pages.Run(page, "wait;click 1738;wait;click 1739;wait");
  std::string opened;
  // Waits at most 500 times 10 ms, about five seconds, for two recorded lines. When the time runs
  // out the checks below fail and print what did arrive.
  for (int i = 0; i < 500; ++i) {
    opened = ReadFile(record);
    if (std::count(opened.begin(), opened.end(), '\n') >= 2) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // xdg-open runs on its own: the two may come in either order.
  EXPECT_NE(opened.find("[" + medium + "/docs/info.pdf]\n"), std::string::npos) << opened;
  EXPECT_NE(opened.find("[" + medium + "/docs/manual_ja.pdf]\n"), std::string::npos) << opened;
  EXPECT_EQ(page.m_nNextDlg, PAGE_NONE);
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_DATA_HOME");
  unsetenv("XDG_DATA_DIRS");
  if (wayland) setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
  else unsetenv("WAYLAND_DISPLAY");
}

const char kProfile[] =
    "Get|Available Wireless Profile|answer=<root><info_type>info</info_type><info_number>1</info_number>"
    "<data_0><string>HomeNet</string></data_0></root>\n";
// Each answer gives its number of entries and then the entries from data_0 on. The IPv4 list has
// two, and "Fixed IP" at index 1 is expected to become code 2 in m_ipv4ModeList.
const char kModes[] =
    "Get|<title>IP Mode List|answer=<root><info_type>list</info_type><info_number>1</info_number>"
    "<data_0><string>IPv4</string></data_0></root>\n"
    "Get|IPv4 Mode List|answer=<root><info_type>list</info_type><info_number>2</info_number>"
    "<data_0><string>DHCP</string></data_0><data_1><string>Fixed IP</string></data_1></root>\n";

TEST_F(SupportToolsPage, SettingRoadsByConnectionAndAnswer) {
  const std::string usb = Hits("USB Connection", {Device("PEL Wide 7905", "")});
  struct Row {
    const char* what;
    int button;
    BOOL usb, net;
    std::string script;
    // The flow is 10 for IP and 12 for wireless. The method stays 0 while both routes are open,
    // since the user has yet to choose; a single route sets it at once: 5 or 6 for the network, 2
    // or 3 for USB.
    int next, flow, method;
  } rows[] = {
      {"IP, both routes", kToolsIPId, TRUE, TRUE, "", PAGE_SELECT_METHOD, 10, 0},
      {"IP over the network", kToolsIPId, FALSE, TRUE, "", PAGE_SELECT_PRINTER, 10, 5},
      {"IP over USB, a printer", kToolsIPId, TRUE, FALSE, usb + kModes, PAGE_DEFAULT_IP_SET, 10, 2},
      {"IP over USB, none", kToolsIPId, TRUE, FALSE, "", PAGE_CONNECT, 10, 2},
      {"IP, no route: the wizard ends", kToolsIPId, FALSE, FALSE, "", PAGE_NONE, 10, 0},
      {"wireless, a profile", kToolsWirelessId, TRUE, TRUE, kProfile, PAGE_SEARCH_PRINTER, 12, 0},
      {"wireless, both routes", kToolsWirelessId, TRUE, TRUE, "", PAGE_SELECT_METHOD, 12, 0},
      {"wireless over the network", kToolsWirelessId, FALSE, TRUE, "", PAGE_SELECT_PRINTER, 12, 6},
      {"wireless over USB, a module", kToolsWirelessId, TRUE, FALSE, usb + "Is|WLAN option|result=1\n",
       PAGE_SELECT_AP, 12, 3},
      {"wireless over USB, none", kToolsWirelessId, TRUE, FALSE, "", PAGE_CONNECT, 12, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The rows share theApp, so a printer found or a profile read in one row would change the road
    // of the next.
    ResetRoad();
    theApp.m_flow = 0;
    theApp.m_nConnectMethod = 0;
    theApp.m_szWirelessProfile.clear();
    Model().m_bFeatureIP = Model().m_bFeatureWireless = TRUE;
    Model().m_bConnectionUSB = row.usb;
    Model().m_bConnectionNET = row.net;
    PlugIn plugin(row.script);
    CSupportToolsDlg page;
    // No row expects -1, so a click that leaves the code alone fails. The row without a route
    // starts from PAGE_NONE instead and checks that the click puts no other page there.
    page.m_nNextDlg = -1;
    if (row.next == PAGE_NONE) page.m_nNextDlg = PAGE_NONE;
    const std::string seen = pages.Run(page, "wait;click " + std::to_string(row.button) + ";wait");
    EXPECT_EQ(page.m_nNextDlg, row.next) << seen;
    EXPECT_EQ(theApp.m_flow, row.flow);
    EXPECT_EQ(theApp.m_nConnectMethod, row.method);
    EXPECT_EQ(seen.find("box "), std::string::npos) << seen;
    if (row.next == PAGE_SEARCH_PRINTER) {
      EXPECT_EQ(Field(theApp.m_szWirelessProfile.c_str()), "HomeNet");
      EXPECT_EQ(theApp.m_nSearchMode, 1);
    }
    if (row.next == PAGE_DEFAULT_IP_SET) {
      // Has to be an ASSERT, because the next line reads index 1. When it fails, the remaining
      // rows are not run.
      ASSERT_EQ(theApp.m_ipv4ModeList.count, 2);
      EXPECT_EQ(theApp.m_ipv4ModeList.codes[1], 2);
      ASSERT_EQ(theApp.m_vecFoundTargets.size(), 1u);
    }
  }
}

TEST_F(SupportToolsPage, ModeListsAreFetchedOnceAndAMissingModuleIsTold) {
  Model().m_bFeatureIP = Model().m_bFeatureWireless = TRUE;
  Model().m_bConnectionUSB = TRUE;
  const std::string usb = Hits("USB Connection", {Device("PEL Wide 7905", "")});
  PlugIn plugin(usb + kModes);
  // Each run has a new page, but theApp is not reset between them, so the second finds the mode
  // lists the first one fetched.
  for (int run = 0; run < 2; ++run) {
    CSupportToolsDlg page;
    pages.Run(page, "wait;click 1743;wait");
    EXPECT_EQ(page.m_nNextDlg, PAGE_DEFAULT_IP_SET);
  }
  const std::string calls = plugin.Calls();
  size_t asked = 0;
  // Starting one past the last hit counts each mention once. Fetching the list again in the second
  // run would give 4.
  for (size_t at = calls.find("IPv4 Mode List"); at != std::string::npos; at = calls.find("IPv4 Mode List", at + 1))
    ++asked;
  // The size query and the answer, once.
  EXPECT_EQ(asked, 2u) << calls;

  // The new script still finds the USB printer but has no answer for the WLAN option, which leads
  // to the message about the adapter.
  plugin.Script(usb);
  CSupportToolsDlg page;
  const std::string seen = pages.Run(page, "wait;click 1744;ok;wait");
  EXPECT_NE(seen.find("box Cancel this installation and attach the Wireless Adapter"), std::string::npos) << seen;
  EXPECT_EQ(page.m_nNextDlg, PAGE_NONE);
  // The target read stays.
  EXPECT_EQ(Field(theApp.m_curTarget.szModel), "PEL Wide 7905");
}

TEST_F(SupportToolsPage, ElevatedRestartRunsTheSettingWithoutShowingThePage) {
  if (!IsUserAdministrator()) GTEST_SKIP() << "needs an administrator";
  Model().m_bFeatureWireless = TRUE;
  Model().m_bConnectionNET = TRUE;
  // The flag and flow 12 together are the state after a restart for the wireless setting, so the
  // page has to take that road with no click.
  theApp.m_bSupportToolsRequest = TRUE;
  theApp.m_flow = 12;
  PlugIn plugin(kProfile);
  CSupportToolsDlg page;
  bool shown = false;
  pel_set_idle_script([&](HWND modal) {
    // Stays true once the page has been visible at any idle turn. The script gives no input, so
    // the page must reach the next one by itself.
    shown = shown || (modal == page.m_hWnd && ::IsWindowVisible(modal));
    return false;
  });
  page.DoModal();
  pel_set_idle_script(nullptr);
  EXPECT_FALSE(shown);
  EXPECT_EQ(page.m_nNextDlg, PAGE_SEARCH_PRINTER);
  EXPECT_EQ(theApp.m_flow, 12);
}

TEST_F(SupportToolsPage, WithoutRightsMessage400AndThePageStays) {
  // The elevator refuses as a dismissed pkexec does.
  const std::string elevator = pages.dir.Write("refuse", "#!/bin/sh\nexit 126\n");
  ::chmod(elevator.c_str(), 0755);
  pages.dir.Write("root/config/platform.ini", "[System]\nElevator=pkexec:" + elevator + "\n");
  Model().m_bFeatureIP = Model().m_bFeatureWireless = TRUE;
  Model().m_bConnectionNET = TRUE;
  // Returns its failures as text, because a gtest failure noted in a forked child would never
  // reach the parent's result.
  auto body = [&]() -> std::string {
    if (IsUserAdministrator()) return "an administrator";
    std::string f;
    struct Row {
      BOOL restarted;
      int button;
    } rows[] = {{FALSE, kToolsIPId}, {TRUE, kToolsIPId}, {FALSE, kToolsWirelessId}, {TRUE, kToolsWirelessId}};
    for (const Row& row : rows) {
      theApp.m_bSupportToolsRequest = row.restarted;
      theApp.m_flow = 0;
      CSupportToolsDlg page;
      const std::string seen = pages.Run(page, "wait;click " + std::to_string(row.button) + ";ok;wait");
      if (seen.find("box Operation failed. Administrator rights is required.") == std::string::npos)
        f += "no message: " + seen;
      // After the refusal the page has to be usable again: no next page, no longer busy, and the
      // flow the click had set back at 0.
      if (page.m_nNextDlg != 0 || page.m_bBusy || theApp.m_flow != 0) f += " the page did not stay";
    }
    // Restarted for the wireless setting but still without rights: told so,
    // then the normal page.
    theApp.m_bSupportToolsRequest = TRUE;
    theApp.m_flow = 12;
    CSupportToolsDlg page;
    // The first step answers the message and not the page, since the message comes before the page
    // is shown. The search below asks for the box line with the page line directly after it.
    const std::string seen = pages.Run(page, "ok;wait;wait");
    if (seen.find("box Operation failed. Administrator rights is required.\npage ") == std::string::npos)
      f += " no message before the page: " + seen;
    if (page.m_nNextDlg != 0 || theApp.m_flow != 0) f += " the restarted page did not stay";
    return f;
  };
  std::string failures;
  if (::geteuid() != 0) {
    failures = body();
  } else {
    // Root is an administrator: the body runs as nobody in a child.
    const std::string out = pages.dir.path() + "/child.txt";
    ::chmod(pages.dir.path().c_str(), 0777);
    const pid_t child = ::fork();
    if (child == 0) {
      std::string failure;
      // The group goes first: once the user is nobody, the process may no longer change its group.
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) failure = "cannot become nobody";
      else failure = body();
      // The temporary stream is closed at the end of this statement, which matters because `_exit`
      // flushes nothing. `_exit` also keeps the child from running the destructors that would
      // clean up the parent's test folder.
      std::ofstream(out) << failure;
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal may have left no file, so that case gets a text of its own and
    // cannot pass as an empty list of failures.
    failures = WIFEXITED(status) ? ReadFile(out) : "the child did not end";
  }
  EXPECT_EQ(failures, "");
}

}  // namespace
