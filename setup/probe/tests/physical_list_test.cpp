// The physical list: devices the user names, added printers and network
// hits as the records the installer core library takes.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/trace_log.h"
#include "printers/name_pattern.h"
#include "printers/printer.h"
#include "probe_test_util.h"
#include "root_env.h"
#include "temp_dir.h"

namespace {

using namespace probe;
using namespace probe::testutil;
namespace fs = std::filesystem;

// Runs CPrinter against a small model file and checks the physical-list records it makes, field by
// field. A test writes the file into a folder of its own, loads it, and only then enters devices
// by hand, adds printers or passes network hits. Tests whose names or ports could depend on the
// machine first replace the source of local printer names. The two models differ on purpose: one
// identifier ends in a dot and the others do not, and one added-printer pattern has a number while
// the other is fixed.
const char kModels[] =
    "[Setting]\nPrinter=A,B\nA=Model A\nB=Model B\n"
    "[Model A]\nOID_PRINTER=1.3.6.1.4.1.99.1.\nPRINTERNAME_NET=Model A (%s)\nPRINTERNAME_ADD=Model A %d\n"
    "[Model B]\nOID_PRINTER=1.3.6.1.4.1.99.2.7\nOID_PRINTER_2=1.3.6.1.4.1.99.3\n"
    "PRINTERNAME_NET=B %s %s %n %p\nPRINTERNAME_ADD=Fixed\n";

// A medium with the model file and, when asked, the network utility stand-in.
struct Medium {
  TempDir dir;
  explicit Medium(bool netaux = false) {
    // copy_file does not create parent folders, so the whole chain down to SubDLL has to exist
    // before the library is copied there.
    fs::create_directories(dir / "setup/ComDLL/SubDLL");
    writeFile(dir / "pelmn.ini", kModels);
    if (netaux) fs::copy_file(PEL_NETAUX, dir / "setup/ComDLL/SubDLL/NetauxL.so");
  }
  // ASSERT_TRUE needs a function returning void, and on failure it returns from load alone: the
  // test is marked failed, but its remaining lines still run.
  void load(CPrinter& p) const { ASSERT_TRUE(p.LoadModelFile(u16(dir / "pelmn.ini"), u"")); }
  // Only the path matters; no file is made here. It lies in setup, the folder that holds
  // ComDLL/SubDLL.
  std::u16string host() const { return u16(dir / "setup/pelinstall"); }
};

// Makes a string of the characters up to the first null, so that EXPECT_EQ compares contents and
// not pointers.
std::u16string text(const char16_t* field) { return field; }

// N is deduced from the array, so the same helper fits a record field of any length and cannot be
// given a wrong size.
template <size_t N>
void put16(char16_t (&field)[N], const std::u16string& value) {
  // Clearing the whole field first removes the rest of a longer earlier value and provides the
  // terminator.
  std::fill(std::begin(field), std::end(field), u'\0');
  // At most N - 1 characters are copied: in a field of 4, "abcdef" becomes "abc" and a null.
  std::copy(value.begin(), value.begin() + std::min(value.size(), N - 1), field);
}

TEST(PhysicalList, TypedAddresses) {
  struct Row {
    const char16_t* typed;
    int32_t version;
    BOOL ipv4;
    const char16_t* stored;
  };
  // Leading zeros are dropped and the digits read as decimal: 010 becomes 10, not the octal 8.
  // Rejected text comes back unchanged. The version matters for IPv6 alone: fe80::1 is refused at
  // 10 and accepted at 18, while the malformed fe80::zz is refused at 18 too.
  const Row rows[] = {
      {u"192.168.001.010", 10, TRUE, u"192.168.1.10"},
      {u"010.000.000.009", 10, TRUE, u"10.0.0.9"},
      {u"192.168.1.10", 18, TRUE, u"192.168.1.10"},
      {u"fe80::1", 10, FALSE, u"fe80::1"},
      {u"fe80::1", 18, TRUE, u"fe80::1"},
      {u"fe80::zz", 18, FALSE, u"fe80::zz"},
      {u"0.0.0.0", 10, FALSE, u"0.0.0.0"},
      {u"255.255.255.255", 10, FALSE, u"255.255.255.255"},
      {u"192.168.1", 10, FALSE, u"192.168.1"},
      {u"192.168.1.256", 10, FALSE, u"192.168.1.256"},
      {u"0x7f.0.0.1", 10, FALSE, u"0x7f.0.0.1"},
      {u"printer.local", 18, FALSE, u"printer.local"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(u8(r.typed) + " version " + std::to_string(r.version));
    std::u16string address = r.typed;
    // The address is passed by reference and may be rewritten, hence the copy in a string of its
    // own; the next line checks the rewritten text.
    EXPECT_EQ(CPrinter::CheckIPAddress(address, r.version), r.ipv4);
    EXPECT_EQ(address, r.stored);

    Medium m;
    CPrinter p(m.host());
    m.load(p);
    p.SetOSVersion(r.version);
    p.SetLocalPrinterSource([] { return std::vector<std::u16string>{}; });
    // The text goes in as typed, not as rewritten above, so the record shows that
    // CreatePhysicalList normalises it as well.
    EXPECT_EQ(p.CreatePhysicalList(u"A", u"IP_X", r.typed, 1, 1, u"public"), 1);
    ASSERT_EQ(p.PhysicalList().size(), 1u);
    const PhysicalPrinterInfo& rec = p.PhysicalList()[0];
    // The result of CheckIPAddress picks the field, not the address family: fe80::1 is stored in
    // szIPv6Address at version 10 but in szIPv4Address at version 18. The other field must stay
    // empty.
    EXPECT_EQ(text(r.ipv4 ? rec.szIPv4Address : rec.szIPv6Address), r.stored);
    EXPECT_EQ(text(r.ipv4 ? rec.szIPv6Address : rec.szIPv4Address), u"");
  }
}

TEST(PhysicalList, EnteredDeviceWithExistingPort) {
  Medium m;
  CPrinter p(m.host());
  m.load(p);
  p.SetLocalPrinterSource([] { return std::vector<std::u16string>{}; });
  p.CreatePhysicalList(u"A", u"USB001", u"", 4, 0, u"");
  // at() throws on an empty list, where operator[] would read past its end.
  const PhysicalPrinterInfo& rec = p.PhysicalList().at(0);
  EXPECT_EQ(rec.bPortExists, 1u);
  EXPECT_EQ(rec.bUseObjectList, 1u);
  EXPECT_EQ(rec.bManualEntry, 0u);
  EXPECT_EQ(rec.dwSearchFlags, 1u);
  // The device is entered twice: as a physical record with bUseObjectList set, and as a selected
  // object that carries the model's name.
  ASSERT_EQ(p.ExistingObjectList().size(), 1u);
  EXPECT_EQ(text(p.ExistingObjectList()[0].szPrinterName), u"A");
  EXPECT_EQ(p.ExistingObjectList()[0].bSelected, 1u);
}

// The number runs on from one added printer to the next. The first takes 0; for the second, 1 is
// passed over because "model a 1" matches without regard to case, so it gets 2. The id holds the
// same number, padded to five digits after a hyphen.
TEST(PhysicalList, AddedPrintersGetFreeNames) {
  Medium m;
  CPrinter p(m.host());
  m.load(p);
  // "Model A 1" is taken (in another case): numbers 0 and 2 are used.
  p.SetLocalPrinterSource([] { return std::vector<std::u16string>{u"model a 1", u"Fixed"}; });
  PhysicalPrinterInfo rec{};
  put16(rec.szModelName, u"Model A");
  p.AddPhysicalData(rec);
  p.AddPhysicalData(rec);
  ASSERT_EQ(p.AddedPhysicalList().size(), 2u);
  EXPECT_EQ(text(p.AddedPhysicalList()[0].szDeviceName), u"Model A 0");
  EXPECT_EQ(text(p.AddedPhysicalList()[0].szDeviceId), u"-00000");
  EXPECT_EQ(text(p.AddedPhysicalList()[1].szDeviceName), u"Model A 2");
  EXPECT_EQ(text(p.AddedPhysicalList()[1].szDeviceId), u"-00002");
  // A pattern without a number can never get free: the tries end and its
  // name is kept.
  put16(rec.szModelName, u"Model B");
  p.AddPhysicalData(rec);
  EXPECT_EQ(text(p.AddedPhysicalList()[2].szDeviceName), u"Fixed");
  // The count is not restarted for another model: it goes on from 3, and 5002 is the
  // five-thousandth number from there.
  EXPECT_EQ(text(p.AddedPhysicalList()[2].szDeviceId), u"-05002");
  EXPECT_EQ(p.EnumAddPrinter(), 6u);
}

TEST(PhysicalList, NamePatternsFillOneConversion) {
  struct Row {
    const char16_t* pattern;
    std::variant<std::u16string, long long> value;
    const char16_t* out;
  };
  // The first conversion is filled and later ones stay as plain text, so %n, %p or a second %s
  // never ask for an argument that was not given. Precision holds: %.3s cuts "abcdef" to "abc". A
  // doubled %% becomes one % without using up the value, and a number also fills %s, as 12 does in
  // "Added 12".
  const Row rows[] = {
      {u"Printer (%s)", std::u16string(u"A1B2C3"), u"Printer (A1B2C3)"},
      {u"%.3s|%-5s|%5s", std::u16string(u"abcdef"), u"abc|%-5s|%5s"},
      {u"P %s %s %n %p %x", std::u16string(u"x"), u"P x %s %n %p %x"},
      {u"Model %d", 7ll, u"Model 7"},
      {u"Model %03d", 7ll, u"Model 007"},
      {u"-%.5d", 42ll, u"-00042"},
      {u"100%% %d", 3ll, u"100% 3"},
      {u"Added %s", 12ll, u"Added 12"},
      {u"trailing %", 1ll, u"trailing %"},
      {u"%999999999d", 1ll, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(u8(r.pattern));
    const std::u16string out = FormatNamePattern(r.pattern, r.value);
    // A null expectation stands for a width too large to write out; for that row only the upper
    // bound of the length is checked.
    if (r.out) EXPECT_EQ(out, r.out);
    else EXPECT_LE(out.size(), 1024u);
  }
}

TEST(PhysicalList, NetworkHits) {
  struct Row {
    const char* what;
    std::string oid;
    int32_t protocol;
    const char16_t *model, *name;
  };
  // An identifier ending in a dot matches as a prefix: 99.1. takes 99.1.5 but not 99.10. Without
  // the dot it must match whole, so 99.2.7 does not take 99.2.77. The last six characters of the
  // MAC address fill the name pattern, and the protocol adds -IPv4 or -IPv6. An unknown identifier
  // still makes a record, with an empty model and the suffix alone as its name.
  const Row rows[] = {
      {"prefix ending in a dot", "1.3.6.1.4.1.99.1.5", 1, u"Model A", u"Model A (DDEEFF)-IPv4"},
      {"exact", "1.3.6.1.4.1.99.2.7", 2, u"Model B", u"B DDEEFF %s %n %p-IPv6"},
      {"second identifier", "1.3.6.1.4.1.99.3", 1, u"Model B", u"B DDEEFF %s %n %p-IPv4"},
      {"prefix needs the dot", "1.3.6.1.4.1.99.10", 1, u"", u"-IPv4"},
      {"exact is not a prefix", "1.3.6.1.4.1.99.2.77", 1, u"", u"-IPv4"},
      {"unknown model over IPv6", "1.2.3", 2, u"", u"-IPv6"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Medium m;
    CPrinter p(m.host());
    m.load(p);
    FoundNetworkDevice hit;
    hit.address = r.protocol == 1 ? "192.0.2.7" : "2001:db8::7";
    hit.macAddress = "AABBCCDDEEFF";
    hit.sysObjectId = r.oid;
    hit.protocol = r.protocol;
    hit.snmpVersion = 2;
    hit.community = "walnut";
    hit.flags = 0x11;
    EXPECT_EQ(p.EnumNetworkPrinterFromList(false, {hit}), 1u);
    const PhysicalPrinterInfo& rec = p.PhysicalList()[0];
    EXPECT_EQ(text(rec.szModelName), r.model);
    EXPECT_EQ(text(rec.szDeviceName), r.name);
    EXPECT_EQ(text(rec.szDeviceId), u"AABBCCDDEEFF");
    EXPECT_EQ(rec.dwSearchFlags, 0x11u);
    EXPECT_EQ(rec.dwSnmpVersion, 2u);
    EXPECT_EQ(rec.dwConnectionType, 1u);
    EXPECT_EQ(rec.bValid, 1u);
    EXPECT_EQ(rec.dwLinkLocalAddress, 0u);
  }
}

TEST(PhysicalList, LinkLocalHitsThroughTheNetworkUtility) {
  struct Row {
    bool netaux;
    const char* address;
    const char16_t* stored;
    bool linkLocal;
  };
  const Row rows[] = {{true, "169.254.10.20", u"0.0.0.0", true},
                      {true, "192.0.2.1", u"192.0.2.1", false},
                      {false, "169.254.10.20", u"169.254.10.20", false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.address) + (r.netaux ? " with" : " without"));
    Medium m(r.netaux);
    CPrinter p(m.host());
    m.load(p);
    FoundNetworkDevice hit;
    hit.address = r.address;
    hit.protocol = 1;
    p.EnumNetworkPrinterFromList(false, {hit});
    const PhysicalPrinterInfo& rec = p.PhysicalList().at(0);
    EXPECT_EQ(text(rec.szIPv4Address), r.stored);
    in_addr a{};
    inet_pton(AF_INET, r.address, &a);
    // s_addr is in network byte order and is compared without a swap, so the record has to hold
    // that order too.
    EXPECT_EQ(rec.dwLinkLocalAddress, r.linkLocal ? a.s_addr : 0u);
  }
}

// 255 hits are the most that are taken. One more gives an empty list, not one cut to 255.
TEST(PhysicalList, TooManyHitsAreAFailedSearch) {
  for (size_t count : {255u, 256u, 300u}) {
    SCOPED_TRACE(count);
    Medium m;
    CPrinter p(m.host());
    m.load(p);
    std::vector<FoundNetworkDevice> hits(count);
    for (size_t i = 0; i < count; ++i) hits[i].address = "10.0." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1);
    const size_t made = p.EnumNetworkPrinterFromList(false, hits);
    EXPECT_EQ(made, count < 256 ? count : 0u);
    EXPECT_EQ(p.PhysicalList().size(), made);
  }
}

TEST(PhysicalList, IndexedAccessAndSingleAddress) {
  Medium m;
  CPrinter p(m.host());
  m.load(p);
  // The old text shows that a failed call empties the string instead of leaving it alone.
  std::u16string address = u"stale";
  EXPECT_FALSE(p.GetSingleNetworkAddress(address));
  EXPECT_EQ(address, u"");
  FoundNetworkDevice hit;
  hit.address = "192.0.2.9";
  hit.protocol = 1;
  p.EnumNetworkPrinterFromList(false, {hit});
  EXPECT_TRUE(p.GetSingleNetworkAddress(address));
  EXPECT_EQ(address, u"192.0.2.9");
  PhysicalPrinterInfo rec;
  EXPECT_TRUE(p.GetPhysicalData(0, rec));
  EXPECT_FALSE(p.GetPhysicalData(1, rec));
  EXPECT_FALSE(p.SetPhysicalData(1, rec));
  // One hit was enough for a single address; passing the same hit again makes the call refuse,
  // although the address is equal.
  p.EnumNetworkPrinterFromList(false, {hit});
  EXPECT_FALSE(p.GetSingleNetworkAddress(address));
  p.ClearPhysicalList();
  EXPECT_TRUE(p.PhysicalList().empty());
}

// Each operation traces its start and end, the inner ones nested inside.
TEST(PhysicalList, OperationsAreTraced) {
  RootEnv env;
  const std::string setup = env.dir() / "medium/setup";
  fs::create_directories(setup + "/ComDLL");
  fs::create_directories(env.root());
  writeFile(setup + "/ComDLL/pelprobe.ini", "[Logging]\nLogEnabled=ON\n");
  writeFile(env.dir() / "pelmn.ini", kModels);
  // Declared before p and so destroyed after it: p is given only the address of the log.
  CTraceLog log(u16(setup + "/ComDLL/pelprobe.ini"), u"pelprobe.log", u16(setup + "/pelinstall"));
  CPrinter p(u16(setup + "/pelinstall"));
  ASSERT_TRUE(p.LoadModelFile(u16(env.dir() / "pelmn.ini"), u""));
  p.SetLocalPrinterSource([] { return std::vector<std::u16string>{}; });
  // Attached after the model file is loaded, so the trace begins with the operations under test.
  p.SetTraceLog(&log);
  p.CreatePhysicalList(u"Model A", u"IP_1", u"10.0.0.1", 1, 1, u"");
  // Both objects are still alive here, so the lines must have reached the file without waiting for
  // a destructor.
  const std::string text = read_file(setup + "/ComDLL/log/prb001.log");
  const char* want[] = {"CPrinter::CreatePhysicalList start", "CPrinter::AddPhysicalData start",
                        "CPrinter::AddPhysicalData end", "CPrinter::CreatePhysicalList end"};
  size_t at = 0;
  for (const char* w : want) {
    // Each search starts at the previous find. This fixes the order, which proves the nesting, yet
    // allows other lines in between.
    const size_t found = text.find(w, at);
    ASSERT_NE(found, std::string::npos) << w << " in\n" << text;
    at = found;
  }
}

}  // namespace
