#include "engine/driver_install.h"

#include <vector>

#include "platform/icm.h"
#include "platform/winerror.h"
#include "platform/winfile.h"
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
  return rc == ERROR_SUCCESS || rc == static_cast<LONG>(ERROR_MORE_DATA);
}

LONG CDriverInstaller::InstallDriverPackage(const DriverEntry& entry, bool sharing) {
  return system_.InstallFromDriverStore(entry, sharing) == 0 ? 0 : kDriverStoreFailed;
}

LONG CDriverInstaller::InstallDriverByPrintUi(const DriverEntry& entry, bool sharing) {
  if (entry.driverName.empty() || entry.infPath.empty()) return kEmptyDriver;
  if (sharing && environmentCode_ != 3) return kSharingNeeds32Bit;
  if (versionCode_ <= 50) return kPrintUiFailed;
  return system_.InstallByPrintUi(entry, u"Windows NT x86") == 0 ? 0 : kPrintUiFailed;
}

LONG CDriverInstaller::InstallDriverByPrintUi64(const DriverEntry& entry) {
  if (entry.driverName.empty() || entry.infPath.empty()) return kEmptyDriver;
  // No file-system redirection to turn off here: the 64-bit program runs as it is.
  return system_.InstallByPrintUi(entry, u"Windows x64") == 0 ? 0 : kPrintUiFailed;
}

bool CDriverInstaller::ReadDriverDirectories() {
  driverDirectory_.clear();
  colorDirectory_.clear();
  std::u16string environment = environmentCode_ == 6 ? u"Windows x64" : u"Windows NT x86";
  DWORD need = 0;
  GetPrinterDriverDirectoryW(nullptr, environment.data(), 1, nullptr, 0, &need);
  bool read = false;
  if (need > 0) {
    std::vector<BYTE> buffer(2 * static_cast<size_t>(need), 0);
    read = GetPrinterDriverDirectoryW(nullptr, environment.data(), 1, buffer.data(),
                                      static_cast<DWORD>(buffer.size()), &need) != FALSE;
    if (read) driverDirectory_ = reinterpret_cast<const char16_t*>(buffer.data());
  }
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
      if (result < 0) return result;
    }
    if (entry.sharing) result |= InstallSharingDriver(&entry);
    if (HasPendingFileRenames()) result |= kRestartNeeded;
  }
  return result;
}

}  // namespace setupcore
