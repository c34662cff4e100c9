/*
 * Opens the named printer and its model data file, then lets the installed model calls convert a
 * device mode or build the defaults. Every path after the size check runs through one cleanup at
 * the end.
 */
#include "DMlib.h"

#include <cstring>

#include "TzDmItem.h"
#include "TzRegdat.h"
#include "platform/winspool.h"
#include "psmem.h"

namespace {
DMLIB_MODELCALLS g_calls{};
}

// The table is copied, so the caller's may go away; null removes all calls.
void DMlib_SetModelCalls(const DMLIB_MODELCALLS* calls) { g_calls = calls ? *calls : DMLIB_MODELCALLS{}; }

LONG DMlib_ConvertDevMode(const WCHAR* printerName, const void* in, void* out, DWORD* size, DWORD mode) {
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -2;
  }
  const DWORD entryError = GetLastError();
  // The caller's last error is restored on exit, whatever the calls between set; only a buffer
  // that is too small replaces it.
  DWORD error = entryError;
  const DWORD driverSize = static_cast<DWORD>(TzDM_GetSettingsSize(1));
  HANDLE printer = nullptr;
  WCHAR* name = nullptr;
  void* dataFile = nullptr;
  LONG result = -2;
  if (printerName && OpenPrinterW(printerName, &printer, nullptr)) {
    auto* info = static_cast<PRINTER_INFO_2W*>(tzRegdat_GetPrinterInfo(printer, 2));
    if (info && info->pPrinterName) {
      size_t n = 0;
      while (info->pPrinterName[n]) ++n;
      name = static_cast<WCHAR*>(psmem_memalloc((n + 1) * sizeof(WCHAR), __FILE__, __LINE__));
      if (name) memcpy(name, info->pPrinterName, n * sizeof(WCHAR));
    }
    tzRegdat_FreeBuffer(info);
    // A null dataFile also marks each earlier failure, leaving the result at -2.
    if (name && g_calls.openDataFile) dataFile = g_calls.openDataFile(printer);
  }
  if (dataFile && (mode == DMLIB_CONVERT || mode == DMLIB_DEFAULTS)) {
    if (*size < driverSize) {
      *size = driverSize;
      error = ERROR_INSUFFICIENT_BUFFER;
      result = -1;
    } else {
      *size = driverSize;
      if (mode == DMLIB_CONVERT && in && out && g_calls.convert) {
        const int outcome = g_calls.convert(name, dataFile, in, out);
        // Outcomes 0, 1 and 2 become 1, 2 and 3.
        result = outcome == 0 ? 1 : outcome == 1 ? 2 : outcome == 2 ? 3 : -2;
      } else if (mode == DMLIB_DEFAULTS && out && g_calls.buildDefaults) {
        result = g_calls.buildDefaults(name, dataFile, out) ? 3 : -2;
      }
    }
  }
  // The data file was opened from the printer handle, so it is closed first.
  if (dataFile && g_calls.closeDataFile) g_calls.closeDataFile(dataFile);
  if (name) psmem_memfree(name, __FILE__, __LINE__);
  if (printer) ClosePrinter(printer);
  SetLastError(error);
  return result;
}
