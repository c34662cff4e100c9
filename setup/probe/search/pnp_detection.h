// The plug-and-play step before a USB printer is installed: stale device
// records of the model's printer and scanner go, then the hardware is
// enumerated again so the printer is found afresh.
#pragma once
#include <cstdint>

#include "device/detect_srf.h"

namespace probe {

// The detector already holds the model. Nothing runs on Windows 95 and NT
// 4.0 (plug-and-play version codes 1 and 12) or without a device set (0);
// otherwise the re-enumeration's result.
int32_t RunPnpDetection(CDetectSRF& detector, int32_t pnpVersion);

}  // namespace probe
