// Printer n of the engine's work list made into a printer: its port name
// (queue suffix, naming kinds), the port, the printer object, the Plug and
// Play data, and the finishing steps (default printer, device options, fax
// items, default duplex, sharing).
#pragma once
#include <string>

#include "engine/target_printer.h"
#include "printer_records.h"

namespace setupcore {

class CPrinterCreator {
 public:
  static constexpr LONG kFinishFailed = 0x10;

  explicit CPrinterCreator(CTargetPrinter& engine);

  LONG CreatePrinter(int n, int ownPort);
  // The port name printer creation uses (steps of the queue suffix and the naming kinds).
  std::u16string PortNameFor(const PhysicalPrinterInfo& physical, const LogicalPrinterInfo& logical,
                             std::u16string* queue);
  BOOL FinishPrinter(const PhysicalPrinterInfo& physical, const LogicalPrinterInfo& logical);
  BOOL SetDefaultPrinters(const std::u16string& name);
  BOOL WriteFaxDeviceData(const LogicalPrinterInfo& logical);
  BOOL WriteDefaultDuplex(const LogicalPrinterInfo& logical);
  BOOL UnsharePrinter(const LogicalPrinterInfo& logical);
  BOOL SharePrinter(const LogicalPrinterInfo& logical);
  void WritePnPData(const LogicalPrinterInfo& logical, const std::u16string& model);
  BOOL UpdateDeviceOptionsByDriver(const PhysicalPrinterInfo& physical, const LogicalPrinterInfo& logical);

 private:
  CTargetPrinter& engine_;
};

}  // namespace setupcore
