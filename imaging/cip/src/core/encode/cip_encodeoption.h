// Base of the options that encode operations carry.
#pragma once
#include "framework/base/cip_root.h"

namespace cip {

class CIP_EncodeOption : public CIP_Utility {
 public:
  explicit CIP_EncodeOption(CIP_Manager* manager) : CIP_Utility(manager) {}
  CIP_EncodeOption(const CIP_EncodeOption&) = default;
};

}  // namespace cip
