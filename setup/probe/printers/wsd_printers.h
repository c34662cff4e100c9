// WSD printers in the printer list: the devices the WSD component finds
// that a model names by its WSD_PRINTERNAME become physical records, with
// the port an earlier installation gave them; installing a device without
// a port has the component make its port and printer, then waits for the
// printer object.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "device/services.h"
#include "printers/printer.h"

namespace probe {

class CWsdPrinters {
 public:
  using SupportFactory = std::function<std::unique_ptr<IWsdSupport>()>;
  CWsdPrinters(CPrinter& printer, SupportFactory factory) : printer_(printer), factory_(std::move(factory)) {}

  // One search; the physical list's size, 0 when nothing was found.
  size_t EnumWSDPrinter(uint32_t timeoutMs);
  // With the first model's WSD_SEARCH_TIMEOUT, up to WSD_SEARCH_RETRY + 1 searches.
  size_t EnumWSDPrinterWithRetry();
  BOOL ConvertWSDPhysicalPrinterData(PhysicalPrinterInfo& out, const WsdDataRecord& item, IWsdSupport& support);
  // A device of the existing-object list has this port.
  BOOL IsPortOfObjectDevice(const std::u16string& port) const;
  // 2 when no driver type was found, else 0 when the last device got its
  // printer object, 1 when it did not (or none was handled).
  int32_t InstallWSDPrinter();
  // Up to 20 tries 2 s apart on the platform clock.
  BOOL WaitForPrinterObject();
  // The model name of a WSD device: its announced name, prefixed with the
  // manufacturer; when no model of the file has that name (a device that
  // announces its own display name), the model whose WSD_PRINTERNAME it
  // matched, so that the installer core finds the model it installs.
  static std::u16string WsdModelName(const CPrinter& printer, const std::u16string& matchedModel,
                                     const std::u16string& deviceName, const std::u16string& prefix);

 private:
  uint32_t timeoutOf(const std::u16string& model) const;

  CPrinter& printer_;
  SupportFactory factory_;
};

}  // namespace probe
