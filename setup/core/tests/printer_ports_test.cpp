// The ports new printers get: LPR ports through the TCP/IP monitor, local
// and shared ports through the local monitor, the registry form before Vista,
// and the names chosen for an address.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core_test_util.h"
#include "engine/printer_ports.h"
#include "platform/keys.h"
#include "platform/spool_store.h"
#include "platform/winreg.h"
#include "root_env.h"
#include "system/spooler_queries.h"

namespace {

using namespace setupcore;
using coretest::setText;
using coretest::u16;

// Both addresses are set, and an address not given stays an empty string. A test for IPv6 passes
// "" first so that the IPv6 address is the one used.
PhysicalPrinterInfo network(const std::string& v4, const std::string& v6 = "") {
  PhysicalPrinterInfo p = coretest::physical("PEL Wide 7905");
  setText(p.szIPv4Address, v4);
  setText(p.szIPv6Address, v6);
  return p;
}

class PrinterPortsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The first model has a queue and byte counting on. The second has no queue and a byte count
    // of 5, which must be read as off.
    coretest::writeFile(env_.root() + "/driver.ini",
                        "[PEL Wide 7905]\nTIFFQUEUENAME=wide\nTIFFLPRBYTECOUNT=1\n"
                        "[PEL Wide 2817]\nTIFFLPRBYTECOUNT=5\n");
    tables_.SetDriverIniPath(u16(env_.root() + "/driver.ini"));
  }
  RootEnv env_;
  CModelTables tables_{6, 100};
};

// A port's community stands sealed in the machine hive; the port gives it
// back in clear.
std::string storedCommunity(const std::string& port) {
  const std::u16string key =
      u"System\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports\\" + u16(port);
  HKEY k = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return "<none>";
  WCHAR text[512] = {};
  // The size is in bytes and leaves out the last WCHAR. As the buffer starts zeroed, the text ends
  // in a NUL even if the stored value has none.
  DWORD type = 0, size = sizeof text - sizeof(WCHAR);
  const LONG rc = RegQueryValueExW(k, u"SNMP Community", nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(k);
  return rc == ERROR_SUCCESS && type == REG_SZ ? coretest::u8(std::u16string(text)) : "<none>";
}

TEST_F(PrinterPortsTest, ANetworkPrinterGetsAnLprPortWithTheSettingsCommunity) {
  // Not the default community: it may stand in clear only in a settings file written so.
  const std::string community = "oak-7Qx2m";
  struct Case {
    const char* what;
    std::string ini;  // empty: no settings file
    mode_t mode;
    std::string community;
    bool keys = true;  // the machine's
  };
  // "walnut" is the community expected whenever the settings give none that can be used: no file,
  // a file others may write, a NUL in the value, or a seal that does not open. The NUL row passes
  // its length, 32, because the string would otherwise end after "oak".
  const Case cases[] = {{"no settings file", "", 0600, "walnut"},
                        {"the settings' community", "[Snmp]\nReadCommunity=" + community + "\n", 0600, community},
                        {"a settings file others may write", "[Snmp]\nReadCommunity=" + community + "\n", 0666,
                         "walnut"},
                        {"a community holding a NUL", std::string("[Snmp]\nReadCommunity=oak\0-7Qx2m\n", 32), 0600,
                         "walnut"},
                        // Sealed under the machine's key (below), as pelplat keys seal writes it.
                        {"a sealed community", "sealed", 0600, community},
                        {"a sealed community that does not open", "damaged", 0600, "walnut"},
                        // The port is made; no community is kept, as none can be sealed.
                        {"a machine without keys", "[Snmp]\nReadCommunity=" + community + "\n", 0600, "", false}};
  int n = 0;
  for (const auto& c : cases) {
    // The settings and the keys are removed at the start of a round, so a row without them does
    // not find those of the row before.
    const std::string ini = env_.root() + "/pelmgmt.ini";
    const std::string keys = env_.root() + "/config/secrets.ini";
    ::unlink(ini.c_str());
    ::unlink(keys.c_str());
    // The keys must be in place before seal_secret_text is called below, as it seals under the
    // machine's key.
    if (c.keys) coretest::writeMachineKeys(env_.root());
    std::string text = c.ini;
    if (c.ini == "sealed" || c.ini == "damaged") {
      std::string sealed, error;
      ASSERT_TRUE(pel::seal_secret_text(community, &sealed, &error)) << error;
      // The last character is swapped for a different one, so the text keeps its form and length
      // but no longer opens.
      if (c.ini == "damaged") sealed.back() = sealed.back() == '0' ? '1' : '0';
      text = "[Snmp]\nReadCommunity=" + sealed + "\n";
    }
    if (!text.empty()) {
      coretest::writeFile(ini, text);
      ::chmod(ini.c_str(), c.mode);
    }
    CPrinterPorts ports(100, 6, &tables_);
    // A fresh address and port name per row are needed: a port already listed is used as it is,
    // and the new settings would not show in it.
    const std::string name = "10.0.0." + std::to_string(++n) + ":wide";
    const std::u16string queue = ports.GetQueueName(u"PEL Wide 7905", PELSETUP_DRIVER_TIFF);
    EXPECT_EQ(ports.PreparePrinterPort(network("10.0.0." + std::to_string(n)), u16(name), queue,
                                       ports.GetLprByteCounting(u"PEL Wide 7905", PELSETUP_DRIVER_TIFF)),
              0)
        << c.what;
    auto port = pel::SpoolStore::port(name);
    ASSERT_TRUE(port) << c.what;
    EXPECT_EQ(port->kind, "lpr");
    EXPECT_EQ(port->queue, "wide");
    EXPECT_TRUE(port->byte_counting);
    EXPECT_EQ(port->port, 515);
    EXPECT_EQ(port->snmp_community, c.community) << c.what;
    // With keys, the stored form must be sealed even when the community is the default one.
    EXPECT_EQ(pel::is_sealed_secret_text(storedCommunity(name)), c.keys) << c.what << ": " << storedCommunity(name);
    if (!c.keys) {
      EXPECT_EQ(storedCommunity(name), "") << c.what;
    }
    // In clear only where the settings file was written in clear.
    const bool clearIni = c.ini.find("ReadCommunity=" + community + "\n") != std::string::npos;
    // Searches the files under the root for the community in clear. It may turn up just in the
    // settings file, in the rows that wrote it there. The NUL row counts as not clear, because the
    // NUL splits the text being searched for.
    EXPECT_EQ(coretest::filesHolding(env_.root(), community),
              clearIni ? std::vector<std::string>{ini} : std::vector<std::string>{})
        << c.what;
    EXPECT_EQ(coretest::filesHolding(env_.root(), "walnut"), std::vector<std::string>{}) << c.what;
  }
}

TEST_F(PrinterPortsTest, QueueAddressAndExistingPorts) {
  CPrinterPorts ports(100, 6, &tables_);
  // No QUEUENAME: the port gets "lp"; LPRBYTECOUNT 5 is off.
  EXPECT_EQ(ports.GetQueueName(u"PEL Wide 2817", PELSETUP_DRIVER_TIFF), u"");
  EXPECT_EQ(ports.GetLprByteCounting(u"PEL Wide 2817", PELSETUP_DRIVER_TIFF), 0u);
  // The record has no IPv4 address, so the IPv6 address becomes the host.
  ASSERT_EQ(ports.PreparePrinterPort(network("", "fe80::7"), u"V6", u"", 0), 0);
  EXPECT_EQ(pel::SpoolStore::port("V6")->queue, "lp");
  EXPECT_EQ(pel::SpoolStore::port("V6")->host, "fe80::7");
  // The port was made as "V6" and is asked for as "v6", so the lookup must ignore case. The next
  // call relies on the same rule to find the port as listed.
  EXPECT_EQ(ports.GetPortIPAddress(u"v6"), u"fe80::7");
  // A listed port is used as it is; making it again fails.
  EXPECT_EQ(ports.PreparePrinterPort(network("10.9.9.9"), u"v6", u"", 0), 0);
  EXPECT_EQ(pel::SpoolStore::port("V6")->host, "fe80::7");
  EXPECT_FALSE(ports.AddStandardTcpIpPort(u"V6", u"", u"10.9.9.9", nullptr, 0));
  // The name is new here, so the refusal comes from the empty address.
  EXPECT_FALSE(ports.AddStandardTcpIpPort(u"NoAddress", u"", u"", nullptr, 0));
  // An empty port name takes the record's port-exists flag as the answer.
  PhysicalPrinterInfo flagged = network("10.0.0.1");
  // With the flag set, the call succeeds although no port name was given and szPortName has not
  // been set by this test.
  flagged.bPortExists = 1;
  EXPECT_EQ(ports.PreparePrinterPort(flagged, u"", u"", 0), 0);
  flagged.bPortExists = 0;
  // With the flag cleared, an empty port name falls back to the record's szPortName, and a port of
  // that name is made.
  setText(flagged.szPortName, "Flagged");
  EXPECT_EQ(ports.PreparePrinterPort(flagged, u"", u"", 0), 0);
  EXPECT_TRUE(PortExists(u"Flagged"));
}

TEST_F(PrinterPortsTest, ConnectionKindsAndEnvironments) {
  struct Case {
    const char* what;
    int environment;
    uint32_t connection;
    std::string portName;  // the caller's; empty: the record's below
    std::string recordPort;
    LONG result;
    bool listed;  // the port afterwards
  };
  const std::string longName(300, 'L');
  // The local monitor keeps 240 of the 300 characters. The check afterwards looks for the full
  // name and does not find it, so the call reports kPortFailed although the shortened port was
  // made.
  const Case cases[] = {
      {"a local port", 6, 3, "USB001", "", 0, true},
      // Made with its first 240 characters, so the full name is never listed.
      {"a local port of 300 characters", 6, 3, longName, "", CPrinterPorts::kPortFailed, false},
      {"a share path", 6, 2, "", "\\\\srv\\prn", 0, true},
      {"no share path", 6, 2, "", "srv\\prn", CPrinterPorts::kPortFailed, false},
      {"Windows before XP: type 1 not listed", 128, 1, "IP_1.2.3.4", "", CPrinterPorts::kPortFailed, false},
      {"Windows before XP: type 3 not listed", 128, 3, "LPT2:", "", CPrinterPorts::kPortFailed, false},
      {"Windows before XP: type 2 after the path test", 128, 2, "", "\\\\srv\\other", 0, false},
      {"connection type 5", 6, 5, "WSD-1", "", CPrinterPorts::kPortFailed, false},
  };
  for (const auto& c : cases) {
    CPrinterPorts ports(100, c.environment, &tables_);
    // The address is set for all rows, including local and shared ones, so the connection type and
    // the environment decide what happens, not a missing address.
    PhysicalPrinterInfo p = network("1.2.3.4");
    p.dwConnectionType = c.connection;
    setText(p.szPortName, c.recordPort);
    EXPECT_EQ(ports.PreparePrinterPort(p, u16(c.portName), u"", 0), c.result) << c.what;
    // The name to look for is chosen as in the call: the caller's if given, otherwise the
    // record's.
    const std::string port = c.portName.empty() ? c.recordPort : c.portName;
    EXPECT_EQ(PortExists(u16(port)), c.listed) << c.what;
  }
  // The port with the shortened name stays in the list after the failed call.
  EXPECT_TRUE(PortExists(u16(longName.substr(0, 240))));
  // Windows before XP succeeds for a port already listed.
  CPrinterPorts old(100, 128, &tables_);
  // This needs the USB001 port made by the first row of the table. The name is given in lower
  // case, and no address is set, since a listed port needs none.
  PhysicalPrinterInfo usb = network("");
  usb.dwConnectionType = 3;
  EXPECT_EQ(old.PreparePrinterPort(usb, u"usb001", u"", 0), 0);
}

TEST(CorePrinterPorts, SharePathsAndNumberedNames) {
  struct Path {
    const char16_t* text;
    BOOL valid;
  };
  // A valid path has two leading backslashes, a server name and one more backslash, with nothing
  // but a share name after it. The server may not be empty, while an empty share name passes. A
  // further backslash, a colon or a comma in the share part is refused.
  const Path paths[] = {{u"\\\\srv\\prn", TRUE},  {u"\\\\srv\\prn\\x", FALSE}, {u"\\\\s", FALSE},
                        {u"\\\\srv\\p:n", FALSE}, {u"srv\\prn", FALSE},        {u"\\\\srv\\", TRUE},
                        {u"\\\\\\prn", FALSE},     {u"\\\\srv\\a,b", FALSE}};
  for (const auto& p : paths)
    EXPECT_EQ(CPrinterPorts::IsValidSharePath(p.text), p.valid) << coretest::u8(p.text);
  struct Numbered {
    const char16_t* name;
    int n;
    const char16_t* result;
  };
  // An existing number is replaced and not added to, so "NetPort (3)" with 4 gives "NetPort (4)"
  // and not "NetPort (3) (4)". Without a bracket the number is appended, after the queue part if
  // there is one. For "N(x)" nothing before the number is kept.
  const Numbered names[] = {{u"NetPort (3)", 4, u"NetPort (4)"},
                            {u"NetPort", 1, u"NetPort (1)"},
                            {u"N(x)", 2, u" (2)"},
                            {u"10.0.0.5:lp", 2, u"10.0.0.5:lp (2)"}};
  for (const auto& c : names) EXPECT_EQ(CPrinterPorts::MakeNumberedPortName(c.name, c.n), c.result);
}

TEST_F(PrinterPortsTest, ANameTakenByAnotherAddressIsNumbered) {
  CPrinterPorts ports(100, 6, &tables_);
  ASSERT_TRUE(ports.AddStandardTcpIpPort(u"A", u"", u"10.0.0.1", nullptr, 0));
  ASSERT_TRUE(ports.AddStandardTcpIpPort(u"A (1)", u"", u"10.0.0.2", nullptr, 0));
  struct Case {
    const char* what;
    std::u16string address;
    bool renaming;
    int result;
    std::u16string name;
  };
  const Case cases[] = {{"the same address", u"10.0.0.1", true, 0, u"A"},
                        {"another address", u"10.0.0.3", true, 0, u"A (2)"},
                        {"another address, no renaming", u"10.0.0.3", false, 1, u"A"},
                        {"the second port's address", u"10.0.0.2", true, 0, u"A (1)"}};
  for (const auto& c : cases) {
    // The name is both input and output, so it is set back to "A" for each row.
    std::u16string name = u"A";
    EXPECT_EQ(ports.SelectPortNameForAddress(&name, c.address, c.renaming), c.result) << c.what;
    EXPECT_EQ(name, c.name) << c.what;
  }
}

TEST_F(PrinterPortsTest, BeforeVistaThePortIsWrittenInOrderAndTheSpoolerRestarted) {
  // Without the machine's keys the community would be stored empty, and the check for "sealed:"
  // below would fail.
  coretest::writeMachineKeys(env_.root());
  // Version 51 selects the registry form; the other tests of this fixture pass 100 and go through
  // the monitor.
  CPrinterPorts ports(51, 3, &tables_);
  int restarts = 0;
  // The comma expression counts the call and then reports success, so the test can see that
  // exactly one restart was asked for.
  ports.restartSpooler = [&] { return ++restarts, true; };
  // Queue "wide" and byte counting 1 are passed on purpose: the values checked below must still be
  // "lp" and 0.
  ASSERT_EQ(ports.PreparePrinterPort(network("10.0.0.5"), u"IP_10.0.0.5", u"wide", 1), 0);
  EXPECT_EQ(restarts, 1);
  const std::string hive = read_file(env_.root() + "/registry/HKLM.reg");
  // The closing bracket is part of the search, so a key whose name merely starts the same does not
  // match.
  const size_t at = hive.find("Standard TCP/IP Port\\Ports\\IP_10.0.0.5]");
  ASSERT_NE(at, std::string::npos) << hive;
  // Cuts out this one key, up to the blank line after it, so that values of other keys cannot
  // satisfy the checks below. If no blank line follows, the rest of the file is taken.
  const std::string key = hive.substr(at, hive.find("\n\n", at) - at);
  // The Part's order, queue "lp" and byte counting off whatever the model says.
  size_t last = 0;
  // The port number is written in hexadecimal: 0x203 is 515, the LPR port.
  for (const char* value : {"\"Protocol\"=dword:00000002", "\"HWAddress\"=\"\"", "\"PortNumber\"=dword:00000203",
                            "\"SNMP Community\"=\"sealed:", "\"SNMP Enabled\"=dword:00000000",
                            "\"SNMP Index\"=dword:00000001", "\"Queue\"=\"lp\"", "\"Double Spool\"=dword:00000000",
                            "\"Version\"=dword:00000001", "\"HostName\"=\"\"", "\"IPAddress\"=\"10.0.0.5\""}) {
    const size_t found = key.find(value);
    ASSERT_NE(found, std::string::npos) << value << "\n" << key;
    // Values are searched from the start of the key, so one written too early gives a position
    // before the last and fails. The first comparison with 0 holds because the key's own name
    // stands before its values.
    EXPECT_GT(found, last) << value;
    last = found;
  }
  EXPECT_TRUE(PortExists(u"IP_10.0.0.5"));
  // The default community, sealed as any other, reads back in clear.
  EXPECT_EQ(pel::SpoolStore::port("IP_10.0.0.5")->snmp_community, "walnut");
  EXPECT_EQ(coretest::filesHolding(env_.root(), "walnut"), std::vector<std::string>{});
  // A failed restart is a failed port.
  ports.restartSpooler = [] { return false; };
  // A new port name is used because a listed one would be accepted without a write or a restart.
  EXPECT_EQ(ports.PreparePrinterPort(network("10.0.0.6"), u"IP_10.0.0.6", u"", 0), CPrinterPorts::kPortFailed);
}

}  // namespace
