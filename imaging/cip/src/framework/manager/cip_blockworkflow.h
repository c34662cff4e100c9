// Creates destination buffers and runs writing engines on demand.
#pragma once
#include "framework/manager/cip_manager.h"

namespace cip {

class CIP_WorkflowImpl : public CIP_Workflow {
 public:
  static constexpr uint64_t kBlockBytes = 4096;
  explicit CIP_WorkflowImpl(CIP_Manager* manager) : manager_(manager) {}
  CIP_DstBufferProxy* create_dst_buffer_proxy() override;
  uint64_t block_bytes() const override { return kBlockBytes; }
  static void operator delete(void*) noexcept {}

 protected:
  CIP_Manager* manager_;
};

class CIP_BlockWorkflow : public CIP_WorkflowImpl {
 public:
  // Capacity of a block buffer for coded output (32 GiB).
  static constexpr uint64_t kCodedCapacity = 0x800000000ull;

  explicit CIP_BlockWorkflow(CIP_Manager* manager) : CIP_WorkflowImpl(manager) {}
  CIP_DstBuffer* create_dst_buffer(CIP_Engine* engine) override;
  bool execute(CIP_Engine* engine) override;
  bool skip(CIP_Engine* engine) override;
  // Destroys engine after the upstream engines that fed only it.
  bool abort(CIP_Engine* engine);
  CIP_Relation* create_relation();
};

}  // namespace cip
