#include "platform/winsync.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <new>
#include <thread>

#include "kernel_internal.h"
#include "namedobject.h"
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

// A mutex shared between processes. The owning process holds an open-file
// lock on byte 1 of the object file; a byte in the file's data says "owned",
// so a process that gets the lock and finds it set knows the owner died
// holding it. Threads of this process queue on the object itself first.
struct NamedMutex : pel::kernel::NamedObject {
  static constexpr off_t kOwnedByte = kDataOffset;
  std::mutex mutex;
  std::condition_variable freed;
  bool owned = false;   // by a thread of this process
  bool taking = false;  // a thread of this process waits for the file lock
  pthread_t owner{};
  unsigned count = 0;

  bool ownOnCreate = false;

  NamedMutex() : NamedObject(Kind::Mutex) {}
  // A creator that asks for ownership takes it before any other process can
  // see the name, as Windows makes the two one step.
  bool attach(bool fresh) override {
    if (!fresh || !ownOnCreate) return true;
    char mark = 1;
    if (!file_lock(F_WRLCK, false) || ::pwrite(fd, &mark, 1, kOwnedByte) != 1) {
      SetLastError(pel::kernel::error_from_errno(errno));
      return false;
    }
    owned = true;
    owner = pthread_self();
    count = 1;
    return true;
  }

  bool file_lock(short type, bool block) { return pel::kernel::lock_byte(fd, type, 1, block); }

  DWORD wait(DWORD milliseconds) override {
    using Clock = std::chrono::steady_clock;
    const bool forever = milliseconds == INFINITE;
    const auto deadline = Clock::now() + std::chrono::milliseconds(forever ? 0 : milliseconds);
    std::unique_lock<std::mutex> lock(mutex);
    if (owned && pthread_equal(owner, pthread_self())) {
      ++count;
      return WAIT_OBJECT_0;
    }
    while (owned || taking) {
      if (forever)
        freed.wait(lock);
      else if (freed.wait_until(lock, deadline) == std::cv_status::timeout && (owned || taking))
        return WAIT_TIMEOUT;
    }
    taking = true;
    lock.unlock();
    bool got = file_lock(F_WRLCK, forever);
    // No timed form of the lock call: a bounded wait looks again every few
    // milliseconds until its time is up.
    for (auto step = std::chrono::milliseconds(1); !got && !forever; step = std::min(step * 2, std::chrono::milliseconds(10))) {
      if (Clock::now() >= deadline) break;
      std::this_thread::sleep_for(std::min<Clock::duration>(step, deadline - Clock::now()));
      got = file_lock(F_WRLCK, false);
    }
    char was = 0, mark = 1;
    if (got && (::pread(fd, &was, 1, kOwnedByte) < 0 || ::pwrite(fd, &mark, 1, kOwnedByte) != 1)) {
      file_lock(F_UNLCK, false);
      got = false;
    }
    lock.lock();
    taking = false;
    if (!got) {
      freed.notify_one();
      return forever ? WAIT_FAILED : WAIT_TIMEOUT;
    }
    owned = true;
    owner = pthread_self();
    count = 1;
    return was ? WAIT_ABANDONED : WAIT_OBJECT_0;
  }

  BOOL release() {
    std::lock_guard<std::mutex> lock(mutex);
    if (!owned || !pthread_equal(owner, pthread_self())) {
      SetLastError(ERROR_NOT_OWNER);
      return FALSE;
    }
    if (--count > 0) return TRUE;
    char mark = 0;
    ::pwrite(fd, &mark, 1, kOwnedByte);
    file_lock(F_UNLCK, false);
    owned = false;
    freed.notify_one();
    return TRUE;
  }
};

// Closing the last handle of this process while owning the mutex leaves the
// mark set, so the next owner hears it was abandoned, as when a thread ends
// holding it on Windows.
HANDLE open_named_mutex(LPCWSTR name, bool create, bool initialOwner) {
  bool existed = false;
  auto made = std::make_shared<NamedMutex>();
  made->ownOnCreate = create && initialOwner;
  auto object = pel::kernel::named_object(name, create, made, existed);
  if (!object) return nullptr;
  HANDLE h = pel::kernel::handle_insert(object);
  SetLastError(existed && create ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

pthread_mutex_t* as_mutex(CRITICAL_SECTION* s) { return reinterpret_cast<pthread_mutex_t*>(s->opaque); }
static_assert(sizeof(pthread_mutex_t) <= sizeof(CRITICAL_SECTION::opaque) &&
                  alignof(pthread_mutex_t) <= alignof(CRITICAL_SECTION),
              "a critical section holds a pthread mutex");

}  // namespace

HANDLE CreateMutexW(SECURITY_ATTRIBUTES*, BOOL initialOwner, LPCWSTR name) {
  if (name && name[0]) return open_named_mutex(name, true, initialOwner);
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

HANDLE OpenMutexW(DWORD, BOOL, LPCWSTR name) {
  if (!name || !name[0]) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return open_named_mutex(name, false, false);
}

BOOL ReleaseMutex(HANDLE handle) {
  if (auto named = pel::kernel::handle_as<NamedMutex>(handle)) return named->release();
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
