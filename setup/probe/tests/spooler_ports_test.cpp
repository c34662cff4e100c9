// The local ports a network hit is named against, read from the spooler
// stand-in's own ports: which exist, and the address each keeps.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/spool_store.h"
#include "printers/printer.h"
#include "printers/spooler_ports.h"
#include "probe_test_util.h"
#include "root_env.h"

namespace {

using namespace probe;
using namespace probe::testutil;

void addPort(const std::string& name, const std::string& host) {
  pel::SpoolPort port;
  port.name = name;
  port.kind = "tcp";
  port.host = host;
  std::string error;
  ASSERT_TRUE(pel::SpoolStore::add_port(port, &error)) << error;
}

TEST(SpoolerPorts, NamesAndAddressesOfThePorts) {
  RootEnv env;
  ASSERT_TRUE(env.ok());
  addPort("10.0.0.5", "10.0.0.5");
  addPort("Office", "localhost");

  struct Row {
    int32_t version;
    const char16_t* name;
    bool found;
    const char16_t* address;
  };
  const Row rows[] = {
      {15, u"10.0.0.5", true, u"10.0.0.5"},   {20, u"10.0.0.5", true, u"10.0.0.5"},
      {15, u"Office", true, u"127.0.0.1"},    {20, u"Office", true, u"127.0.0.1"},
      {15, u"10.0.0.6", false, u""},          {12, u"10.0.0.5", false, u""},
      {2, u"10.0.0.5", false, u""},           {5, u"10.0.0.5", false, u""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(u8(r.name) + " version " + std::to_string(r.version));
    CSpoolerPortDirectory ports(r.version);
    std::u16string address;
    EXPECT_EQ(ports.PortAddress(r.name, &address), r.found);
    EXPECT_EQ(address, r.address);
  }
  CSpoolerPortDirectory ports(20);
  EXPECT_TRUE(ports.PortInUse(u"10.0.0.5"));
  EXPECT_TRUE(ports.PortInUse(u"office"));
  EXPECT_FALSE(ports.PortInUse(u"10.0.0.6"));
}

TEST(SpoolerPorts, PortEntriesAndNetworkRecords) {
  RootEnv env;
  ASSERT_TRUE(env.ok());
  addPort("10.0.0.5", "10.0.0.5");
  addPort("Office", "localhost");
  struct Row {
    const char16_t* port;
    const char16_t* address;
    uint32_t connection;
    BOOL inUse, ofAddress, read;
  };
  const Row rows[] = {
      {u"10.0.0.5", u"10.0.0.5", 1, TRUE, TRUE, TRUE},
      {u"10.0.0.5", u"10.0.0.6", 1, TRUE, FALSE, TRUE},
      {u"office", u"127.0.0.1", 1, TRUE, TRUE, TRUE},
      {u"10.0.0.5", u"10.0.0.5", 4, FALSE, TRUE, TRUE},  // only network devices are asked
      {u"10.0.0.9", u"10.0.0.9", 1, FALSE, FALSE, FALSE},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(u8(r.port) + " " + u8(r.address));
    PhysicalPrinterInfo record{};
    std::u16string(r.port).copy(record.szPortName, 259);
    std::u16string(r.address).copy(record.szIPv4Address, 128);
    record.dwConnectionType = r.connection;
    EXPECT_EQ(IsNetworkPortInUse(record, 20), r.inUse);
    EXPECT_EQ(IsPortOfAddress(record, 20), r.ofAddress);
    PortAddressEntry entry{};
    std::u16string(r.port).copy(entry.portName, 259);
    EXPECT_EQ(PortAddressEntry::ReadRegistryAddress(entry, 20), r.read);
    EXPECT_EQ(entry.found, r.read ? 1u : 0u);
  }
}

// Without a directory of its own the printer list names hits against the
// spooler: the port of the hit's address is reused, one of another address
// is not.
TEST(SpoolerPorts, NetworkHitsReuseTheirOwnPort) {
  RootEnv env;
  ASSERT_TRUE(env.ok());
  addPort("10.0.0.5", "10.0.0.5");
  addPort("10.0.0.7", "10.0.0.8");
  std::filesystem::create_directories(env.dir() / "setup/ComDLL/SubDLL");
  writeFile(env.dir() / "pelmn.ini", "[Setting]\nPrinter=A\nA=Model A\n[Model A]\nOID_PRINTER=1.2.3\n");
  CPrinter p(u16(env.dir() / "setup/pelinstall"));
  ASSERT_TRUE(p.LoadModelFile(u16(env.dir() / "pelmn.ini"), u""));
  p.SetOSVersion(20);
  FoundNetworkDevice a, b, c;
  a.address = "10.0.0.5";
  b.address = "10.0.0.7";
  c.address = "10.0.0.9";
  ASSERT_EQ(p.EnumNetworkPrinterFromList(true, {a, b, c}), 3u);
  const auto& list = p.PhysicalList();
  EXPECT_EQ(std::u16string(list[0].szPortName), u"10.0.0.5");
  EXPECT_EQ(list[0].bPortExists, 1u);
  EXPECT_EQ(std::u16string(list[1].szPortName), u"10.0.0.7(01)");
  EXPECT_EQ(list[1].bPortExists, 0u);
  EXPECT_EQ(std::u16string(list[2].szPortName), u"10.0.0.9");
  EXPECT_EQ(list[2].bPortExists, 0u);
}

}  // namespace
