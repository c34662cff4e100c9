// Reads binary PBM, PGM and PPM pixels (types 4 to 6).
#pragma once
#include "core/pnm/source/cip_readpnm.h"

namespace cip {

class CIP_ReadPNMBinary : public CIP_ReadPNM {
 public:
  explicit CIP_ReadPNMBinary(CIP_Manager* manager) : CIP_ReadPNM(manager) {}
  using CIP_ReadPNM::engine;
  CIP_Engine* engine(CIP_InputStorage* storage, const CIP_PNMInfo& info) override;
};

}  // namespace cip
