// The installation engine behind the library's exports: the caller's
// records, the work lists built from them and the driver INI file's tables.
// One object per loaded library, used by one thread at a time.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core_system.h"
#include "engine/device_options.h"
#include "engine/driver_entry.h"
#include "engine/model_tables.h"
#include "log/trace_log.h"
#include "platform/wintypes.h"
#include "printer_records.h"

namespace setupcore {

class CTargetPrinter {
 public:
  // `system` answers the installed-driver and file-version questions;
  // `hostProgram` names the host for the trace log's marker (empty: the
  // running program).
  explicit CTargetPrinter(CoreSystem& system = MachineCoreSystem(), std::u16string hostProgram = {});
  virtual ~CTargetPrinter();
  CTargetPrinter(const CTargetPrinter&) = delete;
  CTargetPrinter& operator=(const CTargetPrinter&) = delete;

  // Takes copies of the records (clearing each logical record's status in
  // the caller's vector); the driver INI path only while none is set.
  BOOL InitializePrinterInfo(std::vector<PhysicalPrinterInfo>& physical, std::vector<LogicalPrinterInfo>& logical,
                             const WCHAR* driverIniPath, int mode);
  BOOL InitializePrinterInfoWithArray(const PhysicalPrinterInfo* physical, int physicalCount,
                                      const LogicalPrinterInfo* logical, int logicalCount,
                                      const WCHAR* driverIniPath, int mode);
  int SetSetupMode(int mode) { return setupMode_ = mode; }
  int SetDefaultDuplexMode(int mode) { return duplexMode_ = mode; }
  // Appends the printers to create and the drivers to install; the number of
  // printers this call added.
  int GetInstallNumber(int tolerant);
  // Installs the drivers of the driver work list; a result code.
  LONG InstallPrinterDriver();
  // Makes printer n of the latest GetInstallNumber: port, printer object,
  // finishing steps; a result code (engine/printer_creation).
  LONG CreatePrinter(int n, int ownPort);
  // Device options read over SNMP by the management library and written
  // through the device-data library (engine/device_options).
  BOOL UpdateDeviceOptionsByInstaller(const PhysicalPrinterInfo& physical, const LogicalPrinterInfo& logical);
  CDeviceOptions& DeviceOptions() { return deviceOptions_; }
  // Printer n of the latest GetInstallNumber: its name into `out` (260).
  BOOL GetCreatePrinterName(int n, WCHAR* out) const;
  // Printer n of the latest GetInstallNumber, or null.
  const LogicalPrinterInfo* BatchPrinter(int n) const;
  // Stages the INF files of the listed models for each driver type of the
  // mask (in the fixed order HB, PCL, PCL_V4, PS_COLOR, ...); `model` null
  // for every model. False at the first failure, or when no type is set.
  BOOL CopyDriverFile(const WCHAR* driverIniPath, DWORD mask, const WCHAR* model);
  // Stages the models' PCL INF files (failures ignored) and holds every INF
  // file of the models open, so no other process can change or delete them
  // until FreeINFFile.
  BOOL CopyDriverFile_PnP(const WCHAR* driverIniPath, BOOL tolerant, BOOL allIniFiles);
  const std::u16string& OemInfName() const { return oemInfName_; }
  size_t HeldInfCount() const { return heldInf_.size(); }
  // Closes the INF files held open; false when one would not close.
  BOOL FreeINFFile();
  // Hands an open INF file to the engine, closed by FreeINFFile.
  void HoldInfFile(HANDLE file) { heldInf_.push_back(file); }

  bool IsSupportedDriverType(const LogicalPrinterInfo& logical) const;
  // The first driver entry of that name (case-sensitive), with its position.
  bool FindDriverEntry(const std::u16string& driverName, DriverEntry* entry, size_t* position) const;
  // Whether the driver installed under the logical record's name has the
  // media's version.
  bool IsSameDriverInstalled(const LogicalPrinterInfo& logical, const DriverEntry& entry, uint32_t driverType);
  void MarkSharedEnvironment(DriverEntry* entry) const;

  // Whether the media's driver is newer than the one an installed printer
  // uses: 1 newer; 0 not newer, or the installed version unknown; -1 the
  // printer or its driver cannot be queried. Traced.
  int CompareVersionOfPrinterDriver(const std::u16string& model, const std::u16string& printerName,
                                    const std::u16string& pdl);
  // Whether the media's scanner driver is newer than the one in the
  // Windows folder's "twain_32".
  bool CompareVersionOfScannerDriver(const std::u16string& model, const std::u16string& pdl);

  const std::vector<PhysicalPrinterInfo>& PhysicalList() const { return physical_; }
  const std::vector<LogicalPrinterInfo>& LogicalList() const { return logical_; }
  const std::vector<LogicalPrinterInfo>& PrinterWorkList() const { return printers_; }
  const std::vector<DriverEntry>& DriverWorkList() const { return drivers_; }
  CModelTables& Tables() { return tables_; }
  CTraceLog& Trace() { return trace_; }
  int WindowsVersionCode() const { return versionCode_; }
  int EnvironmentCode() const { return environmentCode_; }
  int Mode() const { return mode_; }
  int SetupMode() const { return setupMode_; }
  int DuplexMode() const { return duplexMode_; }
  bool LocalPrinters() const { return localPrinters_; }

 private:
  // The media's version of a driver and the name of the file compared.
  void mediaVersion(const std::u16string& model, const std::u16string& pdl, std::u16string* version,
                    std::u16string* fileName);
  bool copyDriverTypeInf(const WCHAR* driverIniPath, uint32_t driverType, const WCHAR* model);
  // A new driver INI path and its folder, the old one's models forgotten.
  void replaceDriverIni(const WCHAR* driverIniPath);

  CoreSystem& system_;
  std::vector<PhysicalPrinterInfo> physical_;
  std::vector<LogicalPrinterInfo> logical_;
  std::vector<LogicalPrinterInfo> printers_;
  std::vector<DriverEntry> drivers_;
  size_t batchStart_ = 0;  // first printer of the latest GetInstallNumber
  int versionCode_;
  int environmentCode_;
  CModelTables tables_;
  int mode_ = 0;
  int setupMode_ = 0;
  int duplexMode_ = 0;
  bool localPrinters_ = false;
  std::vector<HANDLE> heldInf_;
  std::u16string oemInfName_;
  std::u16string currentInf_;
  CTraceLog trace_;
  CDeviceOptions deviceOptions_{tables_, trace_};
};

}  // namespace setupcore
