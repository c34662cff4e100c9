// Something that can be locked around a sequence of calls.
#pragma once

namespace cip {

class CIP_Lockable {
 public:
  virtual ~CIP_Lockable() = default;
  virtual bool lock() = 0;
  virtual bool unlock() = 0;
  // Takes the lock only when it is free now.
  virtual bool try_lock() = 0;
};

// Holds a lock for one scope.
class CIP_LockableGuard {
 public:
  explicit CIP_LockableGuard(CIP_Lockable* lockable) : lockable_(lockable), locked_(lockable && lockable->lock()) {}
  ~CIP_LockableGuard() {
    if (locked_) lockable_->unlock();
  }
  CIP_LockableGuard(const CIP_LockableGuard&) = delete;
  CIP_LockableGuard& operator=(const CIP_LockableGuard&) = delete;

 private:
  CIP_Lockable* lockable_;
  bool locked_;
};

}  // namespace cip
