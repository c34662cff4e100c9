// The plug-and-play detector base: what a detection step needs to know of
// the printer model being installed. The base ignores the model it is
// handed; the plug-in's detector (CDetect) keeps it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "config/printer_info.h"
#include "platform/wintypes.h"

namespace probe {

class CDetectSRF {
 public:
  CDetectSRF() = default;
  virtual ~CDetectSRF();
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

  // The present devices of every class whose node answers; FALSE without a
  // device set.
  BOOL EnumPresentDevices();
  // USB devices whose bus description carries the model name, or whose bus
  // relations carry it with blanks as "_", go when removeMatchingDevices is set.
  void RemoveStaleUsbPrinters();
  // Devices of the scanner's VID/PID that have no setup class go, whatever
  // the flags say.
  void RemoveOrphanScannerDevices();
  // Forgets one device of the set (by its node number).
  BOOL RemoveDevice(uint32_t devInst);
  // Has plug and play enumerate the hardware again from the root; TRUE when
  // the retrying pass succeeded.
  static BOOL ReenumerateDevices();

  const std::vector<uint32_t>& PresentDevices() const { return presentDevices_; }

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

 private:
  std::u16string instanceId(uint32_t devInst) const;
  std::u16string property(uint32_t devInst, bool busRelations) const;

  void* deviceInfoSet_ = nullptr;
  std::vector<uint32_t> presentDevices_;
};

}  // namespace probe
