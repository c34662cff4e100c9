/*
 * Sets up the module when it loads and answers the printing system's queries that need no window.
 * The queries mostly share one pattern: open the printer's data file, read or merge settings into
 * temporary blocks, ask another module for the answer, and release everything before returning.
 * The string table handle is shared by the whole module and lives from the load to the unload of
 * the static entry object.
 */
#include "UiEntry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CdddFInf.h"
#include "CdmDdmDefaults.h"
#include "CdmDdmMerge.h"
#include "DAccess.h"
#include "DCap.h"
#include "DMlib.h"
#include "SettingsBlocks.h"
#include "TzDmItem.h"
#include "TzPD.h"
#include "TzPrinterData.h"
#include "TzRegdat.h"
#include "psmem.h"
#include "uiCom.h"
#include "platform/winerror.h"
#include "platform/winmodule.h"

namespace {

HMODULE g_module = nullptr;  // the string table beside the module

// Load and unload: the module's own path, its string table and the
// resource module; the leak report at unload.
struct ModuleEntry {
  bool attached = false;
  ModuleEntry() {
    // The address of an exported function identifies the module, so no handle has to be passed in.
    g_module = TzPD_AttachModule(reinterpret_cast<const void*>(&DrvDeviceCapabilities));
    if (!g_module) return;  // a program linking the objects sets its own
    attached = true;
  }
  ~ModuleEntry() {
    if (!attached) return;
    // The leak report follows the release of the resource module, and the string table is freed
    // last.
    TzPD_FreeResourceModule();
    psmem_ReportLeaks(0);
    FreeLibrary(g_module);
    g_module = nullptr;
  }
};
ModuleEntry g_moduleEntry;

constexpr char16_t kInvalidDevmode[] = u"Invalid DEVMODE structure.";

// The caller's device mode within what its header says it holds, in a
// zeroed block of the driver's size: the checks read driver-part items.
std::vector<BYTE> BoundedCopy(const DEVMODEW* dm) {
  std::vector<BYTE> copy(TZ_DEVMODE_BYTES, 0);
  // The sum is made in size_t, since two 16-bit fields can add up to more than 65535.
  const size_t have = std::min<size_t>(size_t(dm->dmSize) + dm->dmDriverExtra, TZ_DEVMODE_BYTES);
  std::memcpy(copy.data(), dm, have);
  return copy;
}

}  // namespace

int tzRegdat_IsDevmodeValid(const DEVMODEW* devMode) {
  if (!devMode) return 0;
  std::vector<BYTE> copy = BoundedCopy(devMode);
  // One failing item is enough for 0. The copy is checked rather than the caller's block, which
  // may be shorter than the driver's items reach.
  for (WORD item : {WORD{2}, WORD{4}, WORD{5}, WORD{257}})
    if (!CdmDdm_ValidateItem(nullptr, item, copy.data(), nullptr, 2)) return 0;
  return 1;
}

// Builds the whole text first and cuts it afterwards, so *needed is known even without a buffer.
// The arguments are taken in the order of the marks, and each must have the type its mark reads.
// An unknown mark yields its own character, so "%%" gives "%".
int DevQuery_FormatMessage(HMODULE resources, WCHAR* buffer, DWORD bufferChars, DWORD* needed, const WCHAR* format,
                           ...) {
  std::u16string out;
  size_t uncounted = 0;  // blanks standing for missing strings
  va_list args;
  va_start(args, format);
  for (const WCHAR* p = format; p && *p; ++p) {
    if (*p != u'%') {
      out += *p;
      continue;
    }
    const WCHAR d = *++p;
    // A lone % at the end of the format is dropped; going on would step past the terminator.
    if (d == 0) break;
    char number[24];
    switch (d) {
      case u'!': {
        WCHAR text[257] = {};
        const int n = LoadStringW(resources, va_arg(args, UINT), text, 257);
        // A string that cannot be loaded adds nothing; the clamp guards the length against a
        // negative count.
        out.append(text, static_cast<size_t>(std::max(n, 0)));
        break;
      }
      case u'X': case u'x': case u'u': case u'd': {
        const unsigned int v = va_arg(args, unsigned int);
        if (d == u'd') std::snprintf(number, sizeof number, "%d", static_cast<int>(v));
        else std::snprintf(number, sizeof number, d == u'X' ? "%X" : d == u'x' ? "%x" : "%u", v);
        for (const char* c = number; *c; ++c) out += static_cast<char16_t>(*c);
        break;
      }
      case u'c':
        // A character passed through the variable arguments arrives promoted to int, so it is read
        // as one.
        out += static_cast<char16_t>(va_arg(args, int));
        break;
      case u's': {
        const WCHAR* s = va_arg(args, const WCHAR*);
        if (s) {
          out += s;
        } else {
          out += u' ';
          ++uncounted;
        }
        break;
      }
      default:
        out += d;
    }
  }
  va_end(args);
  if (needed) *needed = static_cast<DWORD>(out.size() - uncounted + 1);
  if (!buffer || bufferChars == 0) return 0;
  // One place is kept for the terminator: with bufferChars 10 and 26 characters produced, 9 are
  // written and returned.
  const size_t written = std::min<size_t>(out.size(), bufferChars - 1);
  std::copy_n(out.data(), written, buffer);
  buffer[written] = 0;
  return static_cast<int>(written);
}

// `state` tells DCap_Query what it can rely on. DCAP_SETTINGS is set only when the device mode,
// the printer data and the merge of a given device mode all succeeded. The query is made even when
// they did not, with blocks that may be null.
DWORD DrvDeviceCapabilities(HANDLE printer, LPWSTR, WORD capability, void* output, DEVMODEW* devMode) {
  uiCom_InitLeakCheckOnce(printer, nullptr);
  CDDDFINFO* data = CdddFInf_OpenForPrinter(printer);
  DWORD state = data ? DCAP_DATAFILE : 0;
  void* settings = TzDM_AllocSettings(0);
  void* printerData = psmem_memalloc(TZ_PRINTERDATA_BYTES, __FILE__, __LINE__);
  if (settings && printerData) {
    DWORD size = static_cast<DWORD>(TzDM_GetSettingsSize(1));
    BOOL converted = FALSE;
    if (PRINTER_INFO_2W* info = MakeEnv_GetPrinterDefaultDevmode(printer, data, settings, &size, &converted)) {
      if (TzPD_GetPrinterData(printer, printerData, data) &&
          (!devMode || CdmDdm_MergeDevmode(data, settings, devMode, printerData, printer, 16)))
        state |= DCAP_SETTINGS;
      tzRegdat_FreeBuffer(info);
    }
  }
  const LONG answer = DCap_Query(printer, capability, output, state, settings, printerData, data);
  if (settings) TzDM_FreeSettings(settings);
  if (printerData) psmem_memfree(printerData, __FILE__, __LINE__);
  if (data) CdddFInf_Close(data);
  return static_cast<DWORD>(answer);
}

BOOL DrvQueryColorProfile(HANDLE printer, DEVMODEW* devMode, ULONG queryMode, void* profile, ULONG* size,
                          FLONG* flags) {
  uiCom_InitLeakCheckOnce(printer, nullptr);
  if (!printer || !devMode || !profile || !size || !flags || queryMode != 0) return FALSE;
  CDDDFINFO* data = CdddFInf_OpenForPrinter(printer);
  if (!data) return FALSE;
  WCHAR* name = nullptr;
  BOOL ok = FALSE;
  if (DAccess_GetTableString(data->main, 13, 0, &name) == DF_OK && name) {
    // The size is in bytes with the terminator: a name of 7 characters needs 16. A smaller buffer
    // gets the needed size back with ERROR_INSUFFICIENT_BUFFER.
    const ULONG need = static_cast<ULONG>((std::char_traits<char16_t>::length(name) + 1) * sizeof(WCHAR));
    if (*size < need) {
      *size = need;
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
    } else {
      std::memcpy(profile, name, need);
      *flags = 2;  // a file name on disk
      ok = TRUE;
    }
  }
  if (name) psmem_memfree(name, __FILE__, __LINE__);
  CdddFInf_Close(data);
  return ok;
}

BOOL DevQueryPrintEx(DEVQUERYPRINT_INFO* info) {
  if (!info) return FALSE;
  if (!info->pDevMode) return TRUE;
  uiCom_InitLeakCheckOnce(info->hPrinter, nullptr);
  // No device mode, or a valid one, lets the job go on without touching the error fields.
  if (tzRegdat_IsDevmodeValid(info->pDevMode)) return TRUE;
  DWORD needed = 0;
  // Without a text buffer the length is passed as 0, and the call just measures: the 26 characters
  // of the message make `needed` 27.
  DevQuery_FormatMessage(nullptr, info->pszErrorStr, info->pszErrorStr ? info->cchErrorStr : 0, &needed,
                         kInvalidDevmode);
  info->cchNeeded = needed;
  return FALSE;
}

BOOL DrvConvertDevMode(LPWSTR printerName, DEVMODEW* in, DEVMODEW* out, LONG* size, DWORD mode) {
  uiCom_InitLeakCheckOnce(nullptr, printerName);
  if (!printerName || !size) return FALSE;
  // A negative size would turn into a huge unsigned one, so it is passed as 0. The resulting size
  // is handed back even when the conversion fails.
  DWORD bytes = *size < 0 ? 0 : static_cast<DWORD>(*size);
  const int r = DMlib_ConvertDevMode(printerName, in, out, &bytes, static_cast<int>(mode));
  *size = static_cast<LONG>(bytes);
  return r >= 1 && r <= 3;
}

BOOL GetUpgradedPrinterData(HANDLE printer, BYTE* buffer, DWORD* size) {
  uiCom_InitLeakCheckOnce(printer, nullptr);
  if (!size) return FALSE;
  if (!buffer) {
    // A null buffer is a size query, valid only with *size at 0; with a buffer, the size must
    // cover the whole block.
    if (*size != 0) return FALSE;
    *size = TZ_PRINTERDATA_BYTES;
    return TRUE;
  }
  if (*size < TZ_PRINTERDATA_BYTES) return FALSE;
  CDDDFINFO* data = CdddFInf_OpenForPrinter(printer);
  if (!data) return FALSE;
  const int r = TzPD_GetPrinterData(printer, buffer, data);
  CdddFInf_Close(data);
  return r ? TRUE : FALSE;
}
