#include "DMlib.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "CdmDdmDefaults.h"
#include "DMUplift.h"
#include "TzDmItem.h"
#include "TzRegdat.h"
#include "platform/winerror.h"
#include "platform/winspool.h"

int DMlib_ConvertDevMode(const WCHAR* printerName, const void* incoming, void* output, DWORD* size, int mode) {
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -2;
  }
  HANDLE printer = nullptr;
  if (!printerName || !OpenPrinterW(const_cast<WCHAR*>(printerName), &printer, nullptr)) return -2;
  int result = -2;
  DWORD lastError = ERROR_SUCCESS;
  auto* info = static_cast<PRINTER_INFO_2W*>(tzRegdat_GetPrinterInfo(printer, 2));
  const std::u16string name = info && info->pPrinterName ? info->pPrinterName : u"";
  tzRegdat_FreeBuffer(info);
  CDDDFINFO* data = name.empty() ? nullptr : CdddFInf_OpenForPrinter(printer);
  const DWORD need = static_cast<DWORD>(TzDM_GetSettingsSize(1));
  if (data && (mode == DMLIB_CONVERT || mode == DMLIB_DEFAULTS)) {
    if (*size < need) {
      *size = need;
      lastError = ERROR_INSUFFICIENT_BUFFER;
      result = -1;
    } else {
      *size = need;
      if (mode == DMLIB_CONVERT && incoming && output) {
        // The incoming device mode is read within what its header says it holds.
        WORD dmSize = 0, dmExtra = 0;
        std::memcpy(&dmSize, static_cast<const BYTE*>(incoming) + 68, 2);
        std::memcpy(&dmExtra, static_cast<const BYTE*>(incoming) + 70, 2);
        const DWORD bytes = std::min<DWORD>(static_cast<DWORD>(dmSize) + dmExtra, need);
        const int outcome = DMUplift_ConvertDevMode(printer, incoming, bytes, output, name.c_str(), data);
        result = outcome == 0 ? 1 : outcome == 1 ? 2 : outcome == 2 ? 3 : -2;
      } else if (mode == DMLIB_DEFAULTS && output) {
        std::vector<BYTE> job(TZ_JOBSETTINGS_BYTES);
        if (CdmDdm_BuildDefaults(data, job.data(), nullptr, name.c_str())) {
          std::memcpy(output, job.data(), need);
          result = 3;
        }
      }
    }
  }
  if (data) CdddFInf_Close(data);
  ClosePrinter(printer);
  SetLastError(lastError);
  return result;
}

int DMlib_ApplyItemValue(void* devmode, void* printerData, WORD id, WORD type, WORD size, const void* value) {
  if (!value) return 0;
  INT width = 0;
  switch (type) {
    case 1: case 4: case 5: case 10: width = 4; break;
    case 2: case 3: width = 2; break;
    case 8: width = 1; break;
    case 6: {
      // Texts of the data file carry their terminator.
      const auto* text = static_cast<const WCHAR*>(value);
      const size_t chars = std::char_traits<char16_t>::length(text);
      width = static_cast<INT>((chars + 1) * sizeof(WCHAR));
      return TzDM_SetItem(id, devmode, printerData, 6, width, &text) == DMITEM_OK;
    }
    default: return 0;
  }
  if (size < width) return 0;
  return TzDM_SetItem(id, devmode, printerData, type, width, value) == DMITEM_OK;
}
