// The printer installation of the "Install Printer Driver" action: the
// printer lists completed for the connection kind (plug-and-play wait, the
// WSD device by MAC, the network printer by address), the printer objects
// named and configured, then the installer core library driven through its
// binding: initialise, install the drivers, create the printers one by one,
// make the default printer.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "documents/settings_requests.h"
#include "install/driver_install.h"
#include "install/driver_remote_install.h"
#include "printer_records.h"

namespace probe {

class CPrinter;
class CTraceLog;

class CInstall {
 public:
  // What the installation does to the machine beside the library; tests
  // replace it.
  struct Machine {
    std::function<BOOL(const std::u16string&)> setDefaultPrinter;
    // A printer of the model on the device's ports (mode 1: any driver).
    std::function<BOOL(CPrinter&, const std::u16string&, uint32_t)> checkExistPrinter;
    // The WSD component installs the devices without a port: 0 done, 2
    // no driver type, else not done.
    std::function<int32_t(CPrinter&)> installWsdPrinter;
    std::function<BOOL(const PhysicalPrinterInfo&, int32_t)> isNetworkPortInUse;
  };
  // `wsdPrograms`: the WSD component's programs ([SW Discovery] WSD_EXE ON).
  static Machine RealMachine(bool wsdPrograms);

  explicit CInstall(std::u16string hostProgram = {}, std::u16string pluginModule = {});
  virtual ~CInstall() = default;

  void SetTraceLog(const CTraceLog* log);
  void SetLogFolder(const std::u16string& folder);
  void SetMachine(Machine machine) { machine_ = std::move(machine); }
  const Machine& GetMachine() const { return machine_; }

  BOOL MainLocalPrinterInstall(int32_t* restart, const std::u16string& driverIniPath, int32_t mode,
                               int32_t duplexMode, CPrinter& printer);
  BOOL GetPnPPrinterList(CPrinter& printer, const std::u16string& driverIniPath, uint32_t driverTypes,
                         uint32_t driverType);
  int32_t InstallWSD(CPrinter& printer, const std::u16string& driverIniPath, const std::u16string& address,
                     const std::u16string& mac, uint32_t driverTypes);
  BOOL CreatePrinterListFromNetWork(CPrinter& printer, const std::u16string& driverIniPath,
                                    const std::u16string& address, const std::u16string& portName,
                                    const std::u16string& mac, uint32_t driverTypes);
  BOOL SetPrinterConfig(CPrinter& printer, const std::u16string& model, const InstallInfo* settings,
                        int32_t connectionKind);
  void ConfigLogicalPrinter(CPrinter& printer, const std::u16string& model, const InstallInfo& settings,
                            size_t index, bool useShareName, bool usePrinterName);
  BOOL CopyDriverFile(const std::u16string& driverIniPath, const std::u16string& model, uint32_t driverTypes);
  // A new binding: the library unloaded and loaded again, its lists empty.
  void ResetInstall();
  void ClearInstalledList() { m_vecInstalledPrinter.clear(); }

  // The server set-up switch of the request being installed.
  void SetServerSetup(int32_t on) { serverSetup_ = on; }
  const std::vector<LogicalPrinterInfo>& InstalledPrinters() const { return m_vecInstalledPrinter; }
  CDriverInstall& Core() { return *core_; }

 private:
  // The result rule: FALSE only for a failure code; restart codes set it.
  bool acceptResult(LONG result, int32_t* restart) const;

  std::u16string m_strLogFolder;
  std::u16string hostProgram_;
  std::u16string coreName_;
  std::unique_ptr<CDriverInstall> core_;
  std::unique_ptr<CDriverRemoteInstall> remote_;
  std::vector<LogicalPrinterInfo> m_vecInstalledPrinter;
  int32_t serverSetup_ = 0;
  const CTraceLog* log_ = nullptr;
  Machine machine_;
};

}  // namespace probe
