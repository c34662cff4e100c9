// The per-job manager. The memory manager is a template argument so that tests
// can run a job on a counting or failing one.
#pragma once
#include "framework/manager/cip_blockworkflow.h"
#include "framework/manager/cip_firsterrorhandler.h"
#include "framework/manager/cip_mallocmemorymanager.h"

namespace cip {

// Everything the manager does, independent of its memory manager.
class CIP_ManagerServices : public CIP_Manager {
 public:
  void* allocate(uint64_t bytes) override;
  void* callocate(uint64_t bytes) override;
  void deallocate(void* block) override;

  const CIP_Status& status() const override;
  void report(CIP_StatusCode code, const char* text, const char* source_file, int32_t line) override;
  void report(CIP_StatusCode code, const char* text) override;
  bool clear() override;

  CIP_DstBufferProxy* create_dst_buffer_proxy() override;
  uint64_t block_bytes() const override;
  CIP_DstBuffer* create_dst_buffer(CIP_Engine* engine) override;
  bool execute(CIP_Engine* engine) override;
  bool skip(CIP_Engine* engine) override;

  bool terminate() override;
  CIP_Engine* regist(CIP_Engine* engine, CIP_DstBuffer* dst) override;
  bool unregist(CIP_Engine* engine) override;
  CIP_Engine* engine(const CIP_DstBuffer* dst) override;
  bool depend(const CIP_Object* object, const CIP_Object* on) override;
  bool end(const CIP_Object* object) override;

  bool terminate(CIP_Status& status) override;
  bool execute(CIP_DstBuffer* dst) override;
  bool skip(CIP_DstBuffer* dst) override;

  bool has_handler() const { return handler_ != nullptr; }
  bool has_workflow() const { return workflow_ != nullptr; }
  bool has_relation() const { return relation_ != nullptr; }

 protected:
  CIP_ManagerServices() = default;
  // Builds the handler, the workflow and the relation from this manager's own
  // memory; a service that cannot be allocated stays null.
  void build_services(CIP_MemoryManager* memory);
  void release_services();

 private:
  void report_no_memory(const char* where, uint64_t bytes);

  CIP_MemoryManager* memory_ = nullptr;
  CIP_FirstErrorHandler* handler_ = nullptr;
  CIP_BlockWorkflow* workflow_ = nullptr;
  CIP_Relation* relation_ = nullptr;
};

template <class MemoryManager = CIP_MallocMemoryManager, class ErrorHandler = CIP_FirstErrorHandler,
          class Workflow = CIP_BlockWorkflow>
class CIP_ManagerImpl final : public CIP_ManagerServices {
  static_assert(std::is_same_v<ErrorHandler, CIP_FirstErrorHandler> && std::is_same_v<Workflow, CIP_BlockWorkflow>,
                "the manager runs the first-error handler and the block workflow");

 public:
  template <class... A>
  explicit CIP_ManagerImpl(A&&... memory_args) : memory_manager_(std::forward<A>(memory_args)...) {
    build_services(&memory_manager_);
  }
  ~CIP_ManagerImpl() override { release_services(); }
  CIP_ManagerImpl(const CIP_ManagerImpl&) = delete;
  CIP_ManagerImpl& operator=(const CIP_ManagerImpl&) = delete;

  MemoryManager& memory_manager() { return memory_manager_; }

 private:
  MemoryManager memory_manager_;
};

}  // namespace cip
