#include "printers/installation_steps.h"

#include "device/wsd_support.h"
#include "printers/installed_printers.h"
#include "printers/wsd_printers.h"
#include "search/os_version.h"
#include "search/pnp_detection.h"

namespace probe {

void CInstallationSteps::EnumWsdPrinters(CPrinter& printer) {
  const bool programs = wsdPrograms_;
  CWsdPrinters(printer, [programs] { return std::make_unique<CWSDSupport>(programs); }).EnumWSDPrinterWithRetry();
}

int32_t CInstallationSteps::RunPnpDetection(CDetectSRF& detector) {
  return probe::RunPnpDetection(detector, GetPnpOSVersion());
}

void CInstallationSteps::AddUsbPortNames(CPrinter& printer) { CInstalledPrinters(printer).AddUsbPortNames(); }

int32_t CInstallationSteps::EnumPrinterObject(CPrinter& printer, uint32_t driverType, uint32_t flags) {
  return static_cast<int32_t>(CInstalledPrinters(printer).EnumPrinterObject(driverType, flags));
}

}  // namespace probe
