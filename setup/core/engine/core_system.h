// What the engine asks of the machine beyond the spooler's printer and port
// lists: the installed printer drivers, the FileVersion of a driver file and
// the two ways a driver package is installed. Tests put their own answers
// here.
#pragma once
#include <string>
#include <vector>

#include "engine/driver_entry.h"
#include "platform/wintypes.h"

namespace setupcore {

struct InstalledDriver {
  std::u16string name;
  std::u16string dataFile;  // full path of the driver's data file
};

class CoreSystem {
 public:
  virtual ~CoreSystem() = default;
  // The printer drivers of the current environment.
  virtual std::vector<InstalledDriver> InstalledDrivers() = 0;
  // The FileVersion text of a file's version resource (of the first
  // language and code page it lists); empty when it has none.
  virtual std::u16string VersionResource(const std::u16string& path) = 0;
  // What EXPAND does: `source` expanded into `target` when it is
  // compressed, copied when it is not. False when nothing was written.
  virtual bool ExpandFile(const std::u16string& source, const std::u16string& target) = 0;
  // Stages the entry's INF in the driver store and installs its driver
  // there (`sharing`: the 32-bit driver for a share's clients). 0 or
  // 0x80000100.
  virtual LONG InstallFromDriverStore(const DriverEntry& entry, bool sharing) = 0;
  // SetupCopyOEMInfW: stages an INF file (and the files it names) in the
  // driver store; its name there ("oemN.inf") into `oemName`.
  virtual bool StageOemInf(const std::u16string& infPath, std::u16string* oemName) = 0;
  // Installs the entry's driver through the printer user-interface program
  // for `environment` ("Windows NT x86", "Windows x64"). 0, or 0x88000000
  // when it could not run, failed or left no driver.
  virtual LONG InstallByPrintUi(const DriverEntry& entry, const char16_t* environment) = 0;
  // Removes what killed installations left mid-staging in the driver store
  // and the spooler's driver folders.
  virtual void RemoveDeadStaging() {}
};

// The machine's answers: the spooler's drivers, the platform's version
// resources and expansion, the driver store and `pelprintui`.
CoreSystem& MachineCoreSystem();

}  // namespace setupcore
