/*
 * A restart first gathers the running dependents, then stops them and the spooler, and starts the
 * same list in reverse. The list is built before the first stop, because afterwards a stopped
 * dependent could not be told from one that had not been running. Stopping and starting a service
 * both send one request and then poll its status until the wanted state, an unexpected state or
 * the time limit ends the wait.
 */
#include "system/spooler_restart.h"

#include <algorithm>

#include "platform/winerror.h"
#include "platform/wintime.h"

namespace setupcore {

namespace {

constexpr DWORD kWaitLimitMs = 30000;

DWORD pollInterval(const SERVICE_STATUS& status) {
  // A hint of 0 gives 1000 ms, 3000 stays 3000, and 20000 is cut to 5000.
  return status.dwWaitHint == 0 ? 1000 : std::min<DWORD>(status.dwWaitHint, 5000);
}

LPCWSTR wide(const std::u16string& text) { return reinterpret_cast<LPCWSTR>(text.c_str()); }

// Closes the handle on every path out.
class Handle {
 public:
  explicit Handle(SC_HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (handle_) CloseServiceHandle(handle_);
  }
  // A copy would close the same service handle a second time.
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  SC_HANDLE get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  SC_HANDLE handle_;
};

}  // namespace

bool GetRunningDependentServices(SC_HANDLE manager, const std::u16string& name, std::vector<std::u16string>* list) {
  Handle service(OpenServiceW(manager, wide(name), SERVICE_ALL_ACCESS));
  if (!service) return true;
  DWORD needed = 0, count = 0;
  // Asked without a buffer to learn the size: ERROR_MORE_DATA is the expected failure here, and
  // success means there is nothing to list.
  if (!EnumDependentServicesW(service.get(), SERVICE_STATE_ALL, nullptr, 0, &needed, &count) &&
      GetLastError() != ERROR_MORE_DATA)
    return false;
  if (needed == 0) return true;
  // Records first, their texts after them: aligned for the records.
  std::vector<ENUM_SERVICE_STATUSW> buffer((needed + sizeof(ENUM_SERVICE_STATUSW) - 1) / sizeof(ENUM_SERVICE_STATUSW));
  if (!EnumDependentServicesW(service.get(), SERVICE_STATE_ALL, buffer.data(), needed, &needed, &count)) return false;
  for (DWORD i = 0; i < count && i < buffer.size(); ++i)
    if (buffer[i].ServiceStatus.dwCurrentState != SERVICE_STOPPED && buffer[i].lpServiceName)
      list->emplace_back(reinterpret_cast<const char16_t*>(buffer[i].lpServiceName));
  return true;
}

bool StopServiceAndWait(SC_HANDLE manager, const std::u16string& name) {
  Handle service(OpenServiceW(manager, wide(name), SERVICE_ALL_ACCESS));
  if (!service) return false;
  SERVICE_STATUS status{};
  if (!ControlService(service.get(), SERVICE_CONTROL_STOP, &status)) return false;
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 is
  // 0x200, or 512 ms.
  const DWORD start = GetTickCount();
  // Drops the hint that came with the stop reply, so the first poll follows after 1000 ms; later
  // ones use the hint of the status just read.
  status.dwWaitHint = 0;
  do {
    Sleep(pollInterval(status));
    if (!QueryServiceStatus(service.get(), &status)) return false;
    if (status.dwCurrentState == SERVICE_STOPPED) return true;
    // A state other than stopped or stop-pending ends the wait at once as a failure.
    if (status.dwCurrentState != SERVICE_STOP_PENDING) return false;
  } while (GetTickCount() - start < kWaitLimitMs);
  return false;
}

bool StartServiceAndWait(SC_HANDLE manager, const std::u16string& name) {
  Handle service(OpenServiceW(manager, wide(name), SERVICE_ALL_ACCESS));
  if (!service) return false;
  SERVICE_STATUS status{};
  // Starting a running service would be an error, so one found running counts as started. The last
  // attempt in RestartSpooler relies on this when the spooler is already up and only a dependent
  // failed.
  if (QueryServiceStatus(service.get(), &status) && status.dwCurrentState == SERVICE_RUNNING) return true;
  if (!StartServiceW(service.get(), 0, nullptr)) return false;
  Sleep(1000);
  const DWORD start = GetTickCount();
  while (QueryServiceStatus(service.get(), &status)) {
    if (status.dwCurrentState == SERVICE_RUNNING) return true;
    // "Over the limit less one" means the limit itself: at 29999 ms the wait goes on, at 30000 it
    // ends.
    if (status.dwCurrentState != SERVICE_START_PENDING || GetTickCount() - start > kWaitLimitMs - 1) return false;
    Sleep(pollInterval(status));
  }
  return false;
}

bool RestartSpooler() {
  Handle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
  if (!manager) return false;
  std::vector<std::u16string> services;
  if (!GetRunningDependentServices(manager.get(), u"Spooler", &services)) return false;
  // Last to stop and so first to start: dependents A and B give the stops A, B, Spooler and the
  // starts Spooler, B, A.
  services.push_back(u"Spooler");
  bool ok = true;
  bool spoolerAsked = false;
  for (const std::u16string& service : services) {
    // Set before the stop is tried, so it is true even if that stop fails; it stays false when a
    // dependent fails earlier and the spooler was not touched.
    spoolerAsked = service == u"Spooler";
    if (!StopServiceAndWait(manager.get(), service)) {
      ok = false;
      break;
    }
  }
  if (ok) {
    Sleep(1000);
    for (auto it = services.rbegin(); it != services.rend() && ok; ++it) ok = StartServiceAndWait(manager.get(), *it);
  }
  // Giving up must not leave the machine without a spooler.
  if (!ok && spoolerAsked) StartServiceAndWait(manager.get(), u"Spooler");
  return ok;
}

}  // namespace setupcore
