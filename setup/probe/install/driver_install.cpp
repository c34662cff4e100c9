/*
 * Forwards each operation to a library export that is found by name at the moment of the call, so
 * the library may be absent without stopping the program. Init decides whether this object owns
 * the module or borrows one that is already loaded, and module() gives every operation its handle
 * on that basis. Before Init the object counts as a borrower, so calls get through only if
 * something else has loaded the library. Arguments and results pass through the same trace object,
 * which records the result before it is returned.
 */
#include "install/driver_install.h"

#include <cstring>

#include "config/method_trace.h"
#include "install/library_path.h"
#include "platform/winerror.h"
#include "platform/winmessage.h"

namespace probe {

namespace {

const char16_t* truth(BOOL b) { return b ? u"TRUE" : u"FALSE"; }

// F is a plain function type that must match the export exactly, since the cast is unchecked. A
// null module gives null as well, so callers cover a missing library and a missing export with one
// test.
template <typename F>
F* lookup(HMODULE module, const char* name) {
  return module ? reinterpret_cast<F*>(GetProcAddress(module, name)) : nullptr;
}

}  // namespace

// Only works out the path; no module is touched until Init.
CDriverInstall::CDriverInstall(std::u16string hostProgram, std::u16string fileName)
    : path_(InstallLibraryPath(hostProgram, fileName)) {}

CDriverInstall::~CDriverInstall() {
  // Has to come before FreeLibrary, because it calls into the library itself. With a borrowed
  // module that has since gone, module() gives null and the call does nothing.
  FreeINFFile();
  // GetModuleHandleW adds no reference, so freeing a borrowed handle would take away one that
  // belongs to somebody else.
  if (m_bLoadedHere && m_hModule) FreeLibrary(m_hModule);
  m_hModule = nullptr;
}

void CDriverInstall::Init() {
  m_hModule = GetModuleHandleW(path_.c_str());
  if (m_hModule) {
    m_bLoadedHere = FALSE;
    return;
  }
  // Set before the outcome is known: after a failed load the flag is TRUE with a null handle, so
  // module() keeps returning null and does not look for a copy loaded later by others.
  m_bLoadedHere = TRUE;
  m_hModule = LoadTrustedLibrary(path_);
}

HMODULE CDriverInstall::module() {
  if (m_bLoadedHere) return m_hModule;
  // Another binding owns the library and may have unloaded (or reloaded)
  // it since: the handle held is never called through unchecked.
  m_hModule = GetModuleHandleW(path_.c_str());
  return m_hModule;
}

BOOL CDriverInstall::InitializePrinterInfo(const std::vector<PhysicalPrinterInfo>& physical,
                                           const std::vector<LogicalPrinterInfo>& logical,
                                           const std::u16string& driverIniPath, int32_t mode) {
  MethodTrace t(log_, m_strLogFolder, u"CDriverInstall::InitializePrinterInfo");
  HMODULE m = module();
  using ArrayFn = BOOL(const PhysicalPrinterInfo*, int, const LogicalPrinterInfo*, int, LPCWSTR, int);
  using PlainFn = BOOL(std::vector<PhysicalPrinterInfo>&, std::vector<LogicalPrinterInfo>&, LPCWSTR, int);
  // Both forms are looked up through the one handle fetched above, so the choice between them
  // concerns a single module.
  ArrayFn* array = lookup<ArrayFn>(m, "InitializePrinterInfoWithArray");
  PlainFn* plain = lookup<PlainFn>(m, "InitializePrinterInfo");
  BOOL result = FALSE;
  if (array) {
    // Blocks of the call's own, freed whatever the result.
    std::vector<PhysicalPrinterInfo> p(physical);
    std::vector<LogicalPrinterInfo> l(logical);
    // Pointer and count travel separately, so this form does not depend on the vector layout of
    // the library. An empty list arrives with count 0, and its pointer may be null.
    result = array(p.data(), static_cast<int>(p.size()), l.data(), static_cast<int>(l.size()),
                   driverIniPath.c_str(), mode);
  } else if (plain) {
    // The plain form needs both sides to share one list layout; it exists
    // only for libraries without the array form.
    std::vector<PhysicalPrinterInfo>& p = const_cast<std::vector<PhysicalPrinterInfo>&>(physical);
    // The export takes a non-const reference and works on the caller's own list, so a change it
    // makes there is visible to the caller, unlike in the array form.
    std::vector<LogicalPrinterInfo>& l = const_cast<std::vector<LogicalPrinterInfo>&>(logical);
    result = plain(p, l, driverIniPath.c_str(), mode);
  } else {
    return 0;
  }
  t.Stamped(u"    value: %s", truth(result));
  t.End();
  return result;
}

int32_t CDriverInstall::GetInstallNumber() {
  MethodTrace t(log_, m_strLogFolder, u"CDriverInstall::GetInstallNumber");
  auto* fn = lookup<int(int)>(module(), "GetInstallNumber");
  if (!fn) return 0;
  const int32_t n = fn(1);
  t.Stamped(u"    value: %d", n);
  t.End();
  return n;
}

BOOL CDriverInstall::CopyDriverFile(const std::u16string& driverIniPath, const std::u16string& model,
                                    uint32_t driverTypes) {
  MethodTrace t(log_, m_strLogFolder, u"CDriverInstall::CopyDriverFile");
  auto* fn = lookup<BOOL(LPCWSTR, DWORD, LPCWSTR)>(module(), "CopyDriverFile");
  if (!fn) return 0;
  // The export wants the driver types before the model, the reverse of this method's own parameter
  // order.
  const BOOL result = fn(driverIniPath.c_str(), driverTypes, model.c_str());
  t.Stamped(u"    value: %s", truth(result));
  t.End();
  return result;
}

LONG CDriverInstall::InstallPrinterDriver() {
  MethodTrace t(log_, m_strLogFolder, u"CDriverInstall::InstallPrinterDriver");
  auto* fn = lookup<LONG()>(module(), "InstallPrinterDriver");
  // The caller cannot tell this 0 from a 0 returned by the export.
  if (!fn) return 0;
  // The last error is read straight after this call, before any tracing, because later system
  // calls may overwrite it.
  const LONG result = fn();
  // A refused driver leaves its cause as the last error: the trace says it.
  const DWORD cause = result < 0 ? GetLastError() : ERROR_SUCCESS;
  t.Stamped(u"    value: %d", static_cast<int32_t>(result));
  if (cause != ERROR_SUCCESS) {
    WCHAR text[512] = {};
    // Inserts are ignored because no arguments are supplied for them. The return value counts
    // characters without the terminator and is 0 on failure, which leaves the text empty. System
    // messages end in a line break: "Access is denied." plus CR LF gives n = 19, trimmed to 17.
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, cause,
                             MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, 512, nullptr);
    while (n > 0 && (text[n - 1] == u'\n' || text[n - 1] == u'\r')) --n;
    t.Stamped(u"    cause: %u %s", static_cast<uint32_t>(cause),
              std::u16string(reinterpret_cast<const char16_t*>(text), n));
  }
  t.End();
  return result;
}

BOOL CDriverInstall::GetCreatePrinterName(int32_t index, std::u16string& name) {
  MethodTrace t(log_, m_strLogFolder, u"CDriverInstall::GetCreatePrinterName");
  auto* fn = lookup<BOOL(int, WCHAR*)>(module(), "GetCreatePrinterName");
  // Here `name` keeps its earlier content; it is replaced only once the export has run.
  if (!fn) return 0;
  WCHAR buffer[1024];
  // If the export writes nothing, the zero fill makes `name` empty.
  std::memset(buffer, 0, sizeof buffer);
  const BOOL result = fn(index, buffer);
  // Ends the text inside the buffer, so `name` gets at most 1023 characters.
  buffer[1023] = 0;
  name.assign(buffer);
  t.Stamped(u"    value: %s", truth(result));
  t.End();
  return result;
}

LONG CDriverInstall::CreatePrinter(int32_t index) {
  MethodTrace t(log_, m_strLogFolder, u"CDriverInstall::CreatePrinter");
  auto* fn = lookup<LONG(int, int)>(module(), "CreatePrinter");
  if (!fn) return 0;
  const LONG result = fn(index, 0);
  t.Stamped(u"    value: %d", static_cast<int32_t>(result));
  t.End();
  return result;
}

// The destructor calls this again even if a caller already has.
BOOL CDriverInstall::FreeINFFile() {
  MethodTrace t(log_, m_strLogFolder, u"CDriverInstall::FreeINFFile");
  auto* fn = lookup<BOOL()>(module(), "FreeINFFile");
  if (!fn) return 0;
  const BOOL result = fn();
  t.Stamped(u"    value: %s", truth(result));
  t.End();
  return result;
}

void CDriverInstall::SetSetupMode(int32_t value) {
  MethodTrace t(log_, m_strLogFolder, u"CDriverInstall::SetSetupMode");
  auto* fn = lookup<int(int)>(module(), "SetSetupMode");
  if (!fn) return;
  // The export's int result is dropped, so callers learn nothing of the outcome.
  fn(value);
  t.End();
}

void CDriverInstall::SetDefaultDuplexMode(int32_t value) {
  MethodTrace t(log_, m_strLogFolder, u"CDriverInstall::SetDefaultDuplexMode");
  auto* fn = lookup<int(int)>(module(), "SetDefaultDuplexMode");
  if (!fn) return;
  fn(value);
  t.End();
}

BOOL CDriverInstall::PrintTestPage(const std::vector<LogicalPrinterInfo>& logical) {
  MethodTrace t(log_, m_strLogFolder, u"CDriverInstall::PrintTestPage");
  HMODULE m = module();
  auto* array = lookup<BOOL(const LogicalPrinterInfo*, int)>(m, "PrintTestPageWithArray");
  auto* plain = lookup<BOOL(std::vector<LogicalPrinterInfo>&)>(m, "PrintTestPage");
  BOOL result = FALSE;
  if (array) {
    std::vector<LogicalPrinterInfo> l(logical);
    result = array(l.data(), static_cast<int>(l.size()));
  } else if (plain) {
    result = plain(const_cast<std::vector<LogicalPrinterInfo>&>(logical));
  } else {
    return FALSE;
  }
  t.Stamped(u"    value: %s", truth(result));
  t.End();
  return result;
}

int32_t CDriverInstall::GetExistPrinterNumber(const std::u16string& first, const std::u16string& second) {
  MethodTrace t(log_, m_strLogFolder, u"CDriverInstall::GetExistPrinterNumber");
  auto* fn = lookup<int(LPCWSTR, LPCWSTR, BOOL, int)>(module(), "GetExistPrinterNumber");
  if (!fn) return 0;
  const int32_t n = fn(first.c_str(), second.c_str(), 1, 1);
  t.Stamped(u"    value: %d", n);
  t.End();
  return n;
}

int32_t CDriverInstall::GetExistScannerNumber(const std::u16string& first, const std::u16string& second) {
  MethodTrace t(log_, m_strLogFolder, u"CDriverInstall::GetExistScannerNumber");
  auto* fn = lookup<int(LPCWSTR, LPCWSTR)>(module(), "GetExistScannerNumber");
  if (!fn) return 0;
  const int32_t n = fn(first.c_str(), second.c_str());
  // Traced only as found or not, while the number itself is returned: 3 is logged as TRUE and
  // given back as 3.
  t.Stamped(u"    value: %s", truth(n != 0));
  t.End();
  return n;
}

}  // namespace probe
