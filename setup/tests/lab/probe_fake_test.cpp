// The discovery plug-in's own transports against the lab's fake printer
// (scripts/netlab.sh --fakeprinter): the fake must answer in the forms the
// plug-in parses, over TCP 9100, its SNMP search and the USB printer class.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "config/support_setting.h"
#include "device/access_point_list.h"
#include "device/fax_settings.h"
#include "device/ip_settings.h"
#include "device/net_connect.h"
#include "device/pre_wireless.h"
#include "device/printer_ip_check.h"
#include "device/wireless_setup.h"
#include "device/usb_connect_ex.h"
#include "printer_agent.h"
#include "printers/printer.h"
#include "protocol/communication.h"
#include "search/network_search.h"
#include "search/usb_search.h"
#include "root_env.h"
#include "probe_test_util.h"
#include "probe_trace.h"
#include "temp_dir.h"
#include "common/wait_until.h"

namespace {

using probe::testutil::u16;
using probe::testutil::u8;
using Lines = std::vector<std::u16string>;

// A file that is missing or can't be opened gives an empty string, not an error. A poll on the
// fake's state can therefore run before the file exists: the search in the text just finds nothing
// yet.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The fake printer reads its control file at each request: written whole
// under another name and renamed, it is never seen half written.
void WriteControl(const std::string& file, const std::string& json) {
  // The stream is a temporary, so it is flushed and closed at the end of this statement. The
  // rename below then publishes a complete file. Keeping it in a named variable would leave it
  // open across the rename.
  std::ofstream(file + ".tmp") << json;
  std::filesystem::rename(file + ".tmp", file);
}

// The fake printer of the lab fixture, with its USB side under `dir`.
class FakePrinter : public LabProcess {
 public:
  explicit FakePrinter(const TempDir& dir)
      : LabProcess({"--fakeprinter", PEL_FAKE_FIXTURE, dir / "state", "--usb", dir / "usb"}) {}
};

// Starts one fake printer for the whole suite, not one per test. What a test changes in the
// printer or its control file is still there for the next one, so a test that changes either has
// to put back what later tests rely on.
class FakeLab : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The directory comes first because the printer is started with paths inside it. Tear-down
    // goes the other way round, so the process is gone before its state directory is.
    dir_ = new TempDir;
    printer_ = new FakePrinter(*dir_);
  }
  static void TearDownTestSuite() {
    delete printer_;
    delete dir_;
  }
  // A fatal failure here makes gtest skip the test body, so no test talks to a printer that never
  // came up.
  void SetUp() override { ASSERT_TRUE(printer_->ready()) << "the fake printer did not start"; }
  static TempDir* dir_;
  static FakePrinter* printer_;
};
TempDir* FakeLab::dir_ = nullptr;
FakePrinter* FakeLab::printer_ = nullptr;

TEST_F(FakeLab, InquiriesOverTcp) {
  // Each case is one command and the exact reply lines it must give. The echo row expects success
  // with no lines at all: an empty answer is not a failed send.
  struct Case {
    const char* name;
    const char* address;
    std::u16string command;
    Lines replies;
  } cases[] = {
      {"model", "192.0.2.61", u"@PJL INFO ID\r\n", {u"\"PEL WIDE 3600\""}},
      {"model over IPv6", "fd00:2::61", u"@PJL INFO ID\r\n", {u"\"PEL WIDE 3600\""}},
      {"the other printer", "192.0.2.62", u"@PJL INFO ID\r\n", {u"\"PEL WIDE 4800\""}},
      {"setup", "192.0.2.61", u"@PJL INFO IWASETUP\r\n", {u"SETUP=ENABLE"}},
      {"options", "192.0.2.61", u"@PJL INFO IWAOPTIONS\r\n", {u"MPC", u"WLAN"}},
      {"echo", "192.0.2.61", u"@PJL ECHO lab\r\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new connection object for each case, so nothing kept from one address or reply can help
    // the next.
    probe::CNetConnect net;
    Lines replies;
    ASSERT_TRUE(net.SendCommand(u16(c.address), c.command, &replies));
    EXPECT_EQ(replies, c.replies);
  }
}

TEST_F(FakeLab, FaxInquiryBatchGetsAFramePerCommand) {
  // The same table fills the batch and checks it, so reply i is held against command i. A frame
  // lost or shifted by one shows up as a wrong value at that index.
  const std::pair<std::u16string, std::u16string> expected[] = {
      {u"@PJL DINQUIRE IWAFAXFUNC\r\n", u"ON"},        {u"@PJL DINQUIRE FAX_SET_COUNTRY\r\n", u"JAPAN"},
      {u"@PJL DINQUIRE FAX_SET_LINE_TYPE\r\n", u"PSTN"}, {u"@PJL DINQUIRE FAX_SET_DIAL_TYPE\r\n", u"PB"},
      {u"@PJL DINQUIRE FAX_SET_RCV_MODE\r\n", u"FAX"},   {u"@PJL DINQUIRE FAX_SET_DRPD\r\n", u"PAT1"},
      {u"@PJL DINQUIRE FAX_SET_SD_HEAD_NAME\r\n", u"Lab bench"},
      {u"@PJL DINQUIRE FAX_SET_G3ID\r\n", u"0123456789"},
  };
  probe::PjlCommandBatch batch;
  for (const auto& e : expected) batch.push_back({e.first, {}});
  probe::CNetConnect net;
  ASSERT_TRUE(net.SendCommands(u"192.0.2.61", &batch));
  // The reply must be exactly one line. A second line, or none, fails just as a wrong value does.
  for (size_t i = 0; i < batch.size(); ++i) EXPECT_EQ(batch[i].replies, Lines{expected[i].second}) << i;
}

TEST_F(FakeLab, SnmpSearchFindsEachPrinterWithItsMac) {
  probe::CNetConnect net;
  std::vector<probe::NetSearchHit> hits;
  // The return value only has to reach 2, while the comparison below demands exactly these two
  // hits with their addresses and MACs.
  ASSERT_GE(net.Discover(1, &hits), 2);
  std::vector<std::string> found;
  for (const probe::NetSearchHit& h : hits) found.push_back(std::string(h.address) + " " + h.macAddress);
  // Two printers may answer in either order, so the hits are sorted before they are compared.
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"192.0.2.61 02005E102061", "192.0.2.62 02005E102062"}));
}

TEST_F(FakeLab, UsbPrinterClass) {
  // Both variables send the USB code to the tree the fake keeps under usb instead of the host's
  // own devices. They hold for the whole process, hence the unsetenv calls at the end.
  setenv("PEL_SYSFS_ROOT", (*dir_ / "usb/sys").c_str(), 1);
  setenv("PEL_DEV_ROOT", (*dir_ / "usb").c_str(), 1);
  probe::CUSBConnectEx usb;
  std::vector<probe::UsbDeviceRecord> devices;
  ASSERT_TRUE(usb.Enumerate(&devices));
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(u8(devices[0].devicePath), *dir_ / "usb/dev/usb/lp0");
  EXPECT_EQ(u8(devices[0].location), "usb-1-1.4");
  EXPECT_EQ(devices[0].port, 1u);
  // The USB name carries the manufacturer in front, "Lab PEL WIDE 3600", where the PJL INFO ID
  // reply over TCP is only "PEL WIDE 3600". Model lists matched against USB names need the longer
  // form.
  EXPECT_EQ(u8(usb.GetModelName(devices[0].devicePath)), "Lab PEL WIDE 3600");
  Lines replies;
  ASSERT_TRUE(usb.SendCommand(devices[0].devicePath, u"@PJL INFO WLMACADDRESS\r\n", nullptr, 100, 30, &replies));
  EXPECT_EQ(replies, Lines{u"02005E1020F1"});
  unsetenv("PEL_SYSFS_ROOT");
  unsetenv("PEL_DEV_ROOT");
}

// The wizard's USB search over the fake's sysfs tree and pty: the port name,
// the model checks by version and the wireless MAC of a Wi-Fi set-up.
TEST_F(FakeLab, WizardUsbSearch) {
  setenv("PEL_SYSFS_ROOT", (*dir_ / "usb/sys").c_str(), 1);
  setenv("PEL_DEV_ROOT", (*dir_ / "usb").c_str(), 1);
  TempDir medium;
  std::ofstream(medium / "pelmn.ini") << "[Setting]\nPrinter=A\nA=PEL WIDE 3600\n[PEL WIDE 3600]\n"
                                         "OID_PRINTER=1.3.6.1.4.1.66604.1.11.93.1\n";
  probe::CPrinter printer{u16(medium / "medium/setup/pelinstall")};
  ASSERT_TRUE(printer.LoadModelFile(u16(medium / "pelmn.ini"), u""));
  // The callback below captures this by reference, so setting it in the loop changes the system
  // version the search sees without installing the callback again.
  uint32_t major = 10;
  std::vector<std::u16string> ports;
  // A reference to state shared by the whole process. The callbacks stored in it refer to locals
  // of this test, so it has to be reset before the test returns; otherwise a later search would
  // call into dead variables.
  probe::NetworkSearchEnvironment& env = probe::SearchEnvironment();
  env = {};
  env.majorVersion = [&major] { return major; };
  // Only records the port name. The cases check through it which port the search handed over.
  env.disableBidi = [&ports](const std::u16string& port, uint32_t, std::vector<std::u16string>*) {
    ports.push_back(port);
  };
  const std::string idFile = *dir_ / "usb/sys/class/usbmisc/lp0/device/ieee1284_id";
  // The version and major fields select which list decides. Version 4 compares deviceIds, version
  // 0 on major 10 compares usbIds, and version 0 on major 5 compares usbLocations. Letter case
  // does not count: "USB-1-1.4" must match the fake's "usb-1-1.4". Quotes around a USB_ID are
  // ignored too.
  struct Case {
    const char* name;
    int32_t version;
    uint32_t major;
    Lines deviceIds, usbIds, locations;
    bool unreadableId;
    uint32_t found;
  } cases[] = {
      {"version 4: DEVICEID_MDL without case", 4, 10, {u"pel wide 3600"}, {}, {}, false, 1},
      {"version 4: another model", 4, 10, {u"PEL WIDE 4800"}, {}, {}, false, 0},
      {"version 4: an unreadable device ID ends the search", 4, 10, {u"PEL WIDE 3600"}, {}, {}, true, 0},
      {"USB_ID in quotes", 0, 10, {}, {u"\"Lab PEL WIDE 3600\""}, {}, false, 1},
      {"USB_ID of another model", 0, 10, {}, {u"Lab PEL WIDE 4800"}, {}, false, 0},
      {"an older system by location", 0, 5, {}, {}, {u"USB-1-1.4"}, false, 1},
      {"an older system, another location", 0, 5, {}, {}, {u"usb-1-1.5"}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    probe::CDeviceSetting setting;
    probe::SupportSetting support;
    support.version = c.version;
    support.deviceIds = c.deviceIds;
    support.usbIds = c.usbIds;
    support.usbLocations = c.locations;
    major = c.major;
    ports.clear();
    // With the file moved away the device ID can't be read. It is moved back straight after the
    // call, before the ASSERT below could leave the loop and strand it under the other name.
    if (c.unreadableId) std::filesystem::rename(idFile, idFile + ".away");
    std::vector<probe::DeviceEntry> list;
    EXPECT_EQ(probe::GetWirelessMacAddressFromUSB(printer, 0, setting, support, list), c.found);
    if (c.unreadableId) std::filesystem::rename(idFile + ".away", idFile);
    // The port is handed over exactly once per search, also in the cases that find nothing, so
    // this happens whether or not the model matches.
    EXPECT_EQ(ports, Lines{u"USB001"});
    ASSERT_EQ(list.size(), c.found);
    if (c.found) {
      EXPECT_EQ(list[0].modelName, u"Lab PEL WIDE 3600");
      EXPECT_EQ(list[0].usbPort, 1);
      EXPECT_EQ(u8(list[0].usbDevicePath), *dir_ / "usb/dev/usb/lp0");
      // The search kind was left at its default here, and the MAC stays empty. The Wi-Fi cases
      // further down set kSearchUsbWifi and expect it filled.
      EXPECT_EQ(list[0].macAddress, u"");
    }
  }

  // "USB Connection for Wi-Fi Setup": the MAC of WLMACADDRESS; one of 11 or
  // 13 digits is refused.
  struct Wifi {
    // Null means no override: the control file becomes "{}" and the fixture's own MAC is reported.
    // The other two rows are that MAC with its last digit dropped, 11 digits, and with one added,
    // 13.
    const char* reported;
    std::u16string mac;
  } wifi[] = {{nullptr, u"02005E1020F1"}, {"02005E1020F", u""}, {"02005E1020F1A", u""}};
  major = 10;
  for (const Wifi& w : wifi) {
    SCOPED_TRACE(w.reported ? w.reported : "the fixture's");
    WriteControl(*dir_ / "state/control/wide1.json",
                 w.reported ? "{\"mac\": \"" + std::string(w.reported) + "\"}" : std::string("{}"));
    // Made anew in each round, so an error line logged for one MAC can't satisfy the check for the
    // next.
    probe::testutil::Trace log;
    probe::CDeviceSetting setting;
    setting.traceLog = &log.trace;
    setting.searchKind = probe::kSearchUsbWifi;
    probe::SupportSetting support;
    support.version = 0;
    support.usbIds = {u"Lab PEL WIDE 3600"};
    std::vector<probe::DeviceEntry> list;
    // A refused MAC does not drop the device: the search still returns 1 and lists it, only with
    // macAddress empty.
    ASSERT_EQ(probe::GetWirelessMacAddressFromUSB(printer, 0, setting, support, list), 1u);
    EXPECT_EQ(list[0].macAddress, w.mac);
    const std::string text = log.Text();
    if (w.mac.empty()) {
      EXPECT_NE(text.find("Error: Incorrect mac address received"), std::string::npos) << text;
    }
  }
  // The last row left a 13-digit MAC in the control file, and the printer is shared with the
  // suite's other tests.
  WriteControl(*dir_ / "state/control/wide1.json", "{}");
  env = {};
  unsetenv("PEL_SYSFS_ROOT");
  unsetenv("PEL_DEV_ROOT");
}

// The printer's IP settings, sent over its USB side and read back over
// both sides; a fake of its own, since the settings move its addresses.
class FakeLabSettings : public FakeLab {
 protected:
  static void SetUpTestSuite() { FakeLab::SetUpTestSuite(); }
  static void TearDownTestSuite() { FakeLab::TearDownTestSuite(); }

  // Looks the device up again for each test, so path_ is the path the fake offers at that moment
  // and not one remembered from an earlier test.
  void SetUp() override {
    FakeLab::SetUp();
    setenv("PEL_SYSFS_ROOT", (*dir_ / "usb/sys").c_str(), 1);
    setenv("PEL_DEV_ROOT", (*dir_ / "usb").c_str(), 1);
    std::vector<probe::UsbDeviceRecord> devices;
    ASSERT_TRUE(usb_.Enumerate(&devices));
    ASSERT_EQ(devices.size(), 1u);
    path_ = devices[0].devicePath;
  }
  // gtest runs this also after a failed ASSERT in the body, so the variables never outlast their
  // test.
  void TearDown() override {
    unsetenv("PEL_SYSFS_ROOT");
    unsetenv("PEL_DEV_ROOT");
  }

  // The count of starts that the fake keeps in its state file, or -1 when the file or the key
  // isn't there yet. The 9 is the length of the searched key with its quotes, colon and space: for
  // "boots": 3 the parse starts at the 3, and atoi stops at the first character that is no digit.
  static int Boots() {
    std::ifstream in(*dir_ / "state/state/wide1.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t at = text.find("\"boots\": ");
    return at == std::string::npos ? -1 : atoi(text.c_str() + at + 9);
  }
  // Until the fake has booted once more than `boots`.
  static ::testing::AssertionResult BootedAfter(int boots) {
    // Asks for more than `boots`, not for exactly one more, so a start that happens between two
    // polls can't be missed.
    const pel_test::Waited back =
        pel_test::wait_until("the fake printer's boot " + std::to_string(boots + 1), 120, [&] { return Boots() > boots; });
    if (!back) return ::testing::AssertionFailure() << back.why << " (boots " << Boots() << ")";
    return ::testing::AssertionSuccess();
  }
  // The settings and a reboot over USB; a success once the printer is back.
  ::testing::AssertionResult SendAndReboot(const probe::IpSettings& ip) {
    std::u16string commands;
    if (!probe::BuildIpSettingsCommands(&commands, ip, 0)) return ::testing::AssertionFailure() << "no commands";
    // Read before anything is sent. Read afterwards, it could already include the new boot, and
    // the wait would then look for a second one that never comes.
    const int boots = Boots();
    // The reboot travels in the same send as the settings and after them, so they have been
    // received by the time the printer restarts.
    if (!usb_.SendOnly(path_, commands + u"@PJL REBOOT\r\n"))
      return ::testing::AssertionFailure() << "the settings did not go over USB";
    return BootedAfter(boots);
  }

  probe::CUSBConnectEx usb_;
  std::u16string path_;
};

probe::IpSettings LabIp(int32_t stack, int32_t v4mode) {
  probe::IpSettings ip;
  ip.stackMode = stack;
  ip.ipv4Mode = v4mode;
  ip.ipv4Address = 0xC000023D;  // 192.0.2.61
  ip.subnetMask = 0xFFFFFF00;
  ip.ipv6Manual = 1;
  ip.ipv6Address = u"fd00:2::61";
  ip.ipv6PrefixLength = 64;
  ip.ipv6Gateway = u"fd00:2::1";
  return ip;
}

TEST_F(FakeLabSettings, PrinterAddressCheckOverTcpAndUsb) {
  probe::CNetConnect net;
  // Works in three steps: SetExpected stores what was configured, GetIpInfoNet or GetIpInfoUsb
  // fetches the printer's report, and CheckPrinterIPAddress compares the two. In this test 0 is a
  // match, 1 a report that lacks the keys asked for, and 2 a printer without an address.
  probe::CPrinterIpCheck check;
  probe::DeviceEntry device;
  device.ip = LabIp(1, 2);
  check.SetExpected(device);

  ASSERT_EQ(check.GetIpInfoNet(net, u"192.0.2.61"), 1);
  EXPECT_EQ(check.CheckPrinterIPAddress(false, false), 0) << u8(check.LastNote());
  EXPECT_EQ(check.FoundIpv4(), 0xC000023Du);
  // No new fetch in between: the same stored report that has just matched is read again, this time
  // with the wireless keys.
  EXPECT_EQ(check.CheckPrinterIPAddress(true, false), 1) << "a wired reply read with the wireless keys";

  // DHCP without a server in the lab: the printer comes back without an address.
  ASSERT_TRUE(SendAndReboot(LabIp(2, 1)));
  device.ip = LabIp(2, 1);
  check.SetExpected(device);
  // Only USB can be asked here, since a printer without an address can't be reached over the
  // network.
  ASSERT_EQ(check.GetIpInfoUsb(usb_, path_), 1);
  EXPECT_EQ(check.CheckPrinterIPAddress(false, false), 2) << u8(check.LastNote());

  // The address taken after the reboot, read over both sides.
  ASSERT_TRUE(SendAndReboot(LabIp(1, 2)));
  device.ip = LabIp(1, 2);
  check.SetExpected(device);
  ASSERT_EQ(check.GetIpInfoUsb(usb_, path_), 1);
  EXPECT_EQ(check.CheckPrinterIPAddress(false, false), 0) << u8(check.LastNote());
  // The text is the IPv6 address, written in full: fd00:2::61 becomes eight groups of four
  // upper-case digits, with the :: filled by zero groups.
  EXPECT_EQ(check.GetFoundAddressText(), u"FD00:0002:0000:0000:0000:0000:0000:0061");
  ASSERT_EQ(check.GetIpInfoNet(net, u"192.0.2.61"), 1);
  EXPECT_EQ(check.CheckPrinterIPAddress(false, true), 0) << u8(check.LastNote());

  // Starts at -1 because the expected answer is 0; an output left unwritten would otherwise pass.
  int32_t option = -1;
  EXPECT_EQ(probe::QueryIwaOptionsNet(net, u"192.0.2.61", &option), 1);
  EXPECT_EQ(option, 0);
  option = -1;
  EXPECT_EQ(probe::QueryIwaOptionsUsb(usb_, path_, &option), 1);
  EXPECT_EQ(option, 0);
}

// "Detect Device on the network" through the plug-in's communication object:
// the printer found by the Wi-Fi set-up's USB search and chosen by its own
// device document, asked over USB for the address it took after REBOOT,
// then checked at that address by its MAC over SNMP and a TCP connection.
TEST_F(FakeLabSettings, DetectDeviceAfterReboot) {
  RootEnv env;
  ASSERT_TRUE(env.ok());
  const std::string medium = env.dir() / "medium";
  std::filesystem::create_directories(medium + "/setup/ComDLL/SubDLL");
  std::filesystem::create_directories(env.root());
  // pelprobe.ini has to be in place before the communication object is initialised. LogFile is a
  // bare name, and the log is read back from the ini's own directory, so a failed Initialize can
  // print it.
  std::ofstream(medium + "/setup/ComDLL/pelprobe.ini")
      << "[Common]\nDEFAULT_PREFIX=pel\n[Setting]\nMODEL_NAME_NUM=1\nMODEL_NAME_0=PEL WIDE 3600\n"
         "SUPPORT_MANUFACTURER=Lab\n[General Setting]\nSUPPORT_CONNECTIONTYPE=USB,NET\n[Net Prn Search]\n"
         "SYSOBJECTID_NUM=1\nSYSOBJECTID_0=1.3.6.1.4.1.66604.1.11.93.1\n[USB Prn Search]\nLOCATION_INFO_NUM=1\n"
         "LOCATION_INFO_0=usb-1-1.4\nUSB_ID_NUM=1\nUSB_ID_0=\"Lab PEL WIDE 3600\"\n[LANGUAGE]\nlan1=1033\n"
         "[Logging]\nLogEnabled=ON\nLogFile=trace.log\n";
  std::ofstream(medium + "/pelmn.ini") << "[Setting]\nPrinter=A\nA=PEL WIDE 3600\n[PEL WIDE 3600]\n"
                                          "OID_PRINTER=1.3.6.1.4.1.66604.1.11.93.1\n";
  probe::CCommunicationIml comm(u16(medium + "/setup/ComDLL/pelprobe.so"), u16(medium + "/setup/pelinstall"));
  const std::string trace = medium + "/setup/ComDLL/trace.log";
  ASSERT_TRUE(comm.Initialize()) << ReadAll(trace);
  // On the lab's one link the printer's wireless side answers SNMP.
  const auto control = [](const std::string& json) { WriteControl(*dir_ / "state/control/wide1.json", json); };
  // A step that fails below must not leave the next tests a vanished
  // printer and a fake clock, under which their waits never end as meant.
  struct Restore {
    ~Restore() {
      unsetenv("PEL_FAKE_TIME");
      WriteControl(*dir_ / "state/control/wide1.json", "{}");
    }
  } restore;
  // The control file takes the MAC with colons, while the device entry holds it without:
  // 02:00:5E:10:20:F1 is expected below as 02005E1020F1.
  control("{\"mac\": \"02:00:5E:10:20:F1\"}");
  const std::u16string request = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><title>USB Connection for Wi-Fi "
                                 u"Setup</title></root>";
  ASSERT_EQ(comm.EnumTarget(reinterpret_cast<const WCHAR*>(request.c_str())), 1);
  DWORD needed = 0;
  // The size query fails by design and still reports the size in bytes. For 200 bytes the buffer
  // gets 101 elements, which is the 202 bytes passed in the second call: room for the text and its
  // terminator.
  ASSERT_FALSE(comm.GetFirstTarget(nullptr, 0, &needed));
  std::vector<WCHAR> document(needed / 2 + 1), out(8192);
  ASSERT_TRUE(comm.GetFirstTarget(document.data(), needed + 2, &needed));
  // The size is in bytes here as well: 8192 elements of two bytes make 16384.
  ASSERT_TRUE(comm.SetTarget(document.data(), out.data(), 16384, &needed));
  ASSERT_NE(comm.SelectedDevice(), nullptr);
  EXPECT_EQ(comm.SelectedDevice()->macAddress, u"02005E1020F1");

  // The settings the wizard staged: a new IPv4 address.
  probe::IpSettings moved = LabIp(1, 2);
  moved.ipv4Address = 0xC000023F;  // 192.0.2.63
  // SelectedDevice hands out a pointer to const, so the cast is what lets the test place the
  // settings there. They must match what is sent to the printer next, as the detection compares
  // its report with them.
  const_cast<probe::DeviceEntry*>(comm.SelectedDevice())->ip = moved;
  ASSERT_TRUE(SendAndReboot(moved));
  setenv("PEL_FAKE_TIME", "2026-01-05 10:00:00", 1);
  EXPECT_EQ(comm.DetectDeviceOnNetwork(), 0u);

  // A printer at the address with another MAC.
  control("{\"mac\": \"02:00:5E:10:20:99\"}");
  // The USB side still reports the staged address, so the detection gets as far as the MAC.
  // Another MAC gives 0x21000007, no MAC answer gives 0x21000006 further down, and a refused TCP
  // connection gives 0x22000002.
  EXPECT_EQ(comm.DetectDeviceOnNetwork(), 0x21000007u);

  // Gone from the network at its next REBOOT while its USB side still
  // reports the address: no MAC answer there.
  control("{\"mac\": \"02:00:5E:10:20:F1\", \"vanish_at\": \"REBOOT\"}");
  ASSERT_TRUE(usb_.SendOnly(path_, u"@PJL REBOOT\r\n"));
  // BootedAfter would not fit here, as what matters is not a new boot but that the printer has
  // left the network. The state file shows it as "present": false.
  const pel_test::Waited gone = pel_test::wait_until("the fake printer gone from the network", 120, [] {
    return ReadAll(*dir_ / "state/state/wide1.json").find("\"present\": false") != std::string::npos;
  });
  ASSERT_TRUE(gone) << gone.why;
  EXPECT_EQ(comm.DetectDeviceOnNetwork(), 0x21000006u);

  // Only an SNMP agent with the printer's MAC took the address: no TCP
  // connection to port 9100. The host forgets the departed printer's frame
  // address, as it would once its neighbour entry had expired.
  ASSERT_EQ(system("ip neigh flush dev pelbr0"), 0);
  {
    PrinterAgent agent{{"192.0.2.63/24"}, std::filesystem::path(PEL_FAKE_FIXTURE).parent_path() / "wide1_wireless_mac.data",
                       "1.3.6.1.4.1.66604.1.11.93.1", "wide1", "wide1"};
    ASSERT_TRUE(agent.ready());
    EXPECT_EQ(comm.DetectDeviceOnNetwork(), 0x22000002u);
  }
  unsetenv("PEL_FAKE_TIME");
  // Back, and at its first address for the tests after this one.
  const int boots = Boots();
  control("{}");
  ASSERT_TRUE(BootedAfter(boots));
  // BootedAfter accepts any higher count. This makes sure it was one boot only, so SendAndReboot
  // below starts from a settled count and waits for its own reboot.
  ASSERT_EQ(Boots(), boots + 1);
  ASSERT_TRUE(SendAndReboot(LabIp(1, 2)));
}

TEST_F(FakeLabSettings, PreWirelessTrialOverUsb) {
  probe::CNetConnect net;
  EXPECT_TRUE(probe::IsWirelessCapableNetwork(net, u"192.0.2.61"));
  EXPECT_TRUE(probe::IsWirelessCapableUsb(usb_, path_));

  probe::WirelessSettings wireless;
  wireless.ssid = u"lab-aes";
  wireless.encryption = 3;
  wireless.passPhrase = u"hunter2-lab";
  std::u16string text;
  ASSERT_EQ(probe::BuildPreWirelessCommands(&text, wireless), 1);
  probe::CPreWirelessSetup pre;
  // 9 is none of the values expected below, so a 0 or 1 found there was really written by the
  // call.
  uint8_t status = 9, connect = 9, error = 9;
  EXPECT_EQ(pre.SendPreWirelessSettings(path_, text, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(pre.GetPreWirelessStatus(path_, &connect, &error), 0);
  // Goes from 1 after the settings were sent to 0 after the clear, which shows that the clear
  // reached the printer and did not just return success.
  EXPECT_EQ(connect, 1);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(pre.ClearPreWirelessStatus(path_, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(pre.GetPreWirelessStatus(path_, &connect, &error), 0);
  EXPECT_EQ(connect, 0);
  const std::string state = ReadAll(*dir_ / "state/state/wide1.json");
  EXPECT_NE(state.find("\"SSID\": \"lab-aes\""), std::string::npos) << state;
  EXPECT_EQ(state.find("hunter2"), std::string::npos) << "the pass phrase stays out of the state";

  // Values that would end their line are refused before anything is sent.
  probe::WirelessSettings injected = wireless;
  // The quote would close the SSID value and the line break would start a PJL command of its own.
  injected.ssid = u"a\"\r\n@PJL SET X=1";
  // A marker: both builders must leave the output alone when they refuse, so it still reads "kept"
  // afterwards.
  text = u"kept";
  EXPECT_EQ(probe::BuildPreWirelessCommands(&text, injected), 0);
  EXPECT_EQ(probe::BuildWirelessSettingsCommands(&text, injected, probe::IpSettings{}), 0);
  EXPECT_EQ(text, u"kept");
  // The fake's log of received PJL. It has to show the SSID in clear, the pass phrase as ***, and
  // no trace of the refused SSID.
  const std::string log = ReadAll(*dir_ / "state/pjl/wide1.log");
  EXPECT_NE(log.find("@PJL SETPREWLPARAMSSSID SSID=\"lab-aes\""), std::string::npos) << log;
  EXPECT_NE(log.find("PASSPHRASE=***"), std::string::npos) << log;
  EXPECT_EQ(log.find("SET X=1"), std::string::npos) << log;
  EXPECT_EQ(log.find("hunter2"), std::string::npos) << log;
}

// Copies the text and adds the terminating zero, so the text must be shorter than the field:
// "0999" takes five elements.
template <size_t N>
void SetText(WCHAR (&field)[N], const std::u16string& text) {
  std::copy(text.begin(), text.end(), field);
  field[text.size()] = 0;
}

TEST_F(FakeLabSettings, FaxSettingsReadAndStored) {
  RootEnv root;
  ASSERT_TRUE(root.ok());
  std::filesystem::create_directories(root.root() + "/config");
  // Sets the user's location. GeoId 94 is the country the fax settings fall back on below,
  // expected as GERMANY; 122 is the JAPAN of the fixture.
  std::ofstream(root.root() + "/config/platform.ini") << "[System]\nGeoId=94\n";
  probe::SupportSetting all, without94;
  all.faxCountries = {122, 94};
  all.faxLineTypes = {1, 2};
  all.faxDialTypes = {1, 2, 3};
  all.faxReceiveModes = {1, 2, 3, 4, 5};
  all.faxDrpdPatterns = {1, 2, 3, 4, 5, 6, 7};
  // Copied once all the lists are filled, so the two differ in country 94 alone.
  without94 = all;
  without94.faxCountries = {122};
  probe::FaxSettings defaults{};
  defaults.countryCode = 122;
  defaults.lineTypeCode = 1;
  defaults.dialTypeCode = 1;
  defaults.receiveModeCode = 2;
  defaults.drpdPatternCode = 4;
  probe::CNetConnect net;
  // Two entries for the same printer: connection 2 goes over TCP to ipv4Address, and connection 1
  // over USB to usbDevicePath.
  probe::DeviceEntry tcp, pty;
  tcp.connection = 2;
  tcp.ipv4Address = u"192.0.2.61";
  pty.connection = 1;
  pty.usbDevicePath = path_;
  int32_t flag = -1;

  ASSERT_EQ(probe::GetCurrentFaxSettings(tcp, &flag, defaults, all, 1, usb_, net), 1);
  EXPECT_EQ(tcp.fax.faxFunction, 1);
  EXPECT_EQ(tcp.fax.countryCode, 122);
  EXPECT_EQ(std::u16string(tcp.fax.headerName), u"Lab bench");

  // The fax function off: the user's location, when the model supports it.
  std::vector<std::u16string> none;
  // Changed over TCP and read back over USB: both sides must work on one set of values. The line
  // type is sent in lower case and comes back as code 2 with its name as sent.
  ASSERT_TRUE(net.SendCommand(u"192.0.2.61",
                              u"@PJL ECHO off\r\n@PJL DEFAULT IWAFAXFUNC=OFF\r\n@PJL DEFAULT FAX_SET_LINE_TYPE=pbx\r\n",
                              &none));
  ASSERT_EQ(probe::GetCurrentFaxSettings(pty, &flag, defaults, all, 1, usb_, net), 1);
  EXPECT_EQ(pty.fax.faxFunction, 0);
  EXPECT_EQ(pty.fax.countryCode, 94);
  EXPECT_EQ(std::u16string(pty.fax.countryName), u"GERMANY");
  EXPECT_EQ(pty.fax.lineTypeCode, 2);
  EXPECT_EQ(std::u16string(pty.fax.lineTypeName), u"pbx");
  // The printer has not changed since the last read; only the supported countries have. With 94 no
  // longer among them the result is 122.
  ASSERT_EQ(probe::GetCurrentFaxSettings(pty, &flag, defaults, without94, 1, usb_, net), 1);
  EXPECT_EQ(pty.fax.countryCode, 122);

  // The store batch, with receive mode FAX: the caller's DRPD pattern goes.
  probe::FaxSettings fax = defaults;
  fax.faxFunction = 1;
  fax.countryCode = 94;
  fax.lineTypeCode = 2;
  fax.dialTypeCode = 3;
  fax.drpdPatternCode = 3;
  SetText(fax.headerName, u"Bench 2");
  SetText(fax.g3Id, u"0999");
  std::u16string batch;
  // fax keeps receive mode 2 from the defaults, and its own pattern is 3. The last argument, 6, is
  // the one that gets stored, as the read-back and the PAT6 in the state show.
  ASSERT_EQ(probe::BuildFaxSettingsCommands(&batch, fax, 6), 1);
  ASSERT_TRUE(net.SendCommand(u"192.0.2.61", u"@PJL ECHO store\r\n" + batch, &none));
  ASSERT_EQ(probe::GetCurrentFaxSettings(tcp, &flag, defaults, all, 1, usb_, net), 1);
  EXPECT_EQ(tcp.fax.faxFunction, 1);
  EXPECT_EQ(std::u16string(tcp.fax.countryName), u"GERMANY");
  EXPECT_EQ(tcp.fax.dialTypeCode, 3);
  EXPECT_EQ(tcp.fax.drpdPatternCode, 6);
  EXPECT_EQ(std::u16string(tcp.fax.headerName), u"Bench 2");
  const std::string state = ReadAll(*dir_ / "state/state/wide1.json");
  EXPECT_NE(state.find("\"FAX_SET_DRPD\": \"PAT6\""), std::string::npos) << state;
  EXPECT_NE(state.find("\"FAX_SET_G3ID\": \"0999\""), std::string::npos) << state;

  // A header that would end the request is refused before anything is sent.
  SetText(fax.headerName, u"x\x1b%-12345X@PJL SET X=2");
  batch.clear();
  EXPECT_EQ(probe::BuildFaxSettingsCommands(&batch, fax, 6), 0);
  EXPECT_EQ(batch, u"");
  EXPECT_EQ(ReadAll(*dir_ / "state/pjl/wide1.log").find("X=2"), std::string::npos);
}

TEST_F(FakeLabSettings, AccessPointScanOverUsb) {
  probe::AccessPointList list;
  // TRUE keeps WEP networks in the list and FALSE leaves them out. Each scan replaces the entries
  // of the one before, so `aes` is used only up to the second scan.
  ASSERT_TRUE(list.Scan(usb_, path_, TRUE));
  ASSERT_EQ(list.Entries().size(), 2u);
  const probe::AccessPointInfo& aes = list.Entries()[0];
  EXPECT_EQ(std::u16string(aes.ssid), u"lab-aes");
  EXPECT_EQ(aes.security, 3);
  EXPECT_EQ(aes.signal, 2);
  EXPECT_EQ(aes.channel, 6);
  EXPECT_EQ(list.Entries()[1].security, 2);
  EXPECT_EQ(list.Entries()[1].channel, 11);
  ASSERT_TRUE(list.Scan(usb_, path_, FALSE));
  EXPECT_EQ(list.Entries().size(), 1u) << "WEP left out";
}

}  // namespace
