// The installation's own steps of the printer-list builder: WSD printers,
// the plug-and-play detection, the USB port names of the current model and
// the installed printer objects of the device.
#pragma once
#include "printers/printer_list_steps.h"

namespace probe {

class CInstallationSteps : public IPrinterListSteps {
 public:
  // `wsdPrograms`: the WSD component's helper programs ([SW Discovery]
  // WSD_EXE ON) rather than its library.
  explicit CInstallationSteps(bool wsdPrograms = false) : wsdPrograms_(wsdPrograms) {}
  void EnumWsdPrinters(CPrinter& printer) override;
  int32_t RunPnpDetection(CDetectSRF& detector) override;
  void AddUsbPortNames(CPrinter& printer) override;
  int32_t EnumPrinterObject(CPrinter& printer, uint32_t driverType, uint32_t flags) override;

 private:
  bool wsdPrograms_;
};

}  // namespace probe
