// The installation's network search: the passes it makes through the
// management library (a stand-in that logs its calls and hands out
// scripted hits), what it keeps of the hits, the support test, and its own
// discovery when the library's file is missing.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "printers/printer.h"
#include "probe_test_util.h"
#include "root_env.h"
#include "search/check_printer.h"
#include "temp_dir.h"

namespace {

using namespace probe;
using namespace probe::testutil;
namespace fs = std::filesystem;

const char kSupported[] = "1.3.6.1.4.1.66604.1.11.93.1";

std::string models(bool multiDefault) {
  return std::string("[Setting]\nPrinter=A\nA=Model A\n[Model A]\nOID_PRINTER=") + kSupported +
         "\nOID_PRINTER_2=1.3.6.1.4.1.66604.2.\nDLLPATH=ComDLL\\SubDLL\\pelmgmt.dll\nDEVICE_INIT_TIMEOUT=3000\n" +
         (multiDefault ? "SNMPV3_MULTI_DEFAULT=1\n" : "");
}

struct FakeLibrary {
  HMODULE module =
      LoadLibraryExW(reinterpret_cast<const WCHAR*>(u16(PEL_FAKE_VDM).c_str()), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  const char* (*log)() = reinterpret_cast<const char* (*)()>(GetProcAddress(module, "FakeVdmLog"));
  void (*clear)() = reinterpret_cast<void (*)()>(GetProcAddress(module, "FakeVdmClear"));
  void (*hits)(int32_t, const char*) =
      reinterpret_cast<void (*)(int32_t, const char*)>(GetProcAddress(module, "FakeVdmSetHits"));
  FakeLibrary() { clear(); }
  ~FakeLibrary() {
    clear();
    FreeLibrary(module);
  }
};

// A checker over the stand-in library, two IPv4 adapters and two scopes.
struct Search {
  TempDir dir;
  CPrinterInfo info;
  CCheckPrinter checker;
  explicit Search(bool multiDefault, const char* community = nullptr) {
    writeFile(dir / "pelmn.ini", models(multiDefault));
    info.SetIniPath(u16(dir / "pelmn.ini"));
    info.Load(u"");
    checker.SetModelData(info);
    CCheckPrinter::Environment env;
    env.libraryPath = [](const CPrinterInfo&) { return u16(PEL_FAKE_VDM); };
    env.broadcastAddresses = [] { return std::vector<std::u16string>{u"192.0.2.255", u"198.51.100.255"}; };
    env.scopeIds = [] { return std::vector<std::u16string>{u"3", u"7"}; };
    env.ownAddressCount = [] { return size_t{4}; };
    checker.SetEnvironment(env);
    SearchRequestOptions options;
    if (community) options.Options[u"ro_community_name"] = u16(community);
    checker.SetRequestOptions(options);
  }
};

// The discovery calls of the log, one "TARGET version selector" a line.
std::vector<std::string> finds(const std::string& log) {
  std::vector<std::string> out;
  size_t at = 0;
  while ((at = log.find("FindGeneric ", at)) != std::string::npos) {
    const size_t end = log.find('\n', at);
    const std::string line = log.substr(at + 12, end - at - 12);
    const std::string target = line.substr(0, line.find(' '));
    const size_t v = line.find("version=");
    const size_t s = line.find("selector=");
    out.push_back(target + " " + line.substr(v + 8, line.find(' ', v) - v - 8) + " " + line.substr(s + 9));
    at = end;
  }
  return out;
}

TEST(CheckPrinter, PassesByCommunityAndModelFlag) {
  FakeLibrary lib;
  ASSERT_TRUE(lib.module && lib.hits);
  struct Case {
    const char* name;
    bool multiDefault;
    const char* community;
    int32_t protocol;
    std::vector<std::string> finds;
  } cases[] = {
      {"no community: a community pass and an SNMPv3 pass", false, nullptr, 1,
       {"192.0.2.255 0 -1", "198.51.100.255 0 -1", "192.0.2.255 2 -1", "198.51.100.255 2 -1"}},
      {"a community: one pass", false, "\"walnut\"", 1, {"192.0.2.255 0 -1", "198.51.100.255 0 -1"}},
      {"SNMPV3_MULTI_DEFAULT: three passes whatever the community", true, "\"walnut\"", 1,
       {"192.0.2.255 0 -1", "198.51.100.255 0 -1", "192.0.2.255 2 1", "198.51.100.255 2 1", "192.0.2.255 2 0",
        "198.51.100.255 2 0"}},
      {"IPv6: all nodes on each scope", false, nullptr, 2,
       {"ff02::1%3 0 -1", "ff02::1%7 0 -1", "ff02::1%3 2 -1", "ff02::1%7 2 -1"}},
      {"quotes alone are no community", false, "\"\"", 1,
       {"192.0.2.255 0 -1", "198.51.100.255 0 -1", "192.0.2.255 2 -1", "198.51.100.255 2 -1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lib.clear();
    lib.hits(0, "");
    Search s(c.multiDefault, c.community);
    EXPECT_EQ(s.checker.EnumNetworkPrinter_Protocol(c.protocol, 0), 0u);
    EXPECT_EQ(finds(lib.log()), c.finds);
    const bool communitySet = std::string(lib.log()).find("CmdSetCommunityFind=walnut") != std::string::npos;
    EXPECT_EQ(communitySet, c.community && std::string(c.community) == "\"walnut\"");
  }
}

TEST(CheckPrinter, HitsKeptOnceAcrossPassesAndWithoutScope) {
  FakeLibrary lib;
  // The community pass on each of two adapters sees 192.0.2.5; the SNMPv3
  // pass sees it again and one more device.
  lib.hits(0, "192.0.2.5 1.3.6.1.4.1.66604.1.11.93.1\n192.0.2.6 1.3.6.1.4.1.9.1\n");
  lib.hits(2, "192.0.2.5 1.3.6.1.4.1.66604.1.11.93.1\n192.0.2.7 1.3.6.1.4.1.66604.2.4\n"
              "fe80::1%eth0 1.3.6.1.4.1.66604.1.11.93.1\n");
  Search s(false);
  ASSERT_EQ(s.checker.EnumNetworkPrinter_Protocol(1, 0), 3u);
  const std::vector<FoundNetworkDevice>& d = s.checker.Devices();
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0].address, "192.0.2.5");
  EXPECT_EQ(d[1].address, "192.0.2.5");  // the second adapter's answer in the same pass
  EXPECT_EQ(d[0].snmpVersion, 0);
  EXPECT_EQ(d[2].address, "192.0.2.7");
  EXPECT_EQ(d[2].snmpVersion, 2);
  EXPECT_EQ(d[2].sysObjectId, "1.3.6.1.4.1.66604.2.4");
  EXPECT_EQ(d[2].flags, 1u);
  EXPECT_EQ(d[2].protocol, 1);
  // IPv6 from index 3 on: the hit's scope is not kept, and the SNMPv3
  // pass's answer with the scope written by name is the same device.
  lib.hits(0, "fe80::1%12 1.3.6.1.4.1.66604.1.11.93.1\n");
  ASSERT_EQ(s.checker.EnumNetworkPrinter_Protocol(2, 3), 2u);  // one per scope
  ASSERT_EQ(s.checker.Devices().size(), 5u);
  EXPECT_EQ(s.checker.Devices()[3].address, "fe80::1");
  EXPECT_EQ(s.checker.Devices()[3].protocol, 2);
  EXPECT_EQ(s.checker.Devices()[3].snmpVersion, 0);
  EXPECT_EQ(s.checker.Devices()[4].address, "fe80::1");
  // A new search from the start leaves nothing of the last one behind.
  lib.hits(0, "");
  lib.hits(2, "");
  EXPECT_EQ(s.checker.EnumNetworkPrinter_Protocol(2, 0), 0u);
  EXPECT_TRUE(s.checker.Devices().empty());
}

TEST(CheckPrinter, The257thDeviceIsCountedNotStored) {
  FakeLibrary lib;
  std::string many;
  for (int i = 0; i < 257; ++i)
    many += "10." + std::to_string(i / 250) + "." + std::to_string(i % 250) + ".1 " + kSupported + "\n";
  lib.hits(0, many.c_str());
  lib.hits(2, "");
  Search s(false, "\"walnut\"");
  CCheckPrinter::Environment env;
  env.libraryPath = [](const CPrinterInfo&) { return u16(PEL_FAKE_VDM); };
  env.broadcastAddresses = [] { return std::vector<std::u16string>{u"10.255.255.255"}; };
  env.scopeIds = [] { return std::vector<std::u16string>{}; };
  env.ownAddressCount = [] { return size_t{1}; };
  s.checker.SetEnvironment(env);
  EXPECT_EQ(s.checker.EnumNetworkPrinter_Protocol(1, 0), 257u);
  EXPECT_EQ(s.checker.Devices().size(), CCheckPrinter::kMaxDevices);
  EXPECT_EQ(s.checker.Devices().back().address, "10.1.5.1");
  // One address of the PC's own: the library waits 2000 ms.
  EXPECT_NE(std::string(lib.log()).find("timeout=2000"), std::string::npos);
  // The list builder then takes none of them.
  s.checker.SetDeviceCount(257);
  CPrinter printer;
  EXPECT_EQ(printer.EnumNetworkPrinterFromList(true, s.checker), 0u);
}

TEST(CheckPrinter, WebPackageAsksTheDeviceOption) {
  FakeLibrary lib;
  // 192.0.2.11 says 1, .12 says 0; the device at .99 cannot be opened,
  // which ends the reading of that discovery.
  lib.hits(0, "192.0.2.11 1.3.6.1.4.1.1\n192.0.2.12 1.3.6.1.4.1.1\n192.0.2.99 x\n192.0.2.21 x\n");
  lib.hits(2, "");
  TempDir dir;
  writeFile(dir / "pelmn.ini", "[Setting]\nWebPack=1\n[Unspecified Model]\nDLLPATH=ComDLL\\SubDLL\\pelmgmt.dll\n"
                               "DEVICE_INIT_TIMEOUT=4500\n");
  CPrinterInfo info;
  info.SetIniPath(u16(dir / "pelmn.ini"));
  info.Load(u"");
  ASSERT_TRUE(info.WebPack() && info.SingleModel());
  CCheckPrinter checker;
  checker.SetModelData(info);
  CCheckPrinter::Environment env;
  env.libraryPath = [](const CPrinterInfo&) { return u16(PEL_FAKE_VDM); };
  env.broadcastAddresses = [] { return std::vector<std::u16string>{u"192.0.2.255"}; };
  env.ownAddressCount = [] { return size_t{2}; };
  checker.SetEnvironment(env);
  SearchRequestOptions options;
  options.Options[u"ro_community_name"] = u"\"walnut\"";
  checker.SetRequestOptions(options);
  ASSERT_EQ(checker.EnumNetworkPrinter_Protocol(1, 0), 1u);
  EXPECT_EQ(checker.Devices()[0].address, "192.0.2.11");
  EXPECT_EQ(checker.Devices()[0].flags, 0u);
  EXPECT_EQ(checker.Devices()[0].sysObjectId, "");
  const std::string log = lib.log();
  EXPECT_NE(log.find("InitGeneric 192.0.2.11 protocol=1 version=0 timeout=4500"), std::string::npos) << log;
  EXPECT_EQ(log.find("InitGeneric 192.0.2.21"), std::string::npos) << log;
}

TEST(CheckPrinter, SupportTest) {
  Search s(false);
  struct Case {
    const char* oid;
    bool supported;
  } cases[] = {
      {kSupported, true},
      {"1.3.6.1.4.1.66604.1.11.93.1.2", false},  // no dot behind it: the same text only
      {"1.3.6.1.4.1.66604.2.", true},             // a configured prefix takes its own text
      {"1.3.6.1.4.1.66604.2.9.9", true},
      {"1.3.6.1.4.1.66604.20", false},
      {"1.3.6.1.4.1.66604.", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.oid);
    SnmpAnswer a{};
    std::snprintf(a.value, sizeof a.value, "%s", c.oid);
    EXPECT_EQ(s.checker.IsSupportPrinter(a) != FALSE, c.supported);
  }
  CCheckPrinter none;
  SnmpAnswer a{};
  std::snprintf(a.value, sizeof a.value, "%s", kSupported);
  EXPECT_FALSE(none.IsSupportPrinter(a));
}

// The own discovery's answers, and the MAC query it makes per device.
struct Discovery : ISnmpDiscovery {
  std::vector<std::string>* calls;
  std::vector<SnmpAnswer> answers;
  int32_t result = 0;
  explicit Discovery(std::vector<std::string>* c) : calls(c) {}
  bool Setup(const std::string& target, const std::string& oid, int32_t type) override {
    calls->push_back(target + " " + oid + " " + std::to_string(type));
    if (oid == "1.3.6.1.2.1.2.2.1.6.1" && target != "192.0.2.9") {
      SnmpAnswer a{};
      const unsigned char mac[6] = {0x02, 0x00, 0x5e, 0x10, 0x20, 0x0a};
      std::memcpy(a.value, mac, 6);
      a.valueLength = 6;
      answers.push_back(a);
    }
    if (oid == "1.3.6.1.2.1.1.2.0") {
      for (const char* d : {"192.0.2.8", "192.0.2.9", "192.0.2.10", "fe80::5%2"}) {
        SnmpAnswer a{};
        std::snprintf(a.address, sizeof a.address, "%s", d);
        std::snprintf(a.value, sizeof a.value, "%s", std::string(d) == "192.0.2.10" ? "1.3.6.1.4.1.9.1" : kSupported);
        answers.push_back(a);
      }
    }
    result = static_cast<int32_t>(answers.size());
    return true;
  }
  int32_t Run() override { return result; }
  const std::vector<SnmpAnswer>& Answers() const override { return answers; }
};

TEST(CheckPrinter, OwnDiscoveryWithoutTheLibrary) {
  Search s(false);
  std::vector<std::string> calls;
  CCheckPrinter::Environment env;
  env.libraryPath = [&s](const CPrinterInfo&) { return u16(s.dir / "absent.so"); };
  env.discovery = [&calls] { return std::make_unique<Discovery>(&calls); };
  s.checker.SetEnvironment(env);
  ASSERT_EQ(s.checker.EnumNetworkPrinter_Protocol(1, 0), 3u);
  EXPECT_EQ(calls, (std::vector<std::string>{"255.255.255.255 1.3.6.1.2.1.1.2.0 6",
                                             "192.0.2.8 1.3.6.1.2.1.2.2.1.6.1 4", "192.0.2.9 1.3.6.1.2.1.2.2.1.6.1 4",
                                             "fe80::5 1.3.6.1.2.1.2.2.1.6.1 4"}));
  const std::vector<FoundNetworkDevice>& d = s.checker.Devices();
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0].macAddress, "02005E10200A");
  EXPECT_EQ(d[0].flags, 0x10001u);
  EXPECT_EQ(d[0].community, "");
  EXPECT_EQ(d[1].macAddress, "");  // no answer to the MAC query
  EXPECT_EQ(d[2].address, "fe80::5");
  calls.clear();
  EXPECT_EQ(s.checker.EnumNetworkPrinter_Protocol(2, 3), 3u);
  EXPECT_EQ(calls.front(), "ff02::1 1.3.6.1.2.1.1.2.0 6");
  EXPECT_EQ(s.checker.EnumNetworkPrinter_Protocol(3, 0), 0u);
}

}  // namespace
