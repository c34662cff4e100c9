// Updates of installed printer drivers through the uninstall library, PDL
// by PDL of a model's section of the driver INI file, and the two questions
// about installed drivers through the installer core library.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "install/driver_install.h"
#include "install/driver_uninstall.h"

namespace probe {

class CTraceLog;

// The texts between commas, empty ones and the last included, nothing
// trimmed; an empty text gives none.
std::vector<std::u16string> SplitAtComma(const std::u16string& text);
// One key of a section, split at its commas; FALSE for a missing or empty
// file, a missing or empty key.
BOOL ReadIniList(const std::u16string& section, const std::u16string& iniPath, const std::u16string& key,
                 std::vector<std::u16string>& out);

class CUpdate {
 public:
  // `pluginModule`: the plug-in's file (its string table names the two
  // libraries); `osVersion` < 0: the running system's code.
  explicit CUpdate(std::u16string hostProgram = {}, std::u16string pluginModule = {}, int32_t osVersion = -1);
  virtual ~CUpdate() = default;

  void SetTraceLog(const CTraceLog* log);
  void SetLogFolder(const std::u16string& folder) { m_strLogFolder = folder; }

  // Every PDL of the section updated with the value 0; failures only traced.
  BOOL MainLocalDriverInstall(const std::u16string& driverIniPath, const std::u16string& section, int32_t* restart);
  // The PDLs whose driver the library reports installed; the first failure
  // stops it with FALSE.
  BOOL MainUpdatePrinterDriver(const std::u16string& driverIniPath, const std::u16string& section, int32_t* restart);
  BOOL IsPrinterDriverInstalled(const std::u16string& driverIniPath, const std::u16string& section);
  int32_t IsScannerDriverInstalled(const std::u16string& driverIniPath);

  CDriverInstall& Core() { return *core_; }
  CDriverUninstall& Uninstall() { return *uninstall_; }

 private:
  std::unique_ptr<CDriverInstall> core_;
  std::unique_ptr<CDriverUninstall> uninstall_;
  int32_t m_nOSVersion;
  std::u16string m_strLogFolder;
  const CTraceLog* log_ = nullptr;
};

}  // namespace probe
