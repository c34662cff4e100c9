// Installing the drivers of the driver work list, the method chosen by the
// Windows version and environment, and the restart check.
#pragma once
#include <string>

#include "engine/core_system.h"
#include "engine/driver_entry.h"
#include "engine/model_tables.h"
#include "platform/wintypes.h"

namespace setupcore {

// Result bits of InstallPrinterDriver.
constexpr LONG kSharingDriverFailed = 0x4;
constexpr LONG kRestartNeeded = 0x10000000;
constexpr LONG kEmptyDriver = static_cast<LONG>(0x80000001u);
constexpr LONG kSharingNeeds32Bit = static_cast<LONG>(0x80000006u);
constexpr LONG kPrintUiFailed = static_cast<LONG>(0x88000000u);
constexpr LONG kNoKernel32 = static_cast<LONG>(0x82000000u);
constexpr LONG kNoRedirectionCall = static_cast<LONG>(0x84000000u);
constexpr LONG kDriverStoreFailed = static_cast<LONG>(0x80000100u);

// Whether anyone has file renames queued for the next start.
bool HasPendingFileRenames();

class CDriverInstaller {
 public:
  CDriverInstaller(CoreSystem& system, CModelTables& tables, int versionCode, int environmentCode)
      : system_(system), tables_(tables), versionCode_(versionCode), environmentCode_(environmentCode) {}

  // Every entry not installed yet, results ORed; a negative one ends it.
  LONG InstallAll(std::vector<DriverEntry>& entries);
  LONG InstallDriverPackage(const DriverEntry& entry, bool sharing);
  LONG InstallDriverByPrintUi(const DriverEntry& entry, bool sharing);
  LONG InstallDriverByPrintUi64(const DriverEntry& entry);
  // 0, or 4 when the 32-bit driver for a share could not be installed. The
  // entry keeps the 32-bit INF path.
  LONG InstallSharingDriver(DriverEntry* entry);
  // The spooler's driver directory of the current environment and the
  // colour directory; nonzero when the driver directory was read.
  bool ReadDriverDirectories();
  // The driver directory's version folder ("\\3" for kind 3); 1 when it is
  // there, or when the saved environment is the 64-bit one (nothing made).
  int CreateDriverVersionFolder(int kind);
  const std::u16string& DriverDirectory() const { return driverDirectory_; }

 private:
  CoreSystem& system_;
  CModelTables& tables_;
  int versionCode_;
  int environmentCode_;
  int savedEnvironmentCode_ = 0;
  std::u16string driverDirectory_;
  std::u16string colorDirectory_;
};

}  // namespace setupcore
