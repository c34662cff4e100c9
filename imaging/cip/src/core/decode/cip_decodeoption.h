// Base of the options that decode operations carry.
#pragma once
#include "framework/base/cip_root.h"

namespace cip {

class CIP_DecodeOption : public CIP_Utility {
 public:
  explicit CIP_DecodeOption(CIP_Manager* manager) : CIP_Utility(manager) {}
  CIP_DecodeOption(const CIP_DecodeOption&) = default;
};

}  // namespace cip
