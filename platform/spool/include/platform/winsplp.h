// What a port monitor's dialog module offers the spooler: its one export
// "InitializePrintMonitorUI" answers the table below.
#pragma once
#include "platform/winspool.h"

struct MONITORUI {
  DWORD dwMonitorUISize;  // sizeof(MONITORUI)
  // The add-port dialog of the monitor named, owned by `window`; the
  // server name must be null or empty. TRUE once a port was added.
  BOOL (*pfnAddPortUI)(LPCWSTR server, HWND window, LPCWSTR monitor);
};

typedef const MONITORUI* (*PFN_INITIALIZEPRINTMONITORUI)();
