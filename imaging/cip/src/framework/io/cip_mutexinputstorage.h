// Serialises access to an input storage shared by several threads.
#pragma once
#include "framework/io/cip_decorator.h"
#include "framework/io/cip_lockable.h"
#include "framework/utility/cip_mutex.h"

namespace cip {

// As a CIP_Lockable it is found by the dynamic_cast in
// CIP_MoveInMoveOutMovableInputStream::initiate(), and that reader then holds this mutex from
// moving in until moving back out.
class CIP_MutexInputStorage : public CIP_InputStorageDecorator, public CIP_Lockable {
 public:
  explicit CIP_MutexInputStorage(CIP_Manager* manager) : CIP_InputStorageDecorator(manager) {}

  bool terminate() override { return CIP_InputStorageDecorator::terminate(); }
  // Answers false whatever the wrapped storage is, even before initiate().
  bool is_null() const override { return false; }
  int get() override;
  int64_t read(void* dest, int64_t n) override;
  int64_t position() const override;
  int64_t move(int64_t delta) override;
  bool seek(int64_t pos) override;
  bool seek_end(int64_t delta) override;
  int64_t size() const override;
  bool to_begin() override;
  bool to_end() override;
  bool initiate(CIP_InputStorage* inner) override;

  bool lock() override { return mutex_.lock(); }
  bool unlock() override { return mutex_.unlock(); }
  bool try_lock() override { return mutex_.try_lock(); }

 private:
  // Mutable because the const methods position() and size() lock it too.
  mutable CIP_Mutex mutex_;
};

}  // namespace cip
