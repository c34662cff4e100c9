// How the printer objects of a device are named: per driver type its name
// and share name from the device name, which type is the default printer,
// and a name no installed printer has yet.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace probe {

// The device name as the printer's name for a driver type ("%.200s PS"
// and so on); a type without a pattern gives the device name.
std::u16string PrinterNameForType(uint32_t driverType, const std::u16string& deviceName);
// The share name for a driver type ("%.70s PS", TIFF "%.12sPlot").
std::u16string ShareNameForType(uint32_t driverType, const std::u16string& deviceName);
// What unique names put behind the base (" PS", " FAX", ...), empty for
// types named as the device.
std::u16string DriverTypeSuffix(uint32_t driverType);

// 1 when the type is to be the default printer: no type that outranks it
// is in the selection mask. Types without a rule answer `otherTypes`.
uint32_t IsDefaultDriverType(uint32_t otherTypes, uint32_t selectionMask, uint32_t driverType);

// The name without "\", "," and "/", cut to 70 characters.
std::u16string MakeShareName(const std::u16string& name);

struct InstalledPrinterName {
  std::u16string name;
  std::u16string shareName;
};
// The installed printers' names; false when they cannot be listed.
using InstalledPrinterSource = std::function<bool(std::vector<InstalledPrinterName>*)>;
// The spooler's printers (level 2).
bool SpoolerInstalledPrinters(std::vector<InstalledPrinterName>* out);

// A name for the base no installed printer or share has: "BASE SUFFIX
// (MODEL N)" or "BASE SUFFIX (N)" from 1 on, at most 4999. `current` is a
// name the printer may keep (itself). With `store` the name found goes to
// `out`. Answers 1 when the base was taken.
int32_t MakeUniquePrinterName(std::u16string base, std::u16string& out, const std::u16string& modelWord,
                              const std::u16string& current, bool store, uint32_t driverType,
                              const InstalledPrinterSource& installed = SpoolerInstalledPrinters);

}  // namespace probe
