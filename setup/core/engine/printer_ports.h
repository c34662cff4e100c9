// The port a new printer prints through: a standard TCP/IP port in LPR mode
// for a network printer, a local port named by a UNC path for a printer
// shared by another computer, or another local port. Made only through the
// spooler's port monitors (XcvDataW of "WinSpool.drv"); before Vista the
// TCP/IP port is written into the registry and the spooler restarted.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/model_tables.h"
#include "platform/wintypes.h"
#include "printer_records.h"

namespace setupcore {

class CPrinterPorts {
 public:
  static constexpr LONG kPortFailed = static_cast<LONG>(0x80010000u);

  // Version and environment codes as the engine has them; the tables answer
  // the models' queue names and byte-counting switches.
  CPrinterPorts(int versionCode, int environmentCode, const CModelTables* tables);

  // 0 when the port exists or was made, kPortFailed otherwise.
  LONG PreparePrinterPort(const PhysicalPrinterInfo& physical, const std::u16string& portName,
                          const std::u16string& queue, DWORD byteCounting);
  BOOL CreatePrinterPort(const PhysicalPrinterInfo& physical, const std::u16string& portName,
                         const std::u16string& queue, DWORD byteCounting);
  BOOL AddStandardTcpIpPort(const std::u16string& portName, const std::u16string& ipv6,
                            const std::u16string& ipv4, const std::u16string* queue, DWORD byteCounting);
  BOOL WriteTcpIpPortRegistry(const std::u16string& portName, const std::u16string& ipv6,
                              const std::u16string& ipv4);
  BOOL AddLocalPort(const std::u16string& portName);
  static BOOL IsValidSharePath(const std::u16string& text);
  // 0: `name` (written back when renaming is allowed) is free or already
  // points to `address`; 1: no such name could be had.
  int SelectPortNameForAddress(std::u16string* name, const std::u16string& address, bool renamingAllowed);
  static std::u16string MakeNumberedPortName(const std::u16string& name, int n);
  std::u16string GetPortIPAddress(const std::u16string& portName);
  std::u16string GetQueueName(const std::u16string& model, uint32_t driverType) const;
  DWORD GetLprByteCounting(const std::u16string& model, uint32_t driverType) const;

  // The spooler restart of the registry form; tests put their own.
  std::function<bool()> restartSpooler;

 private:
  bool portListedTwice(const std::u16string& name) const;

  int versionCode_;
  int environmentCode_;
  const CModelTables* tables_;
};

}  // namespace setupcore
