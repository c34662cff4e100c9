// Restarting the print spooler with the services that depend on it. The
// service control calls come through `ServiceManager` (the service control
// manager's calls by their Windows names); the waits use the platform clock.
#pragma once
#include <string>
#include <vector>

#include "platform/wintypes.h"

namespace setupcore {

// Service states, as the service control manager numbers them.
constexpr DWORD kServiceStopped = 1;
constexpr DWORD kServiceStartPending = 2;
constexpr DWORD kServiceStopPending = 3;
constexpr DWORD kServiceRunning = 4;

struct ServiceState {
  DWORD currentState = 0;
  DWORD waitHint = 0;  // milliseconds
};

class ServiceManager {
 public:
  virtual ~ServiceManager() = default;
  virtual bool OpenManager() = 0;   // OpenSCManagerW, all access
  virtual void CloseManager() = 0;
  virtual bool OpenService(const std::u16string& name) = 0;  // OpenServiceW; closed by CloseService
  virtual void CloseService() = 0;
  // EnumDependentServicesW of the open service: names with their states.
  virtual bool Dependents(std::vector<std::pair<std::u16string, DWORD>>* out) = 0;
  virtual bool ControlStop() = 0;  // ControlService SERVICE_CONTROL_STOP
  virtual bool Start() = 0;        // StartServiceW without arguments
  virtual bool Query(ServiceState* state) = 0;  // QueryServiceStatus
};

// Stops the running dependents of "Spooler" and the spooler, then starts them
// again, the spooler first. Whenever it gives up after the spooler was asked
// to stop, it starts the spooler once more, so the machine is never left
// without one. True when all were started again.
bool RestartSpooler(ServiceManager& manager);
// Running (not stopped) dependents of a service, in enumeration order; a
// service that cannot be opened has none.
bool GetRunningDependentServices(ServiceManager& manager, const std::u16string& name,
                                 std::vector<std::u16string>* list);
// At most 30 s each, polled at the service's wait hint (at most 5 s; 1 s
// when it gives none).
bool StopServiceAndWait(ServiceManager& manager, const std::u16string& name);
bool StartServiceAndWait(ServiceManager& manager, const std::u16string& name);

}  // namespace setupcore
