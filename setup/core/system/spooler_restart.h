// Restarting the print spooler with the services that depend on it, through
// the service control manager; the waits use the platform clock.
#pragma once
#include <string>
#include <vector>

#include "platform/winsvc.h"

namespace setupcore {

// Stops the running dependents of "Spooler" and the spooler, then starts them
// again, the spooler first. Whenever it gives up after the spooler was asked
// to stop, it starts the spooler once more, so the machine is never left
// without one. True when all were started again.
bool RestartSpooler();
// Running (not stopped) dependents of a service, those to stop first first;
// a service that cannot be opened has none.
bool GetRunningDependentServices(SC_HANDLE manager, const std::u16string& name, std::vector<std::u16string>* list);
// At most 30 s each, polled at the service's wait hint (at most 5 s; 1 s
// when it gives none).
bool StopServiceAndWait(SC_HANDLE manager, const std::u16string& name);
bool StartServiceAndWait(SC_HANDLE manager, const std::u16string& name);

}  // namespace setupcore
