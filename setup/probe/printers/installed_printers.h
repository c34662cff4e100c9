// The printers already installed, as the printer list sees them: whether a
// printer of the model serves the device's port, which driver type it has,
// and which installed printer object belongs to a device on a local port
// (USB, LPT, WSD) so the new printers take its name.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "printers/printer.h"

namespace probe {

// What the list reads of an installed printer.
struct InstalledPrinter {
  std::u16string name, shareName, portName, driverName;
  uint32_t attributes = 0;
};

// The port kind by the port name's first three characters: "LPT" 3, "USB"
// 4, "WSD" 5 (without case), anything else 6.
uint32_t GetPortKind(const std::u16string& portName);

class CInstalledPrinters {
 public:
  explicit CInstalledPrinters(CPrinter& printer) : printer_(printer) {}

  // Where the installed printers come from (default: the spooler's local
  // printers at level 2). Passes wait on the platform clock.
  void SetSource(std::function<bool(std::vector<InstalledPrinter>*)> source) { source_ = std::move(source); }

  // The installed printers; their count (0 when they cannot be listed).
  size_t EnumLocalPrinter();
  // A printer on one of the device's ports with a driver of any model (mode
  // 1: any driver).
  BOOL CheckExistPrinter(uint32_t mode);
  BOOL CheckExistPrinter(const std::u16string& modelName, uint32_t mode);
  // The driver against the model's name for the type, then the port test:
  // on one of the device's ports the printer's type becomes the printer
  // list's m_dwDriverCopied (0 for a driver the model does not name).
  BOOL CompareDriverName(const std::u16string& modelName, const std::u16string& driverName,
                         const std::u16string& portName, uint32_t driverType);
  BOOL CompareDriverName(const std::u16string& driverName, const std::u16string& portName, uint32_t driverType);
  // The installed printer object of the current device; the size of the
  // existing-object list. With flags 0x40, a PCL version 4 printer is
  // looked for again, up to four passes 5 s apart.
  size_t EnumPrinterObject(uint32_t driverType, uint32_t flags);
  // A physical record for a printer on a local port; its index, or -1.
  int32_t AddInstalledPrinterDevice(const InstalledPrinter& printer);
  // "USBnnn" of each USB printer whose model is the current model.
  void AddUsbPortNames();

  const std::vector<InstalledPrinter>& Printers() const { return printers_; }

 private:
  bool compareTyped(const DriverModelEntry& model, const std::u16string& driverName, uint32_t driverType) const;
  int32_t comparePort(const DriverModelEntry& model, const std::u16string& driverName, const std::u16string& portName);
  bool matchesModel(const InstalledPrinter& p, const DriverModelEntry& model, uint32_t mode) const;

  CPrinter& printer_;
  std::vector<InstalledPrinter> printers_;
  std::function<bool(std::vector<InstalledPrinter>*)> source_;
};

}  // namespace probe
