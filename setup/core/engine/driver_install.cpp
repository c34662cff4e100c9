/*
 * Installs printer drivers from a work list and gathers the outcome as bits in one LONG.
 * InstallAll picks the route from the Windows version and environment code: the driver store from
 * version 60 up, otherwise the print UI, with a path of its own for environment 6. A shared entry
 * can then get a second, 32-bit pass, during which environmentCode_ is switched to 3 and
 * afterwards put back. Failures of a main install are negative and end the loop, while the share
 * and restart bits are positive and let it go on.
 */
#include "engine/driver_install.h"

#include <vector>

#include "platform/icm.h"
#include "platform/winerror.h"
#include "platform/winfile.h"
#include "platform/winmodule.h"
#include "platform/winsysinfo.h"
#include "platform/winwow64.h"
#include "platform/winreg.h"
#include "platform/winspool.h"

namespace setupcore {

bool HasPendingFileRenames() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Control\\Session Manager", 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return false;
  BYTE data[2048];
  DWORD size = sizeof data;
  const LONG rc = RegQueryValueExW(key, u"PendingFileRenameOperations", nullptr, nullptr, data, &size);
  RegCloseKey(key);
  // ERROR_MORE_DATA means the value exists but is longer than 2048 bytes, so it counts as pending
  // too; the content is not looked at.
  return rc == ERROR_SUCCESS || rc == static_cast<LONG>(ERROR_MORE_DATA);
}

LONG CDriverInstaller::InstallDriverPackage(const DriverEntry& entry, bool sharing) {
  return system_.InstallFromDriverStore(entry, sharing) == 0 ? 0 : kDriverStoreFailed;
}

LONG CDriverInstaller::InstallDriverByPrintUi(const DriverEntry& entry, bool sharing) {
  if (entry.driverName.empty() || entry.infPath.empty()) return kEmptyDriver;
  // InstallSharingDriver sets environmentCode_ to 3 before it calls here, which is what lets a
  // sharing run pass this check.
  if (sharing && environmentCode_ != 3) return kSharingNeeds32Bit;
  if (versionCode_ <= 50) return kPrintUiFailed;
  return system_.InstallByPrintUi(entry, u"Windows NT x86") == 0 ? 0 : kPrintUiFailed;
}

LONG CDriverInstaller::InstallDriverByPrintUi64(const DriverEntry& entry) {
  if (entry.driverName.empty() || entry.infPath.empty()) return kEmptyDriver;
  // kernel32 by its full path, for the redirection switch around the run.
  WCHAR system[MAX_PATH];
  const UINT n = GetSystemDirectoryW(system, MAX_PATH);
  // For a buffer that is too small the call returns the size needed instead of a length, so such
  // an n must not be used to build the path.
  if (n == 0 || n >= MAX_PATH) return kNoKernel32;
  const std::u16string kernel32 = std::u16string(reinterpret_cast<const char16_t*>(system), n) + u"\\kernel32.dll";
  HMODULE module = LoadLibraryW(kernel32.c_str());
  if (!module) return kNoKernel32;
  using Enable = BOOLEAN (*)(BOOLEAN);
  auto enable = reinterpret_cast<Enable>(GetProcAddress(module, "Wow64EnableWow64FsRedirection"));
  if (!enable) {
    FreeLibrary(module);
    return kNoRedirectionCall;
  }
  // Redirection is off just around the run. A return added between the two calls would leave it
  // off for this thread.
  enable(0);
  const LONG rc = system_.InstallByPrintUi(entry, u"Windows x64") == 0 ? 0 : kPrintUiFailed;
  enable(1);
  FreeLibrary(module);
  return rc;
}

bool CDriverInstaller::ReadDriverDirectories() {
  driverDirectory_.clear();
  colorDirectory_.clear();
  std::u16string environment = environmentCode_ == 6 ? u"Windows x64" : u"Windows NT x86";
  DWORD need = 0;
  GetPrinterDriverDirectoryW(nullptr, environment.data(), 1, nullptr, 0, &need);
  bool read = false;
  if (need > 0) {
    // The first call gave the size in bytes; the buffer is twice that and zero-filled.
    std::vector<BYTE> buffer(2 * static_cast<size_t>(need), 0);
    read = GetPrinterDriverDirectoryW(nullptr, environment.data(), 1, buffer.data(),
                                      static_cast<DWORD>(buffer.size()), &need) != FALSE;
    if (read) driverDirectory_ = reinterpret_cast<const char16_t*>(buffer.data());
  }
  // A failure from here on leaves colorDirectory_ empty but does not change the answer.
  need = 0;
  GetColorDirectoryW(nullptr, nullptr, &need);
  if (need > 0) {
    std::vector<BYTE> buffer(2 * static_cast<size_t>(need), 0);
    DWORD size = static_cast<DWORD>(buffer.size());
    if (GetColorDirectoryW(nullptr, reinterpret_cast<WCHAR*>(buffer.data()), &size))
      colorDirectory_ = reinterpret_cast<const char16_t*>(buffer.data());
  }
  return read;
}

int CDriverInstaller::CreateDriverVersionFolder(int kind) {
  if (savedEnvironmentCode_ == 6) return 1;
  const std::u16string folder = driverDirectory_ + (kind == 3 ? u"\\3" : u"");
  if (CreateDirectoryW(folder.c_str(), nullptr)) return 1;
  return GetLastError() == ERROR_ALREADY_EXISTS ? 1 : 0;
}

LONG CDriverInstaller::InstallSharingDriver(DriverEntry* entry) {
  if (!(entry->environmentFlags & 4)) return 0;
  // Must be stored before CreateDriverVersionFolder runs, because that method decides by the saved
  // code and not by the current one.
  savedEnvironmentCode_ = environmentCode_;
  if (versionCode_ < 60) {
    ReadDriverDirectories();
    if (!CreateDriverVersionFolder(3)) return kSharingDriverFailed;
  }
  tables_.SetDriverEntryInfPath(entry, 3);
  environmentCode_ = 3;
  const LONG rc = versionCode_ < 60 ? InstallDriverByPrintUi(*entry, true) : InstallDriverPackage(*entry, true);
  environmentCode_ = savedEnvironmentCode_;
  return rc == 0 ? 0 : kSharingDriverFailed;
}

LONG CDriverInstaller::InstallAll(std::vector<DriverEntry>& entries) {
  LONG result = 0;
  for (DriverEntry& entry : entries) {
    if (!entry.installed) {
      if (versionCode_ >= 60) result |= InstallDriverPackage(entry, false);
      else if (environmentCode_ == 6) result |= InstallDriverByPrintUi64(entry);
      else result |= InstallDriverByPrintUi(entry, false);
      // A negative result skips the share and restart steps of this entry and the entries after
      // it, but keeps earlier bits: 0x4 followed by 0x88000000 returns 0x88000004.
      if (result < 0) return result;
    }
    if (entry.sharing) result |= InstallSharingDriver(&entry);
    if (HasPendingFileRenames()) result |= kRestartNeeded;
  }
  return result;
}

}  // namespace setupcore
