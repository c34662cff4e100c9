// The spooler's state as the registry shows it.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "../../tests/common/machine_keys.h"
#include "platform/winreg.h"
#include "spool_fixture.h"

namespace {

// Checks that changes made through the spooler appear in the registry, and that changes made in
// the registry appear in the spooler's answers. One side is driven by Win32 calls, pel::SpoolStore
// or the pelspool program; the other is read or written with the pelplat program, the registry API
// or the raw hive text. Both programs run as separate processes and find the test's root through
// PEL_ROOT. Two tests fork children, to show that concurrent writers lose nothing and that a
// killed writer leaves a readable hive.
const char kPrint[] = "SYSTEM\\CurrentControlSet\\Control\\Print";

// `pelplat reg ...` run in the test's root; its standard output.
std::string pelplat(const std::string& root, const std::string& args) {
  // The output file lies beside the root, not in it, so the tree under test is left alone. Each
  // call overwrites it.
  const std::string out = root + "/../pelplat.out";
  const std::string tool = folder_of_program() + "/pelplat";
  // A nonzero exit becomes "<failed>", which tests also expect on purpose to show that a key or
  // value is gone. The arguments pass through a shell, so callers put names with spaces or
  // backslashes in single quotes.
  if (run("PEL_ROOT='" + root + "' '" + tool + "' reg " + args + " > '" + out + "'") != 0) return "<failed>";
  return read_all(out);
}

// Only builds the command line; the caller hands it to run() and checks the exit status.
std::string pelspool(const std::string& root, const std::string& args) {
  return "PEL_ROOT='" + root + "' '" + folder_of_program() + "/pelspool' " + args;
}

using RegistryStateTest = SpoolTest;

TEST_F(RegistryStateTest, APrinterAddedWithPelspoolIsAtItsWindowsKeys) {
  pel_test::write_machine_keys(root_);
  ASSERT_EQ(run(pelspool(root_, "add-port IP_10.0.0.5 10.0.0.5:9101")), 0);
  ASSERT_EQ(run(pelspool(root_, "add-port Plotroom plotter.example:9100")), 0);
  ASSERT_EQ(run(pelspool(root_, "add-printer 'Wide One' --driver 'PEL Wide' --port IP_10.0.0.5 --location hall")), 0);
  ASSERT_EQ(run(pelspool(root_, "set-data 'Wide One' PrnID dword 7")), 0);

  const std::string printers = std::string(kPrint) + "\\Printers\\Wide One";
  const std::string text = pelplat(root_, "export 'HKLM\\" + printers + "'");
  // Printer, its port and driver as the Windows spooler names them.
  for (const char* line : {"\"Name\"=\"Wide One\"", "\"Port\"=\"IP_10.0.0.5\"", "\"Printer Driver\"=\"PEL Wide\"",
                           "\"Location\"=\"hall\"", "\"Datatype\"=\"RAW\""})
    EXPECT_NE(text.find(std::string("\n") + line + "\n"), std::string::npos) << line << "\n" << text;
  // Key header and value are searched for as one piece, which proves that PrnID lies in the
  // PrinterDriverData subkey although set-data was given no key name.
  EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\" + printers + "\\PrinterDriverData]\n\"PrnID\"=dword:00000007\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("DsSpooler"), std::string::npos);

  // A port's address is kept in one of two values: a numeric address in IPAddress, a name in
  // HostName. The other one is present but empty.
  struct PortCase {
    const char* port;
    const char* host_name;
    const char* ip;
    const char* number;
  };
  // The numbers are the ports in hexadecimal: 9101 is 0x238d and 9100 is 0x238c.
  const PortCase ports[] = {{"IP_10.0.0.5", "", "10.0.0.5", "dword:0000238d"},
                            {"Plotroom", "plotter.example", "", "dword:0000238c"}};
  for (const auto& c : ports) {
    SCOPED_TRACE(c.port);
    const std::string key =
        std::string("HKLM\\") + kPrint + "\\Monitors\\Standard TCP/IP Port\\Ports\\" + c.port;
    // pelplat ends a value with a newline, so an empty value reads as a bare newline and cannot be
    // mistaken for "<failed>".
    EXPECT_EQ(pelplat(root_, "get '" + key + "' HostName"), std::string(c.host_name) + "\n");
    EXPECT_EQ(pelplat(root_, "get '" + key + "' IPAddress"), std::string(c.ip) + "\n");
    const std::string all = pelplat(root_, "export '" + key + "'");
    EXPECT_NE(all.find(std::string("\"PortNumber\"=") + c.number + "\n"), std::string::npos) << all;
    // The newline put before and after each entry makes it match a whole line, not part of a
    // longer one.
    for (const char* name : {"\"Protocol\"=dword:00000001", "\"Queue\"=\"\"", "\"SNMP Enabled\"=dword:00000000",
                             "\"SNMP Index\"=dword:00000001"})
      EXPECT_NE(all.find(std::string("\n") + name + "\n"), std::string::npos) << name << "\n" << all;
    // The community ("public") is there, sealed.
    EXPECT_NE(all.find("\n\"SNMP Community\"=\"sealed:"), std::string::npos) << all;
    EXPECT_EQ(all.find("public"), std::string::npos) << all;
  }
  // The driver's files are recorded by bare name, as the fixture registered them, without a
  // folder.
  const std::string driver = pelplat(
      root_, std::string("export 'HKLM\\") + kPrint + "\\Environments\\Windows x64\\Drivers\\Version-3\\PEL Wide'");
  EXPECT_NE(driver.find("\n\"Driver\"=\"pelrm.so\"\n"), std::string::npos) << driver;
  EXPECT_NE(driver.find("\n\"Configuration File\"=\"pelui.so\"\n"), std::string::npos) << driver;
}

// The bytes as pelplat prints a binary value: "0a,ff,...".
std::string hex_list(const BYTE* data, size_t size) {
  std::string out;
  // Room for a comma, two digits and the terminator. The comma comes before each byte but the
  // first, so the list has none at its end.
  char b[4];
  for (size_t i = 0; i < size; ++i) {
    std::snprintf(b, sizeof b, i ? ",%02x" : "%02x", data[i]);
    out += b;
  }
  return out;
}

TEST_F(RegistryStateTest, DeviceModesAndFormsAreInWindowsForm) {
  HANDLE h = nullptr;
  // Level 8 changes the printer's own default and AddFormW the forms, so the handle is opened with
  // full access.
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(u"Plotter A", &h, &all));
  DEVMODEW dm{};
  // copy() writes the 9 characters without a terminator; the zeroed struct supplies it.
  std::u16string(u"Plotter A").copy(dm.dmDeviceName, 9);
  dm.dmSpecVersion = 0x401;
  dm.dmSize = sizeof dm;
  dm.dmFields = 0x2;  // DM_PAPERSIZE
  dm.dmPaperSize = 8;
  PRINTER_INFO_8W level8{&dm};
  ASSERT_TRUE(SetPrinterW(h, 8, reinterpret_cast<BYTE*>(&level8), 0));
  std::vector<BYTE> buf(8192);
  DWORD needed = 0;
  // This user has set no device mode, so level 2 answers the printer's default just set. The
  // registry is compared with this answer rather than with dm, so the check also covers whatever
  // the spooler filled in.
  ASSERT_TRUE(GetPrinterW(h, 2, buf.data(), DWORD(buf.size()), &needed));
  const DEVMODEW* answered = reinterpret_cast<PRINTER_INFO_2W*>(buf.data())->pDevMode;
  ASSERT_NE(answered, nullptr);
  const std::string printer = std::string(kPrint) + "\\Printers\\Plotter A";
  // The driver's private bytes follow the public part, so the full length is dmSize plus
  // dmDriverExtra.
  EXPECT_EQ(pelplat(root_, "get 'HKLM\\" + printer + "' 'Default DevMode'"),
            hex_list(reinterpret_cast<const BYTE*>(answered), answered->dmSize + answered->dmDriverExtra) + "\n");

  // Form sizes are in thousandths of a millimetre: 600000 by 2000000 is 600 mm by 2 m.
  FORM_INFO_1W form{0, const_cast<LPWSTR>(u"Banner 600"), {600000, 2000000}, {0, 0, 600000, 2000000}};
  ASSERT_TRUE(AddFormW(h, 1, reinterpret_cast<BYTE*>(&form)));
  ClosePrinter(h);
  const std::string value = pelplat(root_, "get 'HKLM\\" + std::string(kPrint) + "\\Forms' 'Banner 600'");
  EXPECT_EQ(value.size(), 32u * 3 - 1 + 1) << value;  // 32 bytes, "xx," each but the last, and the line end
}

// A connection's name holds backslashes; its key writes them as commas.
TEST_F(RegistryStateTest, AConnectionsKeyHasCommasForItsBackslashes) {
  // Connections are not added through AddPrinterW; the store takes them.
  pel::SpoolPrinter connection;
  // Unescaped, the name is two backslashes, plotserver, one backslash and Wide; the key below has
  // a comma for each of the three.
  connection.name = "\\\\plotserver\\Wide";
  connection.driver = "PEL Wide";
  connection.port = "FILE:";
  std::string error;
  ASSERT_TRUE(pel::SpoolStore::add_printer(connection, &error)) << error;
  const std::string key = "HKLM\\" + std::string(kPrint) + "\\Printers\\,,plotserver,Wide";
  // Only the key's name is rewritten; the Name value keeps its backslashes.
  EXPECT_EQ(pelplat(root_, "get '" + key + "' Name"), "\\\\plotserver\\Wide\n");
  HANDLE h = open(u"\\\\plotserver\\Wide");
  ASSERT_NE(h, nullptr);
  DWORD v = 5;
  ASSERT_EQ(SetPrinterDataW(h, u"PrnID", REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), DWORD(ERROR_SUCCESS));
  ClosePrinter(h);
  EXPECT_EQ(pelplat(root_, "get '" + key + "\\PrinterDriverData' PrnID"), "5\n");

  // Listed as a connection, network and shared, and not as a local printer.
  struct {
    DWORD flags;
    // The printers expected, each ended by a semicolon. Only a network printer also shows its
    // attribute bits: 24 is 0x8 (shared) plus 0x10 (network), with the local bit absent.
    const char* listed;
  } lists[] = {{PRINTER_ENUM_LOCAL, "Plotter A;Plotter B;"},
               {PRINTER_ENUM_CONNECTIONS, "\\\\plotserver\\Wide:24;"},
               {PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, "\\\\plotserver\\Wide:24;Plotter A;Plotter B;"}};
  for (const auto& l : lists) {
    DWORD needed = 0, count = 0;
    EnumPrintersW(l.flags, nullptr, 2, nullptr, 0, &needed, &count);
    std::vector<BYTE> buf(needed);
    ASSERT_TRUE(EnumPrintersW(l.flags, nullptr, 2, buf.data(), needed, &needed, &count));
    std::string got;
    for (DWORD i = 0; i < count; ++i) {
      // The records lie one after another at the front of the buffer, so the buffer can be indexed
      // as an array.
      const auto& r = reinterpret_cast<const PRINTER_INFO_2W*>(buf.data())[i];
      got += narrow(r.pPrinterName);
      if (r.Attributes & 0x10) got += ":" + std::to_string(r.Attributes & (0x8 | 0x10 | PRINTER_ATTRIBUTE_LOCAL));
      got += ";";
    }
    EXPECT_EQ(got, l.listed) << l.flags;
  }

  // A local printer is no connection; the connection goes with its data.
  EXPECT_FALSE(DeletePrinterConnectionW(const_cast<LPWSTR>(u"Plotter A")));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PRINTER_NAME));
  // The name is given in another case, and still finds the connection.
  EXPECT_TRUE(DeletePrinterConnectionW(const_cast<LPWSTR>(u"\\\\PLOTSERVER\\wide")));
  EXPECT_EQ(pelplat(root_, "get '" + key + "' Name"), "<failed>");
  EXPECT_EQ(pelplat(root_, "get '" + key + "\\PrinterDriverData' PrnID"), "<failed>");
  EXPECT_TRUE(pel::SpoolStore::printer("Plotter A").has_value());

  // Nor is a connection added as a printer.
  PRINTER_INFO_2W info{};
  // The connection of this name was deleted just above, so the refusal is for the form of the name
  // and not for a duplicate.
  info.pPrinterName = const_cast<LPWSTR>(u"\\\\plotserver\\Wide");
  info.pDriverName = const_cast<LPWSTR>(u"PEL Wide");
  info.pPortName = const_cast<LPWSTR>(u"FILE:");
  EXPECT_EQ(AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info)), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PRINTER_NAME));
}

TEST_F(RegistryStateTest, AValueChangedInTheRegistryIsWhatTheNextCallAnswers) {
  ASSERT_EQ(run(pelspool(root_, "add-port Net 10.0.0.5")), 0);
  ASSERT_EQ(run(pelspool(root_, "add-printer Netprinter --driver 'PEL Wide' --port Net")), 0);
  // Opened before the registry is changed; the same handle must answer the new description at the
  // end.
  HANDLE h = open(u"Netprinter");
  ASSERT_NE(h, nullptr);
  // Read once, so that anything kept between calls would be stale next.
  ASSERT_EQ(pel::SpoolStore::port("Net")->host, "10.0.0.5");

  const std::string port = std::string("HKLM\\") + kPrint + "\\Monitors\\Standard TCP/IP Port\\Ports\\Net";
  const std::string printer = std::string("HKLM\\") + kPrint + "\\Printers\\Netprinter";
  // A successful set prints nothing, so the empty string stands for success here and "<failed>"
  // for an error.
  ASSERT_EQ(pelplat(root_, "set '" + port + "' IPAddress REG_SZ 192.168.7.9"), "");
  ASSERT_EQ(pelplat(root_, "set '" + port + "' PortNumber REG_DWORD 9105"), "");
  ASSERT_EQ(pelplat(root_, "set '" + printer + "' Description REG_SZ 'set by hand'"), "");

  // A port a program adds by hand under the monitor is a port as well.
  const std::string added = std::string("HKLM\\") + kPrint + "\\Monitors\\Standard TCP/IP Port\\Ports\\ByHand";
  // HostName is the only value written under this key, and that alone is enough for the port to be
  // listed.
  ASSERT_EQ(pelplat(root_, "set '" + added + "' HostName REG_SZ byhand.example"), "");
  DWORD needed = 0, count = 0;
  // The call fails because there are ports to list and no room for them, but it still sets needed
  // for the second call.
  EXPECT_FALSE(EnumPortsW(nullptr, 2, nullptr, 0, &needed, &count));
  std::vector<BYTE> ports(needed);
  ASSERT_TRUE(EnumPortsW(nullptr, 2, ports.data(), needed, &needed, &count));
  std::vector<std::string> names;
  for (DWORD i = 0; i < count; ++i) {
    PORT_INFO_2W r;
    std::memcpy(&r, ports.data() + i * sizeof r, sizeof r);
    names.push_back(narrow(r.pPortName) + "/" + narrow(r.pMonitorName));
  }
  // ByHand was added after Net and comes before it, so the order is not that of creation.
  EXPECT_EQ(names, (std::vector<std::string>{"FILE:/Local Port", "ByHand/TCPMON.DLL",
                                             "Net/TCPMON.DLL"}));

  auto list = pel::SpoolStore::ports();
  auto net = std::find_if(list.begin(), list.end(), [](const pel::SpoolPort& p) { return p.name == "Net"; });
  ASSERT_NE(net, list.end());
  EXPECT_EQ(net->host, "192.168.7.9");
  EXPECT_EQ(net->port, 9105);

  BYTE buf[4096];
  ASSERT_TRUE(GetPrinterW(h, 2, buf, sizeof buf, &needed));
  PRINTER_INFO_2W info;
  std::memcpy(&info, buf, sizeof info);
  EXPECT_EQ(narrow(info.pComment), "set by hand");
  EXPECT_EQ(narrow(info.pPortName), "Net");
  ClosePrinter(h);
}

// Two processes add printers and printer data at once; nothing is lost.
TEST_F(RegistryStateTest, TwoProcessesAddingAtOnceLoseNothing) {
  // Each child adds this many printers and as many data values, all in the one root it inherits
  // through PEL_ROOT.
  constexpr int kEach = 100;
  pid_t kids[2];
  for (int k = 0; k < 2; ++k) {
    kids[k] = fork();
    ASSERT_GE(kids[k], 0);
    if (kids[k] == 0) {
      bool ok = true;
      for (int i = 0; i < kEach && ok; ++i) {
        pel::SpoolPrinter p;
        // The child's number is part of the name, as in "P1-42", so the two never compete for one
        // name and any missing entry is a lost write.
        p.name = "P" + std::to_string(k) + "-" + std::to_string(i);
        p.driver = "PEL Wide";
        p.port = "FILE:";
        std::string error;
        uint32_t v = static_cast<uint32_t>(i);
        // Two separate writes in each round: the printer itself, then a value on Plotter A named
        // after it. The first failure ends the loop and shows in the exit status.
        ok = pel::SpoolStore::add_printer(p, &error) &&
             pel::SpoolStore::set_printer_data("Plotter A", "PrinterDriverData", p.name,
                                               {REG_DWORD, std::string(reinterpret_cast<char*>(&v), 4)});
      }
      // Leaves without unwinding, so the child neither goes on with the test nor runs the
      // destructors and exit handlers it shares with the parent.
      _exit(ok ? 0 : 1);
    }
  }
  for (pid_t kid : kids) {
    int status = 0;
    ASSERT_EQ(waitpid(kid, &status, 0), kid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // 200 from the children and the fixture's two, 202 in all.
  EXPECT_EQ(pel::SpoolStore::printers().size(), size_t(2 * kEach + 2));
  auto data = pel::SpoolStore::printer_data("Plotter A")["PrinterDriverData"];
  EXPECT_EQ(data.size(), size_t(2 * kEach));
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < kEach; ++i) {
      const std::string name = "P" + std::to_string(k) + "-" + std::to_string(i);
      ASSERT_TRUE(pel::SpoolStore::printer(name).has_value()) << name;
      ASSERT_EQ(data.count(name), 1u) << name;
      uint32_t v = 0;
      std::memcpy(&v, data[name].bytes.data(), 4);
      // Each value is its own round number, so a value stored under the wrong name would show, not
      // just a missing one.
      EXPECT_EQ(v, uint32_t(i));
    }
}

// A process killed while it writes the hive leaves the old hive or the new
// one, never a torn one, and the spooler reads it on.
TEST_F(RegistryStateTest, AWriterKilledInTheMiddleLeavesTheHiveWhole) {
  for (int point : {1, 2, 3}) {
    SCOPED_TRACE(point);
    const std::string name = "Killed " + std::to_string(point);
    pid_t kid = fork();
    ASSERT_GE(kid, 0);
    if (kid == 0) {
      // Set in the child alone, so the parent's own use of the registry is not affected.
      pel::registry_crash_point_for_tests(point);
      pel::SpoolPrinter p;
      p.name = name;
      p.driver = "PEL Wide";
      p.port = "FILE:";
      std::string error;
      pel::SpoolStore::add_printer(p, &error);
      // Reached only if the crash point did not strike; the check for SIGKILL below then fails.
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(kid, &status, 0), kid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    std::string normalized;
    // Checks the raw text of the hive file, apart from what the store makes of it.
    ASSERT_TRUE(pel::registry_check_text(read_all(root_ + "/registry/HKLM.reg"), normalized));
    auto p = pel::SpoolStore::printer(name);
    // Before the rename the change is not there; after it, whole.
    EXPECT_EQ(p.has_value(), point == 3);
    if (p) {
      EXPECT_EQ(p->driver, "PEL Wide");
    }
    // The printers from before the crash must survive at each point, whether or not the new one
    // got in.
    EXPECT_TRUE(pel::SpoolStore::printer("Plotter A").has_value());
  }
}

TEST_F(RegistryStateTest, EachUserKeepsAnOwnDeviceMode) {
  HANDLE h = open();
  DEVMODEW dm{};
  dm.dmSize = sizeof dm;
  // Announces 8 private bytes after the struct; the 8 characters appended below are those bytes,
  // so the string is sizeof dm + 8 long.
  dm.dmDriverExtra = 8;
  std::string bytes(reinterpret_cast<const char*>(&dm), sizeof dm);
  bytes += "EXTRA-8!";
  struct Case {
    const char* what;
    bool set;
  };
  // The order matters: the second round removes what the first one set.
  for (const Case& c : {Case{"set", true}, Case{"removed with a null device mode", false}}) {
    SCOPED_TRACE(c.what);
    PRINTER_INFO_9W in{c.set ? reinterpret_cast<DEVMODEW*>(bytes.data()) : nullptr};
    ASSERT_TRUE(SetPrinterW(h, 9, reinterpret_cast<LPBYTE>(&in), 0));
    BYTE buf[1024];
    DWORD needed = 0;
    ASSERT_TRUE(GetPrinterW(h, 9, buf, sizeof buf, &needed));
    PRINTER_INFO_9W out;
    std::memcpy(&out, buf, sizeof out);
    ASSERT_EQ(out.pDevMode != nullptr, c.set);
    if (c.set) {
      // The length covers the private bytes as well, so a mode cut to its public part would fail.
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.pDevMode), bytes.size()), bytes);
    }
    // In the user's hive where Windows keeps it, not in the machine's.
    HKEY k = nullptr;
    // The key must open in both rounds; removing the device mode takes away the value and leaves
    // the key.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Printers\\DevModePerUser", 0, KEY_READ, &k), ERROR_SUCCESS);
    DWORD size = 0, type = 0;
    EXPECT_EQ(RegQueryValueExW(k, u"Plotter A", nullptr, &type, nullptr, &size) == ERROR_SUCCESS, c.set);
    RegCloseKey(k);
    EXPECT_EQ(read_all(root_ + "/registry/HKLM.reg").find("DevModePerUser"), std::string::npos);
    // The printer's own default stays as it was; level 2 answers the user's
    // when one is set.
    ASSERT_TRUE(GetPrinterW(h, 8, buf, sizeof buf, &needed));
    PRINTER_INFO_8W printerDefault;
    std::memcpy(&printerDefault, buf, sizeof printerDefault);
    // The size of the private part tells the two modes apart: 0 for the printer's default, 8 for
    // the user's. Level 2 therefore goes from 8 back to 0 once the user's mode is removed.
    EXPECT_EQ(printerDefault.pDevMode->dmDriverExtra, 0);
    ASSERT_TRUE(GetPrinterW(h, 2, buf, sizeof buf, &needed));
    PRINTER_INFO_2W info;
    std::memcpy(&info, buf, sizeof info);
    EXPECT_EQ(info.pDevMode->dmDriverExtra, c.set ? 8 : 0);
  }
  PRINTER_INFO_9W in{nullptr};
  // The record is the one level 9 accepts; the level alone is what is refused.
  EXPECT_FALSE(SetPrinterW(h, 3, reinterpret_cast<LPBYTE>(&in), 0));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_LEVEL));
  ClosePrinter(h);
}

}  // namespace
