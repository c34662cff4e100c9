/*
 * Forwards storage calls to the decorator base while a scoped guard holds the object's one mutex,
 * so two threads never overlap inside these calls. The guard covers a single call only; a caller
 * that needs several calls as one step must hold lock() around them. Such a caller then takes the
 * mutex again on its own thread inside each call, so CIP_Mutex has to allow that.
 */
#include "framework/io/cip_mutexinputstorage.h"

#include "framework/manager/cip_manager.h"

namespace cip {

// Runs without the guard, so it must finish before other threads use the object.
bool CIP_MutexInputStorage::initiate(CIP_InputStorage* inner) {
  if (!CIP_InputStorageDecorator::initiate(inner)) return false;
  if (!mutex_.valid()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR, "CIP_MutexInputStorage::initiate()");
    return false;
  }
  return true;
}

int CIP_MutexInputStorage::get() {
  CIP_MutexLock guard(mutex_);
  return CIP_InputStorageDecorator::get();
}

int64_t CIP_MutexInputStorage::read(void* dest, int64_t n) {
  CIP_MutexLock guard(mutex_);
  return CIP_InputStorageDecorator::read(dest, n);
}

int64_t CIP_MutexInputStorage::position() const {
  CIP_MutexLock guard(mutex_);
  return CIP_InputStorageDecorator::position();
}

int64_t CIP_MutexInputStorage::move(int64_t delta) {
  CIP_MutexLock guard(mutex_);
  return CIP_InputStorageDecorator::move(delta);
}

bool CIP_MutexInputStorage::seek(int64_t pos) {
  CIP_MutexLock guard(mutex_);
  return CIP_InputStorageDecorator::seek(pos);
}

bool CIP_MutexInputStorage::seek_end(int64_t delta) {
  CIP_MutexLock guard(mutex_);
  return CIP_InputStorageDecorator::seek_end(delta);
}

int64_t CIP_MutexInputStorage::size() const {
  CIP_MutexLock guard(mutex_);
  return CIP_InputStorageDecorator::size();
}

bool CIP_MutexInputStorage::to_begin() {
  CIP_MutexLock guard(mutex_);
  return CIP_InputStorageDecorator::to_begin();
}

bool CIP_MutexInputStorage::to_end() {
  CIP_MutexLock guard(mutex_);
  return CIP_InputStorageDecorator::to_end();
}

}  // namespace cip
