// Events, named or not. The state is a word in shared memory (the object
// file of a named event, mapped by every holder), and waiters sleep on it
// with a futex, so a SetEvent in one process wakes waiters in all of them.
#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <ctime>

#include "kernel_internal.h"
#include "namedobject.h"
#include "platform/winerror.h"
#include "platform/winsync.h"

namespace {

// Lives inside the shared mapping, so every process using the event must agree on this layout. The
// signalled word is 0 or 1 and is also the futex word; manual sits beside it so that wait follows
// the kind stored with the event, not the manualReset an opener passed.
struct EventState {
  uint32_t signalled;
  uint32_t manual;
};

struct EventObject : pel::kernel::NamedObject {
  EventState* state = nullptr;
  size_t mapped = 0;
  bool manualReset;
  bool initial;

  EventObject(bool manual, bool initialState) : NamedObject(Kind::Event), manualReset(manual), initial(initialState) {}
  ~EventObject() override {
    // A named event's state points kDataOffset bytes into its mapping, while munmap needs the
    // address mmap gave; an anonymous one starts at the mapping itself.
    if (state) ::munmap(reinterpret_cast<char*>(state) - (fd >= 0 ? kDataOffset : 0), mapped);
  }

  // Unnamed: private shared memory of its own.
  bool make_anonymous() {
    void* p = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return false;
    }
    mapped = 4096;
    state = static_cast<EventState*>(p);
    state->manual = manualReset;
    state->signalled = initial;
    return true;
  }

  bool attach(bool fresh) override {
    void* p = ::mmap(nullptr, kFileSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) {
      SetLastError(pel::kernel::error_from_errno(errno));
      return false;
    }
    mapped = kFileSize;
    state = reinterpret_cast<EventState*>(static_cast<char*>(p) + kDataOffset);
    // An event that existed keeps its kind and state, as on Windows.
    if (fresh) {
      // The kind goes in before the state: a waiter whose acquire load sees this 1 in signalled
      // then also sees the right manual.
      __atomic_store_n(&state->manual, manualReset ? 1u : 0u, __ATOMIC_RELEASE);
      __atomic_store_n(&state->signalled, initial ? 1u : 0u, __ATOMIC_RELEASE);
    }
    return true;
  }

  long futex(int op, uint32_t value, const timespec* timeout) {
    return ::syscall(SYS_futex, &state->signalled, op, value, timeout, nullptr, 0);
  }

  DWORD wait(DWORD milliseconds) override {
    using Clock = std::chrono::steady_clock;
    // Fixed once, so wake-ups that find nothing to take do not lengthen the wait. With INFINITE it
    // is never looked at.
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds == INFINITE ? 0 : milliseconds);
    for (;;) {
      uint32_t v = __atomic_load_n(&state->signalled, __ATOMIC_ACQUIRE);
      if (v) {
        if (__atomic_load_n(&state->manual, __ATOMIC_ACQUIRE)) return WAIT_OBJECT_0;
        uint32_t expected = 1;
        // Auto-reset: the swap from 1 to 0 lets exactly one waiter consume the signal. A loser
        // goes round again and sleeps for whatever time it has left.
        if (__atomic_compare_exchange_n(&state->signalled, &expected, 0u, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
          return WAIT_OBJECT_0;
        continue;
      }
      timespec ts{};
      const timespec* timeout = nullptr;
      if (milliseconds != INFINITE) {
        auto left = deadline - Clock::now();
        // Tested after the state, so a wait of 0 ms still takes a signalled event and otherwise
        // returns without sleeping.
        if (left <= Clock::duration::zero()) return WAIT_TIMEOUT;
        auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        // The futex timeout is relative, hence worked out anew each round, and tv_nsec must stay
        // below one second: 1500 ms left becomes 1 s and 500000000 ns.
        ts.tv_sec = static_cast<time_t>(ns / 1000000000);
        ts.tv_nsec = static_cast<long>(ns % 1000000000);
        timeout = &ts;
      }
      // Shared between processes: not the private futex form.
      if (futex(FUTEX_WAIT, 0, timeout) != 0 && errno != EAGAIN && errno != EINTR && errno != ETIMEDOUT)
        return WAIT_FAILED;
    }
  }

  // The store must precede the wake, or a woken waiter could read 0 and sleep again. All sleepers
  // are woken even for auto-reset, where the swap in wait picks one. Signals do not add up: two
  // calls before a wait release one auto-reset waiter.
  void set() {
    __atomic_store_n(&state->signalled, 1u, __ATOMIC_RELEASE);
    futex(FUTEX_WAKE, INT_MAX, nullptr);
  }
  void reset() { __atomic_store_n(&state->signalled, 0u, __ATOMIC_RELEASE); }
};

HANDLE open_event(LPCWSTR name, bool create, bool manual, bool initial) {
  auto made = std::make_shared<EventObject>(manual, initial);
  if (!name || !name[0]) {
    if (!create) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    if (!made->make_anonymous()) return nullptr;
    HANDLE h = pel::kernel::handle_insert(made);
    SetLastError(ERROR_SUCCESS);
    return h;
  }
  bool existed = false;
  auto object = pel::kernel::named_object(name, create, made, existed);
  if (!object) return nullptr;
  HANDLE h = pel::kernel::handle_insert(object);
  // The handle is valid either way; the last error is how a creator learns that its manual and
  // initial arguments were not applied.
  SetLastError(existed && create ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

// The shared_ptr keeps the object and its mapping alive during the caller's set or reset, even if
// another thread closes the handle meanwhile.
std::shared_ptr<EventObject> event_of(HANDLE h) {
  auto e = pel::kernel::handle_as<EventObject>(h);
  if (!e) SetLastError(ERROR_INVALID_HANDLE);
  return e;
}

}  // namespace

HANDLE CreateEventW(SECURITY_ATTRIBUTES*, BOOL manualReset, BOOL initialState, LPCWSTR name) {
  return open_event(name, true, manualReset, initialState);
}

HANDLE OpenEventW(DWORD, BOOL, LPCWSTR name) { return open_event(name, false, false, false); }

BOOL SetEvent(HANDLE h) {
  auto e = event_of(h);
  if (!e) return FALSE;
  e->set();
  return TRUE;
}

BOOL ResetEvent(HANDLE h) {
  auto e = event_of(h);
  if (!e) return FALSE;
  e->reset();
  return TRUE;
}
