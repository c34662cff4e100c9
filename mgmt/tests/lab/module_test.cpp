// pelmgmt.so as its callers load it: the C harness through dlopen, the
// searches against the lab's printer agents, the tray records against
// Net-SNMP's walk, and the module's exported symbols.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "lab_util.h"
#include "printer_agent.h"
#include "pelmgmt/pelmgmt.h"
#include "vdm/CVDMSession.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {
const std::string kFixtures = std::string(PEL_LAB_DIR) + "/fixtures/";

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The value an expected file gives a key at index 0, as the harness prints it.
std::string expected_value(const char* fixture, const std::string& key) {
  std::ifstream in(kFixtures + fixture + ".expected");
  for (std::string line; std::getline(in, line);) {
    std::istringstream s(line);
    std::string kind, k, value;
    int index = -1;
    s >> kind >> k >> index;
    std::getline(s >> std::ws, value);
    if (k == key && index == 0) return value[0] == '!' ? key + value : key + "=" + value;
  }
  return "";
}

std::vector<std::string> walk_column(const std::string& address, const std::string& column) {
  std::vector<std::string> values;
  for (std::string line : lines_of(run("snmpwalk -v1 -c walnut -On -Oqv " + address + " " + column + " 2>/dev/null"))) {
    if (line.size() >= 2 && line.front() == '"' && line.back() == '"') line = line.substr(1, line.size() - 2);
    values.push_back(line);
  }
  return values;
}

// The addresses that answer a broadcast read of sysObjectID.0 within 500 ms,
// asked with a packet of our own making so the lab is checked apart from the
// code under test.
std::set<std::string> broadcast_answers() {
  static const unsigned char request[] = {0x30, 0x26, 0x02, 0x01, 0x00, 0x04, 0x06, 'w',  'a',  'l',
                                          'n',  'u',  't',  0xa0, 0x19, 0x02, 0x01, 0x01, 0x02, 0x01,
                                          0x00, 0x02, 0x01, 0x00, 0x30, 0x0e, 0x30, 0x0c, 0x06, 0x08,
                                          0x2b, 0x06, 0x01, 0x02, 0x01, 0x01, 0x02, 0x00, 0x05, 0x00};
  std::set<std::string> from;
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return from;
  int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(161);
  to.sin_addr.s_addr = htonl(INADDR_BROADCAST);
  if (sendto(fd, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) == sizeof request) {
    pollfd p{fd, POLLIN, 0};
    while (poll(&p, 1, 500) == 1) {
      unsigned char buffer[1500];
      sockaddr_in source{};
      socklen_t length = sizeof source;
      if (recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&source), &length) < 0) break;
      char text[INET_ADDRSTRLEN] = {};
      inet_ntop(AF_INET, &source.sin_addr, text, sizeof text);
      from.insert(text);
    }
  }
  close(fd);
  return from;
}

struct Agents {
  // The fixture agents, the first two with an IPv4 and an IPv6 address; the
  // last two are no devices of ours: one identifier runs past a known
  // prefix's last component, the other is another vendor's.
  PrinterAgent older{{"192.0.2.41/24", "fd00:2::41/64"}, kFixtures + "older.data", "1.3.6.1.4.1.66604.1.11.93.1",
                     "lab-older", "Lab printer, older layout"};
  PrinterAgent newer{{"192.0.2.42/24", "fd00:2::42/64"}, kFixtures + "newer.data", "1.3.6.1.4.1.66604.1.11.93.2.5",
                     "lab-newer", "Lab printer, newer layout"};
  PrinterAgent too_long{{"192.0.2.43/24"}, kFixtures + "newer.data", "1.3.6.1.4.1.66604.1.11.930", "x", "x"};
  PrinterAgent foreign{{"192.0.2.44/24"}, kFixtures + "newer.data", "1.3.6.1.4.1.66605.1.1", "y", "y"};
  bool started = older.ready() && newer.ready() && too_long.ready() && foreign.ready();
  // Each agent answers a read sent to its own address once it is up; the
  // searches also need each to answer a broadcast, checked here before any
  // test so a lab that is not fully up yet is told apart from a fault.
  bool broadcast = [this] {
    const std::set<std::string> all = {"192.0.2.41", "192.0.2.42", "192.0.2.43", "192.0.2.44"};
    for (int i = 0; started && i < 30; ++i) {
      std::set<std::string> got = broadcast_answers();
      if (std::includes(got.begin(), got.end(), all.begin(), all.end())) return true;
    }
    return false;
  }();
  bool ready() const { return started && broadcast; }
};
}  // namespace

// The fixture agents are started once for the suite: they only answer reads.
class LabModule : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (in_netlab()) shared_ = new Agents;
  }
  static void TearDownTestSuite() {
    delete shared_;
    shared_ = nullptr;
  }
  static const Agents& agents() { return *shared_; }
  static Agents* shared_;
};
Agents* LabModule::shared_ = nullptr;

TEST_F(LabModule, HarnessRunsTheCallersSequences) {
  REQUIRE_NETLAB();
  ASSERT_TRUE(agents().ready());
  const std::vector<std::string> keys = {"FAXUnit", "FAXType", "FAXSIPStatus", "HardDisk", "FAXISDNG4Kit",
                                         "FAXLineSwitchKit", "PaperSizeGroupSetting", "PaperSize8KSetting",
                                         "UserPromptSetting", "MinPasswordLength", "NoSuchKey"};
  std::string command = std::string(PEL_HARNESS) + " " + PEL_PELMGMT + " installer 192.0.2.41";
  for (const std::string& k : keys) command += " " + k;
  std::vector<std::string> want = {"setup=0"};
  for (const std::string& k : keys) want.push_back(k == "NoSuchKey" ? "NoSuchKey!-5" : expected_value("older", k));
  EXPECT_EQ(lines_of(run(command)), want);

  // The plug-in: search, read out, set up each with its records, two keys.
  for (const char* search : {"255.255.255.255 1", "ff02::1%pelbr0 5"}) {
    auto got = lines_of(run(std::string(PEL_HARNESS) + " " + PEL_PELMGMT + " plugin " + search));
    ASSERT_EQ(got.size(), 3u) << search;
    EXPECT_EQ(got[0], "search=0 count=2") << search;
    std::vector<std::string> devices(got.begin() + 1, got.end());
    for (std::string& d : devices) d = d.substr(d.find('|'));  // the answering address varies with IPv6
    std::sort(devices.begin(), devices.end());
    EXPECT_EQ(devices, (std::vector<std::string>{
                           "|lab-newer|1.3.6.1.4.1.66604.1.11.93.2.5|5|Lab printer, newer layout|0",
                           "|lab-older|1.3.6.1.4.1.66604.1.11.93.1|3|Lab printer, older layout|0"}))
        << search;
  }
}

TEST_F(LabModule, DiscoveryFiltersAndIdentifiers) {
  REQUIRE_NETLAB();
  ASSERT_TRUE(agents().ready());
  VDMHANDLE h = nullptr;
  ASSERT_EQ(VDMInit(&h), 0);
  auto* s = static_cast<CVDMSession*>(h);
  // Discovery rides on UDP broadcast, and an agent starts its helper at the
  // first request: a search that misses an agent on a loaded machine is made
  // again, as a user would, up to three times.
  auto expect_names = [&](const char* address, int32_t protocol, const std::vector<std::string>& expected) {
    std::vector<std::string> found;
    for (int attempt = 0; attempt < 3 && (attempt == 0 || found != expected); ++attempt) {
      int count = -1;
      VDMUSMData none{};
      EXPECT_EQ(s->search_devices(address, protocol, 0, none, &count, 3000, 0, 1), 0);
      found.clear();
      char a[64], n[64], r[64], o[64];
      while (s->finder()->next_device(a, n, r, o)) found.push_back(std::string(n) + " " + o);
      EXPECT_EQ(int(found.size()), count);
      std::sort(found.begin(), found.end());
    }
    EXPECT_EQ(found, expected) << (address ? address : "broadcast");
  };
  const std::string older = "lab-older 1.3.6.1.4.1.66604.1.11.93.1", newer = "lab-newer 1.3.6.1.4.1.66604.1.11.93.2.5";
  expect_names(nullptr, 1, {newer, older});
  expect_names("192.0.2.42", 1, {newer});  // one host
  ASSERT_EQ(s->finder()->add_include("1.3.6.1.4.1.66604.1.11.93.2"), 0);
  expect_names(nullptr, 1, {newer});
  s->finder()->clear_include();
  ASSERT_EQ(s->finder()->add_exclude("1.3.6.1.4.1.66604.1.11.93.2"), 0);
  expect_names(nullptr, 1, {older});
  s->finder()->clear_exclude();
  // The 51st filter is dropped without an error; an over-long one is refused.
  for (int i = 0; i < 50; ++i) ASSERT_EQ(VDMFindAddFilter(h, "1.3.6.1.4.1.66604.1.11.93.1"), 0);
  EXPECT_EQ(VDMFindAddFilter(h, "1.3.6.1.4.1.66604.1.11.93.2"), 0);
  expect_names(nullptr, 1, {older});
  EXPECT_EQ(VDMFindAddFilter(h, std::string(64, '1').c_str()), -2);
  VDMFindClearFilter(h);
  // A reset reads the same entries again in the same order.
  int count = 0;
  ASSERT_EQ(VDMFindDeviceSNMP(h, nullptr, 1, 3000, 0, &count), 0);
  char a[64], n[64], r[64], o[64];
  std::vector<std::string> first, second;
  while (VDMGetDeviceNext(h, a, n, r, o) == 1) first.push_back(a);
  EXPECT_EQ(VDMGetDeviceNext(h, a, n, r, o), 0);
  VDMFindResetPosition(h);
  while (VDMGetDeviceNext(h, a, n, r, o) == 1) second.push_back(a);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first.size(), 2u);
  // Protocol codes.
  EXPECT_EQ(VDMFindDeviceSNMP(h, nullptr, 3, 100, 0, &count), -5);
  EXPECT_EQ(VDMFindDeviceSNMP(h, nullptr, 4, 100, 0, &count), -2);
  EXPECT_EQ(VDMFindDeviceSNMP(h, nullptr, 2, 100, 0, &count), -2);
  EXPECT_EQ(VDMGetDeviceNext(h, a, n, r, o), 0);
  VDMUnInit(h);
}

TEST_F(LabModule, TraysAndCharacterSets) {
  REQUIRE_NETLAB();
  ASSERT_TRUE(agents().ready());
  VDMHANDLE h = nullptr;
  ASSERT_EQ(VDMInit(&h), 0);
  VDMINPUTTRAYINFO record{};
  int32_t count = -1, charset = -1;
  EXPECT_EQ(VDMGetNumberOfInputTrayInfo(h, &count), -8);
  ASSERT_EQ(VDMInitDevice(h, "192.0.2.41", 1, 2000, 1), 0);
  EXPECT_EQ(VDMGetInputTrayInfo(h, 0, &record), -11);  // no count call yet
  ASSERT_EQ(VDMGetNumberOfInputTrayInfo(h, &count), 0);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(VDMGetInputTrayInfo(h, 3, &record), -11);
  const char* base = "1.3.6.1.2.1.43.8.2.1.";
  const int numeric[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  std::vector<std::vector<std::string>> columns;
  for (int c : numeric) columns.push_back(walk_column("192.0.2.41", base + std::to_string(c)));
  auto media_name = walk_column("192.0.2.41", std::string(base) + "12");
  auto name = walk_column("192.0.2.41", std::string(base) + "13");
  auto media_type = walk_column("192.0.2.41", std::string(base) + "18");
  auto colour = walk_column("192.0.2.41", std::string(base) + "21");
  auto parts = walk_column("192.0.2.41", std::string(base) + "22");
  for (int i = 0; i < count; ++i) {
    ASSERT_EQ(VDMGetInputTrayInfo(h, uint32_t(i), &record), 0);
    const int32_t fields[] = {record.type,          record.dim_unit,        record.dim_feed_declared,
                              record.dim_xfeed_declared, record.dim_feed_chosen, record.dim_xfeed_chosen,
                              record.capacity_unit,  record.max_capacity,    record.current_level,
                              record.status};
    for (int c = 0; c < 10; ++c) EXPECT_EQ(std::to_string(fields[c]), columns[c][i]) << "column " << numeric[c];
    EXPECT_EQ(record.media_name, media_name[i]);
    EXPECT_EQ(record.name, name[i]);
    EXPECT_EQ(record.media_type, media_type[i]);
    EXPECT_EQ(record.media_color, colour[i]);
    EXPECT_EQ(record.media_form_parts, parts[i]);
  }
  VDMINPUTTRAYINFOEX ex{};
  ASSERT_EQ(VDMGetNumberOfInputTrayInfoEx(h, &count), 0);
  ASSERT_EQ(count, 3);
  auto maker = walk_column("192.0.2.41", "1.3.6.1.4.1.66604.2.9999.43.8.2.1.2");
  for (int i = 0; i < count; ++i) {
    ASSERT_EQ(VDMGetInputTrayInfoEx(h, uint32_t(i), &ex), 0);
    EXPECT_EQ(std::to_string(ex.maker_type), maker[i]);
  }
  EXPECT_EQ(VDMGetCharSet(h, 0, &charset), 0);
  EXPECT_EQ(charset, 17);
  EXPECT_EQ(VDMGetCharSet(h, 1, &charset), 0);
  EXPECT_EQ(charset, 2026);
  EXPECT_EQ(VDMGetCharSet(h, 2, &charset), -2);

  // The newer layout: no maker's column there, UTF-8 without a request.
  ASSERT_EQ(VDMInitDevice(h, "192.0.2.42", 1, 2000, 1), 0);
  ASSERT_EQ(VDMGetNumberOfInputTrayInfoEx(h, &count), 0);
  ASSERT_EQ(count, 2);
  for (int i = 0; i < count; ++i) {
    ASSERT_EQ(VDMGetInputTrayInfoEx(h, uint32_t(i), &ex), 0);
    EXPECT_EQ(ex.maker_type, -1);
  }
  for (int selector : {0, 1}) {
    charset = -1;
    EXPECT_EQ(VDMGetCharSet(h, selector, &charset), 0);
    EXPECT_EQ(charset, 106);
  }
  VDMUnInit(h);
}

// Only the 28 functions and the option classes leave the module.
TEST_F(LabModule, ExportsExactlyTheInterface) {
  std::set<std::string> functions;
  for (const std::string& line : lines_of(run(std::string("nm -D --defined-only ") + PEL_PELMGMT + " | c++filt"))) {
    std::string symbol = line.substr(line.rfind(' ') + 1 == 0 ? 0 : line.find(' ', line.find(' ') + 1) + 1);
    if (symbol.rfind("VDM", 0) == 0) {
      functions.insert(symbol);
      continue;
    }
    bool of_classes = false;
    for (const char* c : {"CVDMDevCommOption::", "CVDMDevCommOptionEx::", "CVDMGenericOption::"})
      of_classes |= symbol.rfind(c, 0) == 0;
    for (const char* c : {"vtable for CVDM", "typeinfo for CVDM", "typeinfo name for CVDM"})
      of_classes |= symbol.rfind(c, 0) == 0;
    EXPECT_TRUE(of_classes) << symbol;
  }
  EXPECT_EQ(functions.size(), 28u);
}

// An agent that knows only built-in user 2 is set up on the second try;
// credentials that name user and both pass phrases make no second try.
TEST_F(LabModule, SecondTryWithBuiltInUser2) {
  REQUIRE_NETLAB();
  PrinterAgent agent{{"192.0.2.45/24"}, kFixtures + "older.data", "1.3.6.1.4.1.66604.1.11.93.1", "user2-only",
                     "Lab printer", "user2"};
  ASSERT_TRUE(agent.ready());
  VDMHANDLE h = nullptr;
  ASSERT_EQ(VDMInit(&h), 0);
  VDMUSMData partial{};
  partial.security_level = 2;
  partial.auth_protocol = 1;
  partial.priv_protocol = 1;
  ASSERT_EQ(VDMInitDeviceEx(h, "192.0.2.45", 1, 2, partial, 3000, 1), 0);
  char name[256] = {};
  ASSERT_EQ(VDMRefreshOptions(h), 0);
  ASSERT_EQ(VDMGetOptionValueString(h, "SysName", 0, name), 0);
  EXPECT_STREQ(name, "user2-only");
  VDMUSMData full = partial;
  std::strcpy(full.security_name, "Driver");
  std::strcpy(full.auth_pass_phrase, "Kq7mWz2vRt9bXn4cLp8s");
  std::strcpy(full.priv_pass_phrase, "Hv3jTy6nQe1wZa5uMd0g");
  EXPECT_EQ(VDMInitDeviceEx(h, "192.0.2.45", 1, 2, full, 3000, 1), -214);
  // Before a set-up and with bad arguments.
  VDMHANDLE fresh = nullptr;
  ASSERT_EQ(VDMInit(&fresh), 0);
  int32_t value = 0;
  EXPECT_EQ(VDMRefreshOptions(fresh), -8);
  EXPECT_EQ(VDMGetOptionValueInteger(fresh, "FAXType", 0, &value), -8);
  EXPECT_EQ(VDMIsSupportedOID(fresh, ""), 0);
  EXPECT_EQ(VDMInitDevice(fresh, "192.0.2.45", 4, 100, 0), -2);
  EXPECT_EQ(VDMInitDevice(fresh, "192.0.2.45", 3, 100, 0), -2);
  EXPECT_EQ(VDMCommandString(fresh, "cmdsetcommunityfind", "x", nullptr), -5);
  EXPECT_EQ(VDMCommandString(fresh, "CmdSetCommunityFind", std::string(256, 'c').c_str(), nullptr), -2);
  EXPECT_EQ(VDMCommandInteger(fresh, "any", 1), -5);
  EXPECT_EQ(VDMTransportAvailable(3), 0);
  EXPECT_EQ(VDMTransportAvailable(4), 0);
  EXPECT_EQ(VDMInit(nullptr), -2);
  VDMUnInit(nullptr);
  VDMUnInit(fresh);
  VDMUnInit(h);
}

namespace {
// The load responder in an agent namespace of its own with 253 addresses.
class LoadResponder : public LabProcess {
 public:
  LoadResponder() : LabProcess(arguments()) {}

 private:
  static std::vector<std::string> arguments() {
    std::vector<std::string> args = {"--agent"};
    for (int i = 2; i <= 254; ++i) args.push_back("192.0.2." + std::to_string(i) + "/24");
    for (const char* a : {"--", "/usr/bin/python3", PEL_LAB_DIR "/load_responder.py", "161"}) args.push_back(a);
    return args;
  }
};
}  // namespace

// In a lab of its own: 253 devices each answering the broadcast twice are
// listed once each with their names; a subnet's broadcast reaches them too.
TEST(LabLoad, LoadOf253Devices) {
  REQUIRE_NETLAB();
  LoadResponder responder;
  ASSERT_TRUE(responder.ready());
  VDMHANDLE h = nullptr;
  ASSERT_EQ(VDMInit(&h), 0);
  for (const char* address : {"255.255.255.255", "192.0.2.255"}) {
    int count = 0;
    ASSERT_EQ(VDMFindDeviceSNMP(h, address, 1, 3000, 0, &count), 0) << address;
    EXPECT_EQ(count, 253) << address;
    std::set<std::string> seen;
    char a[64], n[64], r[64], o[64];
    while (VDMGetDeviceNext(h, a, n, r, o) == 1) {
      std::string host(a);
      EXPECT_EQ(std::string(n), "load-" + host.substr(host.rfind('.') + 1)) << host;
      EXPECT_STREQ(o, "1.3.6.1.4.1.66604.1.11.93.1");
      EXPECT_TRUE(seen.insert(host).second) << host;
    }
    EXPECT_EQ(seen.size(), 253u) << address;
  }
  VDMUnInit(h);
}

// Callers load the library and unload it again: what it builds for itself
// on first use (the socket layer's resolver, the log manager and its
// sessions) must go with it, not stay on the heap with nothing pointing at it.
TEST_F(LabModule, UnloadLeavesNoHeap) {
#if !defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "needs the sanitizer build's leak checker";
#else
  for (int round = 0; round < 2; ++round) {
    void* lib = dlopen(PEL_PELMGMT, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto available = reinterpret_cast<int16_t (*)(int32_t)>(dlsym(lib, "VDMTransportAvailable"));
    ASSERT_NE(available, nullptr);
    EXPECT_EQ(available(3), 0);
    available(1);
    dlclose(lib);
    // Else the check below would see the library's statics still mapped.
    void* still = dlopen(PEL_PELMGMT, RTLD_NOW | RTLD_NOLOAD);
    if (still) dlclose(still);
    ASSERT_EQ(still, nullptr) << "the library stayed loaded after round " << round;
  }
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}
