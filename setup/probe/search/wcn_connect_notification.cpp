#include "search/wcn_connect_notification.h"

#include <algorithm>

#include "platform/winsync.h"
#include "platform/wintime.h"

namespace probe::wcn {

bool WaitForEvent(HANDLE event, DWORD limitMs) {
  if (!event) return false;
  // Short sleeps between looks: on the fake clock the time passes at once,
  // on the real one a signal is seen within a slice.
  constexpr DWORD kSliceMs = 20;
  const DWORD start = GetTickCount();
  for (;;) {
    if (WaitForSingleObject(event, 0) == WAIT_OBJECT_0) return true;
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= limitMs) return false;
    Sleep(std::min(kSliceMs, limitMs - elapsed));
  }
}

WcnConnectNotification::~WcnConnectNotification() { closeEvent(); }

void WcnConnectNotification::closeEvent() {
  std::lock_guard<std::mutex> lock(eventLock_);
  if (connectEvent_) CloseHandle(connectEvent_);
  connectEvent_ = nullptr;
}

HRESULT WcnConnectNotification::Init() {
  closeEvent();
  HANDLE e = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!e) return E_FAIL;
  std::lock_guard<std::mutex> lock(eventLock_);
  connectEvent_ = e;
  return S_OK;
}

int32_t WcnConnectNotification::WaitforconnectionResult(DWORD limitMs) {
  HANDLE e = nullptr;
  {
    std::lock_guard<std::mutex> lock(eventLock_);
    e = connectEvent_;
  }
  // Only this thread closes the event, so it stays valid for the wait.
  const bool signalled = WaitForEvent(e, limitMs);
  if (signalled) ResetEvent(e);
  closeEvent();
  return signalled ? 0 : 1;
}

void WcnConnectNotification::signal() {
  std::lock_guard<std::mutex> lock(eventLock_);
  if (connectEvent_) SetEvent(connectEvent_);
}

HRESULT WcnConnectNotification::ConnectSucceeded() {
  succeeded_ = 1;
  signal();
  return S_OK;
}

HRESULT WcnConnectNotification::ConnectFailed(HRESULT) {
  failed_ = 1;
  signal();
  return S_OK;
}

}  // namespace probe::wcn
