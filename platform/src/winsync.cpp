#include "platform/winsync.h"

#include <pthread.h>

#include <cerrno>
#include <ctime>
#include <new>

#include "kernel_internal.h"
#include "platform/winerror.h"

namespace {

// A recursive mutex, like the Windows one: the owning thread may wait again.
struct MutexObject : pel::kernel::KernelObject {
  pthread_mutex_t mutex;
  bool ready = false;
  MutexObject() {
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    ready = pthread_mutex_init(&mutex, &attr) == 0;
    pthread_mutexattr_destroy(&attr);
  }
  ~MutexObject() override {
    if (ready) pthread_mutex_destroy(&mutex);
  }
  DWORD wait(DWORD milliseconds) override {
    if (milliseconds == INFINITE) return pthread_mutex_lock(&mutex) == 0 ? WAIT_OBJECT_0 : WAIT_FAILED;
    timespec deadline;
    clock_gettime(CLOCK_REALTIME, &deadline);
    deadline.tv_sec += milliseconds / 1000;
    deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
      deadline.tv_sec += 1;
      deadline.tv_nsec -= 1000000000L;
    }
    int rc = pthread_mutex_timedlock(&mutex, &deadline);
    if (rc == 0) return WAIT_OBJECT_0;
    return rc == ETIMEDOUT ? WAIT_TIMEOUT : WAIT_FAILED;
  }
};

pthread_mutex_t* as_mutex(CRITICAL_SECTION* s) { return reinterpret_cast<pthread_mutex_t*>(s->opaque); }
static_assert(sizeof(pthread_mutex_t) <= sizeof(CRITICAL_SECTION::opaque) &&
                  alignof(pthread_mutex_t) <= alignof(CRITICAL_SECTION),
              "a critical section holds a pthread mutex");

}  // namespace

HANDLE CreateMutexW(SECURITY_ATTRIBUTES*, BOOL initialOwner, LPCWSTR name) {
  if (name && name[0]) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  auto m = std::make_shared<MutexObject>();
  if (!m->ready) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (initialOwner) pthread_mutex_lock(&m->mutex);
  return pel::kernel::handle_insert(m);
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  auto object = pel::kernel::handle_get(handle);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  return object->wait(milliseconds);
}

BOOL ReleaseMutex(HANDLE handle) {
  auto m = pel::kernel::handle_as<MutexObject>(handle);
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return pthread_mutex_unlock(&m->mutex) == 0 ? TRUE : FALSE;
}

BOOL CloseHandle(HANDLE handle) {
  if (!pel::kernel::handle_remove(handle)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

void InitializeCriticalSection(CRITICAL_SECTION* section) { InitializeCriticalSectionAndSpinCount(section, 0); }

BOOL InitializeCriticalSectionAndSpinCount(CRITICAL_SECTION* section, DWORD) {
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  new (section->opaque) pthread_mutex_t;
  int rc = pthread_mutex_init(as_mutex(section), &attr);
  pthread_mutexattr_destroy(&attr);
  return rc == 0 ? TRUE : FALSE;
}

void EnterCriticalSection(CRITICAL_SECTION* section) { pthread_mutex_lock(as_mutex(section)); }

BOOL TryEnterCriticalSection(CRITICAL_SECTION* section) {
  return pthread_mutex_trylock(as_mutex(section)) == 0 ? TRUE : FALSE;
}

void LeaveCriticalSection(CRITICAL_SECTION* section) { pthread_mutex_unlock(as_mutex(section)); }

void DeleteCriticalSection(CRITICAL_SECTION* section) { pthread_mutex_destroy(as_mutex(section)); }
