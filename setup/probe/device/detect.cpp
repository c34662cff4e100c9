#include "device/detect.h"

#include <utility>

namespace probe {

void CDetect::SetTargetInfo(DriverModelEntry model, uint32_t removeMatchingDevices, uint32_t removalStep) {
  pnpKey_ = std::move(model.pnpKey);
  printerName_ = std::move(model.prtName);
  modelName_ = std::move(model.displayName);
  printerVidPid_ = std::move(model.prtVidPid);
  scannerVidPid_ = std::move(model.scnVidPid);
  removeMatchingDevices_ = removeMatchingDevices;
  removalStep_ = removalStep;
}

}  // namespace probe
