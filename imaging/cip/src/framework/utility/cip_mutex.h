// An unnamed operating-system mutex.
#pragma once

namespace cip {

class CIP_Mutex {
 public:
  CIP_Mutex();
  ~CIP_Mutex();
  CIP_Mutex(const CIP_Mutex&) = delete;
  CIP_Mutex& operator=(const CIP_Mutex&) = delete;
  bool lock();
  bool unlock();
  // Takes the mutex only when it is free now.
  bool try_lock();
  bool valid() const { return handle_ != nullptr; }

 private:
  void* handle_;
};

class CIP_MutexLock {
 public:
  explicit CIP_MutexLock(CIP_Mutex& mutex) : mutex_(mutex), locked_(mutex.lock()) {}
  ~CIP_MutexLock() {
    if (locked_) mutex_.unlock();
  }
  CIP_MutexLock(const CIP_MutexLock&) = delete;
  CIP_MutexLock& operator=(const CIP_MutexLock&) = delete;

 private:
  CIP_Mutex& mutex_;
  bool locked_;
};

// The process-wide mutex made at load (taken around process-wide set-up).
CIP_Mutex& cip_process_mutex();

}  // namespace cip
