// Turns big-endian run-length streams (tz_rle_be, tz_rlc_be, tz_rlen_be) into
// their host-order twins; any other input is handed back unchanged.
#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_ConvertEndianTZRL : public CIP_EngineCreator {
 public:
  explicit CIP_ConvertEndianTZRL(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_Engine* input);
};

}  // namespace cip
