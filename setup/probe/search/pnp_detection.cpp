#include "search/pnp_detection.h"

namespace probe {

int32_t RunPnpDetection(CDetectSRF& detector, int32_t pnpVersion) {
  if (pnpVersion == 1 || pnpVersion == 12) return 0;
  if (!detector.EnumPresentDevices()) return 0;
  if (detector.RemovalStep() != 0) {
    detector.RemoveStaleUsbPrinters();
    detector.RemoveOrphanScannerDevices();
  }
  return CDetectSRF::ReenumerateDevices();
}

}  // namespace probe
