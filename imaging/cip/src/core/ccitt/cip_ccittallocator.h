// Codec memory from the job's manager.
#pragma once
#include "core/ccitt/tzccittallocator.h"
#include "framework/base/cip_root.h"

namespace cip {

class CIP_CCITTAllocator : public CIP_Utility, public TZCCITTAllocator {
 public:
  explicit CIP_CCITTAllocator(CIP_Manager* manager) : CIP_Utility(manager) {}
  void* allocate(size_t bytes) override;
  void free(void* block) override;
};

}  // namespace cip
