// The engine's ports and monitors over the spooler stand-in: lists, a port's
// TCP/IP settings, new ports through the monitors and in their registry
// forms, and language monitors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <strings.h>
#include <string>
#include <vector>

#include "common/machine_keys.h"
#include "lu/registry.h"
#include "lu/state.h"
#include "lu/tzluinst.h"
#include "lu_test.h"
#include "platform/keys.h"
#include "platform/spool_store.h"
#include "platform/winiprofile.h"
#include "platform/winspool.h"
#include "ports.h"

namespace {

// A root of its own at a platform version, the clock fixed, and a running
// "Spooler" service with one running dependant.
struct PortLab {
  explicit PortLab(const std::string& version = "10.0") : v(version) {
    std::filesystem::create_directories(v.env.root() + "/services");
    // Fax names Spooler as the service it depends on, so a restart of the spooler has to deal with
    // Fax too. The restart test looks for that in the services' log.
    put_file(v.env.root() + "/services/Spooler", "State=Running\n");
    put_file(v.env.root() + "/services/Fax", "State=Running\nDependOnService=Spooler\n");
    // The machine's keys: a port's community is kept sealed under them.
    pel_test::write_machine_keys(v.env.root());
    ::setenv("PEL_FAKE_TIME", "2026-04-01 08:00:00", 1);
    // The exit code is kept outside the engine object and would carry over from an earlier test;
    // from 0, a code read later was set during this test.
    TzLu_SetExitCode(0);
    e.SetSilentMode(1);
  }
  // The variable belongs to the whole process, so without this the tests that follow would run on
  // the fixed clock.
  ~PortLab() { ::unsetenv("PEL_FAKE_TIME"); }
  std::string root() const { return v.env.root(); }
  // The order of these two members matters: the root and version are set up before the engine is
  // constructed, and the engine is destroyed before they are taken down.
  VersionEnv v;
  CTzLuInst e;
};

// The structure starts zeroed because copy writes no terminator: stopping at TZLU_MAX_PATH - 1
// characters leaves the last zero in place. Fields not named here stay empty or 0, such as Queue
// and DoubleSpool.
_TZLU_TCPIP_INFO tcp_info(const char16_t* ip, const char16_t* host) {
  _TZLU_TCPIP_INFO i{};
  std::u16string(ip).copy(i.IPAddress, TZLU_MAX_PATH - 1);
  std::u16string(host).copy(i.HostName, TZLU_MAX_PATH - 1);
  i.Protocol = 1;
  i.PortNumber = 9100;
  std::u16string(u"public").copy(i.SNMPCommunity, TZLU_MAX_PATH - 1);
  i.SNMPIndex = 1;
  return i;
}

// Pairs the lists by position, so `b` must have at least as many entries as `a`. A local port
// gives "LPT1:|Local Port;".
std::string joined(const CStringList& a, const CStringList& b) {
  std::string out;
  for (size_t i = 0; i < a.GetCount(); ++i) out += n(a.GetAt(i).c_str()) + "|" + n(b.GetAt(i).c_str()) + ";";
  return out;
}

const std::u16string kMonitors = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\";

std::string reg_text(const std::u16string& key, const char16_t* name) {
  WCHAR out[TZLU_MAX_PATH] = {};
  if (!TzLu_GetRegString(HKEY_LOCAL_MACHINE, key.c_str(), name, out, sizeof out)) return "<none>";
  return n(out);
}

// The value names of a key in the order the machine hive's text keeps them.
std::string value_order(const std::string& root, const std::string& key) {
  std::istringstream in(read_file(root + "/registry/HKLM.reg"));
  std::string line, out;
  bool inside = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == '[') {
      // The whole header line is compared, without regard to case, so the values of a subkey are
      // not counted as the key's own.
      inside = strcasecmp(line.c_str(), ("[HKEY_LOCAL_MACHINE\\" + key + "]").c_str()) == 0;
    } else if (inside && line.size() > 1 && line[0] == '"') {
      // Takes the text between the first two quotes: for a line starting "Queue" in quotes, the
      // second quote is at 6, so 5 characters from position 1 are taken. Lines that do not start
      // with a quote are passed over.
      out += line.substr(1, line.find('"', 1) - 1) + ",";
    }
  }
  return out;
}

TEST(Ports, ListedByGroupKindAndFlags) {
  PortLab lab;
  CTzLuInst& e = lab.e;
  // The test first creates one port of each sort, trying repeats and a blank name on the way, and
  // then asks about the same set through the lists, the single lookups and the pellu command.
  ASSERT_EQ(e.AddLocalPortUsingXCV(u"LPT1:"), 1);
  EXPECT_EQ(e.AddLocalPortUsingXCV(u"lpt1:"), 1);  // there already: a success
  // A name of blanks is answered with success but makes no port: it is missing from the lists
  // below, and IsExistPort gives 0 for it.
  ASSERT_EQ(e.AddLocalPortUsingXCV(u"   "), 1);
  ASSERT_EQ(e.AddLPRPortUsingXCV(u"lpd.example:wide"), 1);
  EXPECT_EQ(e.AddLPRPortUsingXCV(u"lpd.example:wide"), 1);
  _TZLU_TCPIP_INFO info = tcp_info(u"", u"plotter.example");
  ASSERT_EQ(e.AddTCPIPPortUsingXCV(u"IP_plotter", &info), 1);
  EXPECT_EQ(e.AddTCPIPPortUsingXCV(u"IP_plotter", &info), 0);  // there already: a failure here
  // No address: the host name is the address.
  EXPECT_EQ(reg_text(kMonitors + u"Standard TCP/IP Port\\Ports\\IP_plotter", u"HostName"), "plotter.example");

  // The order goes by monitor and not by creation: the LPR port was added before the TCP/IP port
  // and is listed after it. "FILE:" appears without having been added.
  struct {
    DWORD flags;
    const char* ports;
  } lists[] = {
      {0, "FILE:|Print to File;LPT1:|Local Port;IP_plotter|Standard TCP/IP Port;lpd.example:wide|LPR Port;"},
      {1, "FILE:|Print to File;LPT1:|Local Port;"},
      {8, "IP_plotter|Standard TCP/IP Port;lpd.example:wide|LPR Port;"},
      {2 | 4, ""},
  };
  for (const auto& l : lists) {
    CStringList ports, descriptions;
    ASSERT_EQ(e.GetPortList(l.flags, ports, descriptions), 1);
    EXPECT_EQ(joined(ports, descriptions), l.ports) << "flags " << l.flags;
  }
  // The flags do not mean the same as for ports: 2 and 4 together list no port above, while 6 here
  // gives the two network monitors. The number after each name is the kind returned for it.
  struct {
    DWORD flags;
    const char* monitors;
  } monitorLists[] = {
      {6, "Standard TCP/IP Port:2;LPR Port:2;"},
      {0, "Local Port:0;Standard TCP/IP Port:2;LPR Port:2;"},
      {1, "Local Port:0;"},
  };
  for (const auto& l : monitorLists) {
    CStringList names;
    std::vector<int> kinds;
    ASSERT_EQ(e.GetPortMonitorList(l.flags, names, kinds), 1);
    std::string got;
    // `kinds` is filled in step with `names`, so one index serves both.
    for (size_t i = 0; i < names.GetCount(); ++i) got += n(names.GetAt(i).c_str()) + ":" + std::to_string(kinds[i]) + ";";
    EXPECT_EQ(got, l.monitors) << "flags " << l.flags;
  }
  struct {
    const char16_t* port;
    const char* monitor;
  } used[] = {{u"LPT1:", "Local Port"},
              {u"lpd.example:wide", "LPR Port"},
              {u"IP_plotter", "Standard TCP/IP Port"},
              {u"lpt1:", ""},  // exactly as listed
              {u"NONE:", ""}};
  for (const auto& u : used) {
    // A fresh zeroed buffer for each port, so the name found for the previous one cannot be taken
    // for an answer when nothing is found.
    WCHAR out[TZLU_MAX_PATH] = {};
    e.GetPortMonitorUsedPort(u.port, out);
    EXPECT_EQ(n(out), u.monitor) << n(u.port);
  }
  // This lookup ignores case, unlike GetPortMonitorUsedPort, which finds nothing for "lpt1:".
  EXPECT_EQ(e.IsExistPort(u"ip_PLOTTER"), 1);
  EXPECT_EQ(e.IsExistPort(u"   "), 0);
  EXPECT_EQ(e.IsLPRPort(u"lpd.example:wide"), 1);
  EXPECT_EQ(e.IsLPRPort(u"IP_plotter"), 0);

  // pellu shows the same lists and a TCP/IP port's settings.
  const std::string pellu = quoted(bin_folder() + "/pellu");
  // The arguments are shell text, which is how one row can drop the error output. Asking for the
  // TCP/IP settings of a local port prints nothing there and ends with 3. The community is shown
  // as "(kept)" and not by its value.
  struct {
    const char* args;
    int status;
    const char* out;
  } commands[] = {
      {" ports 1", 0, "FILE:\tPrint to File\nLPT1:\tLocal Port\n"},
      {" monitors 6", 0, "Standard TCP/IP Port\t2\nLPR Port\t2\n"},
      {" tcpip IP_plotter", 0,
       "IPAddress=\nHostName=plotter.example\nProtocol=1\nPortNumber=9100\nQueue=\nDoubleSpool=0\n"
       "SNMPEnabled=0\nSNMPCommunity=(kept)\nSNMPIndex=1\nHWAddress=\n"},
      {" tcpip LPT1: 2>/dev/null", 3, ""},
  };
  for (const auto& c : commands) {
    int status = -1;
    EXPECT_EQ(run(pellu + c.args, &status), c.out) << c.args;
    EXPECT_EQ(status, c.status) << c.args;
  }
}

// Tries lengths at the edge of the monitor's fixed fields, which count the terminator: a name
// field of 64 takes 63 characters. The values one too long are 64 for the name, 128 for the host
// and 33 for the community and the queue.
TEST(Ports, TcpSettingsLongerThanTheirFieldsAreRefusedNotCut) {
  PortLab lab;
  // Different letters keep the cases apart: the long name cut to 63 characters would be 63 times
  // 'P', which must not be confused with the accepted port of 63 times 'Q'.
  const std::u16string longName(64, u'P'), name63(63, u'Q');
  struct Case {
    const char* what;
    std::u16string port;
    std::u16string host, community, queue;
    int result;
  } cases[] = {
      {"a 64-character name", longName, u"10.0.0.9", u"public", u"", 0},
      {"a 63-character name", name63, u"10.0.0.9", u"public", u"", 1},
      {"a 128-character host", u"H", std::u16string(128, u'h'), u"public", u"", 0},
      {"a 33-character community", u"C", u"10.0.0.9", std::u16string(33, u'c'), u"", 0},
      {"a 33-character queue", u"Q", u"10.0.0.9", u"public", std::u16string(33, u'q'), 0},
  };
  for (const Case& c : cases) {
    // The host under test goes into the IPAddress field, with HostName left empty.
    _TZLU_TCPIP_INFO info = tcp_info(c.host.c_str(), u"");
    // Written over the "public" already there, without a terminator. This works for the values in
    // the table; a text shorter than "public" would keep the rest of it.
    c.community.copy(info.SNMPCommunity, TZLU_MAX_PATH - 1);
    c.queue.copy(info.Queue, TZLU_MAX_PATH - 1);
    EXPECT_EQ(lab.e.AddTCPIPPortUsingXCV(c.port.c_str(), &info), c.result) << c.what;
    // The return value doubles as the expected existence: a refused port must not be left behind
    // half made.
    EXPECT_EQ(lab.e.IsExistPort(c.port.c_str()), c.result) << c.what;
    // Nothing under a cut name either.
    EXPECT_EQ(lab.e.IsExistPort(c.port.substr(0, 63).c_str()), c.result) << c.what;
  }
}

TEST(Ports, TheMonitorsRecordIsWindowsLayout) {
  _TZLU_TCPIP_INFO info = tcp_info(u"", u"plotter.example");
  // Values unlike the helper's own, so that a field written in the wrong place or left at its
  // start value changes the bytes compared.
  info.Protocol = 2;
  info.PortNumber = 515;
  std::u16string(u"wide").copy(info.Queue, 4);
  info.DoubleSpool = 1;
  info.SNMPEnabled = 1;
  info.SNMPIndex = 3;
  std::vector<BYTE> data;
  ASSERT_TRUE(lu::tcp_port_data(u"IP_plotter", info, data));
  // The sum of the parts packed below: 128 + 16 + 256 + 66 + 2 + 4 + 66 + 514 + 16 = 1068. The
  // record also carries this size as a field of its own.
  ASSERT_EQ(data.size(), 1068u);
  std::string ours;
  for (BYTE b : data) {
    char hex[3];
    // Two digits for each byte, with a leading zero, to match Python's hex(); the third character
    // of the buffer is the terminator.
    std::snprintf(hex, sizeof hex, "%02x", b);
    ours += hex;
  }
  // PORT_DATA_2 of the Windows SDK: two bytes of padding before the DWORD
  // that follows the 33-character community.
  const std::string python =
      "import struct,sys\n"
      "u=lambda s,n: s.encode('utf-16-le').ljust(2*n,b'\\0')\n"
      "sys.stdout.write(struct.pack('<128sIIII256s66s2xI66s514sIIII', u('IP_plotter',64), 2, 2, 1068, 0,"
      " u('plotter.example',128), u('public',33), 1, u('wide',33), b'', 515, 1, 3, 0).hex())\n";
  TempDir dir;
  put_file(dir / "pack.py", python);
  int status = -1;
  // The script writes without a newline at the end, so its output can be compared as it is. The
  // "<" in its format turns off automatic alignment, which is why the padding is spelled out as
  // 2x.
  EXPECT_EQ(run("python3 " + quoted(dir / "pack.py"), &status), ours);
  EXPECT_EQ(status, 0);
}

TEST(Ports, TcpipInfoDefaultsAndKinds) {
  const std::u16string ports = kMonitors + u"Standard TCP/IP Port\\Ports\\";
  // In the row without numbers, the expected 2, 515, "lp", 1, 1 and index 1 are what the engine
  // fills in. A community that is absent becomes "walnut", but one that does not open is left
  // empty and is not replaced by that default.
  struct Case {
    const char* what;
    const char* version;
    const char16_t* ip;  // null: no value
    const char16_t* host;
    bool numbers;  // PortNumber, Queue and the rest written
    int result;
    const char* settings;
    // The stored community: in clear as an older installation wrote it,
    // "sealed" (of oak-7Qx2m), "damaged" (sealed, one digit changed), or none.
    const char* community = "oak";
  } cases[] = {
      {"all values", "5.1", u"10.0.0.5", u"", true, 1, "10.0.0.5||1|9100|raw|0|0|oak|4|"},
      {"no PortNumber, no Queue", "5.1", u"", u"plotter", false, 1, "|plotter|2|515|lp|1|1|walnut|1|", "walnut"},
      {"neither address nor host", "10.0", nullptr, nullptr, true, 0, nullptr},
      {"NT 4.0", "4.0", u"10.0.0.5", u"", true, 0, nullptr},
      {"a sealed community", "10.0", u"10.0.0.6", u"", true, 1, "10.0.0.6||1|9100|raw|0|0|oak-7Qx2m|4|", "sealed"},
      {"a sealed community that does not open", "10.0", u"10.0.0.6", u"", true, 1, "10.0.0.6||1|9100|raw|0|0||4|",
       "damaged"},
      {"no community", "10.0", u"10.0.0.6", u"", true, 1, "10.0.0.6||1|9100|raw|0|0|walnut|4|", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new root for each case, so no value written for one row can be found by the next. It must
    // come before the sealing below, which uses the machine keys the lab has written.
    PortLab lab(c.version);
    const std::u16string k = ports + u"P1";
    const HKEY m = HKEY_LOCAL_MACHINE;
    std::string stored = c.community ? c.community : "";
    if (stored == "sealed" || stored == "damaged") {
      std::string error;
      ASSERT_TRUE(pel::seal_secret_text("oak-7Qx2m", &stored, &error)) << error;
      // Whatever the last digit is, it changes: '0' becomes '1' and anything else becomes '0'.
      if (c.community == std::string("damaged")) stored.back() = stored.back() == '0' ? '1' : '0';
    }
    // A null community writes no value at all, which is a different case from storing an empty
    // one.
    if (c.community) TzLu_SetRegString(m, k.c_str(), u"SNMP Community", w(stored).c_str());
    if (c.ip) TzLu_SetRegString(m, k.c_str(), u"IPAddress", c.ip);
    if (c.host) TzLu_SetRegString(m, k.c_str(), u"HostName", c.host);
    if (c.numbers) {
      for (auto [name, value] : {std::pair<const char16_t*, DWORD>{u"Protocol", 1}, {u"PortNumber", 9100},
                                 {u"Double Spool", 0}, {u"SNMP Enabled", 0}, {u"SNMP Index", 4}})
        TzLu_SetRegDword(m, k.c_str(), name, value);
      TzLu_SetRegString(m, k.c_str(), u"Queue", u"raw");
    }
    _TZLU_TCPIP_INFO info{};
    ASSERT_EQ(lab.e.GetTcpipInfo(u"P1", &info), c.result);
    // For a refused port just the result is checked; what the structure then holds is left open.
    if (!c.settings) continue;
    const std::string got = n(info.IPAddress) + "|" + n(info.HostName) + "|" + std::to_string(info.Protocol) + "|" +
                            std::to_string(info.PortNumber) + "|" + n(info.Queue) + "|" +
                            std::to_string(info.DoubleSpool) + "|" + std::to_string(info.SNMPEnabled) + "|" +
                            n(info.SNMPCommunity) + "|" + std::to_string(info.SNMPIndex) + "|" + n(info.HWAddress);
    EXPECT_EQ(got, c.settings);
  }
}

TEST(Ports, RegistryFormsBeforeVistaRestartTheSpooler) {
  if (geteuid() != 0) GTEST_SKIP() << "the spooler's restart takes an administrator";
  // At this version the engine writes the ports into the registry itself, and the spooler has to
  // be restarted to take notice of them.
  PortLab lab("5.1");
  CTzLuInst& e = lab.e;
  _TZLU_TCPIP_INFO info = tcp_info(u"10.0.0.7", u"");
  ASSERT_EQ(e.AddPrinterPortAutomatic(nullptr, u"Standard TCP/IP Port", u"IP_10.0.0.7", &info), 1);
  // The order is part of what is checked: the same values written in another order would fail, as
  // would one more or one fewer.
  EXPECT_EQ(value_order(lab.root(),
                        "SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports\\IP_10.0.0.7"),
            "IPAddress,HostName,Protocol,PortNumber,Queue,Double Spool,SNMP Enabled,SNMP Community,SNMP Index,"
            "HWAddress,Version,");
  // The community stands sealed and is read back in clear.
  const std::u16string written = kMonitors + u"Standard TCP/IP Port\\Ports\\IP_10.0.0.7";
  EXPECT_TRUE(pel::is_sealed_secret_text(reg_text(written, u"SNMP Community")));
  // Searches the files of the root for the community in clear; an empty list means that no copy of
  // it was left in any of them.
  EXPECT_EQ(pel_test::files_holding(lab.root(), "public"), std::vector<std::string>{});
  _TZLU_TCPIP_INFO back{};
  ASSERT_EQ(e.GetTcpipInfo(u"IP_10.0.0.7", &back), 1);
  EXPECT_EQ(n(back.SNMPCommunity), "public");
  DWORD version = 0;
  TzLu_GetRegDword(HKEY_LOCAL_MACHINE, (kMonitors + u"Standard TCP/IP Port\\Ports\\IP_10.0.0.7").c_str(), u"Version",
                   &version);
  EXPECT_EQ(version, 1u);
  // Shows that the dependent service was stopped and the spooler started again. The order of the
  // two entries in the log is not checked.
  const std::string log = read_file(lab.root() + "/services/.log");
  EXPECT_NE(log.find("stop Fax"), std::string::npos);
  EXPECT_NE(log.find("start Spooler"), std::string::npos);

  ASSERT_EQ(e.AddPrinterPortAutomatic(nullptr, u"LPR Port", u"lprhost", nullptr), 1);
  EXPECT_EQ(reg_text(kMonitors + u"LPR Port\\Ports\\lprhost", u"Server Name"), "lprhost");
  EXPECT_EQ(reg_text(kMonitors + u"LPR Port\\Ports\\lprhost", u"Printer Name"), "");
  ASSERT_EQ(e.AddPrinterPortAutomatic(nullptr, u"Local Port", u"LPT2:", nullptr), 1);
  CStringList ports, descriptions;
  // The list is read after the last addition, so it also shows that the earlier ports outlived the
  // later restarts.
  ASSERT_EQ(e.GetPortList(0, ports, descriptions), 1);
  EXPECT_EQ(joined(ports, descriptions),
            "FILE:|Print to File;LPT2:|Local Port;IP_10.0.0.7|Standard TCP/IP Port;lprhost|LPR Port;");
  // A monitor the engine cannot drive silently: exit code 3.
  EXPECT_EQ(e.AddPrinterPortAutomatic(nullptr, u"Other Port", u"X1", nullptr), 0);
  EXPECT_EQ(TzLu_GetExitCode(), TZLU_EXIT_PORT);
}

// The 9x kinds: WIN.INI's ports, the maker's port form, the hand-over to its
// monitor, and the printers kept on "LPT1:" while the monitor is replaced.
TEST(Ports, NineXKindsAndTheMakersMonitor) {
  PortLab lab;
  CTzLuInst& e = lab.e;
  // Set on the engine directly, while the lab itself stays at its default version: the calls below
  // go by this member.
  e.OS = TZLU_OS_WIN98;
  ASSERT_EQ(e.AddPrinterLocalPort_95(u"LPT3:"), 1);
  WCHAR value[16] = {};
  GetProfileStringW(u"Ports", u"LPT3:", u"<none>", value, 16);
  EXPECT_EQ(n(value), "");

  const std::u16string qpu = kMonitors + u"Tz TCP/IP Qpu Port\\Ports";
  const HKEY m = HKEY_LOCAL_MACHINE;
  // The port's address is a value of the Ports key, named after the port, and its other settings
  // lie in a subkey of the same name. QPU2 has an address but no subkey, and QPU3 has neither.
  ASSERT_TRUE(TzLu_SetRegString(m, qpu.c_str(), u"QPU1", u"10.0.0.9"));
  ASSERT_TRUE(TzLu_SetRegDword(m, (qpu + u"\\QPU1").c_str(), u"Protocol", 2));
  ASSERT_TRUE(TzLu_SetRegString(m, (qpu + u"\\QPU1").c_str(), u"PrtQName", u"wide"));
  ASSERT_TRUE(TzLu_SetRegString(m, qpu.c_str(), u"QPU2", u"10.0.0.10"));
  struct {
    const char16_t* port;
    int result;
    const char* settings;
  } infos[] = {{u"QPU1", 1, "10.0.0.9|kept|2|wide|9100"}, {u"QPU2", 1, "10.0.0.10|kept|1||9100"}, {u"QPU3", 0, nullptr}};
  for (const auto& c : infos) {
    // Two fields are filled beforehand to see what the call does with them: HostName must still be
    // "kept" afterwards, while the port number 1 must have been replaced by 9100.
    _TZLU_TCPIP_INFO info = tcp_info(u"", u"kept");
    info.PortNumber = 1;
    ASSERT_EQ(e.GetTcpipInfo(c.port, &info), c.result) << n(c.port);
    if (!c.settings) continue;
    EXPECT_EQ(n(info.IPAddress) + "|" + n(info.HostName) + "|" + std::to_string(info.Protocol) + "|" + n(info.Queue) +
                  "|" + std::to_string(info.PortNumber),
              c.settings);
  }

  // The hand-over values are gone again, whatever the monitor made of them.
  _TZLU_TCPIP_INFO info = tcp_info(u"10.0.0.9", u"");
  info.Protocol = 2;
  std::u16string(u"wide").copy(info.Queue, 4);
  EXPECT_EQ(e.AddPrinterQpuPort_95(u"QPU1", &info), 1);
  // Goes through the hand-over values by name, since one left behind would still be there for
  // whatever reads that key next.
  for (const char16_t* name : {u"PortName", u"IPAddress", u"Protocol", u"LPRQueue", u"RawPort"})
    EXPECT_FALSE(TzLu_IsExistRegValue(m, u"SOFTWARE\\Corvane\\Hubward\\Client\\VDM", name)) << n(name);

  // A printer on a saved port prints to "LPT1:" in between.
  ASSERT_EQ(e.AddLocalPortUsingXCV(u"LPT1:"), 1);
  // Both ports are there before the printer: QPU1 is its own and "LPT1:" is where it waits.
  ASSERT_EQ(e.AddLocalPortUsingXCV(u"QPU1"), 1);
  const std::string src = lab.root() + "/src";
  put_file(src + "/a.so", "a");
  pel::SpoolDriver d;
  d.name = "A";
  d.driver_path = d.data_file = d.config_file = "a.so";
  std::string error;
  ASSERT_TRUE(pel::SpoolStore::add_driver(d, src, &error)) << error;
  pel::SpoolPrinter p;
  p.name = "Q";
  p.driver = "A";
  p.port = "QPU1";
  ASSERT_TRUE(pel::SpoolStore::add_printer(p, &error)) << error;
  // Store and restore belong together on one engine object, which remembers in between which
  // printer was on which port.
  ASSERT_EQ(e.StoreQpuPortInfo(), 1);
  EXPECT_EQ(pel::SpoolStore::printer("Q")->port, "LPT1:");
  ASSERT_EQ(e.RestoreQpuPortInfo(), 1);
  EXPECT_EQ(pel::SpoolStore::printer("Q")->port, "QPU1");
  EXPECT_EQ(e.RestoreQpuPortInfo(), 1);  // the tables were emptied: nothing again

  // Without the maker's monitor and its files beside the program the install fails.
  EXPECT_EQ(e.InstallQpuMonitorAutomatic(), 0);
  EXPECT_EQ(e.IsExistPortMonitor(u"Tz TCP/IP Qpu Port"), 0);
}

TEST(LanguageMonitors, RecordedKeptWhileUsedAndRemovedWithTheirFile) {
  if (geteuid() != 0) GTEST_SKIP() << "the spooler's restart takes an administrator";
  PortLab lab;
  CTzLuInst& e = lab.e;
  const std::string inf = lab.root() + "/media/m.inf";
  // Model "M" leads to INST, which names a language monitor and its file; model "N" leads to
  // PLAIN, which names none. Both share the data section D.
  put_file(inf,
           "[Version]\nSignature=\"$Windows NT$\"\nDriverVer=04/01/2026,1.0.0.0\n"
           "[Manufacturer]\nPEL=PEL,NTamd64\n[PEL.NTamd64]\n\"M\" = INST\n\"N\" = PLAIN\n"
           "[INST]\nDataSection=D\nLanguageMonitor=\"PEL Language Monitor,pellm.dll\"\n"
           "[PLAIN]\nDataSection=D\n[D]\nDriverFile=pelrender.dll\n");
  // The model is selected by writing the engine's fields. copy adds no terminator and relies on
  // the zeros in them; "M" can later replace "N" because both are one character long.
  w(inf).copy(e.InfPath, TZLU_MAX_PATH - 1);
  std::u16string(u"N").copy(e.ModelName, 1);
  EXPECT_TRUE(e.InstallLM());  // no monitor named: nothing asked
  EXPECT_EQ(reg_text(kMonitors + u"PEL Language Monitor", u"Driver"), "<none>");
  std::u16string(u"M").copy(e.ModelName, 1);
  ASSERT_TRUE(e.InstallLM());
  EXPECT_TRUE(e.InstallLM());  // installed already: a success
  EXPECT_EQ(reg_text(kMonitors + u"PEL Language Monitor", u"Driver"), "pellm.dll");
  EXPECT_EQ(e.IsExistPortMonitor(u"PEL Language Monitor"), 1);

  // Driver A names the monitor, B does not.
  const std::string src = lab.root() + "/src";
  put_file(src + "/a.so", "a");
  for (const char* name : {"A", "B"}) {
    pel::SpoolDriver d;
    d.name = name;
    d.driver_path = d.data_file = d.config_file = "a.so";
    // An empty monitor name is what makes B a driver that does not use the monitor.
    if (std::string(name) == "A") d.monitor = "PEL Language Monitor";
    std::string error;
    ASSERT_TRUE(pel::SpoolStore::add_driver(d, src, &error)) << error;
  }
  // The registry says pellm.dll, while the file that stands for it here is pellm.so; the removal
  // at the end has to find it under this name.
  put_file(lab.root() + "/pellm.so", "monitor");
  WCHAR monitor[TZLU_MAX_PATH] = {};
  // The driver was added as "A" and is asked for as "a", so the lookup ignores case.
  ASSERT_EQ(e.GetLanguageMonitorName(u"a", monitor), 1);
  EXPECT_EQ(n(monitor), "PEL Language Monitor");

  ASSERT_EQ(e.DelLanguageMonitor(u"PEL Language Monitor", u"B"), 1);  // A still uses it
  EXPECT_EQ(reg_text(kMonitors + u"PEL Language Monitor", u"Driver"), "pellm.dll");
  EXPECT_TRUE(std::filesystem::exists(lab.root() + "/pellm.so"));
  // The driver named in the call is not counted as a user. With A left out of the count there is
  // no other driver with this monitor, so both the key and the file go, although A is still in the
  // store.
  ASSERT_EQ(e.DelLanguageMonitor(u"PEL Language Monitor", u"A"), 1);
  EXPECT_EQ(e.IsExistPortMonitor(u"PEL Language Monitor"), 0);
  EXPECT_FALSE(std::filesystem::exists(lab.root() + "/pellm.so"));

  // A monitor key whose file is a path: the key goes, the file stays.
  put_file(lab.root() + "/../keep.dll", "not the monitor's");
  ASSERT_TRUE(TzLu_SetRegString(HKEY_LOCAL_MACHINE, (kMonitors + u"Odd").c_str(), u"Driver", u"../keep.dll"));
  EXPECT_EQ(e.DelLanguageMonitor(u"Odd", u"A"), 1);
  EXPECT_EQ(e.IsExistPortMonitor(u"Odd"), 0);
  EXPECT_TRUE(std::filesystem::exists(lab.root() + "/../keep.dll"));
}

}  // namespace
