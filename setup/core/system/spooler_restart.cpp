#include "system/spooler_restart.h"

#include <algorithm>

#include "platform/wintime.h"

namespace setupcore {

namespace {

constexpr DWORD kWaitLimitMs = 30000;

DWORD pollInterval(const ServiceState& state) { return state.waitHint == 0 ? 1000 : std::min<DWORD>(state.waitHint, 5000); }

}  // namespace

bool GetRunningDependentServices(ServiceManager& manager, const std::u16string& name,
                                 std::vector<std::u16string>* list) {
  if (!manager.OpenService(name)) return true;
  std::vector<std::pair<std::u16string, DWORD>> dependents;
  const bool ok = manager.Dependents(&dependents);
  if (ok)
    for (const auto& [service, state] : dependents)
      if (state != kServiceStopped) list->push_back(service);
  manager.CloseService();
  return ok;
}

bool StopServiceAndWait(ServiceManager& manager, const std::u16string& name) {
  if (!manager.OpenService(name)) return false;
  bool result = false;
  if (manager.ControlStop()) {
    const DWORD start = GetTickCount();
    ServiceState state;
    state.waitHint = 0;
    do {
      Sleep(pollInterval(state));
      if (!manager.Query(&state)) break;
      if (state.currentState == kServiceStopped) {
        result = true;
        break;
      }
      if (state.currentState != kServiceStopPending) break;
    } while (GetTickCount() - start < kWaitLimitMs);
  }
  manager.CloseService();
  return result;
}

bool StartServiceAndWait(ServiceManager& manager, const std::u16string& name) {
  if (!manager.OpenService(name)) return false;
  bool result = false;
  ServiceState state;
  if (manager.Query(&state) && state.currentState == kServiceRunning) {
    result = true;
  } else if (manager.Start()) {
    Sleep(1000);
    const DWORD start = GetTickCount();
    while (manager.Query(&state)) {
      if (state.currentState == kServiceRunning) {
        result = true;
        break;
      }
      if (state.currentState != kServiceStartPending || GetTickCount() - start > kWaitLimitMs - 1) break;
      Sleep(pollInterval(state));
    }
  }
  manager.CloseService();
  return result;
}

bool RestartSpooler(ServiceManager& manager) {
  if (!manager.OpenManager()) return false;
  std::vector<std::u16string> services;
  if (!GetRunningDependentServices(manager, u"Spooler", &services)) {
    manager.CloseManager();
    return false;
  }
  services.push_back(u"Spooler");
  bool ok = true;
  bool spoolerAsked = false;
  for (const std::u16string& service : services) {
    spoolerAsked = service == u"Spooler";
    if (!StopServiceAndWait(manager, service)) {
      ok = false;
      break;
    }
  }
  if (ok) {
    Sleep(1000);
    for (auto it = services.rbegin(); it != services.rend() && ok; ++it) ok = StartServiceAndWait(manager, *it);
  }
  // Giving up must not leave the machine without a spooler.
  if (!ok && spoolerAsked) StartServiceAndWait(manager, u"Spooler");
  manager.CloseManager();
  return ok;
}

}  // namespace setupcore
