// The binding of the uninstall library: whether a PDL's driver is
// installed, and its update. Exports looked up at each call; 0 when the
// library or the export is missing.
#pragma once
#include <cstdint>
#include <string>

#include "platform/winmodule.h"

namespace probe {

class CTraceLog;

class CDriverUninstall {
 public:
  // `fileName`: the library's name in "ComDLL\SubDLL\" (string 666).
  explicit CDriverUninstall(std::u16string hostProgram = {}, std::u16string fileName = u"pelunsetup.dll");
  virtual ~CDriverUninstall();
  CDriverUninstall(const CDriverUninstall&) = delete;
  CDriverUninstall& operator=(const CDriverUninstall&) = delete;

  void Init();
  void SetTraceLog(const CTraceLog* log) { log_ = log; }
  void SetLogFolder(const std::u16string& folder) { m_strLogFolder = folder; }

  BOOL IsExistPrinterDriver(const std::u16string& driverIniPath, const std::u16string& section,
                            const std::u16string& pdl, int32_t* value);
  LONG UpdatePrinterDriver(const std::u16string& driverIniPath, const std::u16string& section,
                           const std::u16string& pdl, int32_t value, int32_t* out);

  bool LoadedHere() const { return m_bLoadedHere != FALSE; }

 private:
  HMODULE module();

  HMODULE m_hModule = nullptr;
  BOOL m_bLoadedHere = FALSE;
  std::u16string m_strLogFolder;
  std::u16string path_;
  const CTraceLog* log_ = nullptr;
};

}  // namespace probe
