/*
 * Forwards two driver operations to exports looked up by name for each call. Init settles whether
 * the module is owned or borrowed; module() then returns the owned handle or asks the system again
 * for the borrowed one, and the destructor frees only an owned handle.
 */
#include "install/driver_uninstall.h"

#include "config/method_trace.h"
#include "install/library_path.h"

namespace probe {

CDriverUninstall::CDriverUninstall(std::u16string hostProgram, std::u16string fileName)
    : path_(InstallLibraryPath(hostProgram, fileName)) {}

CDriverUninstall::~CDriverUninstall() {
  if (m_bLoadedHere && m_hModule) FreeLibrary(m_hModule);
  m_hModule = nullptr;
}

void CDriverUninstall::Init() {
  m_hModule = GetModuleHandleW(path_.c_str());
  if (m_hModule) {
    m_bLoadedHere = FALSE;
    return;
  }
  // Stays TRUE when the load fails, so later calls see a null handle and return 0.
  m_bLoadedHere = TRUE;
  m_hModule = LoadTrustedLibrary(path_);
}

HMODULE CDriverUninstall::module() {
  if (m_bLoadedHere) return m_hModule;
  // A borrowed module can be unloaded by its owner between calls, so the stored handle is
  // refreshed each time.
  m_hModule = GetModuleHandleW(path_.c_str());
  return m_hModule;
}

BOOL CDriverUninstall::IsExistPrinterDriver(const std::u16string& driverIniPath, const std::u16string& section,
                                            const std::u16string& pdl, int32_t* value) {
  MethodTrace t(log_, m_strLogFolder, u"CDriverUninstall::IsExistPrinterDriver");
  HMODULE m = module();
  using Fn = BOOL(LPCWSTR, LPCWSTR, LPCWSTR, int32_t*);
  Fn* fn = m ? reinterpret_cast<Fn*>(GetProcAddress(m, "IsExistPrinterDriver")) : nullptr;
  // `value` is left untouched on this path.
  if (!fn) return 0;
  const BOOL result = fn(driverIniPath.c_str(), section.c_str(), pdl.c_str(), value);
  t.Stamped(u"    Return: %s", result ? u"TRUE" : u"FALSE");
  t.End();
  return result;
}

LONG CDriverUninstall::UpdatePrinterDriver(const std::u16string& driverIniPath, const std::u16string& section,
                                           const std::u16string& pdl, int32_t value, int32_t* out) {
  MethodTrace t(log_, m_strLogFolder, u"CDriverUninstall::UpdatePrinterDriver");
  HMODULE m = module();
  using Fn = LONG(LPCWSTR, LPCWSTR, LPCWSTR, int32_t, int32_t*);
  Fn* fn = m ? reinterpret_cast<Fn*>(GetProcAddress(m, "UpdatePrinterDriver")) : nullptr;
  if (!fn) return 0;
  int32_t second = 0;
  // `out` is optional: with null the export still gets a valid address, and what it writes there
  // is discarded.
  const LONG result = fn(driverIniPath.c_str(), section.c_str(), pdl.c_str(), value, out ? out : &second);
  t.Stamped(u"    value: %d", static_cast<int32_t>(result));
  t.End();
  return result;
}

}  // namespace probe
