// pelinstall: installs a network printer from an installation medium
// through the installer core library, as the wizard will, without its
// pages:
//   pelinstall install --direct --medium DIR --model MODEL --address ADDR
//              [--name NAME] [--default] [--share NAME] [--duplex simplex|duplex]
//              [--snmpv3] [--test-page] [--times]
//   pelinstall count --medium DIR [--key PDL]
//   pelinstall discover [--subnet ADDR] [--wsd | --include-wsd | --usb | --usb-wifi]
//              [--community NAME] [--snmp-version VER]
//   pelinstall select --address ADDR [--model MODEL]
//   pelinstall info (--address ADDR | --usb) [--model MODEL]
//   pelinstall install (--address ADDR | --usb | --wsd --address ADDR |
//              --port NAME --port-type QPU|UNC|LPT|USB|WSD|OTHER --address ADDR)
//              [--model MODEL] [--pdl PCL|PS|...|TIFF (default TIFF)] [--name NAME] [--default]
//              [--share NAME] [--duplex simplex|duplex] [--server] [--test-page]
//              [--community NAME] [--snmp-version VER] [--language ID]
//   pelinstall set-ip (--address ADDR | --usb) --ip ADDR [--mask ADDR] [--gateway ADDR]
//   pelinstall set-wireless (--address ADDR | --usb) --ssid SSID [--passphrase TEXT]
//                [--ip ADDR [--mask ADDR] [--gateway ADDR]]
//   pelinstall set-fax (--address ADDR | --usb) [--header NAME] [--fax-number NUMBER]
// Without --direct, install and the set- forms go through the dispatcher
// as the wizard does: Initialize, "Installation Language", the search of
// the connection kind, SetTarget, then Set requests and "Send Settings", or
// "Install Printer Driver" (and "Print Testpage").
// discover and select run from the medium's setup/ folder, as the wizard
// does: they load the dispatcher pelhub.so beside the program, which binds
// the medium's plug-in. A copy without ComDLL/ beside it (the build's bin/)
// runs the medium's copy: the one --medium DIR names, else the build's
// medium beside bin/.
// Each outcome is said in words. Exit status: 0 installed, 1 bad arguments
// or medium (nothing done), 2 the driver was not installed, 3 the printer
// was not made, 4 the printer was made but a finishing step failed, 5 the
// print spooler is not running (nothing was done).
#include <arpa/inet.h>
#include <strings.h>
#include <unistd.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/moduletrust.h"
#include "platform/utf.h"
#include "platform/winmodule.h"
#include "platform/winprocess.h"
#include "platform/winprofile.h"
#include "platform/printadmin.h"
#include "platform/winspool.h"
#include "platform/tcpxcv.h"
#include "platform/winreg.h"
#include "platform/winsvc.h"
#include "platform/winsync.h"
#include "info.h"
#include "request_text.h"
#include "printer_records.h"
#include "system/snmp_community.h"

namespace {

// Statuses returned by every command, not by install alone: kInstalled is also the plain success
// of count, discover, select and the set- forms. kBadRequest covers a library that could not be
// loaded as well as bad arguments, and kNoPrinter covers a device that did not answer.
constexpr int kInstalled = 0, kBadRequest = 1, kNoDriver = 2, kNoPrinter = 3, kUnfinished = 4, kNoSpooler = 5;
// Bits inside a result that is not negative; a negative result is a failure and is dealt with
// before they are tested. kFinishFailed is read from createPrinter, the other two from
// installPrinterDriver. 0x10000004, for example, is a success with both the sharing note and the
// restart note.
constexpr LONG kFinishFailed = 0x10, kSharedDriverMissing = 0x4, kRestartNeeded = 0x10000000;

// One record serves all the commands. main fills it and hands it on as const, so a command that
// needs other values works on a copy. An option that the chosen command does not read is accepted
// and has no effect.
struct Options {
  std::string command;
  bool direct = false, makeDefault = false, testPage = false, snmpv3 = false, times = false;
  // An empty text means the option was not given, and most defaults are worked out later from
  // that: an empty name becomes the model, an empty share means not shared. The key needs its
  // value here, as countPrinters passes it on as it is.
  std::string medium, model, address, name, share, duplex, key = "TIFF";
  // The title picks the search that discover asks for; each search switch replaces it.
  // chooseDevice works out a title of its own from usb, wsd and port and does not read this one.
  std::string subnet, community, snmpVersion = "1", title = "Network Connection";
  // Counts the search switches seen, since a later one overwrites the title of an earlier one.
  // With --wsd --usb it is 2, and discover refuses instead of quietly running the USB search.
  int kinds = 0;
  // The dispatcher's installation and settings.
  bool usb = false, wsd = false, server = false;
  std::string pdl, port, portType, language = "0x0409";
  std::string portKind = "lpr";  // the direct installation's port: raw or lpr
  std::string ip, mask = "255.255.255.0", gateway, ssid, passphrase, header, faxNumber;
};

// The stream is the caller's choice; --help sends the text to stdout so it can be piped. The
// options are parsed in main by a separate chain of comparisons, so a new option has to be entered
// in both places.
void printUsage(FILE* out) {
  std::fputs(
               "usage: pelinstall install --direct --medium DIR --model MODEL --address ADDR [--name NAME]\n"
               "                  [--default] [--share NAME] [--duplex simplex|duplex] [--snmpv3] [--test-page] [--times]\n"
               "       pelinstall count --medium DIR [--key PDL]\n"
               "       pelinstall discover [--subnet ADDR] [--wsd | --include-wsd | --usb | --usb-wifi]\n"
               "                  [--community NAME] [--snmp-version VER]\n"
               "       pelinstall select --address ADDR [--model MODEL]\n"
               "       pelinstall info (--address ADDR | --usb) [--model MODEL]\n"
               "       pelinstall install (--address ADDR | --usb | --wsd --address ADDR |\n"
               "                  --port NAME --port-type QPU|UNC|LPT|USB|WSD|OTHER --address ADDR)\n"
               "                  [--model MODEL] [--pdl PCL|PS|...|TIFF] [--name NAME] [--default] [--share NAME]\n"
               "                  [--duplex simplex|duplex] [--server] [--test-page] [--community NAME] [--snmp-version VER]\n"
               "       pelinstall set-ip (--address ADDR | --usb) --ip ADDR [--mask ADDR] [--gateway ADDR]\n"
               "       pelinstall set-wireless (--address ADDR | --usb) --ssid SSID [--passphrase TEXT]\n"
               "                  [--ip ADDR [--mask ADDR] [--gateway ADDR]]\n"
               "       pelinstall set-fax (--address ADDR | --usb) [--header NAME] [--fax-number NUMBER]\n"
               "All but install --direct and count go through the medium's plug-ins: they run from the medium's\n"
               "setup/ folder; a copy elsewhere runs the medium --medium DIR names (a build's: the medium beside bin/).\n",
      out);
}

// A refusal is one line naming what was wrong and where the usage is; the
// whole usage text is --help's.
int refuse(const std::string& why) {
  std::fprintf(stderr, "pelinstall: %s\npelinstall --help prints the usage.\n", why.c_str());
  // Handing back the status lets a caller end with "return refuse(...)", so the message and the
  // exit status cannot drift apart.
  return kBadRequest;
}

// Options, requests and printed text are UTF-8 inside the program, while the platform and the two
// libraries take UTF-16. Text is widened at the call, and a request is built whole in UTF-8 before
// it is widened.
std::u16string wide(const std::string& s) {
  std::u16string out;
  pel::utf8_to_utf16(s, out);
  return out;
}

std::string narrow(const std::u16string& s) {
  std::string out;
  pel::utf16_to_utf8(s, out);
  return out;
}

// The field's size N comes from its type, so the check follows the record's declaration. A text
// needs N - 1 characters or fewer, which leaves the last place for the terminator: a field of 32
// takes 31. A longer text changes nothing and gives false, it is not cut.
template <size_t N>
bool setText(char16_t (&field)[N], const std::u16string& text) {
  if (text.size() >= N) return false;
  std::fill(std::begin(field), std::end(field), u'\0');
  std::copy(text.begin(), text.end(), field);
  return true;
}

// What a result of the driver installation means.
std::string driverFailure(LONG code) {
  // The restart bit can be set beside a failure code and would hide it from the switch, so it is
  // taken out first: 0x90000001 is looked up as 0x80000001. The work is done unsigned because the
  // codes have the top bit set and would be negative as LONG.
  switch (static_cast<uint32_t>(code) & ~static_cast<uint32_t>(kRestartNeeded)) {
    case 0x80000001u: return "the medium names no driver or no INF file for it";
    case 0x80000100u: return "the driver package could not be staged or installed from the driver store";
    case 0x82000000u: return "the system library for the 64-bit installer could not be loaded";
    case 0x84000000u: return "file-system redirection could not be switched";
    case 0x88000000u: return "the driver installer could not be started";
    default: return "the driver could not be installed";
  }
}

// What a failed printer creation means.
std::string printerFailure(LONG code) {
  // Unlike driverFailure this compares the whole code, with no bit removed. An unlisted code gets
  // the general sentence, and the caller prints the number beside it, so nothing is lost.
  switch (static_cast<uint32_t>(code)) {
    case 0x80010000u: return "the printer port could not be made (is the print spooler running?)";
    case 0x80020000u: return "the spooler refused the printer object; nothing of it was kept";
    case 0x80040000u: return "the new port was never listed by the spooler";
    case 0x80000200u: return "the medium names no colour profile for the model";
    case 0x80001000u: return "the colour profile could not be installed or associated";
    default: return "the printer could not be made";
  }
}

// With --times, how long a step took goes to stderr ("time: STEP MS").
class StepTimer {
 public:
  explicit StepTimer(bool on) : on_(on) {}
  void done(const char* step) {
    // The clock is read before the line is printed, so the time taken by printing is not counted
    // in the step.
    const auto now = std::chrono::steady_clock::now();
    if (on_)
      std::fprintf(stderr, "time: %s %.1f\n", step,
                   std::chrono::duration<double, std::milli>(now - start_).count());
    // Each step is measured from the end of the one before, so the start moves on even when
    // nothing is printed. A call to done() left out adds that step's time to the next one.
    start_ = now;
  }

 private:
  bool on_;
  // A steady clock, as a change of the system time during an installation would otherwise give
  // wrong or negative steps.
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Printers made are told apart from those there before by listing them on
// both sides of the making: another installation at the same time would
// count as this one's, so installations onto one spooler take turns.
class InstallTurn {
 public:
  InstallTurn() {
    // The mutex is created without being owned; the wait below takes it. Creating it as owned
    // would not tell whether another process held it already.
    mutex_ = CreateMutexW(nullptr, FALSE, u"Global\\pelinstall-printers");
    // A root folder of another owner: this user's own turns.
    if (!mutex_) mutex_ = CreateMutexW(nullptr, FALSE, u"Local\\pelinstall-printers");
    // Without a mutex the installation goes on without taking turns; the destructor tests for the
    // same case.
    if (!mutex_) return;
    // A first wait of zero time only finds out whether someone else holds the turn, so the message
    // appears just when there is a wait. Any other result is taken as having the turn, including a
    // mutex left behind by a process that ended while holding it.
    if (WaitForSingleObject(mutex_, 0) == WAIT_TIMEOUT) {
      std::printf("Waiting for another installation to end.\n");
      // The line is flushed because the next wait has no time limit; with output going to a pipe
      // the text would otherwise stay in the buffer and the program would seem to hang.
      std::fflush(stdout);
      WaitForSingleObject(mutex_, INFINITE);
    }
  }
  ~InstallTurn() {
    if (!mutex_) return;
    // Released before the handle is closed: closing alone does not give up ownership, and the next
    // installation would be left waiting.
    ReleaseMutex(mutex_);
    CloseHandle(mutex_);
  }
  // A copy would release and close the same handle a second time, so copying is ruled out.
  InstallTurn(const InstallTurn&) = delete;
  InstallTurn& operator=(const InstallTurn&) = delete;

 private:
  HANDLE mutex_ = nullptr;
};

// A raw TCP port NAME to ADDRESS:9100 through the TCP/IP monitor; true when
// it was made or a port of that name is there already (it is kept).
bool makeRawPort(const std::u16string& name, const std::u16string& address) {
  PORT_DATA_2 record{};
  // Copies what fits and always ends the field with a zero, so a long text is cut, unlike in
  // setText, which refuses it. A capacity of 33 keeps 32 characters. The capacities below are
  // counts of characters and must match the fields of PORT_DATA_2.
  auto put = [](WCHAR* field, size_t capacity, const std::u16string& text) {
    const size_t n = std::min(text.size(), capacity - 1);
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), field);
    field[n] = 0;
  };
  put(record.sztPortName, 64, name);
  put(record.sztHostAddress, 128, address);
  put(record.sztSNMPCommunity, 33, setupcore::SnmpReadCommunity());
  // The version and cbSize together tell the monitor which layout of the port record it is given,
  // so they have to agree with the type of the record.
  record.dwVersion = 2;
  record.dwProtocol = PROTOCOL_RAWTCP_TYPE;
  record.cbSize = sizeof record;
  record.dwPortNumber = 9100;
  record.dwSNMPDevIndex = 1;
  HANDLE h = nullptr;
  // AddPort through the monitor needs administrative access to the server, so it is asked for when
  // the handle is opened; opening with default access would let the open succeed and the call
  // fail.
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
  if (!OpenPrinterW(u",XcvMonitor Standard TCP/IP Port", &h, &defaults)) return false;
  // The status starts as a value that is neither success nor "already exists", so a call that
  // returns without writing it is not taken for a port that was made.
  DWORD needed = 0, status = ~0u;
  const BOOL ok = XcvDataW(h, u"AddPort", reinterpret_cast<BYTE*>(&record), sizeof record, nullptr, 0, &needed, &status);
  ClosePrinter(h);
  // Two results have to be good: the call's own, which says the monitor was reached, and the
  // status, which says what the monitor did. A port of that name counts as success without its
  // address being compared.
  return ok && (status == 0 || status == ERROR_ALREADY_EXISTS);
}

// What a TCP/IP port leads to, in words: "raw TCP to HOST:PORT" or "LPR to
// HOST:PORT, queue Q"; empty for a port of another monitor.
std::string portWords(const std::u16string& port) {
  const std::u16string key = u"System\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports\\" + port;
  HKEY k = nullptr;
  // The key exists only for ports of this monitor, so failing to open it is the normal answer for
  // a port of another kind and gives the empty text.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return {};
  auto dword = [k](const char16_t* name) {
    DWORD value = 0, size = sizeof value, type = 0;
    // A missing value reads as 0, which matches neither protocol below and so ends in the empty
    // text.
    return RegQueryValueExW(k, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS ? value : 0u;
  };
  auto text = [k](const char16_t* name) {
    WCHAR value[256] = {};
    // The size offered is one character less than the buffer, 510 of 512 bytes. The last character
    // stays zero, so a value stored without a terminator still ends inside the buffer.
    DWORD size = sizeof value - sizeof(WCHAR), type = 0;
    if (RegQueryValueExW(k, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS) return std::u16string();
    return std::u16string(reinterpret_cast<const char16_t*>(value));
  };
  const DWORD protocol = dword(u"Protocol"), number = dword(u"PortNumber");
  std::u16string host = text(u"IPAddress");
  // The address is preferred and the host name stands in when the port was made by name, so the
  // words name a target in both cases.
  if (host.empty()) host = text(u"HostName");
  const std::u16string queue = text(u"Queue");
  RegCloseKey(k);
  // A colon in the host means an IPv6 address. It goes in brackets so that the port number added
  // next can be told from it: fe80::1 with 9100 becomes [fe80::1]:9100.
  if (host.find(u':') != std::u16string::npos) host = u"[" + host + u"]";
  const std::string target = narrow(host) + ":" + std::to_string(number);
  if (protocol == PROTOCOL_RAWTCP_TYPE) return "raw TCP to " + target;
  if (protocol == PROTOCOL_LPR_TYPE) return "LPR to " + target + ", queue " + narrow(queue);
  return {};
}

// Names of the machine's printers; empty when they cannot be listed.
std::set<std::u16string> printerNames() {
  std::set<std::u16string> names;
  DWORD needed = 0, count = 0;
  // The first call has no buffer and is expected to fail; it is made for the size it leaves in
  // needed. A size of 0 means there are no printers or no list, and both give the empty set.
  EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count);
  if (needed == 0) return names;
  std::vector<BYTE> buffer(needed);
  if (!EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.data(), needed, &needed, &count)) return names;
  // The records lie at the start of the buffer and their text pointers lead further into the same
  // buffer, so the names are copied into the set before it goes away.
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i)
    if (info[i].pPrinterName) names.insert(info[i].pPrinterName);
  return names;
}

// The port is read back from the spooler instead of being assumed, because the installation may
// have picked or numbered another one. Empty when the printer cannot be opened or read.
std::u16string portOf(const std::u16string& printer) {
  HANDLE h = nullptr;
  if (!OpenPrinterW(printer.c_str(), &h, nullptr)) return {};
  DWORD needed = 0;
  GetPrinterW(h, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  std::u16string port;
  // Tests needed first: after a failed size query the buffer is empty and must not be passed on.
  // The port name is copied out while the buffer still lives.
  if (needed && GetPrinterW(h, 2, buffer.data(), needed, &needed)) {
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
    if (info->pPortName) port = info->pPortName;
  }
  ClosePrinter(h);
  return port;
}

// Whether the print spooler service is stopped (or stopping): then every
// spooler call fails, and a driver would be staged for nothing. A machine
// that declares no such service has its spooler in-process.
bool spoolerStopped() {
  SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
  // Being unable to ask is not taken as stopped: without a service manager or a Spooler service
  // the answer is false and the installation is tried.
  if (!manager) return false;
  SC_HANDLE service = OpenServiceW(manager, u"Spooler", SERVICE_QUERY_STATUS);
  SERVICE_STATUS status{};
  // Any state but running counts as stopped, so a spooler that is still starting is refused too.
  const bool stopped = service && QueryServiceStatus(service, &status) && status.dwCurrentState != SERVICE_RUNNING;
  if (service) CloseServiceHandle(service);
  CloseServiceHandle(manager);
  return stopped;
}

// Both kinds of installation and count call this before any library is loaded, which is what makes
// "nothing was installed" true.
int refuseWithoutSpooler() {
  std::fprintf(stderr,
               "pelinstall: the print spooler is not running, so nothing was installed: start it "
               "(pelplat svc start Spooler) and run pelinstall again\n");
  return kNoSpooler;
}

// The installer core library's exports, bound from beside the platform.
struct Core {
  HMODULE module = nullptr;
  BOOL (*initialize)(const PhysicalPrinterInfo*, int, const LogicalPrinterInfo*, int, LPCWSTR, int) = nullptr;
  int (*setSetupMode)(int) = nullptr;
  int (*setDefaultDuplexMode)(int) = nullptr;
  int (*getInstallNumber)(int) = nullptr;
  LONG (*installPrinterDriver)() = nullptr;
  BOOL (*getCreatePrinterName)(int, WCHAR*) = nullptr;
  LONG (*createPrinter)(int, int) = nullptr;
  BOOL (*printTestPage)(const LogicalPrinterInfo*, int) = nullptr;
  BOOL (*freeInfFile)() = nullptr;
  int (*getPrinterNumber)(LPCWSTR, LPCWSTR, BOOL) = nullptr;
  int (*getExistPrinterNumber)(LPCWSTR, LPCWSTR, BOOL, int) = nullptr;

  bool load() {
    const std::string path = pel_platform_program("pelsetupcore.so");
    if (path.empty() || !(module = LoadLibraryW(wide(path).c_str()))) return false;
    // Casts the export to the type of the member it is stored in, so each signature is written
    // once, in the member's declaration. A name that does not match its member would still
    // compile.
    auto bind = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(GetProcAddress(module, name));
      return fn != nullptr;
    };
    // All the exports are required, and the chain stops at the first one missing. The pointers
    // after it stay null, and the destructor still frees the library.
    return bind(initialize, "InitializePrinterInfoWithArray") && bind(setSetupMode, "SetSetupMode") &&
           bind(setDefaultDuplexMode, "SetDefaultDuplexMode") && bind(getInstallNumber, "GetInstallNumber") &&
           bind(installPrinterDriver, "InstallPrinterDriver") && bind(getCreatePrinterName, "GetCreatePrinterName") &&
           bind(createPrinter, "CreatePrinter") && bind(printTestPage, "PrintTestPageWithArray") &&
           bind(freeInfFile, "FreeINFFile") && bind(getPrinterNumber, "GetPrinterNumber") &&
           bind(getExistPrinterNumber, "GetExistPrinterNumber");
  }
  ~Core() {
    if (module) FreeLibrary(module);
  }
};

// The medium's driver model file, checked before anything is done.
bool modelFile(const std::string& medium, std::u16string* path) {
  const std::string file = medium + "/PWmn.ini";
  struct stat st;
  // The medium must be an absolute path; main has already put the current folder in front of a
  // relative one. Only a regular file passes, so a folder called PWmn.ini is refused.
  if (medium.empty() || medium[0] != '/' || ::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  *path = wide(file);
  return true;
}

std::u16string profileText(const std::u16string& file, const std::u16string& section, const char16_t* key) {
  WCHAR value[520] = {};
  const DWORD n = GetPrivateProfileStringW(section.c_str(), key, u"", value, 520, file.c_str());
  // The length comes from the call and not from a search for the end. A key or section that is
  // missing gives the empty default, so a model unknown to the medium ends as an empty language
  // list in pdlList.
  return std::u16string(value, n);
}

// The model's page description languages, comma-separated in "PDL".
std::vector<std::u16string> pdlList(const std::u16string& file, const std::u16string& model) {
  std::vector<std::u16string> out;
  const std::u16string list = profileText(file, model, u"PDL");
  size_t start = 0;
  // The comparison includes the size, so the piece after the last comma is seen too. "PCL,TIFF"
  // has 8 characters: the first piece ends at 3, the second starts at 4 and ends at 8, and start
  // becomes 9, which ends the loop.
  while (start <= list.size()) {
    size_t comma = list.find(u',', start);
    if (comma == std::u16string::npos) comma = list.size();
    std::u16string item = list.substr(start, comma - start);
    while (!item.empty() && item.front() == u' ') item.erase(0, 1);
    while (!item.empty() && item.back() == u' ') item.pop_back();
    // Empty pieces are dropped, so "PCL, ,TIFF," gives two languages and an empty list gives none.
    // The order of the medium is kept: the first language gets the plain printer name and the
    // default mark.
    if (!item.empty()) out.push_back(item);
    start = comma + 1;
  }
  return out;
}

// Translates a language name of the medium into the library's driver type. Names are compared
// exactly, case included, and 0 means unknown, which install refuses instead of passing it on.
uint32_t driverType(const std::u16string& pdl) {
  static const struct {
    const char16_t* name;
    uint32_t type;
  } kTypes[] = {{u"PCL", PELSETUP_DRIVER_PCL},         {u"PS_COLOR", PELSETUP_DRIVER_PS_COLOR},
                {u"FAX", PELSETUP_DRIVER_FAX},         {u"PCL_V4", PELSETUP_DRIVER_PCL_V4},
                {u"PS_MONO", PELSETUP_DRIVER_PS_MONO}, {u"ART_EX", PELSETUP_DRIVER_ART_EX},
                {u"XPS", PELSETUP_DRIVER_XPS},         {u"HB", PELSETUP_DRIVER_HB},
                {u"PS_J2", PELSETUP_DRIVER_PS_J2},     {u"PS_H2", PELSETUP_DRIVER_PS_H2},
                {u"VPDL", PELSETUP_DRIVER_VPDL},       {u"PS_H3", PELSETUP_DRIVER_PS_H3},
                {u"TIFF", PELSETUP_DRIVER_TIFF},       {u"PS_J5", PELSETUP_DRIVER_PS_J5},
                {u"UFAX", PELSETUP_DRIVER_UFAX}};
  for (const auto& t : kTypes)
    if (pdl == t.name) return t.type;
  return 0;
}

// A printer or share name the spooler takes: not empty, at most 220
// characters, no separator or comma (they would make another name).
bool validName(const std::u16string& name) {
  // The backslash would be read as a server and printer path and the comma as a separator when the
  // spooler opens the name.
  return !name.empty() && name.size() <= 220 && name.find_first_of(u"\\,") == std::u16string::npos;
}

// Declared here because install hands over to it, while it is defined further down beside the
// dispatcher helpers it uses.
int hubInstall(const Options& o);

// Checks everything first, fills the library's records, then installs the driver once and creates
// one printer for each entry the library counts. All refusals come before the first change to the
// machine. After that, each early return frees the INF file itself.
int install(const Options& o) {
  if (!o.direct) return hubInstall(o);
  std::u16string ini;
  if (!modelFile(o.medium, &ini)) return refuse("no driver model file PWmn.ini in the medium folder \"" + o.medium + "\"");
  in_addr parsed{};
  if (inet_pton(AF_INET, o.address.c_str(), &parsed) != 1)
    return refuse("\"" + o.address + "\" is not an IPv4 address");
  if (o.portKind != "raw" && o.portKind != "lpr") return refuse("--port-kind takes raw or lpr");
  const std::u16string model = wide(o.model);
  const std::vector<std::u16string> pdls = pdlList(ini, model);
  // The language list also tells whether the model exists: a section with no usable "PDL" entry is
  // treated as a model the medium does not have.
  if (model.empty() || pdls.empty()) return refuse("the medium has no model \"" + o.model + "\"");
  const std::u16string baseName = o.name.empty() ? model : wide(o.name);
  if (!validName(baseName)) return refuse("the printer name must have 1 to 220 characters and no \\ or ,");
  if (!o.share.empty() && (!validName(wide(o.share)) || o.share.size() > 80))
    return refuse("the share name must have 1 to 80 characters and no \\ or ,");
  // 0 means the option was not given, and then the library's duplex mode is not set at all further
  // down.
  int duplexMode = 0;
  if (o.duplex == "simplex") duplexMode = 1;
  else if (o.duplex == "duplex") duplexMode = 2;
  else if (!o.duplex.empty()) return refuse("--duplex takes simplex or duplex");

  if (spoolerStopped()) return refuseWithoutSpooler();

  PhysicalPrinterInfo physical{};
  setText(physical.szDeviceName, model);
  setText(physical.szModelName, model);
  setText(physical.szIPv4Address, wide(o.address));
  // makeRawPort is later called with the same name, IP_ and the address. If the two differed, the
  // library would not find the raw port and the printer would go to another one.
  setText(physical.szPortName, u"IP_" + wide(o.address));
  setText(physical.szCommunityName, setupcore::SnmpReadCommunity());
  physical.dwConnectionType = 1;
  physical.dwSnmpVersion = o.snmpv3 ? 2 : 0;
  physical.bValid = 1;
  std::vector<LogicalPrinterInfo> logical;
  for (size_t i = 0; i < pdls.size(); ++i) {
    // The whole list is translated before the library is loaded, so one unknown language stops the
    // installation while nothing has been done.
    const uint32_t type = driverType(pdls[i]);
    if (!type) return refuse("the medium names an unknown page description language for the model");
    LogicalPrinterInfo l{};
    l.dwDriverType = type;
    // One printer a language: the second and later ones say theirs.
    const std::u16string name = i == 0 ? baseName : baseName + u" " + pdls[i];
    // The name is tested again because the language was added to it: a base name of 215 characters
    // is valid, but with " PS_COLOR" it has 224, over the limit of 220.
    if (!validName(name)) return refuse("the printer name is too long for the model's languages");
    setText(l.szPrinterName, name);
    l.bShared = o.share.empty() ? 0 : 1;
    // Share names are made distinct like printer names, with an underscore in place of the space:
    // "office" for the first language, "office_PS_COLOR" for a later one.
    setText(l.szShareName, o.share.empty() ? u"" : (i == 0 ? wide(o.share) : wide(o.share) + u"_" + pdls[i]));
    // Only the first language can become the default printer, as there is just one default.
    l.bDefault = o.makeDefault && i == 0 ? 1 : 0;
    l.bSelected = 1;
    logical.push_back(l);
  }

  StepTimer timer(o.times);
  // Declared before the InstallTurn further down, so it is destroyed after it: the turn is given
  // up first and the library is unloaded last.
  Core core;
  if (!core.load()) {
    std::fprintf(stderr, "pelinstall: the installer core library pelsetupcore.so could not be loaded\n");
    return kBadRequest;
  }
  if (!core.initialize(&physical, 1, logical.data(), static_cast<int>(logical.size()), ini.c_str(), 0)) {
    std::fprintf(stderr, "pelinstall: the installer core library did not take the printer records\n");
    return kBadRequest;
  }
  // The setup mode and the duplex mode are set after the records were accepted and before the
  // driver is installed, so they are in place for both the driver and the printers.
  core.setSetupMode(o.share.empty() ? 0 : 1);
  if (duplexMode) core.setDefaultDuplexMode(duplexMode);
  // The count comes from the library and not from the size of the language list, as it tells what
  // can be installed in this environment. 0 and negative values both end here, before the driver
  // step.
  const int count = core.getInstallNumber(1);
  if (count <= 0) {
    std::fprintf(stderr, "pelinstall: the medium lists no driver for \"%s\" in this environment\n", o.model.c_str());
    core.freeInfFile();
    return kBadRequest;
  }
  timer.done("start");
  // One call covers the drivers; the printers follow one by one. A negative result ends the
  // command, since a printer cannot be made without its driver.
  const LONG driver = core.installPrinterDriver();
  timer.done("driver");
  if (driver < 0) {
    std::fprintf(stderr, "pelinstall: the driver was not installed: %s (0x%08X)\n", driverFailure(driver).c_str(),
                 static_cast<unsigned>(driver));
    core.freeInfFile();
    return kNoDriver;
  }
  std::printf("Driver installed.\n");
  if (driver & kSharedDriverMissing)
    std::printf("The 32-bit driver for sharing could not be installed: 32-bit clients cannot take it from here.\n");
  int status = kInstalled;
  std::vector<LogicalPrinterInfo> made;
  // Taken after the driver step, so other installations wait only while printers are made. It is
  // held to the end of the function, as the lists before and after each printer must see this
  // run's printers alone.
  const InstallTurn turn;
  // A raw port made first is the one the library finds and keeps.
  if (o.portKind == "raw" && !makeRawPort(u"IP_" + wide(o.address), wide(o.address))) {
    std::fprintf(stderr, "pelinstall: the raw TCP port IP_%s could not be made (is the print spooler running?)\n",
                 o.address.c_str());
    // The driver stays installed on this way out; only the INF file is given back. The status says
    // that no printer was made.
    core.freeInfFile();
    return kNoPrinter;
  }
  for (int n = 0; n < count; ++n) {
    WCHAR asked[260] = {};
    // The name the library intends to use. It serves for the error message, and as the printer's
    // name when the lists below show nothing new.
    core.getCreatePrinterName(n, asked);
    const std::set<std::u16string> before = printerNames();
    // Closes the time spent on asking the name and listing the printers, so the "printer" step
    // holds the creation alone.
    timer.done("between");
    const LONG result = core.createPrinter(n, 0);
    timer.done("printer");
    if (result < 0) {
      std::fprintf(stderr, "pelinstall: printer \"%s\" was not made: %s (0x%08X)\n", narrow(asked).c_str(),
                   printerFailure(result).c_str(), static_cast<unsigned>(result));
      // One failure does not stop the others, but it fixes the exit status: kUnfinished below
      // replaces only kInstalled, so a later printer with a lesser problem cannot hide it.
      status = kNoPrinter;
      continue;
    }
    // The library may have numbered the name to keep it unique.
    std::u16string name = asked;
    // A name that was not there before the call is the new printer. For instance, "Office" was
    // asked for and "Office (2)" appears: the port, the message and the test page then all use
    // "Office (2)".
    for (const std::u16string& now : printerNames())
      if (!before.count(now)) name = now;
    const std::u16string port = portOf(name);
    std::printf("Printer \"%s\" made on port %s.\n", narrow(name).c_str(), narrow(port).c_str());
    const std::string words = portWords(port);
    if (!words.empty()) std::printf("Port %s: %s.\n", narrow(port).c_str(), words.c_str());
    if (result & kFinishFailed) {
      std::printf("The printer is there, but a finishing step (default printer, fax data, duplex or sharing) "
                  "failed: check its settings.\n");
      if (status == kInstalled) status = kUnfinished;
    }
    // The index is held inside the list in case the library counts more printers than there are
    // records: with 2 records, a third printer takes the second one's. It is a copy, so the name
    // set next leaves the original alone.
    LogicalPrinterInfo l = logical[std::min<size_t>(static_cast<size_t>(n), logical.size() - 1)];
    setText(l.szPrinterName, name);
    made.push_back(l);
  }
  WCHAR current[260] = {};
  // The size is counted in characters, not bytes, and has to match the array above. The default
  // printer is printed whether or not this run set it.
  DWORD size = 260;
  if (GetDefaultPrinterW(current, &size)) std::printf("Default printer: \"%s\".\n", narrow(current).c_str());
  // The test page goes only to printers really made, under their final names; with none made the
  // step is skipped.
  if (o.testPage && !made.empty()) {
    if (core.printTestPage(made.data(), static_cast<int>(made.size()))) {
      std::printf("Test page sent.\n");
    } else {
      std::fprintf(stderr, "pelinstall: the test page did not reach the printer\n");
      if (status == kInstalled) status = kUnfinished;
    }
  }
  // Said last, so that it is not lost among the messages for the printers.
  if (driver & kRestartNeeded) std::printf("Restart the computer to finish the installation.\n");
  core.freeInfFile();
  return status;
}

int countPrinters(const Options& o) {
  std::u16string ini;
  // count asks about the medium's models, so it needs the model file but no address, model or
  // turn. It changes nothing on the machine.
  if (!modelFile(o.medium, &ini)) return refuse("no driver model file PWmn.ini in the medium folder \"" + o.medium + "\"");
  if (spoolerStopped()) return refuseWithoutSpooler();
  Core core;
  if (!core.load()) {
    std::fprintf(stderr, "pelinstall: the installer core library pelsetupcore.so could not be loaded\n");
    return kBadRequest;
  }
  const std::u16string key = wide(o.key);
  const int installed = core.getPrinterNumber(ini.c_str(), key.c_str(), TRUE);
  const int older = core.getExistPrinterNumber(ini.c_str(), key.c_str(), TRUE, 1);
  // A negative number is an error and not a count; without this test it would be printed as a
  // number of printers. 0 is a proper answer.
  if (installed < 0 || older < 0) {
    std::fprintf(stderr, "pelinstall: the installed printers could not be listed (is the print spooler running?)\n");
    return kBadRequest;
  }
  std::printf("Printers of the medium's models: %d\nOf them with a driver older than the medium's: %d\n", installed,
              older);
  return kInstalled;
}

// The dispatcher's calls the wizard makes.
struct Hub {
  HMODULE module = nullptr;
  BOOL (*initialize)() = nullptr;
  BOOL (*terminate)() = nullptr;
  int (*enumTarget)(const WCHAR*) = nullptr;
  BOOL (*getFirstTarget)(WCHAR*, DWORD, DWORD*) = nullptr;
  BOOL (*getNextTarget)(WCHAR*, DWORD, DWORD*) = nullptr;
  BOOL (*setTarget)(const WCHAR*, WCHAR*, DWORD, DWORD*) = nullptr;
  BOOL (*set)(const WCHAR*) = nullptr;
  BOOL (*action)(const WCHAR*) = nullptr;
  BOOL (*is)(const WCHAR*) = nullptr;
  BOOL (*get)(const WCHAR*, WCHAR*, DWORD, DWORD*) = nullptr;
  int (*enumItems)(const WCHAR*) = nullptr;
  BOOL (*getFirst)(WCHAR*, DWORD, DWORD*) = nullptr;
  BOOL (*getNext)(WCHAR*, DWORD, DWORD*) = nullptr;
  ~Hub() {
    if (module) {
      // Terminate comes before FreeLibrary, as the pointer leads into the library and is no use
      // once it is unloaded. load() can fail after the module was opened but before this export
      // was found, hence the test.
      if (terminate) terminate();
      FreeLibrary(module);
    }
  }
  bool load() {
    WCHAR program[4096];
    const DWORD n = GetModuleFileNameW(nullptr, program, 4096);
    // A result as large as the buffer means the path was cut. A cut path could name some other
    // folder, so it is refused.
    if (n == 0 || n >= 4096) return false;
    std::u16string path(reinterpret_cast<const char16_t*>(program), n);
    // Keeps everything up to and including the last separator and adds the library's name, so the
    // dispatcher is looked for by full path beside the program: /m/setup/pelinstall gives
    // /m/setup/pelhub.so.
    path = path.substr(0, path.find_last_of(u"/\\") + 1) + u"pelhub.so";
    // The altered search path makes the dispatcher's own folder the place where its dependent
    // libraries are looked for.
    module = LoadLibraryExW(reinterpret_cast<const WCHAR*>(path.c_str()), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module) return false;
    bind(initialize, "Initialize");
    bind(terminate, "Terminate");
    bind(enumTarget, "EnumTarget");
    bind(getFirstTarget, "GetFirstTarget");
    bind(getNextTarget, "GetNextTarget");
    bind(setTarget, "SetTarget");
    bind(set, "Set");
    bind(action, "Action");
    bind(is, "Is");
    bind(get, "Get");
    bind(enumItems, "Enum");
    bind(getFirst, "GetFirst");
    bind(getNext, "GetNext");
    // Get, Enum, GetFirst and GetNext are not required here, since only info uses them; hubInfo
    // tests them itself. The others are needed by the remaining commands.
    return set && action && is && initialize && terminate && enumTarget && getFirstTarget && getNextTarget && setTarget;
  }
  // The type is taken from the member, as in Core, but a missing export just leaves a null
  // pointer; load() decides afterwards which ones it cannot do without.
  template <typename F>
  void bind(F& f, const char* name) {
    f = reinterpret_cast<F>(GetProcAddress(module, name));
  }
};

// The text of the first <string> (or the element itself) below an element.
std::string element(const std::string& xml, const std::string& name, bool inString = true) {
  // The closing bracket is part of the search, so "ip" does not match "<ipv6>". A tag that carries
  // attributes is not found either.
  const size_t at = xml.find("<" + name + ">");
  if (at == std::string::npos) return {};
  // Two more than the name, for the brackets: "<mac>" is 3 + 2 = 5 characters long, and "<string>"
  // below is 8.
  size_t from = at + name.size() + 2;
  if (inString) {
    const size_t s = xml.find("<string>", from);
    if (s == std::string::npos) return {};
    from = s + 8;
    return pelinstall::Unescaped(xml.substr(from, xml.find("</string>", from) - from));
  }
  // When the end tag is missing, the length comes out larger than the text and substr stops at the
  // end, so the rest of the document is returned.
  return pelinstall::Unescaped(xml.substr(from, xml.find("</" + name + ">", from) - from));
}

// An element the document lacks is printed as an empty value, so each device gives the same lines
// in the same order.
void printDevice(const std::string& xml) {
  std::printf("model: %s\nMAC: %s\nIPv4: %s\nIPv6: %s\nport name: %s\nWSD: %s\n\n",
              element(xml, "model", false).c_str(), element(xml, "mac").c_str(), element(xml, "ip").c_str(),
              element(xml, "ipv6").c_str(), element(xml, "port_name").c_str(), element(xml, "using_wsd").c_str());
}

// The wizard's two calls: the size with a null buffer, then a buffer of
// that size and two bytes more. False at the end of the list.
template <typename Call>
bool nextDocument(Call call, std::string* xml) {
  DWORD needed = 0;
  // A success with a null buffer, or a size of 0, means there is no further document. The size
  // call is expected to fail and to report what it needs.
  if (call(nullptr, 0, &needed) || needed == 0) return false;
  // Sizes are in bytes and the buffer is in characters of two bytes: 100 bytes needed make 51
  // characters, which is 102 bytes, the needed + 2 passed below. The extra character is zero and
  // ends the text.
  std::vector<WCHAR> buffer(needed / 2 + 1, 0);
  DWORD again = 0;
  // The second call fetches the document whose size was just asked for, so the caller must use the
  // same function for both and move from first to next only afterwards.
  if (!call(buffer.data(), needed + 2, &again)) return false;
  *xml = narrow(buffer.data());
  return true;
}

// Only searches and prints: nothing is chosen with SetTarget and nothing is installed. It takes
// the title from the options, so it can also run the searches that include WSD or read Wi-Fi
// set-up data.
int discover(const Options& o) {
  if (o.kinds > 1) return refuse("--wsd, --include-wsd, --usb and --usb-wifi exclude each other");
  Hub hub;
  if (!hub.load()) {
    std::fprintf(stderr, "pelinstall: the dispatcher pelhub.so beside the program could not be loaded\n");
    return kBadRequest;
  }
  if (!hub.initialize()) {
    std::fprintf(stderr, "pelinstall: no plug-in of the medium's setup/ComDLL/ folder could be initialised\n");
    return kBadRequest;
  }
  std::string request = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><title>" + o.title + "</title>";
  // Tests for the beginning of the title, so the search that includes WSD gets the subnet and SNMP
  // settings too. The USB and WSD searches have no use for them and get the title alone.
  if (o.title.rfind("Network Connection", 0) == 0) {
    request += "<network_connection><subnet_address>" + pelinstall::XmlText(o.subnet) + "</subnet_address><snmp_version ver=\"" +
               pelinstall::XmlText(o.snmpVersion) + "\">";
    // The plug-in takes the community between quotes.
    if (!o.community.empty())
      request += "<snmp_opt_attr name=\"ro_community_name\">\"" + pelinstall::XmlText(o.community) + "\"</snmp_opt_attr>";
    request += "</snmp_version></network_connection>";
  }
  request += "</root>";
  const std::u16string wideRequest = wide(request);
  const int found = hub.enumTarget(reinterpret_cast<const WCHAR*>(wideRequest.c_str()));
  std::printf("Found: %d\n\n", found);
  std::string xml;
  bool first = true;
  // The flag changes only in the loop's body, so both calls made for the first document go to
  // GetFirstTarget and all later pairs go to GetNextTarget.
  while (nextDocument(
      [&](WCHAR* b, DWORD n, DWORD* need) { return first ? hub.getFirstTarget(b, n, need) : hub.getNextTarget(b, n, need); },
      &xml)) {
    first = false;
    printDevice(xml);
  }
  // A negative count is a failed search. A search that ran and found nothing is a success, with 0
  // printed.
  return found < 0 ? kNoPrinter : kInstalled;
}

int selectTarget(const Options& o) {
  if (o.address.empty()) return refuse("select needs --address");
  if (o.address.size() > 254) return refuse("the address is too long");
  Hub hub;
  if (!hub.load()) {
    std::fprintf(stderr, "pelinstall: the dispatcher pelhub.so beside the program could not be loaded\n");
    return kBadRequest;
  }
  if (!hub.initialize()) {
    std::fprintf(stderr, "pelinstall: no plug-in of the medium's setup/ComDLL/ folder could be initialised\n");
    return kBadRequest;
  }
  // A colon occurs in IPv6 addresses and not in IPv4 ones, so it decides which element carries the
  // address.
  const bool v6 = o.address.find(':') != std::string::npos;
  const std::string request = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><device><model>" + pelinstall::XmlText(o.model) +
                              "</model><" + (v6 ? "ipv6" : "ip") + "><string>" + pelinstall::XmlText(o.address) + "</string></" +
                              (v6 ? "ipv6" : "ip") + "></device></root>";
  const std::u16string wideRequest = wide(request);
  // One call with room enough: a second call would ask the printer again.
  std::vector<WCHAR> buffer(32768, 0);
  DWORD needed = 0;
  BOOL ok = hub.setTarget(reinterpret_cast<const WCHAR*>(wideRequest.c_str()), buffer.data(),
                          static_cast<DWORD>(buffer.size() * sizeof(WCHAR)), &needed);
  // Only a buffer that was too small is worth a second try. The room is 32768 characters or 65536
  // bytes; a failure that needs no more than that is the answer itself.
  if (!ok && needed > buffer.size() * sizeof(WCHAR)) {
    buffer.assign(needed / 2 + 1, 0);
    ok = hub.setTarget(reinterpret_cast<const WCHAR*>(wideRequest.c_str()), buffer.data(), needed + 2, &needed);
  }
  if (!ok) {
    std::fprintf(stderr, "pelinstall: no supported printer answered at %s\n", o.address.c_str());
    return kNoPrinter;
  }
  std::printf("Selected:\n");
  // A success can leave the buffer empty; then the request is printed, which holds the same
  // elements as far as they are known.
  printDevice(buffer[0] ? narrow(buffer.data()) : request);
  return kInstalled;
}

// One request of the wizard's kind.
std::u16string request(const std::string& title, const std::string& body) {
  // The title is escaped here but the body goes in as it is, because it is markup. Callers have to
  // escape the values in it, which stringElement does for them.
  return wide("<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><title>" + pelinstall::XmlText(title) + "</title>" + body +
              "</root>");
}

std::string stringElement(const std::string& name, const std::string& value) {
  return "<" + name + "><string>" + pelinstall::XmlText(value) + "</string></" + name + ">";
}

bool addressText(const std::string& address) {
  // 16 bytes hold an IPv6 address, the larger of the two forms, so one buffer serves both tries.
  // Host names are refused, as nothing is looked up here.
  unsigned char buffer[16];
  return inet_pton(AF_INET, address.c_str(), buffer) == 1 || inet_pton(AF_INET6, address.c_str(), buffer) == 1;
}

// The device chosen the wizard's way: the search of its kind, its document
// handed back to SetTarget; a network device the search did not list is
// asked for at its address, a typed port's device is named by model and
// address. False with the reason said; `listed` tells whether the search
// listed it.
bool chooseDevice(Hub& hub, const Options& o, bool existingPort, bool* listed = nullptr, std::string* selected = nullptr) {
  std::string title = "Network Connection", body;
  // Wireless settings go to a printer found the Wi-Fi set-up way, which
  // also reads its wireless MAC: the new address is checked against it.
  if (o.usb) title = o.command == "set-wireless" ? "USB Connection for Wi-Fi Setup" : "USB Connection";
  else if (o.wsd) title = "WSD Connection";
  else if (!o.port.empty()) title = "Use an Existing Port";
  if (title == "Network Connection") {
    body = "<network_connection><subnet_address></subnet_address><snmp_version ver=\"" + pelinstall::XmlText(o.snmpVersion) + "\">";
    if (!o.community.empty())
      body += "<snmp_opt_attr name=\"ro_community_name\">\"" + pelinstall::XmlText(o.community) + "\"</snmp_opt_attr>";
    body += "</snmp_version></network_connection>";
  }
  const std::u16string search = request(title, body);
  const int found = hub.enumTarget(search.c_str());
  std::printf("Search \"%s\": %d found\n", title.c_str(), found < 0 ? 0 : found);
  std::string chosen, xml;
  bool first = true;
  // The test of chosen comes first, so no further document is fetched after a match and the first
  // fitting device wins.
  while (chosen.empty() && nextDocument(
      [&](WCHAR* b, DWORD n, DWORD* need) { return first ? hub.getFirstTarget(b, n, need) : hub.getNextTarget(b, n, need); },
      &xml)) {
    first = false;
    // An empty model fits any device; one that is given has to be equal to the device's, case
    // included.
    const bool modelFits = o.model.empty() || element(xml, "model", false) == o.model;
    // Over USB the address plays no part, so the model alone decides. Otherwise the texts are
    // compared, and an IPv6 address written another way does not match; it is then asked for
    // directly below.
    const bool addressFits = o.usb || element(xml, "ip") == o.address || element(xml, "ipv6") == o.address;
    if (modelFits && addressFits) chosen = xml;
  }
  std::u16string target;
  if (listed) *listed = !chosen.empty();
  if (!chosen.empty()) {
    // The plug-in's own document is handed back unchanged, with all its elements, and not rebuilt
    // from the few that this program reads.
    target = wide(chosen);
  } else if (o.usb) {
    std::fprintf(stderr, "pelinstall: no USB printer%s was found\n", o.model.empty() ? "" : " of that model");
    return false;
  } else {
    const bool v6 = o.address.find(':') != std::string::npos;
    std::string device = "<device><model>" + pelinstall::XmlText(o.model) + "</model>" + stringElement(v6 ? "ipv6" : "ip", o.address);
    if (existingPort) device += stringElement("exist_port_name", o.port);
    target = wide("<?xml version=\"1.0\" encoding=\"UTF-8\"?><root>" + device + "</device></root>");
  }
  // A typed port's device is taken as named; any other is asked for.
  std::vector<WCHAR> buffer(32768, 0);
  DWORD needed = 0;
  // With a port and a model both given, SetTarget gets no buffer. The local one then stays empty,
  // and the text shown below comes from the request.
  const bool named = !o.port.empty() && !o.model.empty();
  BOOL ok = named ? hub.setTarget(target.c_str(), nullptr, 0, nullptr)
                  : hub.setTarget(target.c_str(), buffer.data(), static_cast<DWORD>(buffer.size() * 2), &needed);
  if (!ok) {
    std::fprintf(stderr, "pelinstall: no supported printer answered at %s\n", o.usb ? "USB" : o.address.c_str());
    return false;
  }
  const std::string shown = buffer[0] ? narrow(buffer.data()) : narrow(target);
  if (selected) *selected = shown;
  std::printf("Selected: %s %s\n", element(shown, "model", false).c_str(),
              o.usb ? element(shown, "usb_port_name").c_str() : o.address.c_str());
  return true;
}

// Brings the dispatcher to the state the later calls rely on: loaded, initialised and told the
// language. The reason for a failure has been printed, so callers only return a status.
bool startHub(Hub& hub, const Options& o) {
  if (!hub.load()) {
    std::fprintf(stderr, "pelinstall: the dispatcher pelhub.so beside the program could not be loaded\n");
    return false;
  }
  if (!hub.initialize()) {
    std::fprintf(stderr, "pelinstall: no plug-in of the medium's setup/ComDLL/ folder could be initialised\n");
    return false;
  }
  const std::u16string language =
      request("Installation Language",
              "<installation_language><language><id>" + pelinstall::XmlText(o.language) + "</id></language></installation_language>");
  // The answer is not looked at: a plug-in that does not take the language does not stop the
  // command.
  hub.set(language.c_str());
  return true;
}

bool localPortExists(const std::string& name) {
  DWORD needed = 0, count = 0;
  EnumPortsW(nullptr, 1, nullptr, 0, &needed, &count);
  // One byte more than needed keeps the vector from being empty, so data() is usable even when the
  // size came back as 0.
  std::vector<BYTE> buffer(needed + 1);
  if (!needed || !EnumPortsW(nullptr, 1, buffer.data(), needed, &needed, &count)) return false;
  const auto* ports = reinterpret_cast<const PORT_INFO_1W*>(buffer.data());
  // Port names are compared without regard to case, so "lpt1" finds "LPT1" and is treated as an
  // existing port, not as one to be made.
  for (DWORD i = 0; i < count; ++i)
    if (ports[i].pName && strcasecmp(narrow(reinterpret_cast<const char16_t*>(ports[i].pName)).c_str(), name.c_str()) == 0)
      return true;
  return false;
}

// Installs through the plug-in: the device is chosen first, then a single request carries all the
// settings. The new printers are found by comparing the spooler's lists, as the action returns
// only success or failure.
int hubInstall(const Options& o) {
  const int kinds = (o.usb ? 1 : 0) + (o.wsd ? 1 : 0) + (o.port.empty() ? 0 : 1);
  if (kinds > 1) return refuse("--usb, --wsd and --port exclude each other");
  if (!o.usb && !addressText(o.address)) return refuse("\"" + o.address + "\" is not an IPv4 or IPv6 address");
  if (!o.port.empty() && o.portType.empty()) return refuse("--port needs --port-type");
  // A typed port's device is taken as named, without asking the printer, so the model has to come
  // from the command line.
  if (!o.port.empty() && o.model.empty()) return refuse("--port needs --model");
  if (!o.name.empty() && !validName(wide(o.name))) return refuse("the printer name must have 1 to 220 characters and no \\ or ,");
  if (!o.share.empty() && (!validName(wide(o.share)) || o.share.size() > 80))
    return refuse("the share name must have 1 to 80 characters and no \\ or ,");
  std::string duplex;
  if (o.duplex == "simplex") duplex = "Simplex";
  else if (o.duplex == "duplex") duplex = "Duplex";
  else if (!o.duplex.empty()) return refuse("--duplex takes simplex or duplex");
  if (spoolerStopped()) return refuseWithoutSpooler();
  // Looked up before the dispatcher starts. The answer is used twice: it puts the port's name into
  // the device document, and it keeps the "manual" mode off.
  const bool existingPort = !o.port.empty() && localPortExists(o.port);
  Hub hub;
  if (!startHub(hub, o)) return kBadRequest;
  bool listed = false;
  const auto started = std::chrono::steady_clock::now();
  if (!chooseDevice(hub, o, existingPort, &listed)) return kNoPrinter;
  const auto chosen = std::chrono::steady_clock::now();
  // A network printer that answered at its address but that no search
  // reaches (a loopback address) goes on a typed network port of that
  // address: the network installation would search for it again.
  std::string port = o.port, portType = o.port.empty() ? "Default" : o.portType;
  // Manual means that the port has to be made from what was typed; a port the spooler already
  // lists is used as it is.
  bool manual = !o.port.empty() && !existingPort;
  if (!listed && !o.usb && !o.wsd && o.port.empty()) {
    port = o.address;
    portType = "QPU";
    manual = true;
    std::printf("Not listed by the search: installed on a typed port of its address.\n");
  }
  // Taken after the search, so that a slow search does not hold up other installations. The list
  // of printers has to be made after the turn begins, or printers of the installation waited for
  // would count as new.
  const InstallTurn turn;
  const std::set<std::u16string> before = printerNames();
  std::string settings = "<settings>" + stringElement("printer_name", o.name) + stringElement("port_name", port) +
                         stringElement("port_type", portType) +
                         "<default_printer><mode>" + std::string(o.makeDefault ? "ON" : "OFF") +
                         "</mode></default_printer><duplex><mode>" + duplex + "</mode></duplex><share><mode>" +
                         (o.share.empty() ? "OFF" : "ON") + "</mode>" + stringElement("share_name", o.share) +
                         "</share><manual><mode>" + (manual ? "ON" : "OFF") +
                         "</mode></manual><server_setup><mode>" + (o.server ? "ON" : "OFF") +
                         "</mode></server_setup><wsd><mode>" + (o.wsd ? "ON" : "OFF") + "</mode></wsd>" +
                         stringElement("ro_community_name", o.community) + stringElement("driver_type", o.pdl.empty() ? "TIFF" : o.pdl) +
                         "</settings>";
  const std::u16string action = request("Install Printer Driver", settings);
  const BOOL installed = hub.action(action.c_str());
  if (o.times) {
    // Takes any two time points and gives whole milliseconds. The first span ends where SetTarget
    // returned, so building the request and waiting for the turn are counted in the second.
    const auto ms = [](auto a, auto b) {
      return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(b - a).count());
    };
    std::printf("Times: search and SetTarget %lld ms, Install Printer Driver %lld ms\n", ms(started, chosen),
                ms(chosen, std::chrono::steady_clock::now()));
  }
  // All new names are kept, as one request can make several printers.
  std::set<std::u16string> made;
  for (const std::u16string& name : printerNames())
    if (!before.count(name)) made.insert(name);
  for (const std::u16string& name : made)
    std::printf("Printer \"%s\" made on port %s.\n", narrow(name).c_str(), narrow(portOf(name)).c_str());
  if (!installed) {
    std::fprintf(stderr, "pelinstall: the plug-in's installation failed%s (its trace log tells the step)\n",
                 made.empty() ? "; no printer was made" : "");
    // A failure that still left a printer behind is reported as unfinished, so a script can tell
    // it from one that made nothing.
    return made.empty() ? kNoPrinter : kUnfinished;
  }
  if (made.empty()) std::printf("The printer's objects were already installed; none was added.\n");
  // The options the installer core reads over SNMP land as the printer's
  // device data; without them the printer is complete all the same.
  for (const std::u16string& name : made) {
    // Over USB there are no options read over SNMP, so nothing is looked for and no message is
    // printed.
    if (o.usb) break;
    HANDLE printer = nullptr;
    // A copy is needed because OpenPrinterW takes a pointer to changeable text, and the names in a
    // set are const.
    std::u16string n = name;
    DWORD type = 0, needed = 0;
    BYTE value[64];
    bool read = false;
    if (OpenPrinterW(reinterpret_cast<LPWSTR>(n.data()), &printer, nullptr) && printer) {
      // Only the presence of the value matters; its content is not used. A value longer than 64
      // bytes would count as not read.
      read = GetPrinterDataExW(printer, u"DeviceData", u"826", &type, value, sizeof value, &needed) == ERROR_SUCCESS;
      ClosePrinter(printer);
    }
    if (!read)
      std::printf("The device options of \"%s\" could not be read from the printer; the printer is complete "
                  "without them.\n", narrow(name).c_str());
  }
  // Stays true when no test page was asked for, so the final status depends on the page only when
  // there was one.
  bool printed = true;
  if (o.testPage) {
    const std::u16string page = request("Print Testpage", "");
    printed = hub.action(page.c_str());
    if (printed) std::printf("Test page sent.\n");
    else std::fprintf(stderr, "pelinstall: the test page did not reach the printer\n");
  }
  // Asked last, after the driver and the test page, so the answer covers everything this run did.
  const std::u16string reboot = request("Reboot the OS", "");
  std::printf("Restart of the computer needed: %s\n", hub.is(reboot.c_str()) ? "yes" : "no");
  return printed ? kInstalled : kUnfinished;
}

// Serves set-ip, set-wireless and set-fax: Set hands the values to the plug-in, and only "Send
// Settings" makes them reach the printer. The request is built first, so a wrong argument is
// refused before the dispatcher is loaded.
int hubSettings(const Options& o) {
  if (!o.usb && !addressText(o.address)) return refuse("\"" + o.address + "\" is not an IPv4 or IPv6 address");
  std::string title, body;
  if (o.command == "set-ip") {
    if (!addressText(o.ip)) return refuse("set-ip needs --ip with an IPv4 address");
    title = "Set IP Address Settings";
    body = "<ip_address_settings><mode>IPV4</mode><ipv4_settings><mode>Fixed IP</mode><fixed_ipv4>" +
           stringElement("ip_address", o.ip) + stringElement("subnet_mask", o.mask) +
           stringElement("default_gateway", o.gateway) + "</fixed_ipv4></ipv4_settings></ip_address_settings>";
  } else if (o.command == "set-wireless") {
    if (o.ssid.empty()) return refuse("set-wireless needs --ssid");
    title = "Set Wireless Network Settings";
    body = "<wireless_network_settings>" + stringElement("ssid", o.ssid) +
           "<network_type>infrastructure</network_type><security><encryption>" +
           (o.passphrase.empty() ? "open" : "WPA-PSK-AES") + "</encryption>" +
           (o.passphrase.empty() ? "" : stringElement("shared_key", o.passphrase)) +
           "</security></wireless_network_settings><ip_address_settings><mode>IPV4</mode><ipv4_settings>";
    // Without --ip the printer is told to get its address by DHCP, and a mask or gateway that was
    // given is not sent.
    if (o.ip.empty()) {
      body += "<mode>DHCP</mode>";
    } else {
      unsigned char v4[4];
      // The buffer holds the 4 bytes of an IPv4 address. Only the success of the parse is used;
      // the text itself goes into the request.
      if (inet_pton(AF_INET, o.ip.c_str(), v4) != 1) return refuse("--ip takes an IPv4 address");
      body += "<mode>Fixed IP</mode><fixed_ipv4>" + stringElement("ip_address", o.ip) +
              stringElement("subnet_mask", o.mask) + stringElement("default_gateway", o.gateway) + "</fixed_ipv4>";
    }
    body += "</ipv4_settings></ip_address_settings>";
  } else {
    title = "Set Fax Settings";
    body = "<fax_settings>" + stringElement("header_name", o.header) + stringElement("fax_number", o.faxNumber) +
           "</fax_settings>";
  }
  Hub hub;
  if (!startHub(hub, o)) return kBadRequest;
  // Works on a copy without the port: a port would turn the search into "Use an Existing Port",
  // and with a model it would skip asking the device.
  Options search = o;
  search.port.clear();
  if (!chooseDevice(hub, search, false)) return kNoPrinter;
  const std::u16string set = request(title, body);
  // Set must come after the device was chosen, since the settings are for the current target, and
  // before the action that sends them.
  if (!hub.set(set.c_str())) {
    std::fprintf(stderr, "pelinstall: the plug-in did not take the settings\n");
    return kBadRequest;
  }
  const std::u16string send = request("Send Settings", "");
  if (!hub.action(send.c_str())) {
    std::fprintf(stderr, "pelinstall: the settings could not be sent to the printer\n");
    return kNoPrinter;
  }
  std::printf("Settings sent to the printer %s %s; it restarts.\n", o.usb ? "on" : "at",
              o.usb ? "USB" : o.address.c_str());
  // The printer tells its new address over USB only, and the check at
  // that address needs the wireless MAC the Wi-Fi set-up search read.
  if (o.usb && o.command == "set-wireless") {
    const std::u16string detect = request("Detect Device on the network", "");
    if (hub.action(detect.c_str())) {
      std::printf("The printer answers on the network at its new address.\n");
    } else {
      std::fprintf(stderr, "pelinstall: the printer was not found on the network at its new address\n");
      return kNoPrinter;
    }
  }
  return kInstalled;
}

// What the wizard would show for the printer, through the dispatcher.
int hubInfo(const Options& o) {
  if (!o.usb && !addressText(o.address)) return refuse("\"" + o.address + "\" is not an IPv4 or IPv6 address");
  Hub hub;
  if (!startHub(hub, o)) return kBadRequest;
  // These four are optional for load(), so they are tested before PrintInfo gets them; calling one
  // that is null would end the program.
  if (!hub.get || !hub.enumItems || !hub.getFirst || !hub.getNext) {
    std::fprintf(stderr, "pelinstall: the dispatcher lacks Get, Enum, GetFirst or GetNext\n");
    return kBadRequest;
  }
  Options search = o;
  search.port.clear();
  std::string device;
  if (!chooseDevice(hub, search, false, nullptr, &device)) return kNoPrinter;
  // The order has to be that of the fields of InfoCalls. getFirst and getNext have the same type,
  // so swapping them would still compile. The functions lead into the library hub holds, which
  // stays loaded until PrintInfo has returned.
  return PrintInfo({hub.is, hub.get, hub.enumItems, hub.getFirst, hub.getNext}, device);
}

// The folder of this program, with its trailing '/'; empty when unknown.
std::string programFolder() {
  char path[4096];
  // readlink does not end the text with a zero, so one byte is kept free for it. The link names
  // the real file, so a program started through a symbolic link still finds the folder it lies in.
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  path[n] = 0;
  std::string text(path);
  // Keeps the last slash: /m/setup/pelinstall gives /m/setup/, and names can be added directly.
  return text.substr(0, text.rfind('/') + 1);
}

bool isFolder(const std::string& path) {
  // stat follows links, so a link to a folder counts as a folder; a path that does not exist gives
  // false.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The commands that go through the dispatcher run from the medium's setup/
// folder, beside its ComDLL/ plug-ins. A copy elsewhere (the build's bin/)
// runs the medium's own copy: the one --medium names, else the build's
// medium beside bin/. Returns only when that cannot be done, with the exit
// status.
int runFromMedium(const Options& o, char** argv) {
  const std::string here = programFolder();
  // -1 means carry on in this process. It is also the answer when the program's own folder is
  // unknown, as there is then nothing to start from.
  if (here.empty() || isFolder(here + "ComDLL")) return -1;
  std::error_code ignored;
  // Resolves the ".." so that messages show a plain path: from /b/bin/ it gives /b/medium/. The
  // weak form accepts a path that does not exist, and the error is ignored because the folder test
  // below decides.
  const std::string besideBin = std::filesystem::weakly_canonical(here + "../medium", ignored).string() + "/";
  const std::string setup = !o.medium.empty() ? o.medium + "/setup/" : besideBin + "setup/";
  const std::string program = setup + "pelinstall";
  char resolved[4096];
  const std::string why = pel::module_trust_problem(program);
  // The medium's copy has its plug-ins beside it: it never comes back here.
  if (!isFolder(setup + "ComDLL") || !why.empty() || !realpath(program.c_str(), resolved)) {
    std::fprintf(stderr,
                 "pelinstall: this copy has no plug-in folder ComDLL/ beside it and %s: run the pelinstall in the "
                 "medium's setup/ folder, or give --medium with the medium's folder\n",
                 o.medium.empty() ? ("no medium was found at " + besideBin).c_str()
                                  : ("\"" + o.medium + "\" is no medium with a trusted setup/pelinstall").c_str());
    return kBadRequest;
  }
  // The arguments go on unchanged, and the current folder stays the same, so a relative --medium
  // means the same folder to the new program. On success execv does not return, so the lines after
  // it are the failure.
  execv(resolved, argv);
  std::fprintf(stderr, "pelinstall: %s cannot be run: %s\n", resolved, std::strerror(errno));
  return kBadRequest;
}

}  // namespace

int main(int argc, char** argv) {
  // Help is recognised only as the sole argument; after a command, --help is refused as unknown.
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    printUsage(stdout);
    return 0;
  }
  if (argc < 2) return refuse("no command");
  Options o;
  o.command = argv[1];
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next argument as the value and moves the loop past it, whatever it looks like:
    // "--name --default" sets the name to "--default". False at the end of the line, which is
    // reported after the chain.
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) return false;
      *out = argv[++i];
      return true;
    };
    bool ok = true;
    if (a == "--direct") o.direct = true;
    else if (a == "--default") o.makeDefault = true;
    else if (a == "--test-page") o.testPage = true;
    else if (a == "--snmpv3") o.snmpv3 = true;
    else if (a == "--times") o.times = true;
    else if (a == "--medium") ok = value(&o.medium);
    else if (a == "--model") ok = value(&o.model);
    else if (a == "--address") ok = value(&o.address);
    else if (a == "--name") ok = value(&o.name);
    else if (a == "--share") ok = value(&o.share);
    else if (a == "--duplex") ok = value(&o.duplex);
    else if (a == "--key") ok = value(&o.key);
    else if (a == "--subnet") ok = value(&o.subnet);
    else if (a == "--community") ok = value(&o.community);
    else if (a == "--snmp-version") ok = value(&o.snmpVersion);
    else if (a == "--wsd") o.title = "WSD Connection", ++o.kinds, o.wsd = true;
    else if (a == "--include-wsd") o.title = "Network Connection Include WSD", ++o.kinds;
    else if (a == "--usb") o.title = "USB Connection", ++o.kinds, o.usb = true;
    else if (a == "--usb-wifi") o.title = "USB Connection for Wi-Fi Setup", ++o.kinds;
    else if (a == "--server") o.server = true;
    else if (a == "--pdl") ok = value(&o.pdl);
    else if (a == "--port") ok = value(&o.port);
    else if (a == "--port-type") ok = value(&o.portType);
    else if (a == "--port-kind") ok = value(&o.portKind);
    else if (a == "--language") ok = value(&o.language);
    else if (a == "--ip") ok = value(&o.ip);
    else if (a == "--mask") ok = value(&o.mask);
    else if (a == "--gateway") ok = value(&o.gateway);
    else if (a == "--ssid") ok = value(&o.ssid);
    else if (a == "--passphrase") ok = value(&o.passphrase);
    else if (a == "--header") ok = value(&o.header);
    else if (a == "--fax-number") ok = value(&o.faxNumber);
    else return refuse("unknown argument \"" + a + "\"");
    if (!ok) return refuse(a + " needs a value");
  }
  // Made absolute because modelFile accepts nothing else. When the current folder cannot be read
  // the path stays relative, and modelFile then refuses it.
  if (!o.medium.empty() && o.medium[0] != '/') {
    char here[4096];
    if (getcwd(here, sizeof here)) o.medium = std::string(here) + "/" + o.medium;
  }
  // The direct installation and count use the core library and run from any place, so they are
  // left out. An unknown command is left out too and reaches the refusal at the end, without a
  // medium being looked for.
  const bool throughHub = (o.command == "install" && !o.direct) || o.command == "discover" ||
                          o.command == "select" || o.command == "set-ip" || o.command == "set-wireless" ||
                          o.command == "set-fax" || o.command == "info";
  if (throughHub) {
    const int status = runFromMedium(o, argv);
    // A status of 0 or more ends the program; only -1 lets the command run here.
    if (status >= 0) return status;
  }
  if (o.command == "install") return install(o);
  if (o.command == "count") return countPrinters(o);
  if (o.command == "discover") return discover(o);
  if (o.command == "select") return selectTarget(o);
  if (o.command == "set-ip" || o.command == "set-wireless" || o.command == "set-fax") return hubSettings(o);
  if (o.command == "info") return hubInfo(o);
  return refuse("unknown command \"" + o.command + "\"");
}
