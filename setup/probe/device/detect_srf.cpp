#include "device/detect_srf.h"

namespace probe {

void CDetectSRF::SetTargetInfo(DriverModelEntry, uint32_t, uint32_t) {}

}  // namespace probe
