// The binding of the installer core library: one operation per export the
// plug-in uses, each looked up by name at its call, arguments passed on
// unchanged, results given back uninterpreted (0 when the library or the
// export is missing), every call traced.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/winmodule.h"
#include "printer_records.h"

namespace probe {

class CTraceLog;

class CDriverInstall {
 public:
  // `hostProgram` empty: the running program; `fileName` the library's
  // name in "ComDLL\SubDLL\" (the plug-in's string 665).
  explicit CDriverInstall(std::u16string hostProgram = {}, std::u16string fileName = u"pelsetupcore.dll");
  virtual ~CDriverInstall();
  CDriverInstall(const CDriverInstall&) = delete;
  CDriverInstall& operator=(const CDriverInstall&) = delete;

  // Takes the library already loaded under its path (not owned), else
  // loads it when it passes the module trust check (owned).
  void Init();
  void SetTraceLog(const CTraceLog* log) { log_ = log; }
  void SetLogFolder(const std::u16string& folder) { m_strLogFolder = folder; }

  // The array form when the library has it, else the plain one with the
  // lists themselves.
  BOOL InitializePrinterInfo(const std::vector<PhysicalPrinterInfo>& physical,
                             const std::vector<LogicalPrinterInfo>& logical, const std::u16string& driverIniPath,
                             int32_t mode);
  int32_t GetInstallNumber();
  BOOL CopyDriverFile(const std::u16string& driverIniPath, const std::u16string& model, uint32_t driverTypes);
  LONG InstallPrinterDriver();
  // `name` is the buffer's text whatever the result.
  BOOL GetCreatePrinterName(int32_t index, std::u16string& name);
  LONG CreatePrinter(int32_t index);
  BOOL FreeINFFile();
  void SetSetupMode(int32_t value);
  void SetDefaultDuplexMode(int32_t value);
  // The export's BOOL: FALSE when a test page did not reach its printer,
  // or when the library has neither form.
  BOOL PrintTestPage(const std::vector<LogicalPrinterInfo>& logical);
  int32_t GetExistPrinterNumber(const std::u16string& first, const std::u16string& second);
  int32_t GetExistScannerNumber(const std::u16string& first, const std::u16string& second);

  bool LoadedHere() const { return m_bLoadedHere != FALSE; }
  const std::u16string& LibraryPath() const { return path_; }

 private:
  // The module to call through: the owned handle, or for a library another
  // binding owns the one loaded now (null once it was unloaded).
  HMODULE module();

  HMODULE m_hModule = nullptr;
  BOOL m_bLoadedHere = FALSE;
  std::u16string m_strLogFolder;
  std::u16string path_;
  const CTraceLog* log_ = nullptr;
};

}  // namespace probe
