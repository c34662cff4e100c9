#include "framework/utility/cip_mutex.h"

#include "platform/winsync.h"

namespace cip {

CIP_Mutex::CIP_Mutex() : handle_(CreateMutexW(nullptr, FALSE, nullptr)) {}

CIP_Mutex::~CIP_Mutex() {
  if (handle_) CloseHandle(handle_);
}

bool CIP_Mutex::lock() { return handle_ && WaitForSingleObject(handle_, INFINITE) == WAIT_OBJECT_0; }

bool CIP_Mutex::try_lock() { return handle_ && WaitForSingleObject(handle_, 0) == WAIT_OBJECT_0; }

bool CIP_Mutex::unlock() { return handle_ && ReleaseMutex(handle_) != FALSE; }

CIP_Mutex& cip_process_mutex() {
  static CIP_Mutex mutex;
  return mutex;
}

}  // namespace cip
