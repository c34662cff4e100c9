// The sink of one WCN Connect: WCN calls it on its own thread; the flag is
// set before the event is signalled, and the configuration reads the flags
// only after its wait.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>

#include "search/wcn_interfaces.h"

namespace probe::wcn {

class WcnConnectNotification : public WcnConnectNotify {
 public:
  WcnConnectNotification() = default;
  ~WcnConnectNotification() override;
  WcnConnectNotification(const WcnConnectNotification&) = delete;
  WcnConnectNotification& operator=(const WcnConnectNotification&) = delete;

  // A new manual-reset connect event (an earlier one closed): 0 or E_FAIL.
  HRESULT Init();
  // 0 when the connect event came within `limitMs` (it is then reset), 1
  // otherwise; the event is closed either way, so one Init serves one wait.
  int32_t WaitforconnectionResult(DWORD limitMs = 180000);

  HRESULT ConnectSucceeded() override;
  HRESULT ConnectFailed(HRESULT error) override;

  bool Succeeded() const { return succeeded_.load() != 0; }
  bool Failed() const { return failed_.load() != 0; }

 private:
  void signal();
  void closeEvent();

  // Guards the event against a signal while the waiter closes it.
  std::mutex eventLock_;
  HANDLE connectEvent_ = nullptr;
  std::atomic<int32_t> succeeded_{0};
  std::atomic<int32_t> failed_{0};
};

// Waits for `event` up to `limitMs` on the platform clock, as
// CoWaitForMultipleHandles does while the thread keeps taking calls: TRUE
// when it was signalled.
bool WaitForEvent(HANDLE event, DWORD limitMs);

}  // namespace probe::wcn
