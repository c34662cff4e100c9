// Reads text PGM and PPM samples (types 2 and 3).
#pragma once
#include "core/pnm/source/cip_readpnm.h"

namespace cip {

class CIP_ReadPPMAscii : public CIP_ReadPNM {
 public:
  explicit CIP_ReadPPMAscii(CIP_Manager* manager) : CIP_ReadPNM(manager) {}
  using CIP_ReadPNM::engine;
  CIP_Engine* engine(CIP_InputStorage* storage, const CIP_PNMInfo& info) override;
};

}  // namespace cip
