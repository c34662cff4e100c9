/*
 * Drives WSD printer search and installation, through functions looked up by name in a loaded
 * library or by running helper programs with arguments. LoadComponent must come first, since it
 * keeps the folder both ways start from; then the manufacturer filter, EnumPrinters and Records.
 * In programs mode the search program leaves its records in a file named per object, which Unload
 * deletes. Identifiers and filters are checked before they reach a program or the library. Port
 * lookup is separate: it asks the print spooler and needs no component.
 */
#include "device/wsd_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <random>

#include "config/trace_log.h"
#include "platform/moduletrust.h"
#include "platform/tcpxcv.h"
#include "platform/utf.h"
#include "platform/winerror.h"
#include "platform/winfile.h"
#include "platform/winmodule.h"
#include "platform/winprocess.h"
#include "platform/winspool.h"
#include "platform/winsync.h"

namespace probe {

namespace {

using EnumFn = int (*)(int);
using InstallFn = int (*)(const char16_t*, int);
using ManufacturerFn = void (*)(const char16_t*);
using DataFn = const WsdDataRecord* (*)();

std::string utf8(const std::u16string& s) {
  std::string out;
  pel::utf16_to_utf8(s, out);
  return out;
}

// The component folder as a path of this system.
std::string native(const std::u16string& folder) {
  // Backslashes become slashes and a missing last separator is added, so \tools\wsd gives
  // /tools/wsd/ and a program name can follow directly. An empty folder stays empty.
  std::string out = utf8(folder);
  for (char& c : out)
    if (c == '\\') c = '/';
  if (!out.empty() && out.back() != '/') out += '/';
  return out;
}

// The last error of a failed call for the trace log.
std::u16string number(long n) {
  const std::string s = std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

}  // namespace

bool CWSDSupport::ValidDeviceId(const std::u16string& id) {
  static const char16_t kPrefix[] = u"urn:uuid:";
  // Exactly 45 characters: the prefix in lower case, then 36 for the UUID with dashes at offsets
  // 8, 13, 18 and 23. Hexadecimal digits may have either case.
  if (id.size() != 9 + 36 || id.compare(0, 9, kPrefix) != 0) return false;
  for (size_t i = 0; i < 36; ++i) {
    const char16_t c = id[9 + i];
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    if (dash ? c != u'-' : !hex) return false;
  }
  return true;
}

bool CWSDSupport::ValidManufacturer(const std::u16string& text) {
  if (text.size() > 259) return false;
  for (char16_t c : text)
    if (c < 0x20 || c == 0x7F || c == u'"' || (c >= 0x80 && c < 0xA0) || (c >= 0xD800 && c <= 0xDFFF)) return false;
  return true;
}

CWSDSupport::CWSDSupport(bool programsMode, const CTraceLog* log) : programsMode_(programsMode), log_(log) {
  if (!programsMode_) return;
  // Three parts of a new GUID make the result file's name unique.
  std::random_device random;
  const uint32_t a = random();
  const uint16_t b = static_cast<uint16_t>(random()), c = static_cast<uint16_t>(random());
  resultName_ = u"WSDRUNNER" + number(static_cast<int32_t>(a)) + number(static_cast<int16_t>(b)) +
                number(static_cast<int16_t>(c));
  WCHAR temp[1024] = {};
  const DWORD n = GetTempPathW(1024, temp);
  // GetTempPathW returns the needed size when the buffer is too small, so a count of 1024 or more
  // is no path. The name then stays empty and EnumPrinters answers FALSE in programs mode.
  if (n > 0 && n < 1024) resultFile_ = std::u16string(temp, n) + resultName_;
}

CWSDSupport::~CWSDSupport() { Unload(); }

void CWSDSupport::trace(const std::u16string& line) const {
  if (!log_) return;
  TraceStream stream = log_->OpenStream();
  log_->Write(stream, true, false, u"%s", line.c_str());
}

void CWSDSupport::LoadComponent(const std::u16string& folder) {
  folder_ = folder;
  if (programsMode_ || module_) return;
  const std::u16string path = folder + u"WsdBridge.dll";
  // The check must come before LoadLibraryW, because loading already runs the module's start code.
  // The folder is joined as given, so here it must end in a separator.
  if (!PelIsTrustedModuleFileW(path.c_str())) {
    trace(u"Error: Cannot load " + path);
    return;
  }
  module_ = LoadLibraryW(path.c_str());
}

void CWSDSupport::Unload() {
  if (programsMode_) {
    if (!resultFile_.empty()) DeleteFileW(resultFile_.c_str());
    records_.clear();
    return;
  }
  if (module_ && !FreeLibrary(module_))
    trace(u"Error: Cannot unload WsdBridge.dll module, the last system error is: " +
          number(static_cast<long>(GetLastError())));
  // Cleared even when FreeLibrary failed, so later calls treat the library as gone and do not free
  // it twice.
  module_ = nullptr;
}

void CWSDSupport::SetSearchManufacturer(const std::u16string& manufacturer) {
  manufacturerRefused_ = !ValidManufacturer(manufacturer);
  if (manufacturerRefused_) {
    trace(u"Error: the manufacturer filter is refused");
    manufacturer_.clear();
    return;
  }
  manufacturer_ = manufacturer;
  // The library hears of the filter only if it is already loaded; LoadComponent does not pass on
  // an earlier one. In programs mode the kept text goes to the program with each search.
  if (!programsMode_ && module_)
    if (FARPROC f = GetProcAddress(module_, "SetSearchWSDManufacturer"))
      reinterpret_cast<ManufacturerFn>(f)(manufacturer.c_str());
}

BOOL CWSDSupport::runProgram(const char* name, const std::vector<std::string>& args, uint32_t waitMs) {
  const std::string program = native(folder_) + name;
  std::vector<std::string> argv{name};
  argv.insert(argv.end(), args.begin(), args.end());
  HANDLE process = pel_start_program(program, argv);
  if (!process) {
    trace(u"Error: Cannot start " + std::u16string(program.begin(), program.end()));
    return FALSE;
  }
  // Added in 64 bits so that a huge wait cannot wrap. A wait of 10000 with the default grace of
  // 30000 gives 40000; a sum at or above INFINITE is cut to one below it, which keeps the wait
  // finite.
  const uint64_t limit = static_cast<uint64_t>(waitMs) + graceMs_;
  const DWORD bound = limit >= INFINITE ? INFINITE - 1 : static_cast<DWORD>(limit);
  // TRUE means only that the program ended in time; its exit code is not read.
  BOOL ended = WaitForSingleObject(process, bound) == WAIT_OBJECT_0;
  if (!ended) {
    // A component that outlives its own wait is stopped, not waited for forever.
    TerminateProcess(process, 1);
    // Waits until the stopped program is gone, so that readResultFile does not read while it still
    // writes.
    WaitForSingleObject(process, INFINITE);
    trace(u"Error: " + std::u16string(program.begin(), program.end()) + u" did not end in time");
  }
  CloseHandle(process);
  return ended;
}

void CWSDSupport::readResultFile() {
  records_.clear();
  const std::string path = utf8(resultFile_);
  // O_NOFOLLOW makes open fail when the last part is a symbolic link. Type and size are then taken
  // from the open descriptor, so they belong to the very file that is read.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return;
  }
  // The division drops an incomplete record at the end. Above the limit nothing is taken, rather
  // than the first 1024.
  size_t count = static_cast<size_t>(st.st_size) / sizeof(WsdDataRecord);
  if (count > kMaxRecords) {
    trace(u"Error: the WSD result file holds more than " + number(kMaxRecords) + u" records");
    count = 0;
  }
  records_.resize(count);
  const size_t bytes = count * sizeof(WsdDataRecord);
  size_t got = 0;
  // A read may return less than asked, so it repeats until all bytes are in, the file ends or an
  // error comes. The resize below then keeps only whole records.
  while (got < bytes) {
    const ssize_t r = read(fd, reinterpret_cast<char*>(records_.data()) + got, bytes - got);
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  close(fd);
  records_.resize(got / sizeof(WsdDataRecord));
  // Texts end inside their fields whatever the file held.
  for (WsdDataRecord& r : records_) {
    r.deviceName[259] = r.deviceId[259] = r.address[259] = r.macAddress[259] = 0;
  }
}

BOOL CWSDSupport::EnumPrinters(uint32_t waitMs) {
  if (manufacturerRefused_) return FALSE;
  if (programsMode_) {
    if (resultFile_.empty()) return FALSE;
    const BOOL ran = runProgram("wsdrunner64", {"/name" + utf8(manufacturer_), "/wait" + std::to_string(waitMs),
                                                "/filename" + utf8(resultFile_)},
                                waitMs);
    readResultFile();
    return ran;
  }
  if (!module_) return FALSE;
  FARPROC f = GetProcAddress(module_, "EnumWSDPrinter");
  if (!f) return FALSE;
  // EnumWSDPrinter takes a signed int; without the cap a wait above 0x7FFFFFFF would turn
  // negative.
  const int wait = waitMs > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(waitMs);
  return reinterpret_cast<EnumFn>(f)(wait) ? TRUE : FALSE;
}

BOOL CWSDSupport::InstallPrinter(const std::u16string& deviceId, uint32_t waitMs) {
  if (!ValidDeviceId(deviceId)) {
    trace(u"Error: the device identifier is refused: it is no \"urn:uuid:\" and UUID");
    return FALSE;
  }
  const std::vector<std::string> args{"/uuid" + utf8(deviceId), "/wait" + std::to_string(waitMs)};
  if (programsMode_) return runProgram("wsdrunner64", args, waitMs);
  // A 64-bit system installs through the program even in library mode.
  return runProgram("wsdrunner", args, waitMs);
}

std::vector<WsdDataRecord> CWSDSupport::Records() const {
  if (programsMode_) return records_;
  std::vector<WsdDataRecord> out;
  if (!module_) return out;
  FARPROC first = GetProcAddress(module_, "GetFirstWSDData");
  FARPROC next = GetProcAddress(module_, "GetNextWSDData");
  if (!first || !next) return out;
  // The limit ends the walk even if the library never returns null. Fields are terminated in the
  // copy, since the library's own record is const.
  for (const WsdDataRecord* r = reinterpret_cast<DataFn>(first)(); r && out.size() < kMaxRecords;
       r = reinterpret_cast<DataFn>(next)()) {
    out.push_back(*r);
    WsdDataRecord& k = out.back();
    k.deviceName[259] = k.deviceId[259] = k.address[259] = k.macAddress[259] = 0;
  }
  return out;
}

BOOL CWSDSupport::GetPnPXID(const std::u16string& port, std::u16string* id) {
  const std::u16string name = u",XcvPort " + port;
  if (name.size() > 259) return FALSE;
  HANDLE h = nullptr;
  if (!OpenPrinterW(name.c_str(), &h, nullptr)) return FALSE;
  DWORD needed = 0, status = 0;
  BOOL ok = FALSE;
  // The first call only asks for the size in bytes: the call itself must succeed while its status
  // reports ERROR_INSUFFICIENT_BUFFER.
  if (XcvDataW(h, u"PnPXID", nullptr, 0, nullptr, 0, &needed, &status) && status == ERROR_INSUFFICIENT_BUFFER &&
      needed >= sizeof(WCHAR) && needed <= 65536) {
    // One extra zeroed element ends the text even when the answer has no terminator: 6 bytes give
    // 4 elements, of which the call can fill 3.
    std::vector<WCHAR> buffer(needed / sizeof(WCHAR) + 1);
    if (XcvDataW(h, u"PnPXID", nullptr, 0, reinterpret_cast<BYTE*>(buffer.data()), needed, &needed, &status) &&
        status == ERROR_SUCCESS) {
      id->assign(buffer.data());
      ok = TRUE;
    }
  }
  ClosePrinter(h);
  return ok;
}

BOOL CWSDSupport::FindPortByPnPXID(const std::u16string& id, std::u16string* port) {
  // An empty identifier would match the first port that has a PnPXID, since comparing zero
  // characters gives equality.
  if (id.empty()) return FALSE;
  DWORD needed = 0, count = 0;
  EnumPortsW(nullptr, 1, nullptr, 0, &needed, &count);
  if (needed == 0) return FALSE;
  std::vector<BYTE> buffer(needed);
  // The names that pName points to lie inside this buffer, so it must live through the loop. If
  // ports were added since the size was asked, the call can fail and the lookup ends with FALSE.
  if (!EnumPortsW(nullptr, 1, buffer.data(), needed, &needed, &count)) return FALSE;
  const auto* ports = reinterpret_cast<const PORT_INFO_1W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    if (!ports[i].pName) continue;
    std::u16string own;
    // Begins with: an identifier merely containing it further on is another device's.
    if (GetPnPXID(ports[i].pName, &own) && own.compare(0, id.size(), id) == 0) {
      port->assign(ports[i].pName);
      return TRUE;
    }
  }
  return FALSE;
}

bool CWSDSupport::Search(uint32_t timeoutMs, std::vector<WsdDataRecord>* results) {
  const bool ok = EnumPrinters(timeoutMs) != FALSE;
  if (ok && results) *results = Records();
  return ok;
}

int32_t CWSDSupport::Install(const std::u16string& deviceId, uint32_t timeoutMs) {
  return InstallPrinter(deviceId, timeoutMs);
}

bool CWSDSupport::FindPort(const std::u16string& deviceId, std::u16string* portName) {
  return FindPortByPnPXID(deviceId, portName) != FALSE;
}

}  // namespace probe
