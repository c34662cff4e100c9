/*
 * Builds and frees the data behind a settings sheet, gives the driver's papers their printer
 * forms, and reads and writes single settings items by number. A sheet is built in layers: the
 * printer's device mode, the caller's device mode merged over it, the printer data, the custom
 * paper sizes read back from the forms, then the non-device settings. Forms are added before their
 * sizes are read, so a new slot already has one. When a required layer fails, the later ones are
 * skipped and one shared tail releases what was made.
 */
#include "TZUD.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "DAccess.h"
#include "UserTemp.h"
#include "DFileRecords.h"
#include "CdmDdmDefaults.h"
#include "CdmDdmMerge.h"
#include "PrpSheet.h"
#include "Quaylib.h"
#include "SettingsBlocks.h"
#include "TzDmItem.h"
#include "TzLibSvc.h"
#include "TzPrinterData.h"
#include "TzRegdat.h"
#include "psmem.h"
#include "uiDataAc.h"
#include "uiDspUed.h"
#include "uiLParam.h"
#include "uiNonDev.h"
#include "platform/winerror.h"
#include "platform/winspool.h"

namespace {

// Asks for the buffer size alone: an existing form reports a size above zero, while a missing one
// leaves `needed` at 0.
bool HasForm(HANDLE printer, const WCHAR* name) {
  DWORD needed = 0;
  GetFormW(printer, name, 1, nullptr, 0, &needed);
  return needed != 0;
}

}  // namespace

// Walks the paper records from position 1 until DF_NOTFOUND; another load error ends it with 0.
// Forms count in thousandths of a millimetre and the records in tenths, hence the factor 100: a
// width of 2100 becomes 210000.
int TzUD_EnsureCustomForms(HANDLE printer, CDDDFINFO* data) {
  if (!printer || !data) return 0;
  for (WORD position = 1;; ++position) {
    void* record = nullptr;
    const WORD rc = DAccess_LoadRecordByIndex(1, data->main, data->sub, 10, position, &record);
    if (rc == DF_NOTFOUND) break;
    if (rc != DF_OK) return 0;
    const WORD id = DAccess_GetPaperId(record);
    FORM_INFO_1W form{};
    WCHAR slotName[32] = {};
    std::u16string name;
    bool add = id >= 256;
    if (add && tzLib_IsCustomPaperId(id)) {
      tzLib_FormatCustomPaperName(tzLib_GetCustomPaperIndex(id), slotName);
      name = slotName;
      // A slot form that exists is left alone, so a size changed on the printer survives and is
      // what ReadCustomSizes finds later.
      add = !HasForm(printer, slotName);
      form.Size = {297000, 420000};
      form.ImageableArea = {0, 0, 297000, 420000};
    } else if (add) {
      const WCHAR* text = DAccess_GetRecordText(record);
      const DENT_PAIR* size = DAccess_GetPaperSize(record);
      DENT_PAIR first{}, second{};
      add = text && *text && size && DAccess_GetPaperMargins(record, &first, &second) == DF_OK;
      if (add) {
        // The name is copied because the record is freed before AddFormW reads the text through
        // form.pName.
        name = text;
        const LONG width = size->x * LONG{100}, height = size->y * LONG{100};
        form.Size = {width, height};
        // The rectangle is left, top, right, bottom, so the far margins are taken off the paper
        // size: width 210000 with second.x 50 gives a right edge of 205000.
        form.ImageableArea = {first.x * LONG{100}, second.y * LONG{100}, width - second.x * LONG{100}, height - first.y * LONG{100}};
      }
    }
    DFree_ByKind(record, -1);
    if (!add) continue;
    form.pName = name.data();
    // Non-standard papers are not looked up beforehand; one whose form is already there fails with
    // ERROR_FILE_EXISTS, which counts as done.
    if (!AddFormW(printer, 1, reinterpret_cast<LPBYTE>(&form)) && GetLastError() != ERROR_FILE_EXISTS) return 0;
  }
  return 1;
}

namespace {

// Also takes a half-built sheet: TzUD_CreateSheet zeroes the block right after allocating it, so
// pointers not yet filled are null and skipped here. The printer handle is not closed; it stays
// with whoever opened it.
void FreeSheetData(SHEETDATA* s) {
  if (!s) return;
  if (s->dataFile) CdddFInf_Close(s->dataFile);
  for (WCHAR* p : {s->printerName, s->driverName, s->marginBase})
    if (p) psmem_memfree(p, __FILE__, __LINE__);
  if (s->pages) psmem_memfree(s->pages, __FILE__, __LINE__);
  uiCom_FreeWarnings(&s->warnings);
  uiDataAc_FreeControlNodes(s->controlNodes);
  uiDspUed_FreeWorkArea(s);
  psmem_memfree(s, __FILE__, __LINE__);
}

// The copy comes from psmem and is released by FreeSheetData. Null means null text or no memory,
// and TzUD_CreateSheet fails on either.
WCHAR* Copy(const WCHAR* text) {
  if (!text) return nullptr;
  const size_t n = std::char_traits<char16_t>::length(text);
  auto* out = static_cast<WCHAR*>(psmem_memalloc((n + 1) * sizeof(WCHAR), __FILE__, __LINE__));
  if (out) std::memcpy(out, text, (n + 1) * sizeof(WCHAR));
  return out;
}

// The custom paper slots' sizes from the printer's forms, in tenths of a
// millimetre; a slot without its form keeps the A3 default.
bool ReadCustomSizes(HANDLE printer, void* settings, void* printerData) {
  for (int n = 0; n < 10; ++n) {
    WCHAR name[64] = {};
    if (!tzLib_FormatCustomPaperName(n, name)) return false;
    LONG width = 2970, height = 4200;
    DWORD needed = 0;
    GetFormW(printer, name, 1, nullptr, 0, &needed);
    if (needed) {
      std::vector<BYTE> buf(needed);
      if (GetFormW(printer, name, 1, buf.data(), needed, &needed)) {
        const auto* form = reinterpret_cast<const FORM_INFO_1W*>(buf.data());
        // Thousandths to tenths of a millimetre: 297000 becomes 2970. If the second GetFormW
        // fails, the defaults above stay.
        width = form->Size.cx / 100;
        height = form->Size.cy / 100;
      }
    }
    // Slot n keeps its width in item 5407 + n and its height in 5417 + n, so slot 3 uses 5410 and
    // 5420.
    if (!TzUD_SetNumber(settings, printerData, static_cast<WORD>(5407 + n), static_cast<uint64_t>(width)) ||
        !TzUD_SetNumber(settings, printerData, static_cast<WORD>(5417 + n), static_cast<uint64_t>(height)))
      return false;
  }
  return true;
}

}  // namespace

INT TzUD_GetNumber(void* settings, void* printerData, WORD id) {
  return CdmDdm_GetItemInt(settings, printerData, id);
}

// The caller need not know the item's type: it is looked up in the item table, and an unknown id
// writes nothing and gives 0.
int TzUD_SetNumber(void* settings, void* printerData, WORD id, uint64_t value) {
  const DMITEMDESC* row = nullptr;
  WORD kind = 0;
  if (TzDM_FindItem(id, &row, &kind) != DMITEM_OK || !row) return 0;
  return CdmDdm_SetItemTyped(settings, printerData, id, row->type, value) == DMITEM_OK ? 1 : 0;
}

int TzUD_GetText(void* settings, void* printerData, WORD id, WCHAR* out, size_t chars) {
  if (!out || chars == 0) return 0;
  // Emptied first, so that a caller who ignores a 0 result still holds a terminated string.
  out[0] = 0;
  WORD type = 0;
  INT size = 0;
  uint64_t cell = 0;
  if (TzDM_GetItem(id, settings, printerData, &type, &size, &cell) != DMITEM_OK || type != 6) return 0;
  const WCHAR* text = nullptr;
  std::memcpy(&text, &cell, sizeof text);
  size_t n = 0;
  // The item's size is in bytes: 20 bytes stop the copy after 10 characters even when the text has
  // no terminator.
  const size_t limit = size > 0 ? static_cast<size_t>(size) / 2 : 0;
  while (text && n < limit && text[n] && n + 1 < chars) {
    out[n] = text[n];
    ++n;
  }
  out[n] = 0;
  return 1;
}

int TzUD_SetText(void* settings, void* printerData, WORD id, const WCHAR* text) {
  if (!text) return 0;
  const INT bytes = static_cast<INT>((std::char_traits<char16_t>::length(text) + 1) * sizeof(WCHAR));
  // A text item's value is the pointer itself, so its address is passed, as TzUD_GetText reads a
  // pointer out of the cell.
  return TzDM_SetItem(id, settings, printerData, 6, bytes, &text) == DMITEM_OK ? 1 : 0;
}

PAGERECORD* TzUD_CreateSheet(HANDLE printer, const DEVMODEW* devmode, DWORD) {
  CDDDFINFO* data = CdddFInf_OpenForPrinter(printer);
  if (!data) return nullptr;
  UISETDAT pair{};
  SHEETDATA* sheet = nullptr;
  PRINTER_INFO_2W* info = nullptr;
  PAGERECORD* context = nullptr;
  WCHAR* margin = nullptr;
  bool ok = uiSetDat_Alloc(&pair) != 0;
  if (ok) {
    DWORD size = static_cast<DWORD>(TzDM_GetSettingsSize(1));
    BOOL found = FALSE;
    info = MakeEnv_GetPrinterDefaultDevmode(printer, data, pair.settings, &size, &found);
    const int read = info ? TzPD_GetPrinterData(printer, pair.printerData, data) : 0;
    // One of the two is enough to go on: printer data that was read, or a device mode reported as
    // found.
    ok = info && (read || found);
  }
  // A device mode whose size field fails is not merged: the printer's is shown.
  if (ok && devmode) {
    std::vector<BYTE> copy(TZ_DEVMODE_BYTES, 0);
    // Copies no more than the header claims and no more than the block holds; the rest stays zero
    // for the check.
    std::memcpy(copy.data(), devmode, std::min<size_t>(TZ_DEVMODE_BYTES, size_t(devmode->dmSize) + devmode->dmDriverExtra));
    if (CdmDdm_ValidateItem(data, 4, copy.data(), pair.printerData, 2) == 1)
      ok = CdmDdm_MergeDevmode(data, pair.settings, devmode, pair.printerData, printer, 2) != 0;
  }
  // A user who may not add forms still gets the sheet, with the default sizes.
  if (ok) TzUD_EnsureCustomForms(printer, data);
  ok = ok && ReadCustomSizes(printer, pair.settings, pair.printerData);
  ok = ok && DAccess_GetTableString(data->main, 31, 0, &margin) == DF_OK;
  if (ok) {
    sheet = static_cast<SHEETDATA*>(psmem_memalloc(sizeof(SHEETDATA), __FILE__, __LINE__));
    ok = sheet != nullptr;
  }
  if (ok) {
    std::memset(static_cast<void*>(sheet), 0, sizeof *sheet);
    sheet->printer = printer;
    sheet->jobMonitor = QuaylibLoader_IsAvailable() ? 1 : 0;
    sheet->printerName = Copy(info->pPrinterName);
    sheet->driverName = Copy(info->pDriverName);
    sheet->marginBase = margin;
    // The sheet owns the text from here on; without this the tail would free it a second time.
    margin = nullptr;
    sheet->currentTab = UI_NO_TAB;
    ok = sheet->printerName && sheet->driverName && uiDspUed_AllocWorkArea(sheet);
    // The favourites as the dialogs show them, read only: a sheet opened and
    // cancelled leaves the user's store as it was.
    if (ok) uiDspUed_LoadWorkArea(sheet, data, pair.settings, pair.printerData, 0);
  }
  if (ok) {
    WCHAR file[130] = {};
    TzUD_GetText(pair.settings, pair.printerData, 374, file, 130);
    // A caller's device mode names the file: only the user's own temporary
    // files are settings files, as the rendering module reads them.
    if (file[0] && !cCom_IsUserTempFile(file)) {
      // Cleared in the settings as well as in the local buffer, so that a later reader of item 374
      // does not pick up the refused path.
      TzUD_SetText(pair.settings, pair.printerData, 374, u"");
      file[0] = 0;
    }
    const int mode = TzUD_GetNumber(pair.settings, pair.printerData, 439) == 1 ? 3 : 2;
    if (!uiNonDev_ReadSettings(printer, file[0] ? file : nullptr, mode, nullptr, pair.settings)) {
      // The file may be gone: the stored settings instead, else the sheet opens without.
      TzUD_SetText(pair.settings, pair.printerData, 374, u"");
      if (!uiNonDev_ReadSettings(printer, nullptr, mode, nullptr, pair.settings))
        TzUD_SetNumber(pair.settings, pair.printerData, 1824, 9);
    }
    context = uiLParam_Create(nullptr, sheet, &pair, nullptr);
    ok = context != nullptr;
  }
  CdddFInf_Close(data);
  if (info) tzRegdat_FreeBuffer(info);
  if (margin) psmem_memfree(margin, __FILE__, __LINE__);
  uiSetDat_Free(&pair);
  if (!ok) {
    FreeSheetData(sheet);
    return nullptr;
  }
  return context;
}

void TzUD_DestroySheet(PAGERECORD* context) {
  if (!context) return;
  // The sheet goes first, because its pointer is read from the context that the next call
  // destroys.
  FreeSheetData(context->sheet);
  uiLParam_Destroy(&context);
}
