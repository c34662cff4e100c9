// The plug-and-play detector base: what a detection step needs to know of
// the printer model being installed. The base ignores the model it is
// handed; the plug-in's detector (CDetect) keeps it.
#pragma once
#include <cstdint>
#include <string>

#include "config/printer_info.h"

namespace probe {

class CDetectSRF {
 public:
  CDetectSRF() = default;
  virtual ~CDetectSRF() = default;
  CDetectSRF(const CDetectSRF&) = delete;
  CDetectSRF& operator=(const CDetectSRF&) = delete;

  // Hands the selected model to the detector right before its step.
  virtual void SetTargetInfo(DriverModelEntry model, uint32_t removeMatchingDevices, uint32_t removalStep);

  const std::u16string& PnpKey() const { return pnpKey_; }
  const std::u16string& PrinterName() const { return printerName_; }
  const std::u16string& ModelName() const { return modelName_; }
  const std::u16string& PrinterVidPid() const { return printerVidPid_; }
  const std::u16string& ScannerVidPid() const { return scannerVidPid_; }
  uint32_t RemoveMatchingDevices() const { return removeMatchingDevices_; }
  uint32_t RemovalStep() const { return removalStep_; }

 protected:
  std::u16string pnpKey_;
  std::u16string printerName_;
  std::u16string modelName_;
  std::u16string printerVidPid_;
  std::u16string scannerVidPid_;
  // USB devices whose description carries the model name may go.
  uint32_t removeMatchingDevices_ = 0;
  // Stale devices are removed unless this is 0.
  uint32_t removalStep_ = 1;
};

}  // namespace probe
