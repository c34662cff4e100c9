// The run-length line reader and writer of 1-bit tz_rle images.
#pragma once
#include "core/tzrle/cip_tzrlelinebase.h"

namespace cip {

class CIP_TZRLELine : public CIP_TZRLELineBase<CIP_TZRLERun, CIP_TZRLERunVector> {
 public:
  explicit CIP_TZRLELine(CIP_Manager* manager) : CIP_TZRLELineBase<CIP_TZRLERun, CIP_TZRLERunVector>(manager) {}
  // 1 bit, 1 sample, tz_rle, width and height within 32 bits.
  bool check(const CIP_Header* header) const override;
};

}  // namespace cip
