#include "platform/winsync.h"

#include <cerrno>
#include <ctime>
#include <new>
#include <pthread.h>

namespace {

constexpr uint32_t kMutexTag = 0x5854554Du;  // "MUTX"

// A recursive mutex, like the Windows one: the owning thread may wait again.
struct MutexObject {
  uint32_t tag = kMutexTag;
  pthread_mutex_t mutex;
};

MutexObject* as_mutex(HANDLE h) {
  auto* m = static_cast<MutexObject*>(h);
  return (m && m->tag == kMutexTag) ? m : nullptr;
}

}  // namespace

HANDLE CreateMutexW(SECURITY_ATTRIBUTES*, BOOL initialOwner, LPCWSTR name) {
  if (name && name[0]) return nullptr;
  auto* m = new (std::nothrow) MutexObject;
  if (!m) return nullptr;
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  int rc = pthread_mutex_init(&m->mutex, &attr);
  pthread_mutexattr_destroy(&attr);
  if (rc != 0) {
    delete m;
    return nullptr;
  }
  if (initialOwner) pthread_mutex_lock(&m->mutex);
  return m;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  MutexObject* m = as_mutex(handle);
  if (!m) return WAIT_FAILED;
  if (milliseconds == INFINITE) return pthread_mutex_lock(&m->mutex) == 0 ? WAIT_OBJECT_0 : WAIT_FAILED;
  timespec deadline;
  clock_gettime(CLOCK_REALTIME, &deadline);
  deadline.tv_sec += milliseconds / 1000;
  deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000L;
  }
  int rc = pthread_mutex_timedlock(&m->mutex, &deadline);
  if (rc == 0) return WAIT_OBJECT_0;
  return rc == ETIMEDOUT ? WAIT_TIMEOUT : WAIT_FAILED;
}

BOOL ReleaseMutex(HANDLE handle) {
  MutexObject* m = as_mutex(handle);
  if (!m) return FALSE;
  return pthread_mutex_unlock(&m->mutex) == 0 ? TRUE : FALSE;
}

BOOL CloseHandle(HANDLE handle) {
  MutexObject* m = as_mutex(handle);
  if (!m) return FALSE;
  pthread_mutex_destroy(&m->mutex);
  m->tag = 0;
  delete m;
  return TRUE;
}
