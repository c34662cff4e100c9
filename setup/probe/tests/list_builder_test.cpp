// The list builder of the installation flows: which steps its flag bits run
// and in what order, the network search it drives, the PnP step's model and
// flags, and the port names network hits get.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "config/trace_log.h"
#include "device/detect_srf.h"
#include "printers/printer.h"
#include "probe_test_util.h"
#include "root_env.h"
#include "temp_dir.h"

namespace {

using namespace probe;
using namespace probe::testutil;
namespace fs = std::filesystem;

const char kModels[] =
    "[Setting]\nPrinter=A,B\nA=Model A\nB=Model B\n"
    "[Model A]\nOID_PRINTER=1.3.6.1.4.1.99.1.\nPRINTERNAME_NET=A-%s\nPRINTERNAME_ADD=Model A %d\n"
    "PRT_PNPKEY=USBPRINT\\PELMODEL_A\nPRT_NAME=PEL Model A\nPRT_VID_PID=VID_1A2B&PID_0001\n"
    "SCN_VID_PID=VID_1A2B&PID_0002\n"
    "[Model B]\nOID_PRINTER=1.3.6.1.4.1.99.2.7\n";

struct Medium {
  TempDir dir;
  explicit Medium(bool netaux = false) {
    fs::create_directories(dir / "setup/ComDLL/SubDLL");
    writeFile(dir / "pelmn.ini", kModels);
    if (netaux) fs::copy_file(PEL_NETAUX, dir / "setup/ComDLL/SubDLL/NetauxL.so");
  }
  std::u16string host() const { return u16(dir / "setup/pelinstall"); }
};

FoundNetworkDevice hit(const std::string& address, int32_t protocol) {
  FoundNetworkDevice h;
  h.address = address;
  h.protocol = protocol;
  h.sysObjectId = "1.3.6.1.4.1.99.1.1";
  h.macAddress = "00AA00BB00CC";
  return h;
}

// Every step the builder drives, written to one list as "what@list size".
struct Recorder : INetworkPrinterSearch, IPrinterListSteps {
  const CPrinter* printer = nullptr;
  std::vector<std::string> calls;
  std::map<int32_t, std::vector<FoundNetworkDevice>> answers;  // per protocol
  std::vector<FoundNetworkDevice> kept;
  uint32_t deviceCount = 0;
  size_t modelsSeen = 0;
  std::u16string versionSeen;
  int32_t objects = 7;

  std::string at() const { return "@" + std::to_string(printer->PhysicalList().size()); }
  void SetModelData(const CPrinterInfo& info) override { modelsSeen = info.Models().size(); }
  void SetRequestOptions(const SearchRequestOptions& options) override { versionSeen = options.Version; }
  uint32_t EnumNetworkPrinter_Protocol(int32_t protocol, uint32_t found) override {
    calls.push_back("search" + std::to_string(protocol) + "+" + std::to_string(found) + at());
    if (found == 0) kept.clear();
    const auto& a = answers[protocol];
    kept.insert(kept.end(), a.begin(), a.end());
    return static_cast<uint32_t>(a.size());
  }
  void SetDeviceCount(uint32_t count) override { deviceCount = count; }
  uint32_t DeviceCount() const override { return deviceCount; }
  const std::vector<FoundNetworkDevice>& Devices() const override { return kept; }

  void EnumWsdPrinters(CPrinter&) override { calls.push_back("wsd" + at()); }
  int32_t RunPnpDetection(CDetectSRF& d) override {
    calls.push_back("pnp:" + u8(d.ModelName()) + ":" + std::to_string(d.RemoveMatchingDevices()) +
                    std::to_string(d.RemovalStep()) + at());
    return 1;
  }
  void AddUsbPortNames(CPrinter&) override { calls.push_back("usb" + at()); }
  int32_t EnumPrinterObject(CPrinter&, uint32_t driverType, uint32_t flags) override {
    calls.push_back("objects " + std::to_string(driverType) + " " + std::to_string(flags) + at());
    return objects;
  }
};

// One added printer is in the list before each row; the search finds one
// device over each protocol.
TEST(ListBuilder, FlagBitsRunTheirStepsInOrder) {
  struct Row {
    uint32_t flags;
    int32_t version;
    std::vector<std::string> calls;
    int32_t result;
  };
  const Row rows[] = {
      {0x01, 10, {"search1+0@1"}, 2},
      {0x81, 10, {"search1+0@0"}, 1},
      {0x01, 17, {"search1+0@1"}, 2},
      {0x01, 22, {"search1+0@1"}, 2},
      {0x01, 18, {"search1+0@1", "search2+1@1"}, 3},
      {0x01, 21, {"search1+0@1", "search2+1@1"}, 3},
      {0x85, 255, {"search1+0@0", "search2+1@0"}, 3},
      {0xA5, 10, {"search1+0@0", "wsd@1"}, 2},
      {0x04, 10, {}, 2},
      {0x00, 10, {}, 1},
      {0x02, 10, {"pnp:Model A:11@1", "objects 4 2@1"}, 7},
      {0x42, 10, {"pnp:Model A:11@1", "usb@1", "objects 4 66@1"}, 7},
      {0xE7, 18, {"search1+0@0", "search2+1@0", "wsd@2", "pnp:Model A:11@3", "usb@3", "objects 4 231@3"}, 7},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("flags " + std::to_string(r.flags) + " version " + std::to_string(r.version));
    Medium m;
    CPrinter p(m.host());
    ASSERT_TRUE(p.LoadModelFile(u16(m.dir / "pelmn.ini"), u""));
    p.SetLocalPrinterSource([] { return std::vector<std::u16string>{}; });
    p.SetOSVersion(r.version);
    PhysicalPrinterInfo added{};
    std::u16string model = u"Model A";
    std::copy(model.begin(), model.end(), added.szModelName);
    p.AddPhysicalData(added);
    Recorder rec;
    rec.printer = &p;
    rec.answers[1] = {hit("192.0.2.1", 1)};
    rec.answers[2] = {hit("2001:db8::1", 2)};
    p.SetNetworkSearch(&rec);
    p.SetListSteps(&rec);
    p.SetCurrentModel(u"Model A");
    p.SetPnpRemoval(1, 1);
    EXPECT_EQ(p.CreatePhysicalList(r.flags, u"/not/read/pelmn.ini", 4), r.result);
    EXPECT_EQ(rec.calls, r.calls);
  }
}

// The PnP step hands the current model's data and flags to the detector;
// the removal of matching devices is asked for once only.
TEST(ListBuilder, PnpStepGetsTheCurrentModel) {
  struct Row {
    const char16_t* model;
    std::vector<std::string> calls;
  };
  const Row rows[] = {
      {u"Model A", {"pnp:Model A:11@0", "objects 1 2@0", "pnp:Model A:01@0", "objects 1 2@0"}},
      {u"Model Z", {"pnp::11@0", "objects 1 2@0", "pnp::01@0", "objects 1 2@0"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(u8(r.model));
    Medium m;
    CPrinter p(m.host());
    ASSERT_TRUE(p.LoadModelFile(u16(m.dir / "pelmn.ini"), u""));
    Recorder rec;
    rec.printer = &p;
    p.SetListSteps(&rec);
    p.SetCurrentModel(r.model);
    p.SetPnpRemoval(1, 1);
    p.CreatePhysicalList(0x02, u"", 1);
    p.CreatePhysicalList(0x02, u"", 1);
    EXPECT_EQ(rec.calls, r.calls);
    // The model map stays as the file made it.
    EXPECT_EQ(p.Info().Models().size(), 2u);
  }
}

// The search gets the models and the request's options; a search that
// counted 256 devices or more has failed and adds nothing, whatever it kept.
TEST(ListBuilder, NetworkSearchCountsAndFailure) {
  struct Row {
    size_t ipv4, ipv6;
    int32_t version;
    size_t listed;
  };
  const Row rows[] = {{3, 2, 18, 5}, {3, 2, 10, 3}, {255, 0, 18, 255}, {200, 56, 18, 0}, {256, 0, 10, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.ipv4) + "+" + std::to_string(r.ipv6));
    Medium m;
    CPrinter p(m.host());
    ASSERT_TRUE(p.LoadModelFile(u16(m.dir / "pelmn.ini"), u""));
    p.SetOSVersion(r.version);
    Recorder rec;
    rec.printer = &p;
    for (size_t i = 0; i < r.ipv4; ++i) rec.answers[1].push_back(hit("10.1." + std::to_string(i / 200) + "." + std::to_string(i % 200 + 1), 1));
    for (size_t i = 0; i < r.ipv6; ++i) rec.answers[2].push_back(hit("2001:db8::" + std::to_string(i + 1), 2));
    SearchRequestOptions options;
    options.Version[0] = u'3';
    p.SetRequestOptions(options);
    p.SetNetworkSearch(&rec);
    EXPECT_EQ(p.EnumNetworkPrinter(false), r.listed);
    EXPECT_EQ(p.PhysicalList().size(), r.listed);
    EXPECT_EQ(rec.deviceCount, r.ipv4 + (r.version == 18 ? r.ipv6 : 0));
    EXPECT_EQ(rec.modelsSeen, 2u);
    EXPECT_EQ(rec.versionSeen, u"3");
  }
}

// The local ports as a test lays them out: name to the address the port
// monitor keeps ("" for a port without an entry).
struct Ports : IPortDirectory {
  std::map<std::u16string, std::u16string> ports;
  bool PortInUse(const std::u16string& name) override {
    auto lower = [](std::string s) {
      for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return s;
    };
    for (const auto& [n, a] : ports)
      if (lower(u8(n)) == lower(u8(name))) return true;
    return false;
  }
  bool PortAddress(const std::u16string& name, std::u16string* address) override {
    const auto it = ports.find(name);
    if (it == ports.end() || it->second.empty()) return false;
    *address = it->second;
    return true;
  }
};

TEST(ListBuilder, NetworkHitsGetPortNames) {
  struct Row {
    const char* what;
    std::map<std::u16string, std::u16string> ports;
    std::vector<std::string> addresses;
    bool assign;
    std::vector<std::u16string> names;
    std::vector<uint32_t> exists;
  };
  std::map<std::u16string, std::u16string> allTaken{{u"10.0.0.5", u"10.0.0.9"}};
  std::map<std::u16string, std::u16string> allLinkLocal;
  for (int n = 1; n <= 99; ++n) allTaken[u"10.0.0.5(" + u16(std::string(n < 10 ? "0" : "") + std::to_string(n)) + u")"] = u"10.0.0.9";
  for (int n = 0; n <= 99; ++n) allLinkLocal[u"NtwkPort" + u16(std::string(n < 10 ? "0" : "") + std::to_string(n))] = u"";
  const Row rows[] = {
      {"no port yet", {}, {"10.0.0.5"}, true, {u"10.0.0.5"}, {0}},
      {"a port of this device", {{u"10.0.0.5", u"10.0.0.5"}}, {"10.0.0.5"}, true, {u"10.0.0.5"}, {1}},
      {"a port of another", {{u"10.0.0.5", u"10.0.0.6"}}, {"10.0.0.5"}, true, {u"10.0.0.5(01)"}, {0}},
      {"a port without an entry", {{u"10.0.0.5", u""}}, {"10.0.0.5"}, true, {u"10.0.0.5(01)"}, {0}},
      {"next one is this device's", {{u"10.0.0.5", u"10.0.0.6"}, {u"10.0.0.5(01)", u"10.0.0.5"}}, {"10.0.0.5"}, true,
       {u"10.0.0.5(01)"}, {1}},
      {"all hundred taken", allTaken, {"10.0.0.5"}, true, {u"10.0.0.5(99)"}, {0}},
      {"not asked for", {{u"10.0.0.5", u"10.0.0.6"}}, {"10.0.0.5"}, false, {u"10.0.0.5"}, {0}},
      {"two link-local devices", {}, {"169.254.1.1", "169.254.1.2"}, true, {u"NtwkPort00", u"NtwkPort01"}, {0, 0}},
      {"first link-local name taken", {{u"ntwkport00", u""}}, {"169.254.1.1"}, true, {u"NtwkPort01"}, {0}},
      {"link-local names all taken", allLinkLocal, {"169.254.1.1"}, true, {u"NtwkPort99"}, {0}},
      {"link-local, not asked for", {}, {"169.254.1.1"}, false, {u"0.0.0.0"}, {0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Medium m(true);
    CPrinter p(m.host());
    ASSERT_TRUE(p.LoadModelFile(u16(m.dir / "pelmn.ini"), u""));
    Ports ports;
    ports.ports = r.ports;
    p.SetPortDirectory(&ports);
    std::vector<FoundNetworkDevice> hits;
    for (const std::string& a : r.addresses) hits.push_back(hit(a, 1));
    ASSERT_EQ(p.EnumNetworkPrinterFromList(r.assign, hits), hits.size());
    for (size_t i = 0; i < hits.size(); ++i) {
      EXPECT_EQ(std::u16string(p.PhysicalList()[i].szPortName), r.names[i]);
      EXPECT_EQ(p.PhysicalList()[i].bPortExists, r.exists[i]);
    }
    // Each hit list numbers its link-local ports from 00 again.
    if (r.addresses.size() == 2) {
      p.EnumNetworkPrinterFromList(r.assign, hits);
      EXPECT_EQ(std::u16string(p.PhysicalList()[2].szPortName), u"NtwkPort00");
    }
  }
}

// The search's own lines sit inside the builder's trace.
TEST(ListBuilder, SearchIsTraced) {
  RootEnv env;
  const std::string setup = env.dir() / "medium/setup";
  fs::create_directories(setup + "/ComDLL");
  fs::create_directories(env.root());
  writeFile(setup + "/ComDLL/pelprobe.ini", "[Logging]\nLogEnabled=ON\n");
  writeFile(env.dir() / "pelmn.ini", kModels);
  CTraceLog log(u16(setup + "/ComDLL/pelprobe.ini"), u"pelprobe.log", u16(setup + "/pelinstall"));
  CPrinter p(u16(setup + "/pelinstall"));
  ASSERT_TRUE(p.LoadModelFile(u16(env.dir() / "pelmn.ini"), u""));
  p.SetOSVersion(18);
  Recorder rec;
  rec.printer = &p;
  rec.answers[1] = {hit("192.0.2.1", 1), hit("192.0.2.2", 1)};
  rec.answers[2] = {hit("2001:db8::1", 2)};
  p.SetNetworkSearch(&rec);
  p.SetTraceLog(&log);
  p.CreatePhysicalList(0x81, u"", 1);
  const std::string text = read_file(setup + "/ComDLL/log/prb001.log");
  const char* want[] = {"CPrinter::CreatePhysicalList start",
                        "CPrinter::EnumNetworkPrinter start",
                        "Enum Network Printer start (for enum physical printers)",
                        "Enum Network Printer end, 3 printer(s) was found.",
                        "CPrinter::EnumNetworkPrinterFromList start",
                        "CPrinter::EnumNetworkPrinterFromList end",
                        "CPrinter::EnumNetworkPrinter end",
                        "value: 3",
                        "CPrinter::CreatePhysicalList end"};
  size_t at = 0;
  for (const char* w : want) {
    const size_t found = text.find(w, at);
    ASSERT_NE(found, std::string::npos) << w << " in\n" << text;
    at = found;
  }
}

}  // namespace
