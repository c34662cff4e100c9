// Ports made through the port monitors (XcvDataW), listed by EnumPortsW, and
// jobs delivered to them: LPR by RFC 1179, line printers, and the local
// ports whose transport is not there yet.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "../../tests/common/machine_keys.h"
#include "lpd_peer.h"
#include "platform/keys.h"
#include "platform/tcpxcv.h"
#include "platform/winreg.h"
#include "spool_fixture.h"

namespace {

// Creates ports by sending commands to the port monitors, checks them in the spooler's store, the
// machine hive and the port lists, and prints through them to an LPD peer, plain files and pipes.
// A test fills a fixed-size record or a port name, sends it through xcv, puts a printer on the new
// port and sends a job. Job states are read straight after printing, so the tests rely on delivery
// being over when the print call returns. A delivered job leaves the store, while a failed one
// stays there with its error text.
void put(WCHAR* field, size_t count, const std::u16string& text) {
  std::memset(field, 0, count * sizeof(WCHAR));
  // The count is in characters and the copy in bytes, hence the factor. A text as long as the
  // field or longer fills it and leaves no NUL at the end.
  std::memcpy(field, text.data(), std::min(text.size(), count) * sizeof(WCHAR));
}

// Makes a valid version 2 record with the community "oak"; tests that need a bad record change one
// field of the result. Fields not set here are zero.
PORT_DATA_2 lpr_record(const std::u16string& name, const std::u16string& host, int port,
                       const std::u16string& queue, DWORD byte_counting) {
  PORT_DATA_2 d{};
  put(d.sztPortName, 64, name);
  d.dwVersion = 2;
  d.dwProtocol = PROTOCOL_LPR_TYPE;
  d.cbSize = sizeof d;
  put(d.sztHostAddress, 128, host);
  put(d.sztSNMPCommunity, 33, u"oak");
  // The record's double-spool field carries the byte-counting switch; the port made from it shows
  // it as byte_counting.
  d.dwDoubleSpool = byte_counting;
  put(d.sztQueue, 33, queue);
  d.dwPortNumber = static_cast<DWORD>(port);
  d.dwSNMPDevIndex = 1;
  return d;
}

// Runs one monitor command; the monitor's status, or ~0 when the call failed.
DWORD xcv(const char16_t* monitor, const char16_t* command, const void* input, DWORD size) {
  HANDLE h = nullptr;
  // Adding and deleting ports is asked for with administer access to the monitor.
  PRINTER_DEFAULTSW admin{nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
  if (!OpenPrinterW(monitor, &h, &admin)) return ~0u;
  DWORD needed = 0, status = ~0u;
  // Two results come back: the return value says whether the call got through, the status what the
  // monitor answered. The input pointer is cast because the call takes a non-const one.
  BOOL ok = XcvDataW(h, command, static_cast<BYTE*>(const_cast<void*>(input)), size, nullptr, 0, &needed, &status);
  EXPECT_TRUE(ClosePrinter(h));
  return ok ? status : ~0u;
}

// The size is in bytes and includes the NUL: "USB001" gives (6 + 1) * 2 = 14.
DWORD add_local(const std::u16string& name) {
  return xcv(u",XcvMonitor Local Port", u"AddPort", name.c_str(), DWORD((name.size() + 1) * 2));
}

// Level 1 gives port names, any other level "port|monitor". A failed call becomes a single
// "<failed>" entry, so it shows up in the comparison of the lists.
std::vector<std::string> listed(DWORD level) {
  DWORD needed = 0, count = 0;
  EnumPortsW(nullptr, level, nullptr, 0, &needed, &count);
  std::vector<BYTE> buf(needed);
  if (!EnumPortsW(nullptr, level, buf.data(), needed, &needed, &count)) return {"<failed>"};
  std::vector<std::string> out;
  for (DWORD i = 0; i < count; ++i) {
    if (level == 1) {
      PORT_INFO_1W r;
      // The record is copied out of the byte buffer, but its string pointers are used as they
      // stand, so the buffer must live until the text has been converted.
      std::memcpy(&r, buf.data() + i * sizeof r, sizeof r);
      out.push_back(narrow(r.pName));
    } else {
      PORT_INFO_2W r;
      std::memcpy(&r, buf.data() + i * sizeof r, sizeof r);
      out.push_back(narrow(r.pPortName) + "|" + narrow(r.pMonitorName));
    }
  }
  return out;
}

class PortMonitorTest : public SpoolTest {
 protected:
  // Names the printer after its port with each backslash turned into an underscore: "\\srv\prn"
  // gives "On __srv_prn". Adding a printer also changes the machine hive, which the community test
  // makes use of.
  std::string printer_on(const std::string& port) {
    pel::SpoolPrinter p;
    p.name = "On " + port;
    std::replace(p.name.begin(), p.name.end(), '\\', '_');
    p.driver = "PEL Wide";
    p.port = port;
    std::string error;
    EXPECT_TRUE(pel::SpoolStore::add_printer(p, &error)) << error;
    return p.name;
  }
  // Returns the job's number, or 0 when the printer cannot be opened.
  DWORD print_to(const std::string& printer, const std::string& bytes) {
    HANDLE h = open(wide(printer).c_str());
    if (!h) return 0;
    DWORD id = print(h, bytes, nullptr);
    ClosePrinter(h);
    return id;
  }
  // "<gone>" means the store has no such job any more, which is how a delivered job looks.
  std::string job_status(DWORD id) {
    auto j = pel::SpoolStore::job(id);
    return j ? j->status_text : "<gone>";
  }
};

TEST_F(PortMonitorTest, TheTcpMonitorAddsEachPortOnceWhateverTheCase) {
  // Without machine keys the community would not be kept, and the check for "oak" below would
  // fail.
  pel_test::write_machine_keys(root_);
  auto d = lpr_record(u"10.1.2.3:lp", u"10.1.2.3", 515, u"wide", 1);
  ASSERT_EQ(xcv(u",XcvMonitor Standard TCP/IP Port", u"AddPort", &d, sizeof d), ERROR_SUCCESS);
  auto port = pel::SpoolStore::port("10.1.2.3:lp");
  ASSERT_TRUE(port);
  EXPECT_EQ(port->kind, "lpr");
  EXPECT_EQ(port->queue, "wide");
  EXPECT_TRUE(port->byte_counting);
  EXPECT_EQ(port->snmp_community, "oak");
  EXPECT_EQ(port->port, 515);

  struct Case {
    const char* what;
    PORT_DATA_2 record;
    DWORD size;
    DWORD status;
  };
  // Differs from the first port in the case of its name and in its host, so an overwrite would
  // show in the host checked after the loop.
  auto again = lpr_record(u"10.1.2.3:LP", u"10.9.9.9", 515, u"", 0);
  auto v1 = d;
  // Only the version number changes; the record keeps the size of version 2.
  v1.dwVersion = 1;
  auto unended = lpr_record(u"Other", u"10.1.2.4", 515, u"", 0);
  // Fills the field to its last character, so no NUL is left in it.
  for (auto& c : unended.sztQueue) c = u'q';
  auto odd_protocol = lpr_record(u"Other", u"10.1.2.4", 515, u"", 0);
  // The protocol numbers are 1 for raw and 2 for LPR, so 3 names neither.
  odd_protocol.dwProtocol = 3;
  auto no_host = lpr_record(u"Other", u"", 515, u"", 0);
  auto slash = lpr_record(u"a\\b", u"10.1.2.4", 515, u"", 0);
  // The size stands apart from the record so that one case can announce a good record as four
  // bytes shorter than it is.
  const Case cases[] = {
      {"the same name in another case", again, sizeof again, ERROR_ALREADY_EXISTS},
      {"version 1 in a version 2 record", v1, sizeof v1, ERROR_INVALID_LEVEL},
      {"a record cut short", d, sizeof d - 4, ERROR_INVALID_PARAMETER},
      {"a queue without its NUL", unended, sizeof unended, ERROR_INVALID_PARAMETER},
      {"protocol 3", odd_protocol, sizeof odd_protocol, ERROR_INVALID_PARAMETER},
      {"no host", no_host, sizeof no_host, ERROR_INVALID_PARAMETER},
      {"a backslash in the name", slash, sizeof slash, ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases)
    EXPECT_EQ(xcv(u",XcvMonitor Standard TCP/IP Port", u"AddPort", &c.record, c.size), c.status) << c.what;
  EXPECT_EQ(pel::SpoolStore::port("10.1.2.3:lp")->host, "10.1.2.3");  // the first stays as it was
  // Four of the rejected records carried this name, and none of them may leave a port behind.
  EXPECT_FALSE(pel::SpoolStore::port("Other"));
  // An LPR record without a queue gets "lp".
  auto plain = lpr_record(u"Plain", u"10.1.2.5", 515, u"", 0);
  ASSERT_EQ(xcv(u",XcvMonitor Standard TCP/IP Port", u"AddPort", &plain, sizeof plain), ERROR_SUCCESS);
  EXPECT_EQ(pel::SpoolStore::port("Plain")->queue, "lp");
  EXPECT_FALSE(pel::SpoolStore::port("Plain")->byte_counting);
}

// Ends in a backslash so that the port's name can be appended directly.
const char16_t kTcpPorts[] = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports\\";

// A port's "SNMP Community" as it stands in the machine hive.
std::string stored_community(const std::u16string& port) {
  HKEY k = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, (kTcpPorts + port).c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return "<none>";
  // The array is zeroed and the size offered is one character short of it, so the text ends in a
  // NUL even if the stored value has none.
  WCHAR text[512] = {};
  DWORD type = 0, size = sizeof text - sizeof(WCHAR);
  const LONG rc = RegQueryValueExW(k, u"SNMP Community", nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(k);
  return rc == ERROR_SUCCESS && type == REG_SZ ? narrow(text) : "<none>";
}

// The value as an older installation wrote it: in clear.
void store_in_clear(const std::u16string& port, const std::string& community) {
  HKEY k = nullptr;
  // Opens the port's key without creating it, so the port must have been added before. A failure
  // here ends only this helper, not the test that calls it.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, (kTcpPorts + port).c_str(), 0, KEY_SET_VALUE, &k), ERROR_SUCCESS);
  const std::u16string text = wide(community);
  EXPECT_EQ(RegSetValueExW(k, u"SNMP Community", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR))),
            ERROR_SUCCESS);
  RegCloseKey(k);
}

// The community stands sealed in the hive; the monitor's record and the
// spooler's port carry it in clear. A clear value an older installation left
// reads as it is and is sealed by the spooler's next change of the hive.
TEST_F(PortMonitorTest, ThePortsCommunityIsSealedAtRestAndReadInClear) {
  // The state of the machine's key file: absent, this machine's keys, or a different set.
  enum Keys { kNone, kOurs, kAnother };
  struct Case {
    const char* what;
    Keys keys;           // of the machine
    bool older;          // the value stored in clear, as before
    Keys keysLater;      // when the port is read and the hive next changed
    std::string read;    // the port's community, before and after that change
    std::string stored;  // "sealed", "clear" or "" after that change
  };
  const Case cases[] = {
      {"a new port", kOurs, false, kOurs, "oak-7Qx2m-1", "sealed"},
      {"a new port of a machine without keys", kNone, false, kNone, "", ""},
      {"an older installation's clear value", kOurs, true, kOurs, "oak-7Qx2m-3", "sealed"},
      {"a clear value on a machine without keys", kNone, true, kNone, "oak-7Qx2m-4", "clear"},
      {"a value sealed under another machine's key", kOurs, false, kAnother, "", "sealed"},
  };
  const std::string keys = root_ + "/config/secrets.ini";
  // Changes the key file while the test program runs, twice in each case. The spooler must
  // therefore take the keys from the file as it stands; keys remembered from an earlier case would
  // give wrong results.
  auto machine = [&](Keys k) {
    if (k == kNone) std::filesystem::remove(keys);
    else pel_test::write_machine_keys(root_, k == kOurs ? 'a' : 'f');
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The number follows the row's place in the table, so the text expected by the third row must
    // end in -3. A row put in between means renumbering those below it.
    const std::string community = "oak-7Qx2m-" + std::to_string(++n);
    const std::u16string port = u"Sealed" + wide(std::to_string(n));
    machine(c.keys);
    auto d = lpr_record(port, u"10.1.3." + wide(std::to_string(n)), 515, u"wide", 0);
    put(d.sztSNMPCommunity, 33, wide(community));
    ASSERT_EQ(xcv(u",XcvMonitor Standard TCP/IP Port", u"AddPort", &d, sizeof d), ERROR_SUCCESS);
    if (c.older) {
      // The port was added through the monitor just before, and only its community is now
      // overwritten; adding it is what creates the key this needs.
      store_in_clear(port, community);
    } else if (c.keys != kNone) {
      EXPECT_TRUE(pel::is_sealed_secret_text(stored_community(port))) << stored_community(port);
    } else {
      // Without keys the monitor does not fall back to clear text: the value is there but empty.
      EXPECT_EQ(stored_community(port), "");
    }
    // Only the last row changes keys here. Its community then reads as empty, yet the sealed value
    // must survive the next change of the hive and not be wiped.
    machine(c.keysLater);
    ASSERT_TRUE(pel::SpoolStore::port(narrow(port.c_str())));
    EXPECT_EQ(pel::SpoolStore::port(narrow(port.c_str()))->snmp_community, c.read);
    // The next change of the machine hive: a printer on the port.
    printer_on(narrow(port.c_str()));
    EXPECT_EQ(pel::SpoolStore::port(narrow(port.c_str()))->snmp_community, c.read);
    const std::string stored = stored_community(port);
    EXPECT_EQ(stored.empty() ? "" : pel::is_sealed_secret_text(stored) ? "sealed" : "clear", c.stored) << stored;
    // The clear text may be found in the hive file alone, and only where the row expects it to
    // stay clear; otherwise no file under the root may hold it. Each row has its own community, so
    // traces of another row cannot count.
    const std::vector<std::string> clear =
        c.stored == "clear" ? std::vector<std::string>{root_ + "/registry/HKLM.reg"} : std::vector<std::string>{};
    EXPECT_EQ(pel_test::files_holding(root_, community), clear);
  }
}

TEST_F(PortMonitorTest, APortAnswersItsAddressAfterASizeQuery) {
  auto d = lpr_record(u"NetPort (3)", u"fe80::1", 515, u"", 0);
  ASSERT_EQ(xcv(u",XcvMonitor Standard TCP/IP Port", u"AddPort", &d, sizeof d), ERROR_SUCCESS);
  HANDLE h = nullptr;
  // Opened under another case than the port was added with, and with no access asked for: reading
  // an address needs no administer access.
  ASSERT_TRUE(OpenPrinterW(u",XcvPort netport (3)", &h, nullptr));
  DWORD needed = 0, status = 0;
  ASSERT_TRUE(XcvDataW(h, u"IPAddress", nullptr, 0, nullptr, 0, &needed, &status));
  // The call itself succeeds, and the short buffer is reported only through the status.
  EXPECT_EQ(status, ERROR_INSUFFICIENT_BUFFER);
  // "fe80::1" has 7 characters, so with its NUL it takes 8 * 2 = 16 bytes.
  ASSERT_EQ(needed, 16u);
  std::vector<BYTE> out(needed);
  ASSERT_TRUE(XcvDataW(h, u"IPAddress", nullptr, 0, out.data(), needed, &needed, &status));
  EXPECT_EQ(status, ERROR_SUCCESS);
  EXPECT_EQ(narrow(reinterpret_cast<WCHAR*>(out.data())), "fe80::1");
  EXPECT_TRUE(ClosePrinter(h));
  // A port that is not there cannot be opened; FILE: has no address.
  EXPECT_FALSE(OpenPrinterW(u",XcvPort Nowhere", &h, nullptr));
  ASSERT_TRUE(OpenPrinterW(u",XcvPort FILE:", &h, nullptr));
  ASSERT_TRUE(XcvDataW(h, u"IPAddress", nullptr, 0, nullptr, 0, &needed, &status));
  EXPECT_EQ(status, ERROR_NOT_SUPPORTED);
  EXPECT_TRUE(ClosePrinter(h));
}

TEST_F(PortMonitorTest, LocalPortsAndTcpPortsAreListedWithTheirMonitors) {
  auto d = lpr_record(u"IP_10.0.0.7", u"10.0.0.7", 515, u"", 0);
  ASSERT_EQ(xcv(u",XcvMonitor Standard TCP/IP Port", u"AddPort", &d, sizeof d), ERROR_SUCCESS);
  struct Case {
    std::u16string name;
    DWORD status;
  };
  // The order counts, since "usb001" is a duplicate only after "USB001". Names are compared
  // without regard to case and across both monitors, and FILE: is there from the start. 240
  // characters is the longest name taken; 241 is refused.
  const Case cases[] = {{u"USB001", ERROR_SUCCESS},
                        {u"LPT1:", ERROR_SUCCESS},
                        {u"\\\\srv\\prn", ERROR_SUCCESS},
                        {u"usb001", ERROR_ALREADY_EXISTS},
                        {u"ip_10.0.0.7", ERROR_ALREADY_EXISTS},
                        {u"file:", ERROR_ALREADY_EXISTS},
                        {std::u16string(240, u'L'), ERROR_SUCCESS},
                        {std::u16string(241, u'M'), ERROR_INVALID_PARAMETER},
                        {u"a,b", ERROR_INVALID_PARAMETER}};
  for (const auto& c : cases) EXPECT_EQ(add_local(c.name), c.status) << narrow(c.name.c_str());
  // The local ports come first in character order, with the backslash after "U", and the TCP port
  // follows them although "IP_" would sort before "L".
  EXPECT_EQ(listed(1), (std::vector<std::string>{"FILE:", std::string(240, 'L'), "LPT1:", "USB001", "\\\\srv\\prn",
                                                 "IP_10.0.0.7"}));
  EXPECT_EQ(listed(2), (std::vector<std::string>{"FILE:|Local Port", std::string(240, 'L') + "|Local Port",
                                                 "LPT1:|Local Port", "USB001|Local Port", "\\\\srv\\prn|Local Port",
                                                 "IP_10.0.0.7|TCPMON.DLL"}));
  // A port a printer uses stays; an unused one goes.
  printer_on("USB001");
  EXPECT_EQ(xcv(u",XcvMonitor Local Port", u"DeletePort", u"USB001", 14), ERROR_BUSY);
  EXPECT_EQ(xcv(u",XcvMonitor Local Port", u"DeletePort", u"LPT1:", 12), ERROR_SUCCESS);
  // The port exists but belongs to the TCP monitor, so the local monitor does not know it.
  EXPECT_EQ(xcv(u",XcvMonitor Local Port", u"DeletePort", u"IP_10.0.0.7", 24), ERROR_UNKNOWN_PORT);
  EXPECT_FALSE(pel::SpoolStore::port("LPT1:"));
}

TEST_F(PortMonitorTest, AnLprPortSendsTheJobByRfc1179WithItsExactCount) {
  LpdPeer lpd("wide");
  auto d = lpr_record(u"LprPort", u"127.0.0.1", lpd.port(), u"wide", 0);
  ASSERT_EQ(xcv(u",XcvMonitor Standard TCP/IP Port", u"AddPort", &d, sizeof d), ERROR_SUCCESS);
  const std::string printer = printer_on("LprPort");
  // Zero bytes and line ends inside the data must not end anything early.
  const std::string bytes = pattern(200000, 5) + std::string("\0\n\x02", 3);
  const DWORD id = print_to(printer, bytes);
  ASSERT_NE(id, 0u);
  // Waits for the peer to be done; what it recorded is read only after this.
  lpd.finish();
  EXPECT_EQ(lpd.breach, "");
  EXPECT_TRUE(lpd.ended_well);
  EXPECT_EQ(lpd.asked_queue, "wide");
  EXPECT_EQ(lpd.data, bytes);
  char number[8];
  // File names carry the last three digits of the job number, padded with zeros: job 1007 would
  // give "cfA007".
  std::snprintf(number, sizeof number, "%03u", id % 1000);
  EXPECT_EQ(lpd.control_name.substr(0, 6), std::string("cfA") + number);
  EXPECT_EQ(lpd.data_name.substr(0, 6), std::string("dfA") + number);
  // An "l" line asks the daemon to print the named file and pass control characters through; its
  // name must be that of the data file sent.
  EXPECT_NE(lpd.control.find("\nl" + lpd.data_name + "\n"), std::string::npos) << lpd.control;
  EXPECT_EQ(lpd.control[0], 'H');
  EXPECT_EQ(job_status(id), "<gone>");
}

TEST_F(PortMonitorTest, ADocumentNameCannotAddControlFileLines) {
  LpdPeer lpd("lp");
  // The record names no queue, so the job goes to "lp", the queue this peer serves.
  auto d = lpr_record(u"LprPort", u"127.0.0.1", lpd.port(), u"", 0);
  ASSERT_EQ(xcv(u",XcvMonitor Standard TCP/IP Port", u"AddPort", &d, sizeof d), ERROR_SUCCESS);
  HANDLE h = open(wide(printer_on("LprPort")).c_str());
  ASSERT_NE(h, nullptr);
  // Control file commands are single lines chosen by their first letter, so a line end taken over
  // from the name would start a "U" line, which asks for a file to be unlinked, and then an "l"
  // line.
  DOC_INFO_1W doc{const_cast<LPWSTR>(u"report\nUdfA000evil\nlx"), nullptr, const_cast<LPWSTR>(u"RAW")};
  ASSERT_NE(StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc)), 0u);
  DWORD written = 0;
  ASSERT_TRUE(WritePrinter(h, const_cast<char*>("x"), 1, &written));
  ASSERT_TRUE(EndDocPrinter(h));
  ClosePrinter(h);
  lpd.finish();
  ASSERT_TRUE(lpd.ended_well) << lpd.breach;
  EXPECT_EQ(lpd.control.find("\nUdfA000evil"), std::string::npos) << lpd.control;
  // The whole name must stay on the one "J" line, with each line end turned into an underscore.
  EXPECT_NE(lpd.control.find("\nJreport_UdfA000evil_lx\n"), std::string::npos) << lpd.control;
}

TEST_F(PortMonitorTest, AJobTheDaemonRefusesStaysInErrorAndIsResentWhole) {
  // Serves another queue than the one the port asks for, so it refuses the job. It is held by
  // pointer so that it can be destroyed before the second peer starts.
  auto refusing = std::make_unique<LpdPeer>("other");
  const int port = refusing->port();
  auto d = lpr_record(u"LprPort", u"127.0.0.1", port, u"wide", 1);
  ASSERT_EQ(xcv(u",XcvMonitor Standard TCP/IP Port", u"AddPort", &d, sizeof d), ERROR_SUCCESS);
  const std::string bytes = pattern(5000, 9);
  const DWORD id = print_to(printer_on("LprPort"), bytes);
  ASSERT_NE(id, 0u);
  refusing.reset();
  EXPECT_NE(job_status(id).find("refused the queue \"wide\""), std::string::npos) << job_status(id);
  // The same address answers again, now with the queue: the job goes whole.
  LpdPeer lpd("wide");
  const std::string key = "HKLM\\SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports\\LprPort";
  // The new peer listens on a port number of its own, so the stored one is changed in the hive.
  // The resend runs in a separate process, so both the job's data and the new number must come
  // from what is stored under the root.
  ASSERT_EQ(run("PEL_ROOT='" + root_ + "' '" + folder_of_program() + "/pelplat' reg set '" + key +
                "' PortNumber REG_DWORD " + std::to_string(lpd.port())),
            0);
  ASSERT_EQ(run("PEL_ROOT='" + root_ + "' '" + folder_of_program() + "/pelspool' resend " + std::to_string(id)), 0);
  lpd.finish();
  EXPECT_EQ(lpd.data, bytes);
  EXPECT_EQ(job_status(id), "<gone>");
  // The byte-counting switch is kept and listed.
  const std::string out = dir_ / "ports.txt";
  ASSERT_EQ(run("PEL_ROOT='" + root_ + "' '" + folder_of_program() + "/pelspool' list ports > '" + out + "'"), 0);
  EXPECT_NE(read_all(out).find("LprPort\tlpr\t127.0.0.1:" + std::to_string(lpd.port()) + "\twide\tbyte-counting on\n"),
            std::string::npos)
      << read_all(out);
}

TEST_F(PortMonitorTest, LocalPortsWriteTheLinePrinterOrKeepTheJobInError) {
  const std::string dev = dir_ / "devroot";
  std::filesystem::create_directories(dev + "/dev/usb");
  // The numbers are one lower than in the port names: LPT2: writes /dev/lp1 and USB003 writes
  // /dev/usb/lp2. LPT3: and USB001 have no such file here, and it must not be created for them.
  write_all(dev + "/dev/lp1", "");
  write_all(dev + "/dev/usb/lp2", "");
  setenv("PEL_DEV_ROOT", dev.c_str(), 1);
  struct Case {
    std::u16string port;
    std::string status;  // of the job afterwards
  };
  const Case cases[] = {{u"LPT2:", "<gone>"},
                        {u"LPT3:", "error: cannot open"},
                        {u"USB003", "<gone>"},
                        {u"USB001", "error: cannot open"},
                        {u"\\\\srv\\prn", "error: no SMB transport for \\\\srv\\prn"},
                        {u"COM1:", "error: no transport for the port \"COM1:\""}};
  for (const auto& c : cases) {
    const std::string name = narrow(c.port.c_str());
    ASSERT_EQ(add_local(c.port), ERROR_SUCCESS) << name;
    const DWORD id = print_to(printer_on(name), "line printer bytes");
    ASSERT_NE(id, 0u) << name;
    // Only the start of the status is compared, as the error text may go on after it.
    EXPECT_EQ(job_status(id).substr(0, c.status.size()), c.status) << name;
  }
  EXPECT_EQ(read_all(dev + "/dev/lp1"), "line printer bytes");
  EXPECT_EQ(read_all(dev + "/dev/usb/lp2"), "line printer bytes");
  unsetenv("PEL_DEV_ROOT");
}

// FILE: output onto what is no file writes into it: a pipe there gets the
// job and stays a pipe (a device such as /dev/null was replaced by a file);
// a pipe nobody reads keeps the job in error instead of waiting.
TEST_F(PortMonitorTest, FileOutputOntoAPipeWritesIntoIt) {
  const std::string fifo = dir_ / "out.fifo", unread = dir_ / "unread.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(unread.c_str(), 0600), 0);
  // Opened before printing, so that the pipe has a reader when the job arrives; without O_NONBLOCK
  // this open would itself wait for a writer.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  HANDLE h = open(wide(printer_on("FILE:")).c_str());
  ASSERT_NE(h, nullptr);
  // Kept in variables because the print calls take pointers into these strings.
  const std::u16string out = wide(fifo), none = wide(unread);
  const DWORD id = print(h, "bytes for the pipe", out.c_str());
  const DWORD kept = print(h, "bytes for nobody", none.c_str());
  ClosePrinter(h);
  ASSERT_NE(id, 0u);
  char got[64] = {};
  // Reads after the job is over; the few bytes wait in the pipe's buffer meanwhile.
  const ssize_t n = ::read(reader, got, sizeof got);
  ::close(reader);
  // A failed read gives -1, which must not be turned into a huge length.
  EXPECT_EQ(std::string(got, n > 0 ? static_cast<size_t>(n) : 0), "bytes for the pipe");
  struct stat st {};
  // lstat looks at the path itself, so a file or link put in the pipe's place would be noticed.
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(job_status(id), "<gone>");
  // "error: cannot write " is 20 characters long; what follows it is left open.
  EXPECT_EQ(job_status(kept).substr(0, 20), "error: cannot write ");
  ASSERT_EQ(::lstat(unread.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace
