// The driver INI file as the engine reads it: the models, each model's page
// description languages (PDLs) and, per PDL and environment, the driver
// name, driver folder, INF file, device-option setting and version; the
// library paths of the management and device-data libraries.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/driver_entry.h"
#include "printer_records.h"

namespace setupcore {

// The PDL name of a driver type: the key prefix of the driver INI file.
// SCAN (8) is known only where `withScan`; other codes give null.
const char16_t* PdlName(uint32_t driverType, bool withScan);
// The driver type of a PDL name (all sixteen); 0 for another name.
uint32_t DriverTypeOfPdl(const std::u16string& name);

// Pieces of a comma list. With `skipEmpty` empty pieces are passed over;
// otherwise the first empty piece ends the list. A piece of 260 characters
// or more ends it too: no buffer of the design could hold it.
std::vector<std::u16string> SplitList(const std::u16string& text, bool skipEmpty);

class CModelTables {
 public:
  // Environment code 3, 6 or 128; version code as GetWindowsVersionCode.
  CModelTables(int environmentCode, int versionCode);

  // The driver INI path and its folder (without the trailing separator).
  void SetDriverIniPath(const std::u16string& path);
  const std::u16string& DriverIniPath() const { return iniPath_; }
  const std::u16string* DriverIniPathBuffer() const { return &iniPath_; }
  const std::u16string& DriverIniFolder() const { return iniFolder_; }
  int EnvironmentCode() const { return environmentCode_; }

  // The models belong to one driver INI file: a new one starts a new list.
  void ClearModelList() { models_.clear(); }
  bool LoadModelNames();        // tolerant
  bool LoadModelNamesStrict();  // the first key without a model ends it
  bool ReadModelPdlList(const std::u16string& model, std::vector<std::u16string>* list) const;
  bool LoadModelDriverNames(bool tolerant);
  bool IsKnownModel(const std::u16string& model) const;
  // Fills the logical record's driver name from the physical record's model.
  bool GetModelDriverName(const PhysicalPrinterInfo& physical, LogicalPrinterInfo* logical) const;
  bool GetModelPclDriverName(const std::u16string& section, std::u16string* out) const;
  // "DRIVERSIDE", "INSTALLERSIDE_1", "NONE" or what the file holds; empty
  // for an unknown type (and, on Windows 7, for a read that left an error).
  std::u16string GetDeviceOptionSetting(const std::u16string& model, uint32_t driverType) const;
  // The model's INF file for the driver type in this environment.
  bool GetDriverInfPath(const std::u16string& model, uint32_t driverType, std::u16string* out);
  // The same from another INI file and environment, without the setting step.
  bool GetDriverInfPath(const std::u16string& section, uint32_t driverType, std::u16string* out,
                        int environmentCode, const std::u16string& iniFile);
  // The entry's INF path for another environment; the INF value must name
  // more than the file (a comma).
  bool SetDriverEntryInfPath(DriverEntry* entry, int environmentCode);
  // Names of the INI files in the driver INI file's folder.
  bool ListIniFiles();

  // The management library (Tvq, else the model's DLLPATH) and the model's
  // device time-out; read once.
  bool GetManagementLibraryPath(const std::u16string& model);
  bool GetDevdataLibraryPath();

  // Plain reads of the driver INI file: false when absent, empty or too long
  // for `limit` characters.
  bool Read(const std::u16string& section, const std::u16string& key, std::u16string* out,
            size_t limit = 260) const;
  bool ReadFrom(const std::u16string& file, const std::u16string& section, const std::u16string& key,
                std::u16string* out, size_t limit = 260) const;

  const std::vector<std::u16string>& ModelList() const { return models_; }
  const std::vector<std::u16string>& DriverNames() const { return driverNames_; }
  const std::vector<std::u16string>& IniNames() const { return iniNames_; }
  const std::u16string& DriverFolder() const { return driverFolder_; }
  const std::u16string& ManagementLibraryPath() const { return managementPath_; }
  int32_t DeviceTimeout() const { return deviceTimeout_; }
  const std::u16string& DevdataLibraryPath() const { return devdataPath_; }

 private:
  bool resolveInf(const std::u16string& file, const std::u16string& section, const std::u16string& pdl,
                  const char16_t* suffix, std::u16string* out);

  int environmentCode_;
  int versionCode_;
  std::u16string iniPath_;
  std::u16string iniFolder_;
  std::vector<std::u16string> models_;
  std::vector<std::u16string> driverNames_;
  std::vector<std::u16string> iniNames_;
  std::u16string driverFolder_;
  std::u16string managementPath_;
  int32_t deviceTimeout_ = 0;
  std::u16string devdataPath_;
};

}  // namespace setupcore
