#include "framework/manager/cip_managerimpl.h"

#include <cstdio>

#include "framework/base/cip_header.h"
#include "framework/buffer/cip_dstbufferbase.h"
#include "framework/buffer/cip_dstbufferproxy.h"

namespace cip {

namespace {

template <class T>
void destroy_service(CIP_Manager* manager, T*& service) {
  if (!service) return;
  void* block = dynamic_cast<void*>(service);
  service->~T();
  manager->deallocate(block);
  service = nullptr;
}

const CIP_Status& empty_status() {
  static const CIP_Status status(nullptr);
  return status;
}

}  // namespace

void CIP_ManagerServices::build_services(CIP_MemoryManager* memory) {
  memory_ = memory;
  if (void* block = allocate(sizeof(CIP_FirstErrorHandler))) handler_ = ::new (block) CIP_FirstErrorHandler(this);
  if (void* block = allocate(sizeof(CIP_BlockWorkflow))) workflow_ = ::new (block) CIP_BlockWorkflow(this);
  if (workflow_) relation_ = workflow_->create_relation();
}

void CIP_ManagerServices::release_services() {
  destroy_service(this, relation_);
  destroy_service(this, workflow_);
  destroy_service(this, handler_);
}

void* CIP_ManagerServices::allocate(uint64_t bytes) {
  void* block = memory_ ? memory_->allocate(bytes) : nullptr;
  if (!block) report_no_memory("CIP_ManagerImpl::allocate()", bytes);
  return block;
}

void* CIP_ManagerServices::callocate(uint64_t bytes) {
  void* block = memory_ ? memory_->callocate(bytes) : nullptr;
  if (!block) report_no_memory("CIP_ManagerImpl::callocate()", bytes);
  return block;
}

void CIP_ManagerServices::report_no_memory(const char* where, uint64_t bytes) {
  char text[100];
  snprintf(text, sizeof text, "%s - %llu [bytes] required.", where, static_cast<unsigned long long>(bytes));
  report(CIP_STATUS_ERROR_MEMORY, text, "cip_managerimpl", __LINE__);
}

void CIP_ManagerServices::deallocate(void* block) {
  if (memory_) memory_->deallocate(block);
}

const CIP_Status& CIP_ManagerServices::status() const { return handler_ ? handler_->status() : empty_status(); }

void CIP_ManagerServices::report(CIP_StatusCode code, const char* text, const char* source_file, int32_t line) {
  if (handler_) handler_->report(code, text, source_file, line);
}

void CIP_ManagerServices::report(CIP_StatusCode code, const char* text) {
  if (handler_) handler_->report(code, text);
}

bool CIP_ManagerServices::clear() { return handler_ ? handler_->clear() : false; }

CIP_DstBufferProxy* CIP_ManagerServices::create_dst_buffer_proxy() {
  return workflow_ ? workflow_->create_dst_buffer_proxy() : nullptr;
}

uint64_t CIP_ManagerServices::block_bytes() const { return workflow_ ? workflow_->block_bytes() : 0; }

CIP_DstBuffer* CIP_ManagerServices::create_dst_buffer(CIP_Engine* engine) {
  return workflow_ ? workflow_->create_dst_buffer(engine) : nullptr;
}

bool CIP_ManagerServices::execute(CIP_Engine* engine) { return workflow_ && engine && workflow_->execute(engine); }

bool CIP_ManagerServices::skip(CIP_Engine* engine) { return workflow_ && engine && workflow_->skip(engine); }

bool CIP_ManagerServices::terminate() {
  CIP_Status status(this);
  return terminate(status);
}

CIP_Engine* CIP_ManagerServices::regist(CIP_Engine* engine, CIP_DstBuffer* dst) {
  if (!workflow_ || !relation_ || !engine) return nullptr;
  if (!relation_->regist(engine, dst)) return nullptr;
  if (auto* proxy = dynamic_cast<CIP_DstBufferProxy*>(dst)) {
    auto* real = static_cast<CIP_DstBufferBase*>(workflow_->create_dst_buffer(engine));
    if (!proxy->attach(real)) {
      cip_destroy(real);
      relation_->unregist(engine);
      return nullptr;
    }
  }
  return engine;
}

bool CIP_ManagerServices::unregist(CIP_Engine* engine) { return relation_ && relation_->unregist(engine); }

CIP_Engine* CIP_ManagerServices::engine(const CIP_DstBuffer* dst) { return relation_ ? relation_->engine(dst) : nullptr; }

bool CIP_ManagerServices::depend(const CIP_Object* object, const CIP_Object* on) {
  return relation_ && relation_->depend(object, on);
}

bool CIP_ManagerServices::end(const CIP_Object* object) { return relation_ && relation_->end(object); }

bool CIP_ManagerServices::terminate(CIP_Status& status) {
  status = this->status();
  if (relation_) relation_->terminate();
  if (!status.is_error()) {
    const CIP_Status& now = this->status();
    if (status.code() == 0)
      status = now;
    else if (status.is_warning() && now.is_error())
      status = now;
  }
  clear();
  return !status.is_error();
}

bool CIP_ManagerServices::execute(CIP_DstBuffer* dst) {
  if (!workflow_ || !relation_) return false;
  CIP_Engine* writer = relation_->engine(dst);
  return writer && workflow_->execute(writer);
}

bool CIP_ManagerServices::skip(CIP_DstBuffer* dst) {
  if (!workflow_ || !relation_) return false;
  CIP_Engine* writer = relation_->engine(dst);
  return writer && workflow_->skip(writer);
}

CIP_Header* CIP_Manager::create_header(const CIP_Header& other) {
  CIP_Header* header = create<CIP_Header>();
  if (!header) return nullptr;
  if (!(*header = other)) {
    header->destroy();
    return nullptr;
  }
  return header;
}

}  // namespace cip
