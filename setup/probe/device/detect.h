// The plug-in's plug-and-play detector: keeps the model it is handed, so the
// detection step looks for that model's printer and scanner functions.
#pragma once
#include "device/detect_srf.h"

namespace probe {

class CDetect : public CDetectSRF {
 public:
  // Keeps the model's PnP key, printer name, model name (its name in the
  // model list) and printer and scanner VID/PID, and the two flags.
  void SetTargetInfo(DriverModelEntry model, uint32_t removeMatchingDevices, uint32_t removalStep) override;
};

}  // namespace probe
