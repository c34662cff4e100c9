// The USB search (the model checks by version, the wireless MAC question of
// a Wi-Fi set-up) and the "Send Settings" device commands against recording
// USB and TCP connections.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fakes/recording_services.h"
#include "printers/printer.h"
#include "probe_trace.h"
#include "search/network_search.h"
#include "search/usb_search.h"
#include "temp_dir.h"

namespace usb_search_test {

using namespace probe;
using namespace probe::testutil;
using probe::fakes::CallList;
using probe::fakes::narrow;

// The set-up the tests below share. The functions it puts into SearchEnvironment() capture this
// object, so it has to stay in place until its destructor clears them. USB, network and
// DisableBidi calls all go into the one list calls, so a test can check their order across
// connections.
struct Fixture {
  Trace log;
  TempDir dir;
  CPrinter printer{u16(dir / "medium/setup/pelinstall")};
  CDeviceSetting setting;
  SupportSetting support;
  CallList calls;
  fakes::RecordingUsbConnection* usb = new fakes::RecordingUsbConnection(&calls);
  // Takes ownership of the raw pointer above, which stays as the tests' handle to the fake.
  // Members are initialised in the order of declaration, so this has to come after usb.
  std::unique_ptr<IUsbConnection> usbOwned{usb};
  std::vector<fakes::RecordingNetConnection*> nets;
  // netAnswer and netReplies are copied into a network connection when it is created. A test has
  // to set them before it calls the code that opens the connection.
  bool netAnswer = true;
  std::vector<std::u16string> netReplies;
  uint32_t major = 10;
  Fixture() {
    // The one model in the file. Its name, PEL Model A, is what a matched USB printer gets as
    // modelName and modelListName in the tests below.
    writeFile(dir / "pelmn.ini", "[Setting]\nPrinter=A\nA=PEL Model A\n[PEL Model A]\nOID_PRINTER=1.3.6.1.4.1.66604.1\n");
    EXPECT_TRUE(printer.LoadModelFile(u16(dir / "pelmn.ini"), u""));
    setting.traceLog = &log.trace;
    usb->devices = {{u"Port_#0001.Hub_#0002", u"/dev/usb/lp0", 1}};
    NetworkSearchEnvironment& env = SearchEnvironment();
    // Starts from defaults, so that a function set by an earlier test cannot remain beside the
    // ones set here.
    env = {};
    // The caller owns and destroys what it gets, but the test still has to read the fake
    // afterwards. So it gets a thin object that forwards to usb and does not own it; several opens
    // in one test reach the same fake.
    env.usb = [this]() -> std::unique_ptr<IUsbConnection> {
      // Each call's connection is the one recording fake.
      struct Borrowed : IUsbConnection {
        IUsbConnection* to;
        explicit Borrowed(IUsbConnection* t) : to(t) {}
        bool Enumerate(std::vector<UsbDeviceRecord>* d) override { return to->Enumerate(d); }
        std::u16string GetModelName(const std::u16string& p) override { return to->GetModelName(p); }
        bool GetDeviceId(const std::u16string& p, std::u16string* id) override { return to->GetDeviceId(p, id); }
        bool SendCommand(const std::u16string& p, const std::u16string& c, PjlCommandBatch* b, uint32_t d, uint32_t a,
                         std::vector<std::u16string>* r) override {
          return to->SendCommand(p, c, b, d, a, r);
        }
        bool SendOnly(const std::u16string& p, const std::u16string& c) override { return to->SendOnly(p, c); }
      };
      return std::make_unique<Borrowed>(usb);
    };
    // Network connections are made anew for each request and die with their owner. Their calls
    // survive because they are recorded in the fixture's list and not in the connection.
    env.connection = [this]() -> std::unique_ptr<INetConnection> {
      auto net = std::make_unique<fakes::RecordingNetConnection>(&calls);
      net->answer = netAnswer;
      net->replies = netReplies;
      return net;
    };
    // Records the port and the mode and leaves the third argument alone, so a USB search shows up
    // as DisableBidi(USB001,0).
    env.disableBidi = [this](const std::u16string& a, uint32_t mode, std::vector<std::u16string>*) {
      calls.push_back("DisableBidi(" + narrow(a) + "," + std::to_string(mode) + ")");
    };
    // Reads major at the time of the call, so a test may change it after the fixture is built.
    env.majorVersion = [this] { return major; };
  }
  // The functions hold a pointer to this fixture; left in place, they would reach into a destroyed
  // object in the next test.
  ~Fixture() { SearchEnvironment() = {}; }
};

// The support version decides what is compared. In version 4 the MDL field of the device ID is
// compared with deviceIds: "MFG:PEL;MDL:Model A;" gives "Model A", which matches the entry "model
// a". In version 0 the model name is compared with usbIds, and with major version 5 the port
// location has to match an entry of locations as well.
TEST(UsbSearch, ModelChecksByVersion) {
  struct Case {
    const char* name;
    int32_t version;
    uint32_t major;
    std::vector<std::u16string> deviceIds, usbIds, locations;
    const char16_t* deviceId;
    const char16_t* model;
    // Serves as both the expected return value and the expected list size, as each row starts with
    // an empty list.
    uint32_t result;
  } cases[] = {
      {"version 4: DEVICEID_MDL without case", 4, 10, {u"other", u"model a"}, {}, {}, u"MFG:PEL;MDL:Model A;",
       u" \"PEL Model A\" ", 1},
      {"version 4: no DEVICEID_MDL entry of the model", 4, 10, {u"other"}, {}, {}, u"MFG:PEL;MDL:Model A;", u"x", 0},
      {"version 4: an unreadable id ends the search", 4, 10, {u"Model A"}, {}, {}, u"", u"x", 0},
      {"version 4: an id without a model ends the search", 4, 10, {u"Model A"}, {}, {}, u"MFG:PEL;", u"x", 0},
      {"USB_ID in quotes matches the name without them", 0, 10, {}, {u"\"PEL Model A\""}, {}, u"", u"PEL Model A", 1},
      {"USB_ID without the name", 0, 10, {}, {u"PEL Model B"}, {}, u"", u"PEL Model A", 0},
      {"an older system by location", 0, 5, {}, {u"PEL Model A"}, {u"port_#0001.hub_#0002"}, u"", u"PEL Model A", 1},
      {"an older system, another location", 0, 5, {}, {u"PEL Model A"}, {u"Port_#0003"}, u"", u"PEL Model A", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.support.version = c.version;
    f.support.deviceIds = c.deviceIds;
    f.support.usbIds = c.usbIds;
    f.support.usbLocations = c.locations;
    f.major = c.major;
    f.usb->deviceId = c.deviceId;
    f.usb->model = c.model;
    std::vector<DeviceEntry> list;
    EXPECT_EQ(GetWirelessMacAddressFromUSB(f.printer, 0, f.setting, f.support, list), c.result);
    ASSERT_EQ(list.size(), c.result);
    // The second recorded call, checked for rows without a match too: bidirectional mode is
    // switched off whether or not the model is accepted. The port name comes from the device's
    // number, 1 giving USB001.
    EXPECT_EQ(f.calls[1], "DisableBidi(USB001,0)");
    if (c.result) {
      EXPECT_EQ(narrow(list[0].modelName), "PEL Model A");
      EXPECT_EQ(narrow(list[0].modelListName), "PEL Model A");
      EXPECT_EQ(list[0].connection, 1);
      EXPECT_EQ(list[0].usbPort, 1);
      EXPECT_EQ(narrow(list[0].usbDevicePath), "/dev/usb/lp0");
      EXPECT_EQ(list[0].macAddress, u"");  // a plain USB search asks no MAC
    }
    // The row with a foreign USB_ID also has to log the model name it received, so that the
    // rejected printer can be told from the trace.
    if (std::u16string(c.usbIds.empty() ? u"" : c.usbIds[0]) == u"PEL Model B") {
      EXPECT_NE(f.log.Text().find("Error: Printer under name 'PEL Model A' received is invalid or not supported"),
                std::string::npos);
    }
  }
  // With no USB device the list is left as it was. The two entries put in beforehand give 2, so
  // the return value is the size of the list and not the number of printers added.
  Fixture f;
  f.usb->devices.clear();
  std::vector<DeviceEntry> list(2);
  EXPECT_EQ(GetWirelessMacAddressFromUSB(f.printer, 0, f.setting, f.support, list), 2u);
  EXPECT_NE(f.log.Text().find("Did not find any USB Printer"), std::string::npos);
}

// With kSearchUsbWifi the search also asks the matched printer for its wireless MAC. The first
// reply has to be exactly 12 hexadecimal digits and is kept in its own case. The bad rows have 11
// digits, 13 digits, colons, and a text of the right length 12 with a hyphen in it.
TEST(UsbSearch, WirelessMacOfWifiSetup) {
  struct Case {
    bool answer;
    std::vector<std::u16string> replies;
    const char* mac;
    const char* error;
  } cases[] = {
      {true, {u"0000a1B2c3D4", u"next"}, "0000a1B2c3D4", nullptr},
      {true, {u"0000A1B2C3D"}, "", "Error: Incorrect mac address received"},
      {true, {u"0000A1B2C3D4E"}, "", "Error: Incorrect mac address received"},
      {true, {u"00:00:A1:B2:C3"}, "", "Error: Incorrect mac address received"},
      {true, {u"0000-A1B2C3D"}, "", "Error: Incorrect mac address received"},
      {true, {}, "", "Error: Command '@PJL INFO WLMACADDRESS\\r\\n' has been sent, but no data received"},
      {false, {}, "", "Error: Unable to send command '@PJL INFO WLMACADDRESS\\r\\n' to printer via USB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mac);
    Fixture f;
    f.setting.searchKind = kSearchUsbWifi;
    f.support.usbIds = {u"PEL Model A"};
    f.usb->model = u"PEL Model A";
    f.usb->answer = c.answer;
    f.usb->replies = c.replies;
    std::vector<DeviceEntry> list;
    // The printer is listed in every row, even when its MAC could not be had; the address is then
    // empty.
    EXPECT_EQ(GetWirelessMacAddressFromUSB(f.printer, 0, f.setting, f.support, list), 1u);
    EXPECT_EQ(narrow(list[0].macAddress), c.mac);
    // The recorded command ends in a real carriage return and line feed, while the log messages in
    // the table spell them out as backslash sequences.
    EXPECT_EQ(f.calls.back(), "SendCommand(/dev/usb/lp0,@PJL INFO WLMACADDRESS\r\n,0,2)");
    const std::string text = f.log.Text();
    EXPECT_NE(text.find(std::string("bGetWirelessMacAddress return value is ") + (c.error ? "FALSE " : "TRUE ")),
              std::string::npos);
    // The closing space makes the check exact for an empty address: two spaces must follow the
    // equals sign, which a line with an address in it would not have.
    EXPECT_NE(text.find(std::string("Finish GetWirelessMacAddressFromUSB : Mac Address = ") + c.mac + " "),
              std::string::npos);
    if (c.error) {
      EXPECT_NE(text.find(c.error), std::string::npos) << text;
    }
  }
  // A null connection gives FALSE; no fixture is needed for it.
  CDeviceSetting setting;
  std::u16string mac;
  EXPECT_FALSE(GetWirelessMacAddress(nullptr, u"/dev/usb/lp0", setting, &mac));
}

// A network printer, connection 2. useIpv6 decides which of the two addresses the commands go to;
// selected 0 makes an entry that the device commands have to pass over.
DeviceEntry net(const char16_t* v4, const char16_t* v6, int32_t useIpv6, int32_t selected = 1) {
  DeviceEntry e;
  e.selected = selected;
  e.connection = 2;
  e.ipv4Address = v4;
  e.ipv6Address = v6;
  e.useIpv6 = useIpv6;
  return e;
}

// A USB printer, connection 1, reached by its device path.
DeviceEntry usb(int32_t selected = 1) {
  DeviceEntry e;
  e.selected = selected;
  e.connection = 1;
  e.usbDevicePath = u"/dev/usb/lp0";
  return e;
}

// The result is TRUE only with code 0, SETUP=ENABLE. Code 5 means the printer answered that it is
// disabled, 4 that the send failed, and 3 that no selected printer gave a SETUP answer. The first
// row has its answer in the second reply, so the replies after the first are searched too.
TEST(DeviceCommands, CheckIWASetupCodes) {
  struct Case {
    const char* name;
    std::vector<DeviceEntry> list;
    bool answer;
    std::vector<std::u16string> replies;
    BOOL result;
    int32_t code;
    // Compared as a whole, so it also proves that nobody else was asked. In the fourth row an
    // answer without SETUP moves the check on to the next printer; in the last row nothing may be
    // sent at all.
    CallList calls;
  } cases[] = {
      {"enabled over IPv6", {net(u"192.0.2.1", u"2001:db8::1", 1)}, true, {u"X=1", u"SETUP=ENABLE"}, TRUE, 0,
       {"SendCommand(2001:db8::1,@PJL INFO IWASETUP\r\n)"}},
      {"disabled over USB", {usb()}, true, {u"SETUP=DISABLED"}, FALSE, 5,
       {"SendCommand(/dev/usb/lp0,@PJL INFO IWASETUP\r\n,100,30)"}},
      {"a failed send", {net(u"192.0.2.1", u"", 0)}, false, {}, FALSE, 4,
       {"SendCommand(192.0.2.1,@PJL INFO IWASETUP\r\n)"}},
      {"no answer from either", {net(u"192.0.2.1", u"", 0), usb()}, true, {u"OTHER"}, FALSE, 3,
       {"SendCommand(192.0.2.1,@PJL INFO IWASETUP\r\n)", "SendCommand(/dev/usb/lp0,@PJL INFO IWASETUP\r\n,100,30)"}},
      {"nothing selected", {net(u"192.0.2.1", u"", 0, 0), usb(0)}, true, {u"SETUP=ENABLE"}, FALSE, 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.netAnswer = f.usb->answer = c.answer;
    f.netReplies = f.usb->replies = c.replies;
    // A value that is no result code, so a code that was never written would show.
    int32_t code = -1;
    EXPECT_EQ(CheckIWASetup(f.setting, &code, c.list), c.result);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(f.calls, c.calls);
  }
  Fixture f;
  f.netAnswer = false;
  int32_t code = -1;
  CheckIWASetup(f.setting, &code, {net(u"192.0.2.1", u"", 0)});
  EXPECT_NE(
      f.log.Text().find("Error: Unable to send command '@PJL INFO IWASETUP\\r\\n' to printer via network(IP: 192.0.2.1)"),
      std::string::npos);
  // A null code pointer is accepted, here with an empty list, and the answer is FALSE.
  EXPECT_FALSE(CheckIWASetup(f.setting, nullptr, {}));
}

// The pass phrase has to reach the printer but not the trace log, while the network name may be
// logged. The later parts reuse the fixture and clear calls before each new check where earlier
// entries would count.
TEST(DeviceCommands, SendSettingsToNetworkAndUsbWithoutSecretsInTrace) {
  Fixture f;
  f.setting.sendFlags = kSendWireless | kSendTcpip;
  DeviceEntry a = net(u"192.0.2.1", u"2001:db8::1", 0);
  a.networkKind = 1;
  a.wireless.ssid = u"lab%20net";
  a.wireless.encryption = 3;
  a.wireless.passPhrase = u"walnut-secret-phrase";
  DeviceEntry b = usb();
  b.networkKind = 0;
  DeviceEntry skipped = usb(0);
  // The unselected entry stands between the two others, so two calls in this order show that it
  // was passed over without ending the loop.
  EXPECT_TRUE(f.setting.SendDeviceSettings({a, skipped, b}));
  ASSERT_EQ(f.calls.size(), 2u);
  // rfind with position 0 can match only at the start, so this tests that the recorded call begins
  // with the text.
  EXPECT_EQ(f.calls[0].rfind("SendOnly(192.0.2.1,@PJL DEFAULT IWAWIRELESS=ON", 0), 0u) << f.calls[0];
  EXPECT_NE(f.calls[0].find("walnut-secret-phrase"), std::string::npos);  // the printer gets it
  // The closing bracket belongs to the recorded call, so REBOOT has to be the last command in the
  // text.
  EXPECT_NE(f.calls[0].find("@PJL REBOOT\r\n)"), std::string::npos);
  EXPECT_EQ(f.calls[1].rfind("SendOnly(/dev/usb/lp0,", 0), 0u);
  const std::string text = f.log.Text();
  EXPECT_EQ(text.find("walnut-secret-phrase"), std::string::npos);
  EXPECT_NE(text.find("lab%20net"), std::string::npos);
  EXPECT_EQ(text.find("&per45E;"), std::string::npos);

  // No flag: an empty text still goes to the printer, without a REBOOT.
  f.calls.clear();
  f.setting.sendFlags = 0;
  EXPECT_TRUE(f.setting.SendDeviceSettings({b}));
  EXPECT_EQ(f.calls, (CallList{"SendOnly(/dev/usb/lp0,)"}));
  // Log-only: nothing sent.
  f.calls.clear();
  // With this flag there is something to send, so the empty call list below is due to values[7]
  // alone.
  f.setting.sendFlags = kSendTcpip;
  f.setting.ipRecord.values[7] = 1;
  EXPECT_TRUE(f.setting.SendDeviceSettings({a, b}));
  EXPECT_TRUE(f.calls.empty());
  // A failed send stops the loop.
  f.setting.ipRecord.values[7] = 0;
  f.netAnswer = false;
  // The one recorded call is the failed attempt at the network printer; the USB printer after it
  // is not tried.
  EXPECT_FALSE(f.setting.SendDeviceSettings({a, b}));
  EXPECT_EQ(f.calls.size(), 1u);
  EXPECT_NE(f.log.Text().find("to printer via network(IP: 192.0.2.1)"), std::string::npos);
  // A selected printer whose commands cannot be built was not sent them:
  // a failure, not a success with that printer left out.
  f.calls.clear();
  f.netAnswer = true;
  f.setting.sendFlags = kSendFax;
  DeviceEntry quoted = usb();
  quoted.fax.faxFunction = 1;
  // The quotation marks in the header are what keeps the fax commands from being built. The text
  // has exactly 11 characters, and copy adds no terminator.
  std::u16string(u"Lab \"bench\"").copy(quoted.fax.headerName, 11);
  // The entry that cannot be built comes first, and the sound one after it gets nothing either.
  EXPECT_FALSE(f.setting.SendDeviceSettings({quoted, a}));
  EXPECT_TRUE(f.calls.empty());
  EXPECT_NE(f.log.Text().find("Error: Unable to build the setting commands"), std::string::npos);
}

// NET_TYPE 0 and 1 are taken as the kind directly, 0 wired and 1 wireless. With 2 the printer is
// asked: "OPTIONS=WL,MPC" contains MPC and gives 0, "OPTIONS=WL" gives 1. When the question fails,
// the kind stays -1 and the result is 0.
TEST(DeviceCommands, NetworkKindBySettingOrAsking) {
  struct Case {
    const char* name;
    int32_t netType;
    bool answer;
    std::vector<std::u16string> replies;
    int32_t result;
    int32_t kind;
  } cases[] = {
      {"NET_TYPE 0", 0, true, {}, 1, 0},
      {"NET_TYPE 1", 1, true, {}, 1, 1},
      {"asked: MPC is wired", 2, true, {u"OPTIONS=WL,MPC"}, 1, 0},
      {"asked: without MPC wireless", 2, true, {u"OPTIONS=WL"}, 1, 1},
      {"asked, no answer: kept", 2, false, {}, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.netAnswer = f.usb->answer = c.answer;
    f.netReplies = f.usb->replies = c.replies;
    // The third entry is not selected and has to keep -1 in every row, even where NET_TYPE alone
    // decides.
    std::vector<DeviceEntry> list{net(u"192.0.2.1", u"", 0), usb(), net(u"192.0.2.2", u"", 0, 0)};
    EXPECT_EQ(DetectNetworkKind(list, c.netType), c.result);
    EXPECT_EQ(list[0].networkKind, c.kind);
    EXPECT_EQ(list[1].networkKind, c.kind);
    EXPECT_EQ(list[2].networkKind, -1);
  }
  // Nobody to ask counts as not determined, the same 0 as a failed question.
  std::vector<DeviceEntry> none;
  EXPECT_EQ(DetectNetworkKind(none, 2), 0);
}

}  // namespace usb_search_test
