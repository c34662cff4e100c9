// EnumTarget and the target walk of the communication object over a medium
// of the test's own: the network search through the stand-in management
// library, the kept devices of a search without a subnet address, the WSD
// and USB kinds, and GetFirstTarget/GetNextTarget with the wizard's
// two-call convention.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fakes/recording_services.h"
#include "probe_test_util.h"
#include "protocol/communication.h"
#include "root_env.h"
#include "search/network_search.h"
#include "platform/wintime.h"
#include <cstdlib>
#include <cstring>
#include <deque>

namespace enum_target_test {

using namespace probe;
using namespace probe::testutil;
using probe::fakes::narrow;

const char kModelA[] = "1.3.6.1.4.1.66604.1.11.93.1";

struct FakeLibrary {
  HMODULE module =
      LoadLibraryExW(reinterpret_cast<const WCHAR*>(u16(PEL_FAKE_VDM).c_str()), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  void (*clear)() = reinterpret_cast<void (*)()>(GetProcAddress(module, "FakeVdmClear"));
  void (*setHits)(int32_t, const char*) =
      reinterpret_cast<void (*)(int32_t, const char*)>(GetProcAddress(module, "FakeVdmSetHits"));
  void hits(int32_t version, const std::string& lines) { setHits(version, lines.c_str()); }
  FakeLibrary() { clear(); }
  ~FakeLibrary() {
    clear();
    FreeLibrary(module);
  }
};

struct Medium {
  RootEnv env;
  std::string medium = env.dir() / "medium";
  std::unique_ptr<CCommunicationIml> comm;
  std::string log;
  fakes::CallList calls;
  std::map<std::u16string, std::u16string> macs;
  explicit Medium(const std::string& settingExtra = "MODEL_NAME_NUM=1\nMODEL_NAME_0=PEL Model A\n") {
    std::filesystem::create_directories(medium + "/setup/ComDLL/SubDLL");
    std::filesystem::create_directories(env.root());
    writeFile(medium + "/setup/ComDLL/pelprobe.ini",
              "[Common]\nDEFAULT_PREFIX=pel\n[Setting]\n" + settingExtra +
                  "SUPPORT_MANUFACTURER=PEL\n[General Setting]\nSUPPORT_CONNECTIONTYPE=USB,NET\n"
                  "[Net Prn Search]\nSYSOBJECTID_NUM=1\nSYSOBJECTID_0=" + kModelA +
                  "\n[USB Prn Search]\nLOCATION_INFO_NUM=1\nLOCATION_INFO_0=Port_#0009\nUSB_ID_NUM=1\nUSB_ID_0=\"PEL Model A\"\n[LANGUAGE]\nlan1=1033\n[Logging]\nLogEnabled=ON\nLogFile=trace.log\n");
    log = medium + "/setup/ComDLL/trace.log";
    writeFile(medium + "/pelmn.ini", std::string("[Setting]\nPrinter=A\nA=PEL Model A\n[PEL Model A]\nOID_PRINTER=") +
                                         kModelA + "\nDLLPATH=ComDLL\\SubDLL\\pelmgmt.dll\nWSD_PRINTERNAME=Model A\n");
    comm = std::make_unique<CCommunicationIml>(u16(medium + "/setup/ComDLL/pelprobe.so"),
                                               u16(medium + "/setup/pelinstall"));
    EXPECT_TRUE(comm->Initialize()) << read_file(log);
    NetworkSearchEnvironment& e = SearchEnvironment();
    e = {};
    e.libraryPath = [](const CPrinter&) { return u16(PEL_FAKE_VDM); };
    e.hasIpv6 = [] { return false; };
    e.broadcastAddresses = [] { return std::vector<std::u16string>{u"192.0.2.255"}; };
    e.scopeIds = [] { return std::vector<std::u16string>{}; };
    e.networkDiscoveryAllowed = [] { return TRUE; };
    e.macAddress = [this](CTvqDll&, const std::u16string& a, int32_t) { return macs[a]; };
    e.disableBidi = [](const std::u16string&, uint32_t, std::vector<std::u16string>*) {};
  }
  ~Medium() { SearchEnvironment() = {}; }

  int enumTarget(const std::u16string& title, const std::u16string& body = u"") {
    const std::u16string request =
        u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><title>" + title + u"</title>" + body + u"</root>";
    return comm->EnumTarget(reinterpret_cast<const WCHAR*>(request.c_str()));
  }

  // Every device document in walk order, as "MODEL|MAC|IPv4|IPv6|PORT|WSD",
  // each asked for the wizard's way: the size first, then a buffer of that
  // size and two bytes more.
  std::vector<std::string> walk() {
    std::vector<std::string> out;
    bool first = true;
    for (;;) {
      DWORD needed = 0;
      const BOOL sized = first ? comm->GetFirstTarget(nullptr, 0, &needed) : comm->GetNextTarget(nullptr, 0, &needed);
      if (sized || needed == 0) break;
      std::vector<WCHAR> buffer(needed / 2 + 1);
      DWORD again = 0;
      const BOOL ok = first ? comm->GetFirstTarget(buffer.data(), needed + 2, &again)
                            : comm->GetNextTarget(buffer.data(), needed + 2, &again);
      first = false;
      if (!ok) break;
      const std::string xml = narrow(reinterpret_cast<const char16_t*>(buffer.data()));
      auto at = [&](const std::string& open, size_t from = 0) {
        const size_t b = xml.find(open, from);
        if (b == std::string::npos) return std::string("?");
        const size_t s = xml.find("<string>", b) + 8;
        return xml.substr(s, xml.find("</string>", s) - s);
      };
      const size_t m = xml.find("<model>") + 7;
      out.push_back(xml.substr(m, xml.find("</model>") - m) + "|" + at("<mac>") + "|" + at("<ip>") + "|" +
                    at("<ipv6>") + "|" + at("<port_name>") + "|" + at("<using_wsd>") + "|" + at("<usb_port_name>"));
    }
    return out;
  }
};

TEST(EnumTarget, NetworkSortedKeptAndMergedWithSubnetSearch) {
  FakeLibrary lib;
  Medium m;
  m.macs = {{u"192.0.2.9", u"0000A1000003"}, {u"192.0.2.5", u"0000a1000001"}, {u"192.0.2.7", u"0000A1000002"},
            {u"198.51.100.4", u"0000A1000009"}};
  lib.hits(0, std::string("192.0.2.9 ") + kModelA + "\n192.0.2.5 " + kModelA + "\n192.0.2.6 1.3.6.1.4.1.9.1\n");
  lib.hits(2, std::string("192.0.2.5 ") + kModelA + "\n192.0.2.7 " + kModelA + "\n");
  EXPECT_EQ(m.enumTarget(u"Network Connection"), 3);
  const std::vector<std::string> three = {"PEL Model A|00:00:a1:00:00:01|192.0.2.5||192.0.2.5|OFF|",
                                          "PEL Model A|00:00:A1:00:00:02|192.0.2.7||192.0.2.7|OFF|",
                                          "PEL Model A|00:00:A1:00:00:03|192.0.2.9||192.0.2.9|OFF|"};
  EXPECT_EQ(m.walk(), three);
  // The walk ended at the one FALSE after the last record; the next call
  // gives the first again.
  DWORD needed = 0;
  std::vector<WCHAR> buffer(4096);
  EXPECT_TRUE(m.comm->GetNextTarget(buffer.data(), 8192, &needed));
  EXPECT_NE(narrow(reinterpret_cast<const char16_t*>(buffer.data())).find("192.0.2.5"), std::string::npos);
  EXPECT_TRUE(m.comm->GetNextTarget(buffer.data(), 8192, &needed));
  EXPECT_TRUE(m.comm->GetNextTarget(buffer.data(), 8192, &needed));
  EXPECT_FALSE(m.comm->GetNextTarget(buffer.data(), 8192, &needed));
  EXPECT_TRUE(m.comm->GetNextTarget(buffer.data(), 8192, &needed));

  // A subnet search: its device first, the kept ones after it.
  lib.hits(0, std::string("198.51.100.4 ") + kModelA + "\n");
  lib.hits(2, "");
  EXPECT_EQ(m.enumTarget(u"Network Connection",
                         u"<network_connection><subnet_address>198.51.100.4</subnet_address><snmp_version ver=\"1\">"
                         u"<snmp_opt_attr name=\"ro_community_name\">\"walnut\"</snmp_opt_attr></snmp_version>"
                         u"</network_connection>"),
            1);
  std::vector<std::string> four = {"PEL Model A|00:00:A1:00:00:09|198.51.100.4||198.51.100.4|OFF|"};
  four.insert(four.end(), three.begin(), three.end());
  EXPECT_EQ(m.walk(), four);
  EXPECT_EQ(m.comm->FoundDevices().size(), 4u);
  EXPECT_EQ(m.comm->FoundDevices()[0].community, "walnut");

  // "Use an Existing Port" keeps the lists.
  EXPECT_EQ(m.enumTarget(u"Use an Existing Port"), 0);
  EXPECT_EQ(m.walk(), four);
  // An unknown title touches nothing.
  EXPECT_EQ(m.enumTarget(u"Network"), 0);
  EXPECT_EQ(m.walk().size(), 4u);
  EXPECT_EQ(m.comm->EnumTarget(nullptr), 0);
}

TEST(EnumTarget, WebPackageSubnetSearchFindingNothingGivesMinusOne) {
  FakeLibrary lib;
  Medium m("MODEL_NAME_NUM=0\nModelName=PEL Model A\nWebPack=1\n");
  lib.hits(0, "198.51.100.50 1.3.6.1.4.1.9.1\n");  // its PDI option is 0: not a supported device
  lib.hits(2, "");
  EXPECT_EQ(m.enumTarget(u"Network Connection",
                         u"<network_connection><subnet_address>198.51.100.50</subnet_address></network_connection>"),
            -1);
  // Without a subnet address the same search answers 0.
  EXPECT_EQ(m.enumTarget(u"Network Connection"), 0);
}

TEST(EnumTarget, UsbAndWsdKindsAsDeviceDocuments) {
  Medium m;
  fakes::CallList calls;
  auto* usb = new fakes::RecordingUsbConnection(&calls);
  usb->devices = {{u"Port_#0007", u"/dev/usb/lp3", 7}};
  usb->model = u"PEL Model A";
  std::unique_ptr<IUsbConnection> owned(usb);
  SearchEnvironment().usb = [&]() -> std::unique_ptr<IUsbConnection> { return std::move(owned); };
  EXPECT_EQ(m.enumTarget(u"USB Connection"), 1);
  EXPECT_EQ(m.walk(), (std::vector<std::string>{"PEL Model A||||USB007|OFF|USB007"}));

  auto* wsd = new fakes::RecordingWsdSupport(&calls);
  WsdDataRecord r{};
  const std::u16string name = u"Model A", id = u"urn:uuid:5", address = u"2001:db8::5", mac = u"0000C1000001";
  std::copy(name.begin(), name.end(), r.deviceName);
  std::copy(id.begin(), id.end(), r.deviceId);
  std::copy(address.begin(), address.end(), r.address);
  std::copy(mac.begin(), mac.end(), r.macAddress);
  wsd->results = {r};
  SearchEnvironment().wsdSupport = [&](const CPrinter&) { return std::unique_ptr<IWsdSupport>(wsd); };
  EXPECT_EQ(m.enumTarget(u"WSD Connection"), 1);
  EXPECT_EQ(m.walk(), (std::vector<std::string>{"PEL Model A|00:00:C1:00:00:01||2001:db8::5|2001:db8::5|OFF|"}));
  EXPECT_EQ(narrow(m.comm->FoundDevices()[0].wsdNodeName), "urn:uuid:5");
  EXPECT_EQ(m.comm->ConnectionKind(), 3);
  // Windows Connect Now is not available: no device.
  EXPECT_EQ(m.enumTarget(u"WPS Static-PIN Connection"), 0);
  EXPECT_TRUE(m.walk().empty());
}


// The own SNMP engine, scripted per run: whether the run succeeds and who
// answers with what.
struct ScriptedSnmp {
  struct Run {
    bool ok;
    std::string from;
    std::string value;  // an object identifier's text or the raw octets
  };
  std::deque<Run> runs;
  std::vector<std::string> asked;
  std::unique_ptr<ISnmpDiscovery> make() {
    struct One : ISnmpDiscovery {
      ScriptedSnmp* s;
      std::vector<SnmpAnswer> answers;
      explicit One(ScriptedSnmp* p) : s(p) {}
      bool Setup(const std::string& target, const std::string& oid, int32_t) override {
        s->asked.push_back(target + " " + oid);
        return true;
      }
      int32_t Run() override {
        if (s->runs.empty()) return -1;
        const ScriptedSnmp::Run r = s->runs.front();
        s->runs.pop_front();
        if (!r.ok) return -1;
        SnmpAnswer a;
        std::memset(&a, 0, sizeof a);
        std::memcpy(a.address, r.from.data(), r.from.size());
        std::memcpy(a.value, r.value.data(), r.value.size());
        a.valueLength = static_cast<uint32_t>(r.value.size());
        answers = {a};
        return 1;
      }
      const std::vector<SnmpAnswer>& Answers() const override { return answers; }
    };
    return std::make_unique<One>(this);
  }
};

TEST(SetTarget, CasesWithDocumentsFromTheWalk) {
  FakeLibrary lib;
  Medium m;
  m.macs = {{u"192.0.2.5", u"0011AABBCCDD"}, {u"192.0.2.7", u"0011AABBCC02"}};
  lib.hits(0, std::string("192.0.2.5 ") + kModelA + "\n192.0.2.7 " + kModelA + "\n");
  lib.hits(2, "");
  auto search = [&] { ASSERT_EQ(m.enumTarget(u"Network Connection"), 2); };
  auto document = [&](size_t index) {
    DWORD needed = 0;
    std::vector<WCHAR> buffer(8192);
    EXPECT_TRUE(m.comm->GetFirstTarget(buffer.data(), 16384, &needed));
    for (size_t i = 0; i < index; ++i) EXPECT_TRUE(m.comm->GetNextTarget(buffer.data(), 16384, &needed));
    return std::u16string(reinterpret_cast<const char16_t*>(buffer.data()));
  };
  auto replaced = [](std::u16string doc, const std::u16string& from, const std::u16string& to) {
    const size_t at = doc.find(from);
    EXPECT_NE(at, std::u16string::npos);
    if (at != std::u16string::npos) doc.replace(at, from.size(), to);
    return doc;
  };
  auto call = [&](const std::u16string& doc, WCHAR* out, DWORD bytes, DWORD* needed) {
    return m.comm->SetTarget(reinterpret_cast<const WCHAR*>(doc.c_str()), out, bytes, needed);
  };
  search();
  struct Case {
    const char* name;
    std::u16string doc;
    size_t selected;
  } cases[] = {
      {"unchanged", document(0), 0},
      {"lower-case MAC", replaced(document(1), u"00:11:AA:BB:CC:DD", u"00:11:aa:bb:cc:dd"), 1},
      {"model without the maker", replaced(document(0), u"<model>PEL Model A", u"<model>Model A"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WCHAR untouched[4] = {u'x', 0, 0, 0};
    DWORD needed = 77;
    EXPECT_TRUE(call(c.doc, untouched, sizeof untouched, &needed));
    EXPECT_EQ(needed, 77u);
    EXPECT_EQ(untouched[0], u'x');
    ASSERT_NE(m.comm->SelectedDevice(), nullptr);
    EXPECT_EQ(m.comm->SelectedDevice() - m.comm->FoundDevices().data(), static_cast<ptrdiff_t>(c.selected));
    // The chosen printer is the only selected one.
    int selected = 0;
    for (const DeviceEntry& e : m.comm->FoundDevices()) selected += e.selected;
    EXPECT_EQ(selected, 1);
  }

  // By address with an empty model: the completed document, after a buffer
  // one byte short.
  search();
  const std::u16string byAddress =
      u"<root><device><model></model><ip><string>192.0.2.7</string></ip></device></root>";
  DWORD needed = 0;
  std::vector<WCHAR> out(8192);
  EXPECT_FALSE(call(byAddress, nullptr, 0, &needed));
  ASSERT_GT(needed, 0u);
  EXPECT_FALSE(call(byAddress, out.data(), needed - 1, &needed));
  EXPECT_EQ(m.comm->SelectedDevice(), nullptr);
  EXPECT_TRUE(call(byAddress, out.data(), needed, &needed));
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(out.data())), document(0));
  EXPECT_EQ(narrow(m.comm->SelectedDevice()->ipv4Address), "192.0.2.7");
  // Without a needed-size pointer no address match: step to the printer,
  // which refuses a null size at once.
  EXPECT_FALSE(call(byAddress, out.data(), 16384, nullptr));

  // A typed printer after a network search: appended each time, never found.
  const std::u16string typed =
      u"<root><device><model>PEL Model A</model><ip><string>198.51.100.9</string></ip></device></root>";
  EXPECT_TRUE(call(typed, out.data(), 16384, &needed));
  EXPECT_TRUE(call(typed, out.data(), 16384, &needed));
  ASSERT_EQ(m.comm->FoundDevices().size(), 4u);
  EXPECT_EQ(m.comm->FoundDevices()[3].found, 0);
  EXPECT_EQ(m.comm->FoundDevices()[3].connection, 2);
  EXPECT_EQ(m.comm->SelectedDevice(), &m.comm->FoundDevices()[3]);

  // After a USB search the printer at the address is asked, over IPv4 and
  // then over IPv6 (the own way: no library file).
  SearchEnvironment().usb = [&]() -> std::unique_ptr<IUsbConnection> {
    return std::make_unique<fakes::RecordingUsbConnection>(&m.calls);
  };
  EXPECT_EQ(m.enumTarget(u"USB Connection"), 0);
  SearchEnvironment().libraryPath = [](const CPrinter&) { return std::u16string(u"/nonexistent/pelmgmt.so"); };
  ScriptedSnmp snmp;
  snmp.runs = {{false, "", ""},
               {true, "2001:db8::9", kModelA},
               {true, "2001:db8::9", std::string("\x00\x11\xaa\xbb\xcc\x09", 6)}};
  SearchEnvironment().snmp = [&] { return snmp.make(); };
  SearchEnvironment().connection = [&]() -> std::unique_ptr<INetConnection> {
    auto net = std::make_unique<fakes::RecordingNetConnection>(&m.calls);
    net->replies = {u"\"PEL Model A\""};
    return net;
  };
  const std::u16string ipv6Typed =
      u"<root><device><model>PEL Model A</model><ipv6><string>2001:db8::9</string></ipv6></device></root>";
  EXPECT_TRUE(call(ipv6Typed, out.data(), 16384, &needed));
  EXPECT_EQ(snmp.asked, (std::vector<std::string>{"2001:db8::9 1.3.6.1.2.1.1.2.0", "2001:db8::9 1.3.6.1.2.1.1.2.0",
                                                  "2001:db8::9 1.3.6.1.2.1.2.2.1.6.1"}));
  const std::string answer = narrow(reinterpret_cast<const char16_t*>(out.data()));
  EXPECT_NE(answer.find("<model>PEL Model A</model>"), std::string::npos);
  EXPECT_NE(answer.find("00:11:AA:BB:CC:09"), std::string::npos);
  ASSERT_NE(m.comm->SelectedDevice(), nullptr);
  EXPECT_EQ(narrow(m.comm->SelectedDevice()->ipv6Address), "2001:db8::9");
  EXPECT_EQ(m.comm->SelectedDevice()->useIpv6, 1);
  EXPECT_EQ(m.comm->SelectedDevice()->selected, 1);
  // No address and no match: both asks refuse.
  EXPECT_FALSE(call(u"<root><device><model>PEL Model A</model></device></root>", out.data(), 16384, &needed));
}

// The device-command object, scripted per call.
struct ScriptedCommands : IDeviceCommands {
  std::deque<int32_t> tcpip, evaluations, sends, clears, statuses;
  std::deque<uint8_t> digits, clearAnswers, connects, errors;
  uint32_t ipv4 = 0;
  std::u16string ipv6;
  std::vector<std::string>* calls;
  explicit ScriptedCommands(std::vector<std::string>* c) : calls(c) {}
  static int32_t next(std::deque<int32_t>& q, int32_t last) {
    if (q.empty()) return last;
    const int32_t v = q.front();
    if (q.size() > 1) q.pop_front();
    return v;
  }
  static uint8_t next8(std::deque<uint8_t>& q) {
    if (q.empty()) return 255;
    const uint8_t v = q.front();
    if (q.size() > 1) q.pop_front();
    return v;
  }
  void SetCurrentDevice(const DeviceEntry&) override {}
  int32_t QueryIwaTcpip(const std::u16string&) override { return next(tcpip, 0); }
  int32_t CheckPrinterIPAddress(bool w, bool i) override {
    calls->push_back("check " + std::to_string(w) + std::to_string(i) + " at " + std::to_string(GetTickCount()));
    return next(evaluations, 0);
  }
  uint32_t ReportedIpv4() const override { return ipv4; }
  std::u16string ReportedIpv6() const override { return ipv6; }
  int32_t QueryWlanOptionOverNetwork(const std::u16string&) override { return 0; }
  int32_t QueryWlanOptionOverUsb(const std::u16string&) override { return 0; }
  bool BuildPreWirelessCommand(const WirelessSettings&, std::u16string* c) override {
    *c = u"@PJL SETPREWLPARAMSSTART\r\n";
    return true;
  }
  int32_t SendPreWirelessCommand(const std::u16string&, const std::u16string&, uint8_t* answer) override {
    calls->push_back("send at " + std::to_string(GetTickCount()));
    const int32_t r = next(sends, 0);
    if (r == 0) *answer = next8(digits);
    return r;
  }
  int32_t QueryPreWirelessStatus(const std::u16string&, uint8_t* connect, uint8_t* error) override {
    const int32_t r = next(statuses, 0);
    if (r == 0) {
      *connect = next8(connects);
      *error = next8(errors);
    }
    return r;
  }
  int32_t ClearPreWirelessStatus(const std::u16string&, uint8_t* answer) override {
    calls->push_back("clear at " + std::to_string(GetTickCount()));
    const int32_t r = next(clears, 0);
    if (r == 0) *answer = next8(clearAnswers);
    return r;
  }
  bool BuildWirelessCommand(const DeviceEntry&, std::u16string*) override { return true; }
  bool BuildTcpipCommand(const IpSettings&, int32_t, std::u16string*) override { return true; }
  bool BuildFaxCommand(const FaxSettings&, std::u16string*) override { return true; }
};

// A medium whose USB search found one printer, selected by its USB port.
struct Checks : Medium {
  std::vector<std::string> log;
  ScriptedCommands* commands = new ScriptedCommands(&log);
  std::unique_ptr<IDeviceCommands> owned{commands};
  ScriptedSnmp snmp;
  int32_t connection = 0;
  Checks() {
    setenv("PEL_FAKE_TIME", "2026-01-05 10:00:00", 1);
    SearchEnvironment().usb = [this]() -> std::unique_ptr<IUsbConnection> {
      auto s = std::make_unique<fakes::RecordingUsbConnection>(&calls);
      s->devices = {{u"Port_#0001", u"/dev/usb/lp0", 1}};
      s->model = u"PEL Model A";
      return s;
    };
    SearchEnvironment().deviceCommands = [this] { return std::move(owned); };
    SearchEnvironment().snmp = [this] { return snmp.make(); };
    SearchEnvironment().connection = [this]() -> std::unique_ptr<INetConnection> {
      auto net = std::make_unique<fakes::RecordingNetConnection>(&calls);
      net->connection = connection;
      return net;
    };
  }
  ~Checks() { unsetenv("PEL_FAKE_TIME"); }
  void selectUsbPrinter(const std::u16string& mac) {
    ASSERT_EQ(enumTarget(u"USB Connection"), 1);
    DWORD needed = 0;
    std::vector<WCHAR> out(8192);
    const_cast<DeviceEntry&>(comm->FoundDevices()[0]).macAddress = mac;
    const std::u16string byModel = u"<root><device><model>PEL Model A</model><mac><string>" +
                                   (mac.empty() ? std::u16string() : mac.substr(0, 2) + u":" + mac.substr(2, 2) +
                                                                          u":" + mac.substr(4, 2) + u":" +
                                                                          mac.substr(6, 2) + u":" + mac.substr(8, 2) +
                                                                          u":" + mac.substr(10, 2)) +
                                   u"</string></mac></device></root>";
    ASSERT_TRUE(comm->SetTarget(reinterpret_cast<const WCHAR*>(byModel.c_str()), out.data(), 16384, &needed));
  }
};

TEST(DeviceChecks, DetectDeviceOnNetwork) {
  const std::string mac6("\x00\x11\xaa\xbb\xcc\xdd", 6);
  struct Case {
    const char* name;
    std::deque<int32_t> evaluations;
    std::deque<ScriptedSnmp::Run> runs;
    int32_t connection;
    uint32_t result;
  } cases[] = {
      {"new address, MAC and TCP pass", {2, 2, 0}, {{true, "192.0.2.44", mac6}}, 0, 0},
      {"a printer with another MAC", {0}, {{true, "192.0.2.44", std::string("\x00\x11\xaa\xbb\xcc\xee", 6)}}, 0,
       0x21000007},
      {"an answer from another host does not count", {0}, {{true, "192.0.2.45", mac6}}, 0, 0x21000006},
      {"a short MAC answer", {0}, {{true, "192.0.2.44", std::string("\x00\x11", 2)}}, 0, 0x21000006},
      {"no SNMP answer in seven runs", {0}, {}, 0, 0x21000005},
      {"vanished: no TCP connection", {0}, {{true, "192.0.2.44", mac6}}, 2, 0x22000002},
      {"61 evaluations of 2", {2}, {}, 0, 0xFE},
      {"an address the printer does not have", {1}, {}, 0, 0xFE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Checks k;
    k.selectUsbPrinter(u"0011AABBCCDD");
    k.commands->ipv4 = 0xC000022C;  // 192.0.2.44
    k.commands->tcpip = {1};
    k.commands->evaluations = c.evaluations;
    k.snmp.runs = c.runs;
    k.connection = c.connection;
    const DWORD start = GetTickCount();
    EXPECT_EQ(k.comm->DetectDeviceOnNetwork(), c.result);
    if (std::string(c.name) == "61 evaluations of 2") {
      EXPECT_EQ(k.log.size(), 61u);
      EXPECT_EQ(GetTickCount() - start, 60000u);  // a second between asks, none after the last
    }
    if (std::string(c.name) == "no SNMP answer in seven runs") {
      EXPECT_EQ(k.snmp.asked.size(), 7u);
      EXPECT_EQ(GetTickCount() - start, 7u * 5000u);
    }
  }
  {
    // A device without a USB path (found on the network) cannot be asked:
    // no exchange, no wait.
    Checks n;
    n.selectUsbPrinter(u"0011AABBCCDD");
    const_cast<DeviceEntry*>(n.comm->SelectedDevice())->usbDevicePath.clear();
    n.commands->tcpip = {1};
    n.commands->evaluations = {0};
    const DWORD start = GetTickCount();
    EXPECT_EQ(n.comm->DetectDeviceOnNetwork(), 0xFEu);
    EXPECT_TRUE(n.log.empty());
    EXPECT_EQ(GetTickCount() - start, 0u);
  }
  // Nothing selected: no success.
  Checks k;
  EXPECT_EQ(k.comm->DetectDeviceOnNetwork(), 0xFEu);
  // An IPv6-only printer is checked at its full address.
  k.selectUsbPrinter(u"0011AABBCCDD");
  const_cast<DeviceEntry*>(k.comm->SelectedDevice())->ip.stackMode = 3;
  k.commands->ipv6 = u"fe80::1";
  k.commands->tcpip = {1};
  k.snmp.runs = {{true, "fe80:0000:0000:0000:0000:0000:0000:0001", mac6}};
  EXPECT_EQ(k.comm->DetectDeviceOnNetwork(), 0u);
  EXPECT_EQ(k.snmp.asked.back(), "fe80:0000:0000:0000:0000:0000:0000:0001 1.3.6.1.2.1.2.2.1.6.1");
}

TEST(DeviceChecks, PreWirelessSendAndStatusPhases) {
  {
    // Answer 3: a clear answered "0", then the parameters again at once.
    Checks k;
    k.selectUsbPrinter(u"");
    k.commands->digits = {3, 0};
    k.commands->clearAnswers = {0};
    const DWORD start = GetTickCount();
    EXPECT_TRUE(k.comm->SendPreWLParamsCommandAndCheckResult());
    EXPECT_EQ(k.log, (std::vector<std::string>{"send at " + std::to_string(start),
                                                "clear at " + std::to_string(start + 2000),
                                                "send at " + std::to_string(start + 2000)}));
  }
  {
    // Never accepted: the send time-out, then one clear.
    Checks k;
    k.selectUsbPrinter(u"");
    k.commands->digits = {1};
    EXPECT_FALSE(k.comm->SendPreWLParamsCommandAndCheckResult());
    EXPECT_EQ(k.log.size(), 21u);  // 20 sends a second apart in 20000 ms, the last clear
    EXPECT_EQ(k.log.back().rfind("clear at", 0), 0u);
  }
  struct Case {
    const char* name;
    std::deque<uint8_t> connects, errors;
    uint32_t result;
    DWORD elapsed;
  } cases[] = {
      {"connected in the first answer", {4}, {0}, 0, 0},
      {"an error status", {1}, {3}, 0x4000, 0},
      {"still at phase 0 past the initial limit", {0}, {0}, 0x4000, 5500},
      {"scanning until its limit", {1}, {0}, 0x4000, 35500},
      {"connecting until its limit, then connected", {2}, {0}, 0x4000, 75500},
      {"an unknown status", {3}, {0}, 0x4000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Checks k;
    k.selectUsbPrinter(u"");
    k.commands->connects = c.connects;
    k.commands->errors = c.errors;
    const DWORD start = GetTickCount();
    EXPECT_EQ(k.comm->GetPreWLParamsStatus(), c.result);
    EXPECT_EQ(GetTickCount() - start, c.elapsed);
  }
  Checks none;
  EXPECT_EQ(none.comm->GetPreWLParamsStatus(), 0u);
  EXPECT_FALSE(none.comm->SendPreWLParamsCommandAndCheckResult());
}

}  // namespace enum_target_test
