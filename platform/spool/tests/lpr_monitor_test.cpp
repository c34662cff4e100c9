// The LPR port monitor, the monitor calls and the add-port dialog's answer.
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>

#include <cstring>
#include <thread>
#include <vector>

#include "lpd_peer.h"
#include "platform/spoolerror.h"
#include "platform/tcpxcv.h"
#include "platform/winreg.h"
#include "spool_fixture.h"

namespace {

// Sends one command to a port monitor. XcvDataW has two results: whether the call got through, and
// the status the monitor gave. The second is returned, with ~0u for a call or an open that failed,
// so a test can tell a refusal from a broken call.
DWORD xcv(const char16_t* monitor, const char16_t* command, const std::u16string& name) {
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW admin{nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
  if (!OpenPrinterW(monitor, &h, &admin)) return ~0u;
  // The monitor's status starts at ~0u, so one that was never filled in is not taken for
  // ERROR_SUCCESS, which is 0.
  DWORD needed = 0, status = ~0u;
  BOOL ok = XcvDataW(h, command, reinterpret_cast<BYTE*>(const_cast<char16_t*>(name.c_str())),
                     DWORD((name.size() + 1) * 2), nullptr, 0, &needed, &status);
  ClosePrinter(h);
  return ok ? status : ~0u;
}

DWORD add_lpr(const std::u16string& name) { return xcv(u",XcvMonitor LPR Port", u"AddPort", name); }

// Lists the ports as one line of text, each as name|monitor|description; so that a test can
// compare names and order at once. The first call only asks for the size.
std::string ports() {
  DWORD needed = 0, count = 0;
  EnumPortsW(nullptr, 2, nullptr, 0, &needed, &count);
  std::vector<BYTE> buf(needed);
  if (!EnumPortsW(nullptr, 2, buf.data(), needed, &needed, &count)) return "<failed>";
  std::string out;
  for (DWORD i = 0; i < count; ++i) {
    // The records lie one after another at the start of buf, and their strings are read while buf
    // still exists.
    const auto* r = reinterpret_cast<const PORT_INFO_2W*>(buf.data()) + i;
    out += narrow(r->pPortName) + "|" + narrow(r->pMonitorName) + "|" + narrow(r->pDescription) + ";";
  }
  return out;
}

// Does the same for monitors: at level 1 only names, otherwise also the environment and the file.
std::string monitors(DWORD level) {
  DWORD needed = 0, count = 0;
  EnumMonitorsW(nullptr, level, nullptr, 0, &needed, &count);
  std::vector<BYTE> buf(needed);
  if (!EnumMonitorsW(nullptr, level, buf.data(), needed, &needed, &count)) return "<failed>";
  std::string out;
  for (DWORD i = 0; i < count; ++i) {
    if (level == 1) {
      out += narrow(reinterpret_cast<const MONITOR_INFO_1W*>(buf.data())[i].pName) + ";";
    } else {
      const auto& r = reinterpret_cast<const MONITOR_INFO_2W*>(buf.data())[i];
      out += narrow(r.pName) + "|" + narrow(r.pEnvironment) + "|" + narrow(r.pDLLName) + ";";
    }
  }
  return out;
}

// A value of the machine hive as text: REG_SZ as is, REG_DWORD as a number.
std::string hklm(const std::u16string& key, const char16_t* name) {
  // A missing key and a missing value give different texts, so a failed comparison shows which of
  // the two was absent.
  HKEY k = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return "<no key>";
  BYTE data[512] = {};
  DWORD type = 0, size = sizeof data;
  LONG e = RegQueryValueExW(k, name, nullptr, &type, data, &size);
  RegCloseKey(k);
  if (e != ERROR_SUCCESS) return "<none>";
  if (type == REG_DWORD) {
    DWORD v;
    // Copied out because a byte array need not be aligned for a DWORD.
    std::memcpy(&v, data, 4);
    return std::to_string(v);
  }
  return narrow(reinterpret_cast<const WCHAR*>(data));
}

// Ends in a backslash so that a port's name can be appended directly.
const std::u16string kLprKey = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\LPR Port\\Ports\\";

using LprMonitorTest = SpoolTest;

TEST_F(LprMonitorTest, AddsPortsInTheMonitorsRegistryForm) {
  struct Case {
    const char16_t* name;
    DWORD status;
    // Null for a refused name, which skips the registry checks below.
    const char* server;
    const char* queue;
  } cases[] = {
      {u"lpd.example:wide", ERROR_SUCCESS, "lpd.example", "wide"},
      {u"LPD.EXAMPLE:WIDE", ERROR_ALREADY_EXISTS, nullptr, nullptr},  // a name is taken whatever its case
      {u"plotter", ERROR_SUCCESS, "plotter", ""},                     // no colon: all of it the host
      {u":wide", ERROR_INVALID_PARAMETER, nullptr, nullptr},
      {u"a b:wide", ERROR_INVALID_PARAMETER, nullptr, nullptr},
      {u"FILE:", ERROR_ALREADY_EXISTS, nullptr, nullptr},
  };
  // The order matters: the second row is refused only because the first has added the same name in
  // other case.
  for (const Case& c : cases) {
    SCOPED_TRACE(narrow(c.name));
    EXPECT_EQ(add_lpr(c.name), c.status);
    if (!c.server) continue;
    const std::u16string k = kLprKey + c.name;
    EXPECT_EQ(hklm(k, u"Server Name"), c.server);
    EXPECT_EQ(hklm(k, u"Printer Name"), c.queue);
    // The three switches are joined into one text, so "000" means that each is stored as 0.
    EXPECT_EQ(hklm(k, u"EnableBannerPage") + hklm(k, u"HpUxCompatibility") + hklm(k, u"OldSunCompatibility"), "000");
    EXPECT_EQ(hklm(k + u"\\Timeouts", u"CommandTimeout") + "," + hklm(k + u"\\Timeouts", u"DataTimeout"), "120,300");
  }
  // The refused names have left nothing behind: besides FILE: only the two accepted ports are
  // listed.
  EXPECT_EQ(ports(), "FILE:|Local Port|Print to File;lpd.example:wide|LPR Port|LPR Port;plotter|LPR Port|LPR Port;");
  // Each monitor deletes only its own ports.
  EXPECT_EQ(xcv(u",XcvMonitor Local Port", u"DeletePort", u"plotter"), ERROR_UNKNOWN_PORT);
  // Given in capitals although the port was added as "plotter", so deleting ignores case as adding
  // does, and the registry key goes with the port.
  EXPECT_EQ(xcv(u",XcvMonitor LPR Port", u"DeletePort", u"PLOTTER"), ERROR_SUCCESS);
  EXPECT_EQ(hklm(kLprKey + u"plotter", u"Server Name"), "<no key>");
}

// Port 515 is the daemon's; a network namespace of the test's own holds it.
bool own_loopback() {
  // Making a network namespace needs privileges, so this may fail; the caller then skips its test.
  if (::unshare(CLONE_NEWNET) != 0) return false;
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ifreq r{};
  std::strncpy(r.ifr_name, "lo", IFNAMSIZ - 1);
  bool ok = fd >= 0 && ::ioctl(fd, SIOCGIFFLAGS, &r) == 0;
  r.ifr_flags |= IFF_UP;
  ok = ok && ::ioctl(fd, SIOCSIFFLAGS, &r) == 0;
  if (fd >= 0) ::close(fd);
  return ok;
}

TEST_F(LprMonitorTest, AJobGoesToTheHostsPort515ByteExact) {
  bool isolated = false;
  // The namespace is the thread's; threads it starts (the daemon) share it.
  std::thread t([&] {
    // Returns from the lambda only; the test itself learns of it through isolated.
    if (!(isolated = own_loopback())) return;
    LpdPeer lpd("wide", 515);
    ASSERT_EQ(lpd.port(), 515);
    ASSERT_EQ(add_lpr(u"127.0.0.1:wide"), ERROR_SUCCESS);
    pel::SpoolPrinter p{};
    p.name = "Lpr Plotter";
    p.driver = "PEL Wide";
    p.port = "127.0.0.1:wide";
    std::string error;
    ASSERT_TRUE(pel::SpoolStore::add_printer(p, &error)) << error;
    HANDLE h = open(u"Lpr Plotter");
    ASSERT_NE(h, nullptr);
    // The document ends in a zero byte and a newline, 70002 bytes in all, so a transfer that
    // treated it as text or stopped at a zero would be noticed.
    const std::string bytes = pattern(70000, 3) + std::string("\0\n", 2);
    EXPECT_NE(print(h, bytes, nullptr), 0u);
    ClosePrinter(h);
    // Joins the daemon's thread, after which its results can be read.
    lpd.finish();
    EXPECT_EQ(lpd.breach, "");
    EXPECT_TRUE(lpd.ended_well);
    EXPECT_EQ(lpd.asked_queue, "wide");
    EXPECT_EQ(lpd.data, bytes);
  });
  t.join();
  // Stands after the join, in the test's own function, because GTEST_SKIP returns only from the
  // function it is written in.
  if (!isolated) GTEST_SKIP() << "no network namespace can be made here";
}

TEST_F(LprMonitorTest, MonitorsAreRecordedWithTheirFilesAndListed) {
  MONITOR_INFO_2W lm{const_cast<LPWSTR>(u"PEL Language Monitor"), const_cast<LPWSTR>(u"Windows x64"),
                     const_cast<LPWSTR>(u"pellm.dll")};
  ASSERT_TRUE(AddMonitorW(nullptr, 2, reinterpret_cast<BYTE*>(&lm)));
  // The built-in monitors come first and the added one follows them.
  EXPECT_EQ(monitors(1), "Local Port;Standard TCP/IP Port;LPR Port;PEL Language Monitor;");
  EXPECT_EQ(monitors(2),
            "Local Port|Windows x64|localspl.dll;Standard TCP/IP Port|Windows x64|tcpmon.dll;"
            "LPR Port|Windows x64|lprmon.dll;PEL Language Monitor|Windows x64|pellm.dll;");
  // Every monitor's key names its file, the built-in ones' too.
  const std::u16string monitorsKey = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\";
  EXPECT_EQ(hklm(monitorsKey + u"PEL Language Monitor", u"Driver"), "pellm.dll");
  EXPECT_EQ(hklm(monitorsKey + u"Standard TCP/IP Port", u"Driver"), "tcpmon.dll");

  struct Case {
    const char* what;
    const char16_t* name;
    const char16_t* environment;
    const char16_t* dll;
    DWORD error;
  } adds[] = {
      {"again", u"PEL Language Monitor", u"Windows NT x86", u"pellm.dll", ERROR_PRINT_MONITOR_ALREADY_INSTALLED},
      {"a built-in name", u"LPR Port", nullptr, u"x.dll", ERROR_PRINT_MONITOR_ALREADY_INSTALLED},
      {"an environment without drivers here", u"Other", u"Windows 4.0", u"x.dll", ERROR_INVALID_ENVIRONMENT},
      {"a path for a file name", u"Other", nullptr, u"../x.dll", ERROR_INVALID_PARAMETER},
  };
  // None of these may be added. The "again" row names another environment than the first time and
  // is still refused, so a monitor's name is taken for all environments.
  for (const Case& c : adds) {
    MONITOR_INFO_2W m{const_cast<LPWSTR>(c.name), const_cast<LPWSTR>(c.environment), const_cast<LPWSTR>(c.dll)};
    EXPECT_FALSE(AddMonitorW(nullptr, 2, reinterpret_cast<BYTE*>(&m))) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
  // A built-in monitor cannot be deleted and reports that it is in use, while a name nobody has
  // reports an unknown monitor.
  EXPECT_FALSE(DeleteMonitorW(nullptr, nullptr, const_cast<LPWSTR>(u"Local Port")));
  EXPECT_EQ(GetLastError(), ERROR_PRINT_MONITOR_IN_USE);
  EXPECT_FALSE(DeleteMonitorW(nullptr, nullptr, const_cast<LPWSTR>(u"Nothing")));
  EXPECT_EQ(GetLastError(), ERROR_UNKNOWN_PRINT_MONITOR);
  EXPECT_TRUE(DeleteMonitorW(nullptr, nullptr, const_cast<LPWSTR>(u"PEL Language Monitor")));
  // Only the added monitor is gone, so neither the refused adds nor the refused deletes have
  // changed the list.
  EXPECT_EQ(monitors(1), "Local Port;Standard TCP/IP Port;LPR Port;");

  // Only the built-in monitors have add-port dialogs; no other monitor's file is loaded.
  EXPECT_FALSE(AddPortW(nullptr, reinterpret_cast<HWND>(1), const_cast<LPWSTR>(u"Nothing")));
  EXPECT_EQ(GetLastError(), ERROR_UNKNOWN_PRINT_MONITOR);
}

}  // namespace
