// The per-job manager: memory, first error, workflow and relation.
#pragma once
#include <new>
#include <utility>

#include "framework/base/cip_root.h"
#include "framework/base/cip_status.h"

namespace cip {

class CIP_Engine;
class CIP_DstBuffer;
class CIP_DstBufferProxy;
class CIP_Header;

class CIP_MemoryManager {
 public:
  virtual void* allocate(uint64_t bytes) = 0;
  virtual void* callocate(uint64_t bytes) = 0;
  virtual void deallocate(void* block) = 0;
  virtual ~CIP_MemoryManager() = default;
};

class CIP_ErrorHandler {
 public:
  virtual const CIP_Status& status() const = 0;
  virtual void report(CIP_StatusCode code, const char* text, const char* source_file, int32_t line) = 0;
  virtual void report(CIP_StatusCode code, const char* text) = 0;
  virtual bool clear() = 0;
  virtual ~CIP_ErrorHandler() = default;
};

class CIP_Workflow {
 public:
  virtual CIP_DstBufferProxy* create_dst_buffer_proxy() = 0;
  virtual uint64_t block_bytes() const = 0;
  virtual ~CIP_Workflow() = default;
  virtual CIP_DstBuffer* create_dst_buffer(CIP_Engine* engine) = 0;
  virtual bool execute(CIP_Engine* engine) = 0;
  virtual bool skip(CIP_Engine* engine) = 0;
};

class CIP_Relation {
 public:
  virtual bool terminate() = 0;
  virtual CIP_Engine* regist(CIP_Engine* engine, CIP_DstBuffer* dst) = 0;
  virtual bool unregist(CIP_Engine* engine) = 0;
  virtual CIP_Engine* engine(const CIP_DstBuffer* dst) = 0;
  virtual bool depend(const CIP_Object* object, const CIP_Object* on) = 0;
  virtual bool end(const CIP_Object* object) = 0;
  virtual ~CIP_Relation() = default;
};

// The abstract manager. Library code holds a CIP_Manager pointer, so any memory
// manager (counting, failing) can sit under a job.
class CIP_Manager : public CIP_MemoryManager, public CIP_ErrorHandler, public CIP_Workflow, public CIP_Relation {
 public:
  using CIP_Relation::terminate;
  using CIP_Workflow::execute;
  using CIP_Workflow::skip;
  // Ends a job: fills status with its outcome; true when that holds no error.
  virtual bool terminate(CIP_Status& status) = 0;
  // Runs one step of the engine that writes dst.
  virtual bool execute(CIP_DstBuffer* dst) = 0;
  virtual bool skip(CIP_DstBuffer* dst) = 0;

  // Allocates X from this manager and constructs it with (this, args...).
  template <class X, class... A>
  X* create(A&&... args) {
    void* block = allocate(sizeof(X));
    if (!block) return nullptr;
    try {
      return ::new (block) X(this, std::forward<A>(args)...);
    } catch (...) {
      deallocate(block);
      return nullptr;
    }
  }

  // create, then initiate with args; a failed initiate destroys the object.
  template <class X, class... A>
  X* create_initiated(A&&... args) {
    X* object = create<X>();
    if (!object) return nullptr;
    bool ok = false;
    try {
      ok = object->initiate(std::forward<A>(args)...);
    } catch (...) {
      ok = false;
    }
    if (ok) {
      object->set_initiated(true);
      return object;
    }
    object->destroy();
    return nullptr;
  }

  // A new header that copies other; null when the copy fails.
  CIP_Header* create_header(const CIP_Header& other);

  bool has_error() const { return status().is_error(); }
};

}  // namespace cip
