// The install thread on the test's thread against the scripted stand-in:
// per installation the requests it sends, recorded against one golden file
// (read again by Python's XML reader, check_install_requests.py), the
// messages it posts and what it leaves for the finish page; and the port
// markers taken off as exact texts.
#include "pages/installsoftwarethread.h"

#include <gtest/gtest.h>

#include <functional>

#include "discoverytest.h"
#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"

namespace installthread {

using namespace discoverytest;

// Runs InstallSoftwareThreadProc as a plain call on the test's own thread and judges it by the
// plug-in's call log, the messages left in this thread's queue and the fields of theApp. A case
// fills theApp with targets, driver kinds and a flow, gives PlugIn a script of answers, calls the
// procedure and then drains the queue with Posted. theApp and gINIFile are globals that outlive a
// case, so the fixture resets them around a test, and the table test calls SetUp again for each
// row. Device builds the targets by copying texts into the fixed-size fields of a zeroed record.
WIZARD_TARGET Device(const std::string& model, const std::string& ip, const std::string& port) {
  WIZARD_TARGET t{};
  CopyToField(t.szModel, 255, Wide(model));
  CopyToField(t.szIPv4Address, 255, Wide(ip));
  CopyToField(t.szPortName, 512, Wide(port));
  return t;
}

class InstallThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // TheModelsSoftwareDecidesTheEnd edits the first model in gINIFile without creating one, so it
    // relies on this call leaving a model there.
    Configure({{"PEL Wide 7905", 0x2101}});
    ResetRoad();
    // The rows start from a wired network install with no scanner, no sharing and the first
    // printer as default, and override just what their case needs.
    theApp.m_flowInstall = INSTALL_ETHERNET;
    theApp.m_bInstallScannerDriver = FALSE;
    theApp.m_bDefaultPrinter = TRUE;
    theApp.m_nDefaultPrinterIndex = 0;
    theApp.m_bSharePrinter = FALSE;
    theApp.m_strShareName.clear();
    theApp.m_vecShareNames.clear();
    // Starts TRUE, so a row that expects FALSE proves that the thread withdrew the link.
    theApp.m_bShowTestPageLink = TRUE;
    // SetUp only sets this path. TheModelsSoftwareDecidesTheEnd creates the folder and copies the
    // test medium into it.
    theApp.m_strModuleDir = Wide(dir.path() + "/medium/setup/");
    theApp.m_bSoftwareConfirmed = FALSE;
    theApp.m_strProgramFilesDir = u"/opt";
  }
  void TearDown() override {
    // Nulled after the delete, so the global does not dangle between tests.
    delete gINIFile;
    gINIFile = nullptr;
    ResetRoad();
    theApp.m_vecShareNames.clear();
    theApp.m_strModuleDir.clear();
    theApp.m_bSoftwareConfirmed = FALSE;
    theApp.m_strProgramFilesDir = u"/opt";
  }
  // Empties the queue into one "message wParam lParam" line per message, so both the order and the
  // number of messages are compared. Removing them matters as well: the next row then starts with
  // an empty queue.
  static std::string Posted() {
    std::string out;
    MSG m;
    // A null window with a 0 to 0 filter takes the thread's messages whatever their window or
    // number, so an unexpected message shows up in the text.
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
      out += std::to_string(m.message) + " " + std::to_string(m.wParam) + " " + std::to_string(m.lParam) + "\n";
    return out;
  }
  // The install targets are the chosen devices under their printer names.
  static void Install(const std::vector<WIZARD_TARGET>& devices, const std::vector<std::string>& names) {
    // All three lists begin as the same devices. Only m_vecInstallTargets then has its model text
    // replaced by the printer name; the other two keep the model.
    theApp.m_vecFoundTargets = devices;
    theApp.m_vecInstallTargetsPlain = devices;
    theApp.m_vecInstallTargets = devices;
    // Names are matched to devices by index, so there may not be more names than devices. A device
    // without a name would keep its model text.
    for (size_t i = 0; i < names.size(); ++i) CopyToField(theApp.m_vecInstallTargets[i].szModel, 255, Wide(names[i]));
  }
  TestDir dir;
  // Handed to the thread procedure by address; no test here opens it as a window.
  CWizardPage page{4100};
};

// StripPortMarkers works on its arguments alone, so this test needs no fixture.
TEST(PortMarkers, ExactTextsComeOff) {
  // The type follows the marker's ending: Qpu gives 1, UNC 2, LPT 3, and a bare /Manual gives 0
  // but still counts as manual. A text that is nothing but the marker stays whole, and /Qpu
  // without /Manual is no marker. The canal row catches trimming by a set of letters: l, a, n and
  // a all occur in /Manual/UNC, so such a trim would leave \\srv\c.
  struct Row {
    std::u16string port, plain;
    DWORD type;
    BOOL manual;
  } rows[] = {
      {u"10.1.2.3/Manual/Qpu", u"10.1.2.3", 1, TRUE},
      {u"\\\\srv\\canal/Manual/UNC", u"\\\\srv\\canal", 2, TRUE},
      {u"LPT1/Manual/LPT", u"LPT1", 3, TRUE},
      {u"printer.lan/Manual", u"printer.lan", 0, TRUE},
      {u"/Manual/Qpu", u"/Manual/Qpu", 0, FALSE},
      {u"10.1.2.3/Qpu", u"10.1.2.3/Qpu", 0, FALSE},
      {u"10.0.0.5", u"10.0.0.5", 0, FALSE},
  };
  for (const Row& row : rows) {
    std::u16string port = row.port;
    // These starting values are also what the rows without a marker expect, so those rows hold
    // whether the function writes the outputs or leaves them alone.
    DWORD type = 0;
    BOOL manual = FALSE;
    StripPortMarkers(port, &type, &manual);
    EXPECT_EQ(Narrow(port), Narrow(row.plain));
    EXPECT_EQ(type, row.type) << Narrow(row.port);
    EXPECT_EQ(manual, row.manual) << Narrow(row.port);
  }
}

// The requests of all rows are joined into one text and compared with one golden file, so adding,
// renaming or reordering a row changes the golden. Messages and flags are checked row by row.
TEST_F(InstallThreadTest, RequestSequencesEqualTheirGolden) {
  struct Row {
    const char* name;
    std::string script;
    // Runs after SetUp, so what it sets wins over the defaults. Install is static, which lets
    // these lambdas call it without capturing anything.
    std::function<void()> before;
    std::string posted;
    BOOL testPageLink;
  } rows[] = {
      {"three network printers",
       "Action|Install Printer Driver|result=1\n",
       [] {
         // Same model, different addresses, and printer names that differ by a counter, so the
         // requests can be told apart in the golden.
         Install({Device("PEL Wide 7905", "10.0.0.5", "10.0.0.5"), Device("PEL Wide 7905", "10.0.0.6", "10.0.0.6"),
                  Device("PEL Wide 7905", "10.0.0.7", "10.0.0.7")},
                 {"Plotter", "Plotter (1)", "Plotter (2)"});
         theApp.m_vecDriverKinds.assign(1, 0x2101);
         theApp.m_nDefaultPrinterIndex = 1;
         // One share name for each printer by position: padded with spaces, empty, and led by a
         // tab. SharesAreTrimmedInPlace checks what becomes of such padding.
         theApp.m_vecShareNames = {u" ShareA ", u"", u"\tShareC"};
       },
       "1345 0 255\n", TRUE},
      {"a printer added by hand, taken",
       "SetTarget|*|answer=<root/>\nAction|Install Printer Driver|result=1\n",
       [] {
         // Both the model and the port carry a marker. The three rows for a printer added by hand
         // use this same target and differ in what the script says to SetTarget.
         Install({Device("PEL Wide 7905/Manual", "10.1.2.3", "10.1.2.3/Manual/Qpu")}, {"Plotter"});
         theApp.m_vecDriverKinds.assign(1, 0x2000);
       },
       "1345 0 255\n", TRUE},
      {"a printer added by hand, taken at once",
       "SetTarget|*|result=1\nAction|Install Printer Driver|result=1\n",
       [] {
         // Here SetTarget succeeds with result=1 instead of an answer document, and the row must
         // end the same way.
         Install({Device("PEL Wide 7905/Manual", "10.1.2.3", "10.1.2.3/Manual/Qpu")}, {"Plotter"});
         theApp.m_vecDriverKinds.assign(1, 0x2000);
       },
       "1345 0 255\n", TRUE},
      {"a printer added by hand, refused",
       "Action|Install Printer Driver|result=1\n",
       [] {
         // With no SetTarget line in the script the printer is not taken: 1356 is posted first,
         // and the run ends with 253 instead of 255.
         Install({Device("PEL Wide 7905/Manual", "10.1.2.3", "10.1.2.3/Manual/Qpu")}, {"Plotter"});
         theApp.m_vecDriverKinds.assign(1, 0x2000);
       },
       "1356 0 0\n1345 0 253\n", TRUE},
      {"wireless, added by hand",
       "Action|Install Printer Driver|result=1\n",
       [] {
         theApp.m_flowInstall = INSTALL_WIRELESS;
         // The wireless rows fill m_vecFoundTargets directly instead of calling Install, and the
         // printer name comes from m_strInstallModel.
         theApp.m_vecFoundTargets = {Device("PEL Wide 7905", "10.1.2.3", "10.1.2.3/Manual/Qpu")};
         theApp.m_strInstallModel = u"Plotter";
         // This row shares through the single flag and name, not through the list used by the
         // network printers.
         theApp.m_bSharePrinter = TRUE;
         theApp.m_strShareName = u"Plot";
         theApp.m_vecDriverKinds.assign(1, 0x2000);
       },
       "1345 0 255\n", TRUE},
      {"wireless to a network path ending in letters of the marker",
       "Action|Install Printer Driver|result=1\n",
       [] {
         theApp.m_flowInstall = INSTALL_WIRELESS;
         // The same trap as in PortMarkers, now through the whole thread: the path must reach the
         // request as \\srv\canal. The address is empty because the port alone names the printer.
         theApp.m_vecFoundTargets = {Device("PEL Wide 7905", "", "\\\\srv\\canal/Manual/UNC")};
         theApp.m_strInstallModel = u"Plotter";
         theApp.m_vecDriverKinds.assign(1, 0x2000);
       },
       "1345 0 255\n", TRUE},
      {"wireless without driver bits",
       "Action|*|result=1\n",
       [] {
         theApp.m_flowInstall = INSTALL_WIRELESS;
         theApp.m_vecFoundTargets = {Device("PEL Wide 7905", "10.0.0.5", "10.0.0.5")};
         // The script accepts any Action, so the 253 and the withdrawn link come from the missing
         // driver bits and not from a refusal.
         theApp.m_vecDriverKinds.assign(1, 0);
       },
       "1345 0 253\n", FALSE},
      {"the scanner alone",
       "Action|Install Scanner Driver|result=1\n",
       [] {
         Install({Device("PEL Wide 7905", "10.0.0.5", "10.0.0.5")}, {"Plotter"});
         theApp.m_vecDriverKinds.assign(1, 0x8);
         // The run succeeds with 255, yet the test page link goes, since no printer was installed
         // to print on.
         theApp.m_bInstallScannerDriver = TRUE;
       },
       "1345 0 255\n", FALSE},
      {"a printer on a cable",
       "Action|*|result=1\n",
       [] {
         theApp.m_flowInstall = INSTALL_USB;
         Install({Device("PEL Wide 7905", "", "USB001")}, {"Plotter"});
         theApp.m_vecDriverKinds.assign(1, 0x2000);
       },
       "1345 0 255\n", TRUE},
      {"the plug-in asks for a restart",
       "Action|Install Printer Driver|result=1\nIs|Reboot the OS|result=1\n",
       [] {
         // The second script line says yes to the restart question, which turns the usual 255 into
         // 254.
         Install({Device("PEL Wide 7905", "10.0.0.5", "10.0.0.5")}, {"Plotter"});
         theApp.m_vecDriverKinds.assign(1, 0x2000);
       },
       "1345 0 254\n", TRUE},
      {"a refused driver request",
       "Action|Install Printer Driver|result=0\n",
       [] {
         // Two printers, so the golden also fixes which requests are sent once the driver request
         // is refused.
         Install({Device("PEL Wide 7905", "10.0.0.5", "10.0.0.5"), Device("PEL Wide 7905", "10.0.0.6", "10.0.0.6")},
                 {"Plotter", "Plotter (1)"});
         theApp.m_vecDriverKinds.assign(1, 0x2000);
       },
       "1345 0 253\n", TRUE},
      // Started by the software confirmation page: the software follows
      // the drivers, into the folder chosen there.
      {"software page, network",
       "Action|*|result=1\n",
       [] {
         Install({Device("PEL Wide 7905", "10.0.0.5", "10.0.0.5")}, {"Plotter"});
         theApp.m_vecDriverKinds.assign(1, 0x2000);
         theApp.m_bSoftwareConfirmed = TRUE;
         // Differs from the /opt that SetUp leaves and contains a space, so the golden shows that
         // the chosen folder goes out whole.
         theApp.m_strProgramFilesDir = u"/srv/pel tools";
       },
       "1345 0 255\n", TRUE},
      {"software page, cable",
       "Action|*|result=1\n",
       [] {
         theApp.m_flowInstall = INSTALL_USB;
         theApp.m_flow = 7;
         Install({Device("PEL Wide 7905", "", "USB001")}, {"Plotter"});
         theApp.m_vecDriverKinds.assign(1, 0x2000);
         theApp.m_bSoftwareConfirmed = TRUE;
         theApp.m_strProgramFilesDir = u"/srv/pel tools";
       },
       "1345 0 255\n", TRUE},
      {"software page, driver update",
       "Action|*|result=1\n",
       [] {
         // Unlike the other two successful software rows, this one sets no targets and no driver
         // kinds, and still has to end with 255.
         theApp.m_flowInstall = UPDATE_USB;
         theApp.m_flow = 7;
         theApp.m_bSoftwareConfirmed = TRUE;
         theApp.m_strProgramFilesDir = u"/opt";
       },
       "1345 0 255\n", TRUE},
      {"software page, refused driver request",
       "Action|Install Printer Driver|result=0\nAction|*|result=1\n",
       [] {
         // The refusal of the driver stands ahead of the wildcard that accepts the rest. Success
         // elsewhere must not hide it, so the end is still 253.
         Install({Device("PEL Wide 7905", "10.0.0.5", "10.0.0.5")}, {"Plotter"});
         theApp.m_vecDriverKinds.assign(1, 0x2000);
         theApp.m_bSoftwareConfirmed = TRUE;
         theApp.m_strProgramFilesDir = u"/srv/pel tools";
       },
       "1345 0 253\n", TRUE},
  };
  // One plug-in serves all rows; its script is replaced and its call log removed before each run.
  PlugIn plugin("");
  std::string recorded;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The framework ran SetUp just once for the whole test. Without this call a row would inherit
    // the flow, shares and flags of the row before.
    SetUp();
    row.before();
    plugin.Script(row.script);
    // Leaves the log with this row's calls alone. Removing a file that does not exist is no error,
    // so the first row needs no special case.
    std::filesystem::remove(plugin.dir.path() + "/standin.calls");
    InstallSoftwareThreadProc(&page);
    EXPECT_EQ(Posted(), row.posted);
    EXPECT_EQ(theApp.m_bShowTestPageLink, row.testPageLink);
    // The thread clears the confirmation itself, also after a refusal, so it cannot carry over
    // into a later install.
    EXPECT_FALSE(theApp.m_bSoftwareConfirmed);
    recorded += std::string("## ") + row.name + "\n";
    std::istringstream calls(plugin.Calls());
    // Lines with " end=" are left out of the recording, so they are not part of what the golden
    // fixes.
    for (std::string line; std::getline(calls, line);)
      if (line.find(" end=") == std::string::npos) recorded += line + "\n";
  }
  const std::string golden = std::string(PEL_WIZ_APP_TESTS) + "/golden/install_requests.txt";
  // The temporary stream closes at the end of this statement, so the next line reads the complete
  // file. The variable counts by being present, even when empty, and the comparison then checks
  // the text against itself.
  if (std::getenv("PEL_RECORD_GOLDEN")) std::ofstream(golden, std::ios::binary) << recorded;
  EXPECT_EQ(recorded, ReadFile(golden));
}

TEST_F(InstallThreadTest, SharesAreTrimmedInPlace) {
  PlugIn plugin("Action|Install Printer Driver|result=1\n");
  Install({Device("PEL Wide 7905", "10.0.0.5", "10.0.0.5"), Device("PEL Wide 7905", "10.0.0.6", "10.0.0.6")},
          {"Plotter", "Plotter (1)"});
  theApp.m_vecDriverKinds.assign(1, 0x2000);
  // The second name is blank throughout. It must become empty yet keep its place, because names
  // belong to printers by position.
  theApp.m_vecShareNames = {u" ShareA ", u"  "};
  InstallSoftwareThreadProc(&page);
  // Called for its side effect: it empties the queue, which the next test on this thread would
  // otherwise read.
  Posted();
  EXPECT_EQ(theApp.m_vecShareNames, (std::vector<std::u16string>{u"ShareA", u""}));
}

// The model's integrated utility asking for a restart leads to the restart
// page though the plug-in asks for none; the tool flows leave it out.
TEST_F(InstallThreadTest, TheModelsSoftwareDecidesTheEnd) {
  std::filesystem::create_directories(dir.path() + "/medium/setup");
  std::filesystem::copy(PEL_TEST_MEDIUM, dir.path() + "/medium/setup", std::filesystem::copy_options::recursive);
  // Has to exist before TMPDIR is pointed at it.
  std::filesystem::create_directories(dir.path() + "/tmp");
  ::setenv("TMPDIR", (dir.path() + "/tmp").c_str(), 1);
  gINIFile->m_mapModels.begin()->second.m_mapQuickSetupSoftware[kSoftwareIntergratedUtility] = u"IntergratedUtility";
  // This text must match the folder that fakeinstaller.ini is written to below. The differently
  // spelled name in the model's software map is a separate text.
  gINIFile->m_vecIntergratedUtilitySource = {{0, u"IntegratedUtility"}};
  gINIFile->m_strIntergratedUtilityInstaller = u"IUSetup";
  // The same exit code 5 ends with 253 in flow 1 and with 255 in flow 8, where the utility is left
  // out and its failure cannot count.
  struct Row {
    std::string exit;
    int flow;
    std::string posted;
  } rows[] = {{"194", 14, "1345 0 254\n"}, {"0", 14, "1345 0 255\n"}, {"5", 1, "1345 0 253\n"}, {"5", 8, "1345 0 255\n"}};
  // The script has no line that says yes to a restart, so the 254 in the first row can only come
  // from the installer's exit code.
  PlugIn plugin("Action|Install Printer Driver|result=1\n");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.exit + " in flow " + std::to_string(row.flow));
    // Overwrites the previous row's exit code. The stream closes at the end of the statement, so
    // the file is complete before the thread starts the installer.
    std::ofstream(dir.path() + "/medium/setup/IntegratedUtility/fakeinstaller.ini") << "exit=" << row.exit << "\n";
    Install({Device("PEL Wide 7905", "10.0.0.5", "10.0.0.5")}, {"Plotter"});
    theApp.m_vecDriverKinds.assign(1, 0x2000);
    theApp.m_flow = row.flow;
    InstallSoftwareThreadProc(&page);
    EXPECT_EQ(Posted(), row.posted);
  }
  ::unsetenv("TMPDIR");
}

}  // namespace installthread
