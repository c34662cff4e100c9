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

}  // namespace enum_target_test
