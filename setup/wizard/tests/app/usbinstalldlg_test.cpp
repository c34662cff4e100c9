// The USB installation page against the scripted plug-in: headless, the
// next page each found model leads to, no device (the page stays), Back and
// the lock its owner may take again; silent, as pelsetup processes with the
// port on the command line: the exit status, the page the run reached and
// the requests the plug-in got; the page's pictures in English and Japanese
// against their goldens (PEL_RECORD_GOLDEN=1 records them), ImageMagick
// reading each golden's size and the page band's teal.
#include "pages/usbinstalldlg.h"

#include <gtest/gtest.h>
#include <spawn.h>

#include <cstdio>
#include <sys/wait.h>

#include "discoverytest.h"
#include "spawnwizard.h"
#include "platform/winsync.h"
#include "shelltest.h"

// Tests the USB page on two levels against a scripted plug-in. The UsbPageTest cases run the page
// inside the test process: Configure and PlugIn set the models and the answers, a script presses
// the buttons, and theApp, m_nNextDlg and the plug-in's call log show the result. The UsbSilent
// test instead lays out a program folder, starts the program as a child process and judges it by
// exit status, log and call log, so it needs no fixture. On both levels the search has two stages:
// the targets are enumerated, and after a success the first one is fetched.
extern char** environ;

namespace usbinstall {

using namespace discoverytest;

const std::string kEnum =
    "EnumTarget|<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><root>    <title>USB Connection</title></root>";

// Writes two script lines: the enumeration succeeds, then the first target is answered with a
// record in which just the model and the port are filled.
std::string OneDevice(const std::string& model, const std::string& port) {
  return kEnum + "|result=1\nGetFirstTarget|*|answer=" + Device(model, "", "", "", "", port) + "\n";
}

class UsbPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pages.ok);
    ResetRoad();
    theApp.m_bConnectionSetUp = FALSE;
  }
  void TearDown() override {
    delete gINIFile;
    gINIFile = nullptr;
    ResetRoad();
  }
  Pages pages;
};

// The mask gives the model's drivers: 0x2000 has one bit set and goes straight to the progress
// page, 0x2001 has two and leads to the driver choice. With 0x2008 the scan connection matters: 0
// offers both and sets the scanner flag, while 1 leaves one driver unless a quick setup is listed
// under language 0; one listed under 1041 does not count in this run. With a support number of 0
// no model matches, and the whole mask 0x2001 is recorded as the driver kind.
TEST_F(UsbPageTest, TheFoundModelChoosesTheNextPage) {
  struct Row {
    const char* what;
    DWORD mask;
    int supportNum, scan;
    LangValueList quickSetup;
    int next;
    DWORD driverType;
    BOOL scanner;
  } rows[] = {
      {"two drivers", 0x2001, 1, 0, {}, PAGE_SELECT_PRINTER_DRIVERS, 0, FALSE},
      {"one driver", 0x2000, 1, 0, {}, PAGE_PROGRESS, 0, FALSE},
      {"printer and scanner", 0x2008, 1, 0, {}, PAGE_SELECT_PRINTER_DRIVERS, 0, TRUE},
      {"no model listed", 0x2001, 0, 0, {}, PAGE_USB_INSTALL_PRINTER, 0x2001, FALSE},
      {"network scanner, one driver", 0x2008, 1, 1, {}, PAGE_PROGRESS, 0, FALSE},
      {"network scanner, quick setup for every language", 0x2008, 1, 1, {{0, u"qs"}}, PAGE_SELECT_PRINTER_DRIVERS, 0,
       FALSE},
      {"network scanner, quick setup for another language", 0x2008, 1, 1, {{1041, u"qs"}}, PAGE_PROGRESS, 0, FALSE},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ResetRoad();
    Configure({{"PEL Wide 7905", row.mask}});
    gINIFile->m_nSupportNum = row.supportNum;
    CModelSetting& model = gINIFile->m_mapModels.begin()->second;
    model.m_nScanConnection = row.scan;
    model.m_vecStockwatchQSPath = row.quickSetup;
    // Starts as the opposite of the expected value, so each row proves that the page writes the
    // flag.
    theApp.m_bInstallScannerDriver = !row.scanner;
    PlugIn plugin(OneDevice("PEL Wide 7905 (USB)", "USB001"));
    CUSBInstallDlg page;
    pages.Run(page, "wait;click 1027;wait");
    EXPECT_EQ(page.m_nNextDlg, row.next);
    EXPECT_TRUE(theApp.m_bConnectionSetUp);
    EXPECT_EQ(theApp.m_bInstallScannerDriver, row.scanner);
    // Zero in the table means that the kind is not checked; at throws on an empty list, which
    // fails the test.
    if (row.driverType) {
      EXPECT_EQ(theApp.m_vecDriverKinds.at(0), row.driverType);
    }
    ASSERT_EQ(theApp.m_vecFoundTargets.size(), 1u);
    EXPECT_EQ(Field(theApp.m_vecFoundTargets[0].szPortName), "USB001");
    EXPECT_EQ(Field(theApp.m_curTarget.szModel), "PEL Wide 7905 (USB)");
    // The device goes back to the plug-in as it came.
    EXPECT_NE(plugin.Calls().find("SetTarget|" + Device("PEL Wide 7905 (USB)", "", "", "", "", "USB001")),
              std::string::npos)
        << plugin.Calls();
  }
}

TEST_F(UsbPageTest, WithoutADeviceThePageStays) {
  Configure({{"PEL Wide 7905", 0x2001}});
  PlugIn plugin(kEnum + "|result=0\n");
  CUSBInstallDlg page;
  const std::string seen = pages.Run(page, "wait;click 1027;wait;note;ok");
  // Still open after the press: the note came, and only the exit closed it.
  EXPECT_NE(seen.find("visible 1"), std::string::npos) << seen;
  EXPECT_TRUE(theApp.m_vecFoundTargets.empty());
  EXPECT_EQ(plugin.Calls().find("GetFirstTarget"), std::string::npos);
}

// The plug-in claims a needed size of 4000000000, close to the 4294967295 that 32 unsigned bits
// can hold. The page must record no device, yet after the successful enumeration it still goes on:
// to the driver choice, not to the progress page that mask 0x2000 gives when a device is found.
TEST_F(UsbPageTest, AnOversizedDeviceAnswerIsNoDevice) {
  Configure({{"PEL Wide 7905", 0x2000}});
  PlugIn plugin(kEnum + "|result=1\nGetFirstTarget|*|result=0;needed=4000000000\n");
  CUSBInstallDlg page;
  pages.Run(page, "wait;click 1027;wait");
  EXPECT_TRUE(theApp.m_vecFoundTargets.empty());
  EXPECT_EQ(page.m_nNextDlg, PAGE_SELECT_PRINTER_DRIVERS);
  // Only the size was asked for: nothing was fetched into a buffer of that size.
  const std::string calls = plugin.Calls();
  // The first and the last match at the same place show that the request was logged no more than
  // once.
  EXPECT_EQ(calls.find("GetFirstTarget"), calls.rfind("GetFirstTarget|")) << calls;
}

TEST_F(UsbPageTest, TheLocksOwnerMayTakeItAgain) {
  Configure({{"PEL Wide 7905", 0x2000}});
  PlugIn plugin(OneDevice("PEL Wide 7905", "USB001"));
  // The page runs on this same thread, and a mutex lets its owner take it again without waiting.
  // Each take needs its own release, so the ReleaseMutex at the end succeeds only if the page gave
  // back no more than it took.
  ASSERT_EQ(WaitForSingleObject(WizardUsbMutex(), 0), WAIT_OBJECT_0);
  CUSBInstallDlg page;
  pages.Run(page, "wait;click 1027;wait");
  EXPECT_EQ(page.m_nNextDlg, PAGE_PROGRESS);
  EXPECT_TRUE(ReleaseMutex(WizardUsbMutex()));
}

TEST_F(UsbPageTest, BackLeavesTheLaunchersUsbChoice) {
  Configure({{"PEL Wide 7905", 0x2000}});
  for (int flow : {7, 3}) {
    theApp.m_flow = flow;
    theApp.m_bBackPressed = FALSE;
    CUSBInstallDlg page;
    pages.Run(page, "wait;click 1011;wait");
    EXPECT_EQ(page.m_nNextDlg, PAGE_LAUNCHER);
    EXPECT_EQ(theApp.m_flow, flow == 7 ? 0 : flow);
    EXPECT_TRUE(theApp.m_bBackPressed);
  }
}

using shelltest::Shell;

TEST_F(UsbPageTest, PageEqualsItsGoldens) {
  struct Row {
    const char* name;
    LANGID language;
    DWORD mask;  // one driver: Install; more: Next
  } rows[] = {{"usb_en.png", 1033, 0x2000}, {"usb_ja.png", 1041, 0x2000}, {"usbnext_en.png", 1033, 0x2001}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    theApp.m_wUILanguage = row.language;
    Configure({{"PEL Wide 7905", row.mask}});
    CUSBInstallDlg page;
    bool shot = false;
    int turn = 0;
    wizscript::Script script("wait;wait;ok");
    pel_set_idle_script([&](HWND modal) {
      if (modal == page.m_hWnd && turn++ == 1) {
        PelFrame frame;
        EXPECT_TRUE(pel_render(page.m_hWnd, frame));
        const std::string made = pages.dir.path() + "/" + row.name;
        EXPECT_TRUE(pel_write_png(frame, made));
        const std::string golden = std::string(PEL_WIZ_APP_TESTS) + "/golden/" + row.name;
        // With recording on, the new picture replaces the golden before the comparison, which then
        // passes by itself. Without overwrite_existing, copy_file would fail on a golden that
        // already exists.
        if (std::getenv("PEL_RECORD_GOLDEN"))
          std::filesystem::copy_file(made, golden, std::filesystem::copy_options::overwrite_existing);
        EXPECT_EQ(ReadFile(made), ReadFile(golden)) << row.name << " differs from its golden";
        shot = true;
        if (!Shell("command -v identify").empty()) {
          EXPECT_EQ(Shell("identify -format %wx%h " + golden), "1024x600");
          EXPECT_EQ(Shell("convert " + golden + " -format '%[hex:p{5,5}]' info:"), "00838D");
        }
      }
      return script.Turn(modal);
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    EXPECT_TRUE(shot);
  }
  theApp.m_wUILanguage = 1033;
}

struct Outcome {
  int status = -1;
  std::string seen, log, calls;
};

Outcome RunSilent(const std::string& ini, const std::string& script, const std::vector<std::string>& args,
                  const std::string& first) {
  TestDir dir;
  const std::string program = dir.path() + "/medium/setup";
  std::filesystem::create_directories(program);
  std::filesystem::create_directories(dir.path() + "/root");
  std::filesystem::copy_file(PEL_WIZ_PROBE, program + "/pelsetup");
  std::filesystem::copy_file(PEL_WIZ_FULL_RES, program + "/pelsetup.res");
  std::filesystem::copy_file(std::string(PEL_WIZARD_MEDIUM) + "/pelsetup.xml", program + "/pelsetup.xml");
  std::filesystem::copy_file(PEL_WIZ_STANDIN, program + "/pelhub.so");
  std::ofstream(program + "/pelsetup.ini") << ini;
  std::ofstream(program + "/standin.script") << "Get|Model List|result=1\n" << script;
  const std::string seen = dir.path() + "/seen.txt";
  std::vector<std::string> env = {"PEL_ROOT=" + dir.path() + "/root", "TMPDIR=" + dir.path(), "PEL_WIZ_SEEN=" + seen,
                                  "PEL_FAKE_TIME=1700000000", "LANG=en_US.UTF-8"};
  if (!first.empty()) env.push_back("PEL_WIZ_FIRST=" + first);
  std::vector<std::string> argv = {program + "/pelsetup", "s"};
  argv.insert(argv.end(), args.begin(), args.end());
  Outcome o;
  o.status = spawnwizard::Run(argv, env);
  o.seen = ReadFile(seen);
  o.calls = ReadFile(program + "/standin.calls");
  o.log = Unstamped(ReadFile(program + "/log/pelsetupx.log"));
  return o;
}

// SUPPORT_0 names the section that holds the model's PDL list, so Ini(1, "TIFF,PCL") describes one
// model, Wide 7905, with two driver types. Logging has to be ON, as the silent test takes much of
// its evidence from the log.
std::string Ini(int supportNum, const std::string& pdl) {
  return "[General Setting]\nSUPPORT_MANUFACTURER=PEL\nSUPPORT_NUM=" + std::to_string(supportNum) +
         "\nSUPPORT_0=Wide 7905\nSUPPORT_UTIL_LANG_NUM=1\nUTIL_LANG_0=1033\nMUTEX_NAME=\nVERSION=2\n"
         "[Logging]\nLogEnabled=ON\nLogFile=log\\pelsetupx.log\n[Wide 7905]\nPDL=" + pdl + "\n";
}

// The stand-in's USB scripts as the demo and the lab use them.
std::string StandInScript(const std::string& name) {
  return ReadFile(std::string(PEL_WIZ_APP_TESTS) + "/../standin/" + name);
}

// Exit status 67 is expected both when the run goes on to the installation and when no device
// matches, so the INSTALL_USB log line tells these apart; 87 comes from a driver type the model
// lacks. The first row passes usb001 for a device on USB001 and must find it, so the case of the
// port name does not matter.
TEST(UsbSilent, DecidesFromTheDeviceAndTheCommandLine) {
  const std::string device = StandInScript("usb_one_device.script");
  ASSERT_NE(device.find("USB001"), std::string::npos);
  struct Row {
    const char* what;
    std::string ini, script;
    std::vector<std::string> args;
    int status;
    const char* reached;  // a log line of the page the run went on to, or null
    const char* logged;   // a log line the run must hold, or null
    const char* request;  // a request the plug-in got, or null
    std::string first = "";  // the page the run starts on, when not the discovery page
  } rows[] = {
      {"one device on the port", Ini(1, "TIFF"), device, {"pn", "usb001"}, 67, "INSTALL_USB", nullptr,
       "Activate PnP"},
      {"no device", Ini(1, "TIFF"), StandInScript("usb_no_device.script"), {"pn", "USB001"}, 67, nullptr, nullptr,
       nullptr},
      {"a device on another port", Ini(1, "TIFF"), StandInScript("usb_other_port.script"), {"pn", "USB001"}, 67,
       nullptr, nullptr, nullptr},
      // The discovery page refuses an empty port itself; the USB page is opened directly.
      {"an empty port name", Ini(1, "TIFF"), device, {}, 67, nullptr, "Port Name is empty", nullptr, "17,7"},
      {"a driver type the model has", Ini(1, "TIFF,PCL"), device, {"pn", "USB001", "dt", "PCL"}, 67, "INSTALL_USB",
       "Driver Type : PCL", "Activate PnP"},
      {"a driver type the model lacks", Ini(1, "TIFF"), device, {"pn", "USB001", "dt", "PCL"}, 87, nullptr,
       "Driver Type : PCL", nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const Outcome o = RunSilent(row.ini, row.script, row.args, row.first);
    EXPECT_EQ(o.status, row.status) << o.log;
    EXPECT_EQ(o.seen, "");
    EXPECT_NE(o.log.find("CUSBInstallDlg::OnMessageRunAsSilentMode end"), std::string::npos) << o.log;
    // The devices are enumerated in each row, even when the port name is empty or the driver type
    // is refused.
    EXPECT_NE(o.calls.find("EnumTarget|<?xml"), std::string::npos) << o.calls;
    if (row.reached) {
      EXPECT_NE(o.log.find(row.reached), std::string::npos) << o.log;
    } else {
      EXPECT_EQ(o.log.find("INSTALL_USB"), std::string::npos) << o.log;
      EXPECT_EQ(o.log.find("not built"), std::string::npos) << o.log;
    }
    if (row.logged) {
      EXPECT_NE(o.log.find(row.logged), std::string::npos) << o.log;
    }
    // The empty port name logs error 87 too, although that run exits with 67.
    if (row.status == 87 || row.first == "17,7") {
      EXPECT_NE(o.log.find("Invalid parameter: 87"), std::string::npos) << o.log;
    }
    if (row.request) {
      EXPECT_NE(o.calls.find(row.request), std::string::npos) << o.calls;
    }
  }
}

}  // namespace usbinstall
