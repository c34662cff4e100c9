/*
 * Shows the printer driver's property sheets, and works out the resulting settings without a sheet
 * when no prompt is asked for. The exported calls fill a header structure and pass it to the
 * common sheet host, which calls the sheet entry points back with one reason at a time. INIT
 * builds a PAGERECORD and keeps it in info->UserData, where the later reasons find it until
 * DESTROY frees it. SET_RESULT is answered in the entry points themselves: it writes the edited
 * settings back and needs the record alive, so it has to come before DESTROY.
 */
#include "PrpSheet.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "CdmDdmDefaults.h"
#include "CdmDdmFinish.h"
#include "CdmDdmMerge.h"
#include "TzRegdat.h"
#include "SettingsBlocks.h"
#include "TZUD.h"
#include "TZUPDT.h"
#include "TzDmItem.h"
#include "TzPD.h"
#include "TzPrinterData.h"
#include "TzSecret.h"
#include "DAccess.h"
#include "RegFile.h"
#include "W2KDPrp.h"
#include "UserTemp.h"
#include "psmem.h"
#include "uiDataAc.h"
#include "uiDspUed.h"
#include "uiNonDev.h"
#include "uiPrpDat.h"
#include "uiTabDef.h"
#include "platform/winerror.h"
#include "platform/winfile.h"
#include "platform/winmsgbox.h"
#include "platform/winspool.h"

namespace {

constexpr size_t kItem374Chars = 129;  // item 374 with its terminator

// A non-zero answer to the creation message lets the page be created; zero would refuse it.
UINT PageCallback(HWND, UINT, PROPSHEETPAGEW*) { return 1; }

// Accepts null. The access object goes first and its pointer is cleared, so the sheet handed to
// TzUD_DestroySheet holds no dangling pointer to it.
void DestroyContext(PAGERECORD* context) {
  if (!context) return;
  if (context->sheet) {
    uiDataAc_Destroy(context->sheet->access);
    context->sheet->access = nullptr;
  }
  TzUD_DestroySheet(context);
}

// Secret texts are encoded for the models that take them.
void SetBlobMode(PAGERECORD* context) {
  if (!context || !context->current.printerData) return;
  // The codec switch takes no context, so it is not tied to one sheet. PrpSheet_HandleReason
  // therefore sets it again for each reason it handles, and a model other than 7905 or 7906 turns
  // it off.
  const INT model = TzUD_GetNumber(context->current.settings, context->current.printerData, 4625);
  tzLib_SetBlobCodec(model == 7905 || model == 7906);
}

// Answers 1 or -1. On failure it leaves what it has built hanging on the sheet, and
// PrpSheet_HandleReason destroys the whole context, so an early return here must not free sheet
// members itself.
LONG Init(int type, PROPSHEETUI_INFO* info, LPARAM lParam, PAGERECORD* context) {
  SHEETDATA* sheet = context->sheet;
  if (!sheet->dataFile && !(sheet->dataFile = CdddFInf_OpenForPrinter(sheet->printer))) return -1;
  sheet->callback = info->pfnComPropSheet;
  sheet->host = info->hComPropSheet;
  if (type == 2) {
    const DWORD mode = reinterpret_cast<const DOCUMENTPROPERTYHEADER*>(lParam)->fMode;
    // WriteBack reads this flag: with 0 the caller still gets the settings in its buffer, but
    // nothing is stored.
    sheet->mayChange = (mode & DM_NOPERMISSION) ? 0 : 1;
    sheet->kind = (mode & DM_USER_DEFAULT) ? UI_SHEET_PREFERENCES : UI_SHEET_DOCUMENT;
  } else {
    sheet->mayChange = (reinterpret_cast<const DEVICEPROPERTYHEADER*>(lParam)->Flags & DPS_NOPERMISSION) ? 0 : 1;
    sheet->kind = UI_SHEET_DEVICE;
  }
  sheet->capabilities = DAccess_GetTableValue(sheet->dataFile->main, 26, 4, 0);
  const INT model = TzUD_GetNumber(context->current.settings, context->current.printerData, 4625);
  sheet->showExtra = uiTabDef_ModelHasExtraTab(model);
  if (type == 2 &&
      !CdmDdm_CopySourceToItem265(context->current.settings, context->current.printerData))
    return -1;
  int count = 0;
  const TABDEF** tabs = uiTabDef_AllocTabList(type, sheet, &count);
  // Both a failed allocation and a failed fill end here, so uiTabDef_FreeTabList is also called
  // with null.
  if (!tabs || !uiTabDef_FillTabList(type, sheet, tabs)) {
    uiTabDef_FreeTabList(tabs);
    return -1;
  }
  int pageCount = 0;
  PROPSHEETPAGEW* pages = uiPrpDat_BuildPages(tabs, count, &pageCount);
  bool added = pages != nullptr;
  if (added) {
    // Room for every page is reserved at once, while sheet->pageCount grows only as pages are
    // accepted. If the third of five pages is refused, pageCount is 2 and the entries after those
    // are not valid handles.
    sheet->pages = static_cast<HPROPSHEETPAGE*>(psmem_memalloc(sizeof(HPROPSHEETPAGE) * pageCount, __FILE__, __LINE__));
    added = sheet->pages != nullptr;
  }
  for (int i = 0; added && i < pageCount; ++i) {
    PROPSHEETPAGEW& p = pages[i];
    p.dwFlags |= PSP_USECALLBACK;
    p.dwSize = sizeof p;
    p.hInstance = PrpSheet_Resources();
    // Every page carries the same context, so the pages share one set of current settings.
    p.lParam = reinterpret_cast<LPARAM>(context);
    p.pfnCallback = PageCallback;
    HPROPSHEETPAGE page = CreatePropertySheetPageW(&p);
    const LONG_PTR handle =
        page ? info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_HPROPSHEETPAGE, reinterpret_cast<LPARAM>(page), 0)
             : 0;
    // A page the host did not accept still belongs to this code and has to be destroyed here; an
    // accepted one belongs to the host.
    if (!handle) {
      if (page) DestroyPropertySheetPage(page);
      added = false;
      break;
    }
    sheet->pages[sheet->pageCount++] = page;
  }
  uiPrpDat_FreePages(pages);
  uiDataAc_InitHelpPath(nullptr, sheet);
  // Built from the tab list, so it has to come before the list is freed. It is stored even when a
  // page failed, which lets DestroyContext release it.
  sheet->access = uiDataAc_Create(tabs, count);
  uiTabDef_FreeTabList(tabs);
  const int checked =
      uiCom_BuildStartupWarnings(TzPD_GetResourceModule(), sheet->printer, sheet->dataFile, context->current.settings,
                                 context->current.printerData, 1, 3, type == 2, 711, &sheet->warnings);
  // The outcomes are judged together only here, after the page templates and the tab list have
  // been freed on the good and the bad path alike.
  if (!checked || !sheet->access || !added) return -1;
  info->UserData = reinterpret_cast<ULONG_PTR>(context);
  info->Result = 0;
  return 1;
}

}  // namespace

HMODULE PrpSheet_Resources() {
  HMODULE test = uiTabDef_TestResources();
  return test ? test : TzPD_GetModuleHandle();
}

LONG PrpSheet_CallCommonUI(HWND owner, PFNPROPSHEETUI function, LPARAM lParam, DWORD* result) {
  HMODULE host = LoadLibraryA("compstui.dll");
  if (!host) return -1;
  auto run = reinterpret_cast<PFNCOMMONPROPERTYSHEETUIW>(GetProcAddress(host, "CommonPropertySheetUIW"));
  // The call returns only when the sheet has closed, so the library can be released straight after
  // it. A missing export gives the same -1 as a missing library.
  const LONG r = run ? run(owner, function, lParam, result) : -1;
  FreeLibrary(host);
  return r;
}

// The header is read only at INIT, to create the context; every other reason takes the context
// from UserData and fails with -1 when there is none. The entry points keep SET_RESULT to
// themselves and do not pass it on to this switch.
LONG PrpSheet_HandleReason(int type, PROPSHEETUI_INFO* info, LPARAM lParam, void* header) {
  if (!info) return -1;
  PAGERECORD* context = nullptr;
  if (info->Reason == PROPSHEETUI_REASON_INIT) {
    if (type == 2) {
      auto* h = static_cast<DOCUMENTPROPERTYHEADER*>(header);
      context = TzUD_CreateSheet(h->hPrinter, h->pdmIn, h->fMode);
    } else {
      context = TzUD_CreateSheet(static_cast<DEVICEPROPERTYHEADER*>(header)->hPrinter, nullptr, 0);
    }
  } else {
    context = reinterpret_cast<PAGERECORD*>(info->UserData);
  }
  if (!context) return -1;
  SetBlobMode(context);
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT: {
      const LONG r = Init(type, info, lParam, context);
      if (r != 1) {
        DestroyContext(context);
        // With UserData cleared, a later reason for this sheet stops at the null check instead of
        // using the freed context.
        info->UserData = 0;
      }
      return r;
    }
    case PROPSHEETUI_REASON_GET_INFO_HEADER: {
      auto* h = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam);
      if (!h) return -1;
      h->Flags = PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE;
      h->hInst = PrpSheet_Resources();
      h->IconID = 0xFA52;
      // The title is borrowed from the context, not copied here, so printerName must outlive the
      // header's use.
      h->pTitle = context->sheet->printerName;
      return 1;
    }
    case PROPSHEETUI_REASON_DESTROY:
      // This step reads the sheet and its current settings, so it must run before DestroyContext.
      uiDspUed_EndSheet(context->sheet, context->current.settings, context->sheet->result);
      DestroyContext(context);
      info->UserData = 0;
      return 1;
    case PROPSHEETUI_REASON_SET_RESULT:
      return 0;
  }
  return -1;
}

int PrpSheet_MakeTempFileName(WCHAR* out, size_t chars, int) {
  if (!out || chars == 0) return 0;
  out[0] = 0;
  WCHAR folder[MAX_PATH] = {};
  const DWORD n = GetTempPathW(MAX_PATH, folder);
  if (n == 0 || n >= MAX_PATH) return 0;
  WCHAR name[MAX_PATH] = {};
  // The number 0 makes GetTempFileNameW pick a unique name and create the file, which reserves it.
  // That is why a name that turns out too long needs a delete: with chars 129, a name of 128
  // characters fits and one of 129 does not.
  if (!GetTempFileNameW(folder, u"TZF", 0, name)) return 0;
  const size_t length = std::char_traits<char16_t>::length(name);
  // A name that does not fit is never cut: the write-back fails instead.
  if (length + 1 > chars) {
    DeleteFileW(name);
    return 0;
  }
  std::memcpy(out, name, (length + 1) * sizeof(WCHAR));
  return 1;
}

namespace {

// Where the non-device settings of a document sheet go.
LONG WriteBack(DOCUMENTPROPERTYHEADER* header, PAGERECORD* context) {
  SHEETDATA* sheet = context->sheet;
  void* settings = context->current.settings;
  void* printerData = context->current.printerData;
  if (!header->pdmOut) return -1;
  // A cbOut of 0 stands for the full size and a larger one is capped: 0 and 5000 both give 2932,
  // while 1000 stays 1000.
  const DWORD out = std::min<DWORD>(header->cbOut ? header->cbOut : UI_DEVMODE_SIZE, UI_DEVMODE_SIZE);
  // This first copy serves the read-only sheet, which returns just below. The copy at the end is
  // still needed, because items 439 and 374 may change in between.
  std::memcpy(header->pdmOut, settings, out);
  // A read-only sheet changed nothing: there is nothing to keep, and the
  // user may not keep it anyway.
  if (!sheet->mayChange) return 1;
  // The pages' data window is the sheet, whose owner names it.
  HWND owner = context->dataWindow;
  const int kind = W2KDPrp_GetSheetKind(owner, sheet->printerName, sheet->kind);
  if (kind >= 1) {
    // Set before the write, so that both the stored settings and the caller's copy carry the
    // choice.
    TzUD_SetNumber(settings, printerData, 439, kind == 1 ? 1 : 0);
    // The user's own settings need no right to change the printer.
    HANDLE full = nullptr;
    PRINTER_DEFAULTSW all{nullptr, nullptr, kind == 1 ? PRINTER_ACCESS_USE : PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(sheet->printerName, &full, &all)) {
      if (GetLastError() != ERROR_ACCESS_DENIED || kind == 1) return -1;
      // The defaults of a printer the user may not change: say so, write nothing.
      WCHAR caption[128] = {};
      LoadStringW(TzPD_GetResourceModule() ? TzPD_GetResourceModule() : PrpSheet_Resources(), 265, caption, 128);
      MessageBoxW(owner, u"Only the printer's owner can change its printing defaults. Nothing was saved.",
                  caption[0] ? caption : nullptr, MB_ICONWARNING);
      return -1;
    }
    // Mode 3 goes with the user's own settings and mode 2 with the printer's defaults, matching
    // the access right asked for above.
    const int written = uiNonDev_WriteSettings(full, nullptr, kind == 1 ? 3 : 2, nullptr, settings);
    ClosePrinter(full);
    if (!written) return -1;
  } else {
    WCHAR file[kItem374Chars] = {};
    // A file already named by the settings is used again. Otherwise a new one is made and its name
    // put into item 374, so that it travels to the caller inside pdmOut.
    TzUD_GetText(settings, printerData, 374, file, kItem374Chars);
    // Only a file of the user's own temporary folder is written over.
    if (file[0] && !cCom_IsUserTempFile(file)) file[0] = 0;
    if (!file[0]) {
      if (!PrpSheet_MakeTempFileName(file, kItem374Chars, 2)) {
        MessageBoxW(owner, u"No temporary file could be made for these settings.", nullptr,
                    MB_ICONWARNING);
        return -1;
      }
      if (!TzUD_SetText(settings, printerData, 374, file)) return -1;
    }
    if (!uiNonDev_WriteSettings(nullptr, file, 1, nullptr, settings)) return -1;
    // Ties the file to this process, so that a later clean-up can delete it once the process has
    // ended.
    RegFile_RegisterTempFile(owner, file, 2);
  }
  std::memcpy(header->pdmOut, settings, out);
  return 1;
}

}  // namespace

LONG DrvDocumentPropertySheets(PROPSHEETUI_INFO* info, LPARAM lParam) {
  auto* header = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(info ? info->lParamInit : lParam);
  uiCom_InitLeakCheckOnce(header ? header->hPrinter : nullptr, nullptr);
  // Without an info structure there is no host, and lParam itself is the header: the request is
  // answered without a sheet.
  if (!info) return header ? PrpSheet_DocumentPropertiesNoUI(header) : -1;
  if (!header) return -1;
  if (info->Reason == PROPSHEETUI_REASON_INIT) {
    const LONG r = PrpSheet_HandleReason(2, info, lParam ? lParam : info->lParamInit, header);
    return r;
  }
  if (info->Reason != PROPSHEETUI_REASON_SET_RESULT) return PrpSheet_HandleReason(2, info, lParam, header);
  auto* context = reinterpret_cast<PAGERECORD*>(info->UserData);
  if (!context) return -1;
  const auto* result = reinterpret_cast<const SETRESULT_INFO*>(lParam);
  // Only OK together with an output flag stores anything; Cancel goes straight to the result
  // below. A failed write-back returns before info->Result is set.
  if (result && result->Result == CPSUI_OK && (header->fMode & (DM_OUT_BUFFER | DM_OUT_DEFAULT))) {
    const LONG r = WriteBack(header, context);
    if (r < 0) return r;
  }
  info->Result = result ? static_cast<ULONG_PTR>(result->Result) : 0;
  return 1;
}

LONG DrvDevicePropertySheets(PROPSHEETUI_INFO* info, LPARAM lParam) {
  auto* header = reinterpret_cast<DEVICEPROPERTYHEADER*>(info ? info->lParamInit : lParam);
  if (!info || !header) return -1;
  uiCom_InitLeakCheckOnce(header->hPrinter, nullptr);
  if (info->Reason != PROPSHEETUI_REASON_SET_RESULT) return PrpSheet_HandleReason(1, info, lParam, header);
  auto* context = reinterpret_cast<PAGERECORD*>(info->UserData);
  if (!context) return -1;
  const auto* result = reinterpret_cast<const SETRESULT_INFO*>(lParam);
  // Unlike the document sheet there is no output buffer to fill: OK writes the device settings
  // back, and a failure keeps OK from being reported.
  if (result && result->Result == CPSUI_OK && !TzUPDT_WriteBackDeviceSettings(context)) return -1;
  info->Result = result ? static_cast<ULONG_PTR>(result->Result) : 0;
  return 1;
}

LONG PrpSheet_DocumentPropertiesNoUI(DOCUMENTPROPERTYHEADER* header) {
  if (!header) return -1;
  // The caller's size is saved first, because the field is then overwritten with the size needed.
  // A mode of 0 or a missing buffer is a size query and ends with 2932.
  const DWORD cbOut = header->cbOut;
  header->cbOut = UI_DEVMODE_SIZE;
  if (header->fMode == 0 || !header->pdmOut) return UI_DEVMODE_SIZE;
  if (!(header->fMode & (DM_OUT_BUFFER | DM_OUT_DEFAULT))) return -1;
  CDDDFINFO* data = CdddFInf_OpenForPrinter(header->hPrinter);
  if (!data) return -1;
  // Zeroed at the start because uiSetDat_Free runs on it even when the allocation failed.
  UISETDAT pair{};
  LONG r = -1;
  if (uiSetDat_Alloc(&pair)) {
    DWORD size = static_cast<DWORD>(TzDM_GetSettingsSize(1));
    BOOL found = FALSE;
    // The printer's defaults form the base, and the caller's settings are merged over them further
    // down. Missing printer data is tolerated as long as a default was found.
    PRINTER_INFO_2W* info = MakeEnv_GetPrinterDefaultDevmode(header->hPrinter, data, pair.settings, &size, &found);
    if (info && (TzPD_GetPrinterData(header->hPrinter, pair.printerData, data) || found)) {
      r = 1;
      const DEVMODEW* in = header->pdmIn;
      if (in && !(header->fMode & DM_USER_DEFAULT)) {
        // Input shorter than the full size is padded with zeros, so validation works on a buffer
        // of fixed length; longer input is cut.
        std::vector<BYTE> copy(TZ_DEVMODE_BYTES, 0);
        std::memcpy(copy.data(), in, std::min<size_t>(TZ_DEVMODE_BYTES, size_t(in->dmSize) + in->dmDriverExtra));
        // Input that does not validate is passed over and the defaults go out with answer 1. Only
        // a failed merge turns the answer into -1.
        if (CdmDdm_ValidateItem(data, 4, copy.data(), pair.printerData, 2) == 1 &&
            !CdmDdm_MergeDevmode(data, pair.settings, in, pair.printerData, header->hPrinter, 2))
          r = -1;
      }
      // The caller sized its buffer by our answer; a smaller one gets what fits.
      if (r == 1) std::memcpy(header->pdmOut, pair.settings, std::min<DWORD>(cbOut ? cbOut : UI_DEVMODE_SIZE, UI_DEVMODE_SIZE));
    }
    if (info) tzRegdat_FreeBuffer(info);
  }
  uiSetDat_Free(&pair);
  CdddFInf_Close(data);
  return r;
}

LONG PrpSheet_DocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* out, DEVMODEW* in,
                                 DWORD mode) {
  DOCUMENTPROPERTYHEADER header{};
  header.cbSize = sizeof header;
  header.hPrinter = printer;
  header.pszPrinterName = deviceName;
  header.pdmIn = in;
  header.pdmOut = out;
  // The caller gives no buffer size, so `out` must have room for 2932 bytes, the size that the
  // query calls report.
  header.cbOut = out ? UI_DEVMODE_SIZE : 0;
  header.fMode = mode;
  if (!(mode & DM_IN_PROMPT)) return PrpSheet_DocumentPropertiesNoUI(&header);
  DWORD result = 0;
  const LONG r = PrpSheet_CallCommonUI(window, DrvDocumentPropertySheets, reinterpret_cast<LPARAM>(&header), &result);
  if (r < 0) return r;
  // Cancel becomes 0, which keeps it apart from the negative failures.
  return result == static_cast<DWORD>(CPSUI_OK) ? 1 : 0;
}

LONG DrvDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* out, DEVMODEW* in, DWORD mode) {
  uiCom_InitLeakCheckOnce(printer, nullptr);
  if (mode == 0 || !out) return UI_DEVMODE_SIZE;
  const LONG r = PrpSheet_DocumentProperties(window, printer, deviceName, out, in, mode);
  // Translates the inner answers: 1 becomes IDOK, 0 becomes IDCANCEL, and a negative failure
  // passes through unchanged.
  if (r > 0) return IDOK;
  return r == 0 ? IDCANCEL : r;
}

LONG DrvAdvancedDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* out, DEVMODEW* in) {
  uiCom_InitLeakCheckOnce(printer, nullptr);
  if (!out) return UI_DEVMODE_SIZE;
  // Cancel and failure both come out as FALSE here; the caller cannot tell them apart.
  return PrpSheet_DocumentProperties(window, printer, deviceName, out, in,
                                     DM_IN_PROMPT | DM_OUT_BUFFER | DM_ADVANCED) > 0
             ? TRUE
             : FALSE;
}

BOOL PrinterProperties(HWND window, HANDLE printer) {
  uiCom_InitLeakCheckOnce(printer, nullptr);
  DEVICEPROPERTYHEADER header{};
  header.cbSize = sizeof header;
  header.hPrinter = printer;
  // Whether the user may change the printer is asked, not tried by writing.
  header.Flags = TzUPDT_MayAdminister(printer) ? 0 : DPS_NOPERMISSION;
  DWORD result = 0;
  const LONG r = PrpSheet_CallCommonUI(window, DrvDevicePropertySheets, reinterpret_cast<LPARAM>(&header), &result);
  return r > 0 && result == static_cast<DWORD>(CPSUI_OK) ? TRUE : FALSE;
}
