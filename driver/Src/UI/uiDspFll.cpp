/*
 * Runs a dialog that edits four margins for each paper and writes them to a store on OK. The first
 * activation builds a table from the paper list's choices and the stored margins and hangs it in
 * the dialog's kept data, where the other handlers look it up. Four job items mirror the current
 * paper's margins: controls show and change the items, and values are copied between items and
 * table in both directions. A typed or spun value is checked before it counts, and the table keeps
 * millimetre-based values whichever unit is shown. The page's unit flag is borrowed while the
 * table exists and restored when it is freed.
 */
#include "uiDspFll.h"

#include <cstring>
#include <string>

#include "CdddFInf.h"
#include "CdmDdmChoice.h"
#include "DAccess.h"
#include "DFileRecords.h"
#include "PrpSheet.h"
#include "TzDmItem.h"
#include "UM/PpMgnReg.h"
#include "psmem.h"
#include "uiCnstIA.h"
#include "uiCom.h"
#include "uiCtEdit.h"
#include "uiCtLib.h"
#include "uiCtSpin.h"
#include "uiDoc.h"
#include "uiDsp.h"
#include "uiKpData.h"
#include "uiLParam.h"
#include "platform/winmsgbox.h"
#include "platform/wsprintf.h"

// The position here is the side number used for margins, minimum, maximum and defaults: side 1 is
// item 1827 and side 2 is item 1826. kAllSides below is in plain numeric order and must not be
// indexed by side.
const WORD uiDspFll_SideItems[UI_FLL_SIDES] = {1825, 1827, 1826, 1828};

namespace {

// The table hangs in the dialog's first kept-data list under a key no control has.
constexpr int kKeptList = 0;
constexpr INT kTableKey = -30;
constexpr int kTab = 30;
constexpr INT kPaperList = 1361, kFirstEdit = 1666, kMm = 1674, kInch = 1690;
constexpr WORD kPaper = 8, kCurrentPaper = 1824, kNoMargins = 383, kPerPaper = 387, kOrientation = 7;
constexpr INT kAreaMessage = 727, kRangeMessage = 700, kNotStored = 4741;
const INT kUnitLabels[UI_FLL_SIDES] = {1668, 1678, 1683, 1688};
const INT kRangeTexts[UI_FLL_SIDES] = {1321, 1323, 1322, 1324};
const WORD kAllSides[] = {1825, 1826, 1827, 1828, 0};

HWND Dialog(const UIMSGINFO* info) { return uiMsgInf_GetWindow(info); }

// The -1 for a foreign item is how the edit and spin handlers recognise a control they should
// leave to the family handler.
int SideOf(WORD item) {
  for (int s = 0; s < UI_FLL_SIDES; ++s)
    if (uiDspFll_SideItems[s] == item) return s;
  return -1;
}

// Looks at the first binding alone. A control without bindings gives 0, which SideOf turns into
// -1.
WORD ItemOf(const CONTROLDEF* control) {
  return control && control->bindingCount > 0 && control->bindings ? control->bindings[0].itemId : 0;
}

INT ReadInt(const UIMSGINFO* info, WORD item, INT fallback) {
  INT v = 0;
  return uiCom_ReadJobItem(info, item, &v) ? v : fallback;
}

// The store keeps a paper's margins in the order of its layout kind; the
// dialog in side order. Each arrangement is the other's inverse.
void FromStore(const LONG* stored, INT* sides) {
  // Stored {10, 20, 30, 40} becomes sides {40, 10, 30, 20}, and ToStore turns that back into {10,
  // 20, 30, 40}. A change to one function needs the matching change in the other.
  sides[0] = stored[3];
  sides[1] = stored[0];
  sides[2] = stored[2];
  sides[3] = stored[1];
}
void ToStore(const INT* sides, LONG* stored) {
  stored[3] = sides[0];
  stored[0] = sides[1];
  stored[2] = sides[2];
  stored[1] = sides[3];
}

// An unreadable orientation counts as 1, and a value other than 1 gives 2. Loading and storing
// both use this kind, so they address the same margins as long as item 7 keeps its value in
// between.
int LayoutKind(const UIMSGINFO* info) { return ReadInt(info, kOrientation, 1) == 1 ? 1 : 2; }

bool CanWriteMachine() { return PpMgnReg_CanWriteMachineKey() == 1; }

// A given text wins over textId, which is then replaced by UI_NO_ID.
void Warn(HWND dialog, INT textId, const WCHAR* text) {
  uiCom_MessageBoxById(dialog, 265, nullptr, MB_OK | MB_ICONWARNING, text ? UI_NO_ID : textId, text);
}

// A message of the box's own: its focus loss meanwhile is no new commit.
void WarnFromBox(UIMSGINFO* info, const CONTROLDEF* control, INT textId, const WCHAR* text) {
  EDITKEPT* kept = uiCtEdit_GetKept(Dialog(info), control);
  if (kept) kept->reporting = 1;
  Warn(Dialog(info), textId, text);
  if (kept) kept->reporting = 0;
}

// The result points into the table's own array: do not free it, and do not keep it beyond
// uiDspFll_FreeMarginTable. It is null when item 1824 names no listed paper.
PAPERMARGINENTRY* Current(UIMSGINFO* info, MARGINTABLE* table) {
  INT index = -1;
  return uiDspFll_FindCurrentPaper(info, table, &index) ? &table->entries[index] : nullptr;
}

// The bound values of a control and of its spin or edit twin read again.
void Reload(UIMSGINFO* info, const CONTROLDEF* control) {
  if (!control) return;
  uiDoc_ReloadControlValues(info, control);
  // Kind 4 finds the edit and kind 9 the spin, so whichever of the two changed the item, both hold
  // the same value afterwards.
  for (SHORT kind : {SHORT{4}, SHORT{9}})
    if (const CONTROLDEF* twin = uiCtrTbl_FindTwin(info, Dialog(info), control, kind); twin && twin != control)
      uiDoc_ReloadControlValues(info, twin);
}

// Names all four sides even if one changed, which is what a unit switch needs. The list is a fresh
// tracked copy that is not freed here; if it cannot be allocated, nothing is reported.
void ReportSides(UIMSGINFO* info, const CONTROLDEF* control) {
  auto* ids = static_cast<WORD*>(psmem_memalloc(sizeof kAllSides, __FILE__, __LINE__));
  if (!ids) return;
  std::memcpy(ids, kAllSides, sizeof kAllSides);
  uiMsgInf_SetTarget(info, 1, ids, control);
}

// The side pictures own the icons they were given.
void ReleaseIcon(HWND dialog, INT id) {
  HWND window = GetDlgItem(dialog, id);
  if (!window) return;
  // STM_SETICON returns the icon it replaces. Putting null in its place means a later call gets
  // null back and destroys nothing twice, so release on apply, reset and destroy can overlap.
  if (auto* icon = reinterpret_cast<HICON>(SendMessageW(window, STM_SETICON, 0, 0))) DestroyIcon(icon);
}

LRESULT OnDestroy(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, INT tab, UIDISPATCH* d) {
  // Covers a dialog that goes away without PSN_APPLY or PSN_RESET. The standard handler of the
  // slot still runs afterwards for whatever message came.
  if (message == WM_DESTROY) {
    uiDspFll_FreeMarginTable(dialog);
    for (INT id : {1661, 1662, 1663, 1664}) ReleaseIcon(dialog, id);
  }
  return uiMsg_PaintDestroyHandler(dialog, message, wParam, lParam, tab, d);
}

}  // namespace

INT_PTR uiDsp_Tab30Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const UIOVERRIDE overrides[] = {{OnDestroy, 18}};
  return uiDsp_RunPageProc(window, message, wParam, lParam, kTab, UI_PAGE_DIALOG, overrides, 1);
}

MARGINTABLE* uiDspFll_GetTable(HWND dialog) {
  return static_cast<MARGINTABLE*>(uiKpData_FindNode(kKeptList, dialog, kTableKey, 0));
}

// Builds the whole table before anything can find it: a failure at any step frees what was made,
// returns 0 and leaves the page's unit alone. An empty paper list is valid and gives a table with
// no entries.
int uiDspFll_InitMarginTable(UIMSGINFO* info, HWND dialog) {
  SHEETDATA* sheet = uiLParam_GetPageData(dialog);
  auto* data = static_cast<CDDDFINFO*>(info ? info->dataFile : nullptr);
  const CONTROLDEF* list = uiCtrTbl_FindControl(dialog, kTab, kPaperList);
  const CONTROLDEF* edit = uiCtrTbl_FindControl(dialog, kTab, kFirstEdit);
  const ITEMCHOICES* choices = list ? uiDoc_GetCurrentChoices(dialog, list) : nullptr;
  const INT count = CdmDdm_GetChoiceCount(choices);
  if (!sheet || !data || !edit || !choices || count < 0 || !info->settings || !info->printerData) return 0;
  const int kind = LayoutKind(info);
  // The table starts value-initialised, so members not yet filled are null if a later step fails.
  // table->zero, the margins shown for "no margins", is not filled by any later step here.
  auto* table = static_cast<MARGINTABLE*>(psmem_memalloc(sizeof(MARGINTABLE), __FILE__, __LINE__));
  if (!table) return 0;
  *table = MARGINTABLE{};
  table->count = count;
  // Has to be saved before the unit is set to 0 at the end, since uiDspFll_FreeMarginTable
  // restores it from here.
  table->pageUnit = sheet->inch;
  bool ok = true;
  if (count > 0) {
    table->entries =
        static_cast<PAPERMARGINENTRY*>(psmem_memalloc(sizeof(PAPERMARGINENTRY) * count, __FILE__, __LINE__));
    ok = table->entries != nullptr;
    if (ok) std::memset(table->entries, 0, sizeof(PAPERMARGINENTRY) * count);
  }
  INT low = 0, high = 0;
  // One range, that of the first edit box, serves all four sides.
  ok = ok && uiDoc_GetControlRange(info, edit, &low, &high) == 1;
  LONG stored[4] = {};
  ok = ok && PpMgnReg_GetDefaultMargins(stored, kind) == 1;
  if (ok) {
    for (int s = 0; s < UI_FLL_SIDES; ++s) {
      table->minimum[s] = low;
      table->maximum[s] = high;
    }
    FromStore(stored, table->defaults);
  }
  ok = ok && DAccess_GetTableString(data->main, 31, 0, &table->storeKey) == DF_OK && table->storeKey;
  // Reading asks the store without writing it: only OK writes.
  for (INT i = 0; ok && i < count; ++i) {
    const CHOICEENTRY* e = CdmDdm_GetChoiceEntry(choices, i);
    ok = e != nullptr;
    if (!ok) break;
    // Entry i belongs to choice i. uiDspFll_PaperListHandler relies on this when it uses the entry
    // index as the list row.
    PAPERMARGINENTRY& entry = table->entries[i];
    entry.paperId = static_cast<WORD>(CdmDdm_ValueToInt(static_cast<WORD>(choices->valueType), &e->value));
    ok = PpMgnReg_PeekLoadMargins(sheet->printer, entry.paperId, stored, table->storeKey, kind) == 1;
    if (ok) FromStore(stored, entry.margins);
  }
  // Success is 0 here, unlike the calls above that answer 1. From this point the table belongs to
  // the kept data and is released through uiDspFll_FreeMarginTable.
  ok = ok && uiKpData_AddEntry(kKeptList, dialog, kTableKey, 0, table) == 0;
  if (!ok) {
    psmem_memfree(table->storeKey, __FILE__, __LINE__);
    psmem_memfree(table->entries, __FILE__, __LINE__);
    psmem_memfree(table, __FILE__, __LINE__);
    return 0;
  }
  // The dialog starts in millimetres whatever the printer shows.
  sheet->inch = 0;
  return 1;
}

// Called on apply, on reset and on destroy. The first call does the work; later ones find no table
// and return, so the saved unit is restored once.
void uiDspFll_FreeMarginTable(HWND dialog) {
  MARGINTABLE* table = uiDspFll_GetTable(dialog);
  if (!table) return;
  // Unhooked before the memory goes, so no lookup can return a freed table.
  uiKpData_RemoveEntry(kKeptList, dialog, kTableKey, 0);
  // The page the dialog came from shows its own unit again.
  if (SHEETDATA* sheet = uiLParam_GetPageData(dialog)) sheet->inch = table->pageUnit;
  psmem_memfree(table->storeKey, __FILE__, __LINE__);
  psmem_memfree(table->entries, __FILE__, __LINE__);
  psmem_memfree(table, __FILE__, __LINE__);
}

// *index is set only when 1 is returned. If a paper id occurs twice, the first entry is the one
// edited.
int uiDspFll_FindCurrentPaper(UIMSGINFO* info, MARGINTABLE* table, INT* index) {
  INT paper = 0;
  if (!table || !index || !uiCom_ReadJobItem(info, kCurrentPaper, &paper)) return 0;
  for (INT i = 0; i < table->count; ++i)
    if (table->entries[i].paperId == static_cast<WORD>(paper)) {
      *index = i;
      return 1;
    }
  return 0;
}

// Copies the job item into the table without checking range or fit. The callers do that before
// they let a new value into the item.
int uiDspFll_StoreMarginFromItem(UIMSGINFO* info, WORD itemId, MARGINTABLE* table) {
  const int side = SideOf(itemId);
  PAPERMARGINENTRY* entry = side >= 0 ? Current(info, table) : nullptr;
  INT v = 0;
  if (!entry || !uiCom_ReadJobItem(info, itemId, &v)) return 0;
  entry->margins[side] = v;
  return 1;
}

// A side from 0 to 3 writes one item, and UI_FLL_SIDES writes all four. The values array is
// indexed by side in both cases, so a single side still needs the full array: side 2 writes
// values[2] to item 1826. A failure stops the loop with the earlier sides already written.
int uiDspFll_WriteMarginItems(UIMSGINFO* info, int side, const INT* values) {
  if (!info || !values || side < 0 || side > UI_FLL_SIDES) return 0;
  for (int s = 0; s < UI_FLL_SIDES; ++s) {
    if (side != UI_FLL_SIDES && s != side) continue;
    const INT v = values[s];
    if (TzDM_SetItem(uiDspFll_SideItems[s], info->settings, info->printerData, 4, 4, &v) != 0) return 0;
  }
  return 1;
}

int uiDspFll_WriteItemFromTable(UIMSGINFO* info, WORD itemId, MARGINTABLE* table) {
  const int side = SideOf(itemId);
  PAPERMARGINENTRY* entry = side >= 0 ? Current(info, table) : nullptr;
  return entry ? uiDspFll_WriteMarginItems(info, side, entry->margins) : 0;
}

// The bounds are whole numbers with an implied decimal point, which scale splits. In millimetres
// with scale 10, 125 reads "12.5"; in inches with scale 100, 105 reads "1.05". The scale has to
// match the digits of the pattern.
int uiDspFll_ShowRangeMessage(UIMSGINFO* info, WORD itemId, INT scale, int unit, INT minimum, INT maximum) {
  if (!info || scale <= 0) return 0;
  WCHAR low[64] = {}, high[64] = {};
  const WCHAR* pattern = unit == 1 ? u"%ld.%02ld" : u"%ld.%01ld";
  wsprintfW(low, pattern, static_cast<long>(minimum / scale), static_cast<long>(minimum % scale));
  wsprintfW(high, pattern, static_cast<long>(maximum / scale), static_cast<long>(maximum % scale));
  const WCHAR* name = CdmDdm_GetChoiceCaption(uiDoc_FindItemChoices(info, itemId));
  WCHAR* text = nullptr;
  if (!uiCom_LoadFormattedString(&text, 1024, kRangeMessage, name ? name : u"", low, high) || !text) return 0;
  const int r = uiCom_MessageBoxById(Dialog(info), 265, nullptr, MB_OK | MB_ICONWARNING, UI_NO_ID, text);
  psmem_memfree(text, __FILE__, __LINE__);
  return r;
}

// Returns 1 when the value was accepted or the box takes no input, -1 when it does not fit the
// paper, -2 when it is out of range or no number, and 0 when it could not be processed. The edit
// handler treats anything but 1 as a refusal.
int uiDspFll_CommitEditMargin(UIMSGINFO* info, const CONTROLDEF* control, EDITDEF* def, MARGINTABLE* table) {
  HWND dialog = Dialog(info);
  HWND box = control ? GetDlgItem(dialog, control->controlId) : nullptr;
  const WORD item = ItemOf(control);
  const int side = SideOf(item);
  if (!box || !def || !table || side < 0) return 0;
  // Nothing typed into a box that takes nothing.
  if (!IsWindowEnabled(box) || (GetWindowLongPtrW(box, GWL_STYLE) & ES_READONLY)) return 1;
  PAPERMARGINENTRY* entry = Current(info, table);
  if (!entry) return 0;
  const SHEETDATA* sheet = uiLParam_GetPageData(dialog);
  const int unit = sheet && sheet->inch == 1 ? 1 : 0;
  INT v = 0;
  const int read = uiCtEdit_ReadValue(info, control, &v, nullptr, def, 1);
  int result = 1;
  if (read == -1) {
    result = 0;
  } else if (read == -2) {
    // A text that is no number is out of the range as well.
    result = -2;
  } else {
    // The typed value has to be converted before the comparison, because the table's bounds are
    // millimetre-based.
    if (def->flags & UI_EDIT_UNITS) uiCtEdit_ConvertUnits(dialog, 1, item, 4, &v, &v, def);
    if (v < table->minimum[side] || v > table->maximum[side]) {
      result = -2;
    } else {
      // The check gets a copy of the old margins, with the side and the new value passed
      // separately, so the entry is unchanged if the value is refused.
      MARGINS margins{};
      std::memcpy(margins.margin, entry->margins, sizeof margins.margin);
      if (uiCnstIA_CheckMarginsFit(info, &margins, entry->paperId, side, v, 0) == -1) result = -1;
    }
  }
  if (result == 1) {
    // The order matters: the entry feeds the job item, the controls reload from the item, and the
    // item is then read back so the table holds what the item really kept. The box is redrawn
    // last.
    entry->margins[side] = v;
    if (!uiDspFll_WriteMarginItems(info, side, entry->margins)) return 0;
    Reload(info, control);
    uiDspFll_StoreMarginFromItem(info, item, table);
    uiCtEdit_Show(info, control, def);
    return 1;
  }
  // The old value back, and why.
  uiCtEdit_Show(info, control, def);
  if (result == -1) {
    WarnFromBox(info, control, kAreaMessage, nullptr);
  } else if (result == -2) {
    const INT decimals = def->format ? def->format->decimals : 0;
    // One decimal gives a scale of 10 and two give 100; without a format the scale is 1.
    INT scale = 1;
    for (INT i = 0; i < decimals; ++i) scale *= 10;
    INT low = table->minimum[side], high = table->maximum[side];
    // Converted for the message alone; the table's bounds stay as they are.
    if (unit == 1) {
      low = uiCom_MmToInch(low);
      high = uiCom_MmToInch(high);
    }
    EDITKEPT* kept = uiCtEdit_GetKept(dialog, control);
    if (kept) kept->reporting = 1;
    uiDspFll_ShowRangeMessage(info, item, scale, unit, low, high);
    if (kept) kept->reporting = 0;
  }
  SetFocus(box);
  // The item still holds the last accepted value, so this brings the table back in line with it.
  uiDspFll_StoreMarginFromItem(info, item, table);
  return result;
}

// Works out where the spin would go and checks that the margin still fits. A step result other
// than 1 is passed on unchanged without the fit check; -1 can also mean that the new value does
// not fit. The caller decides whether the step is carried out.
int uiDspFll_CheckSpinMargin(HWND dialog, UIMSGINFO* info, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                             MARGINTABLE* table, INT* value) {
  const int side = SideOf(ItemOf(control));
  const CONTROLDEF* buddy = control ? uiCtrTbl_FindTwin(info, dialog, control, 4) : nullptr;
  EDITDEF* def = buddy ? uiCtEdit_GetDef(buddy->extra) : nullptr;
  PAPERMARGINENTRY* entry = side >= 0 ? Current(info, table) : nullptr;
  if (!entry || !value) return 0;
  const SHEETDATA* sheet = uiLParam_GetPageData(dialog);
  // Whether inches apply is taken from the edit twin's definition, so the spin steps in the unit
  // its box shows.
  const int unitMode = def && (def->flags & UI_EDIT_UNITS) && sheet && sheet->inch == 1 ? 1 : 0;
  const int step = uiCtSpin_Step(dialog, info, wParam, lParam, control, control->extra, unitMode, value);
  if (step != 1) return step;
  MARGINS margins{};
  std::memcpy(margins.margin, entry->margins, sizeof margins.margin);
  return uiCnstIA_CheckMarginsFit(info, &margins, entry->paperId, side, *value, 0) == -1 ? -1 : 1;
}

// The three arrays run in parallel and need at least count elements. A formatting failure returns
// 0 with the earlier texts already replaced.
int uiDspFll_SetRangeTexts(HWND dialog, const INT* ids, int count, int unit, const INT* minimum, const INT* maximum) {
  HMODULE resources = uiMsg_GetResourceModule();
  if (!dialog || !ids || !minimum || !maximum || !resources) return 0;
  for (int i = 0; i < count; ++i) {
    const INT low = unit == 1 ? uiCom_MmToInch(minimum[i]) : minimum[i];
    const INT high = unit == 1 ? uiCom_MmToInch(maximum[i]) : maximum[i];
    WCHAR text[UI_RANGE_TEXT_CHARS] = {};
    if (!uiCom_FormatRange(resources, low, high, unit == 1 ? 2 : 1, unit, text)) return 0;
    SetDlgItemTextW(dialog, ids[i], text);
  }
  return 1;
}

// Changes the wording only, not the page's unit flag, which the callers set themselves. If the
// unit name cannot be loaded, no label is touched.
int uiDspFll_ShowUnits(HWND dialog, MARGINTABLE* table, int unit) {
  HMODULE resources = uiMsg_GetResourceModule();
  if (!dialog || !table || !resources) return 0;
  WCHAR name[33] = {};
  if (LoadStringW(resources, unit == 1 ? 461 : 460, name, 33) <= 0) return 0;
  for (INT id : kUnitLabels) SetDlgItemTextW(dialog, id, name);
  return uiDspFll_SetRangeTexts(dialog, kRangeTexts, UI_FLL_SIDES, unit, table->minimum, table->maximum);
}

// *iconId is set only with the result 0. Control 1662 in orientation 2 gives icon 881; an unknown
// control or more than two choices gives 1, and no choices give 6.
int uiDspFll_GetSideIconId(INT orientation, INT choiceCount, INT controlId, INT* iconId) {
  if (!iconId) return 1;
  if (choiceCount <= 0) return 6;
  // Portrait and landscape: the two positions of the orientation's choices.
  if (choiceCount > 2 || orientation < 1 || orientation > 2) return 1;
  struct Row {
    INT control, portrait, landscape;
  };
  static const Row rows[] = {{1661, 876, 900}, {1662, 882, 881}, {1663, 884, 883}, {1664, 880, 879}};
  for (const Row& r : rows)
    if (r.control == controlId) {
      *iconId = orientation == 1 ? r.portrait : r.landscape;
      return 0;
    }
  return 1;
}

int uiDspFll_SideIconCallback(UIMSGINFO* info, WORD, INT controlId, INT* iconId) {
  INT orientation = 0;
  if (!uiCom_ReadJobItem(info, kOrientation, &orientation)) return 3;
  auto* data = static_cast<CDDDFINFO*>(info->dataFile);
  BYTE kind = 0;
  WORD count = 0, status = 0;
  const WCHAR* name = nullptr;
  DREC_ITEM* record = nullptr;
  if (!data || !CdddFInf_FindRecord(data, kOrientation, &kind, &count, &name, &record, &status)) return 6;
  // The record is fetched as a by-product of asking for the count, so it is released at once;
  // count is a local and stays valid.
  if (record) DFree_Item(record);
  return uiDspFll_GetSideIconId(orientation, count, controlId, iconId);
}

// Has to handle PSN_SETACTIVE before the paper, edit and spin handlers can do their own work,
// since those find the table this one builds.
LRESULT uiDspFll_DialogHandler(UIMSGINFO* info, UINT message, WPARAM, LPARAM lParam, const CONTROLDEF*,
                               const void*) {
  HWND dialog = Dialog(info);
  const UINT code = uiCtLib_NotifyCode(message, lParam);
  if (!dialog) return 0;
  if (code == static_cast<UINT>(PSN_SETACTIVE)) {
    // Shown again after a refusal: the table keeps what was typed.
    MARGINTABLE* table = uiDspFll_GetTable(dialog);
    if (table) {
      // The unit goes back to millimetres on this path too, matching the labels written below.
      uiLParam_GetPageData(dialog)->inch = 0;
    } else if (!uiDspFll_InitMarginTable(info, dialog) || !(table = uiDspFll_GetTable(dialog))) {
      return 1;
    }
    uiDspFll_ShowUnits(dialog, table, 0);
    return 0;
  }
  // Nothing is stored here. uiDspFll_OkButtonHandler does that beforehand, so freeing on PSN_RESET
  // simply drops the edits.
  if (code == static_cast<UINT>(PSN_APPLY) || code == static_cast<UINT>(PSN_RESET)) uiDspFll_FreeMarginTable(dialog);
  return 0;
}

LRESULT uiDspFll_PaperListHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                  const CONTROLDEF* control, const void* extra) {
  const LRESULT r = uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
  HWND dialog = Dialog(info);
  MARGINTABLE* table = dialog ? uiDspFll_GetTable(dialog) : nullptr;
  if (!table || !control || uiCtLib_NotifyCode(message, lParam) != static_cast<UINT>(PSN_SETACTIVE)) return r;
  // The dialog opens on the job's paper.
  const INT paper = ReadInt(info, kPaper, -1);
  for (INT i = 0; i < table->count; ++i) {
    if (table->entries[i].paperId != static_cast<WORD>(paper)) continue;
    SendDlgItemMessageW(dialog, control->controlId, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
    const WORD id = table->entries[i].paperId;
    // Item 1824 is what Current looks up, so the margin boxes follow the selected row only once
    // this is written.
    if (TzDM_SetItem(kCurrentPaper, info->settings, info->printerData, 3, 2, &id) == 0)
      uiDoc_ReloadControlValues(info, control);
    break;
  }
  return r;
}

LRESULT uiDspFll_UnitRadioHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                  const CONTROLDEF* control, const void*) {
  HWND dialog = Dialog(info);
  MARGINTABLE* table = dialog ? uiDspFll_GetTable(dialog) : nullptr;
  SHEETDATA* sheet = dialog ? uiLParam_GetPageData(dialog) : nullptr;
  if (!table || !sheet || !control) return 1;
  const int unit = sheet->inch == 1 ? 1 : 0;
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    // The flag is set before the texts and the report, because the boxes read it when they show
    // their values again. The margins in the table are not converted.
    sheet->inch = control->controlId == kInch ? 1 : 0;
    CheckRadioButton(dialog, kMm, kInch, control->controlId == kInch ? kInch : kMm);
    uiDspFll_ShowUnits(dialog, table, sheet->inch);
    // The boxes show their values again in the new unit.
    ReportSides(info, control);
    return 0;
  }
  if (uiCtLib_IsActivation(message, lParam)) {
    CheckRadioButton(dialog, kMm, kInch, unit == 1 ? kInch : kMm);
    // On PSN_SETACTIVE uiDspFll_DialogHandler writes the unit texts, so only a refresh needs them
    // here.
    if (message == UIM_REFRESH) uiDspFll_ShowUnits(dialog, table, unit);
  }
  return 0;
}

LRESULT uiDspFll_MarginEditHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                   const CONTROLDEF* control, const void* extra) {
  HWND dialog = Dialog(info);
  MARGINTABLE* table = dialog ? uiDspFll_GetTable(dialog) : nullptr;
  const WORD item = ItemOf(control);
  if (!table || !control || SideOf(item) < 0) return uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
  EDITDEF* def = uiCtEdit_GetDef(extra);
  HWND box = GetDlgItem(dialog, control->controlId);
  const bool commit = message == UIM_COMMIT ||
                      (message == WM_COMMAND && LOWORD(wParam) == control->controlId && HIWORD(wParam) == EN_KILLFOCUS);
  if (commit) {
    EDITKEPT* kept = uiCtEdit_GetKept(dialog, control);
    // While the spin is moving or a warning is open, the focus loss is a side effect and not a
    // finished entry. Answering 0 lets it pass without a commit.
    if (!kept || kept->spinning || kept->reporting) return 0;
    if (uiDspFll_CommitEditMargin(info, control, def, table) != 1) return 1;
    // A commit sent by the OK button is not reported as a change; leaving the box is.
    if (message == WM_COMMAND) ReportSides(info, control);
    return 0;
  }
  if (!uiCtLib_IsActivation(message, lParam)) return uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
  // Per-paper margins are the table's and may be typed; otherwise no
  // margins or the defaults, shown read-only.
  const bool perPaper = ReadInt(info, kPerPaper, 0) == 1;
  if (perPaper) {
    uiDspFll_WriteItemFromTable(info, item, table);
  } else {
    uiDspFll_WriteMarginItems(info, UI_FLL_SIDES, ReadInt(info, kNoMargins, 0) == 1 ? table->zero : table->defaults);
  }
  // The items must be written before this reload, and the reload must come before the family
  // handler, or the box would show the previous margins.
  Reload(info, control);
  const LRESULT r = uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
  if (const CONTROLDEF* spin = uiCtrTbl_FindTwin(info, dialog, control, 9))
    uiCtSpin_SetPosition(dialog, info, spin, spin->extra);
  if (box) {
    // Without the machine-wide right nothing typed could be stored: the
    // boxes only show the margins.
    const bool may = CanWriteMachine();
    EnableWindow(box, may ? TRUE : FALSE);
    // Without the right, the box is disabled and read-only. With the right but without per-paper
    // margins it is enabled yet read-only, and with both it can be typed into.
    SendMessageW(box, EM_SETREADONLY, !may || !perPaper ? TRUE : FALSE, 0);
  }
  return r;
}

LRESULT uiDspFll_MarginSpinHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                   const CONTROLDEF* control, const void* extra) {
  HWND dialog = Dialog(info);
  MARGINTABLE* table = dialog ? uiDspFll_GetTable(dialog) : nullptr;
  const WORD item = ItemOf(control);
  if (!table || !control || SideOf(item) < 0) return uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
  if (message == WM_VSCROLL) {
    const CONTROLDEF* edit = uiCtrTbl_FindTwin(info, dialog, control, 4);
    EDITDEF* def = edit ? uiCtEdit_GetDef(edit->extra) : nullptr;
    EDITKEPT* kept = edit ? uiCtEdit_GetKept(dialog, edit) : nullptr;
    // Raised before the step and lowered after it, so the edit handler ignores focus losses caused
    // in between.
    if (kept) kept->spinning = 1;
    INT value = 0;
    const int r = uiDspFll_CheckSpinMargin(dialog, info, wParam, lParam, control, table, &value);
    // Results 1 and 2 let the family handler carry out the step. Otherwise the spin and its box
    // are set back to the stored value, with a message only when the margin does not fit.
    if (r == 1 || r == 2) {
      uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
    } else {
      uiCtSpin_SetPosition(dialog, info, control, extra);
      if (edit && def) uiCtEdit_Show(info, edit, def);
      if (r == -1) Warn(dialog, kAreaMessage, nullptr);
    }
    if (kept) kept->spinning = 0;
    // Read after either outcome: an accepted step brings in the new value, a refused one the old
    // value again.
    return uiDspFll_StoreMarginFromItem(info, item, table) ? 0 : 1;
  }
  const LRESULT r = uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
  // A spin has no read-only state to fall back on, so both conditions decide whether it is
  // enabled.
  if (uiCtLib_IsActivation(message, lParam))
    if (HWND spin = GetDlgItem(dialog, control->controlId))
      EnableWindow(spin, CanWriteMachine() && ReadInt(info, kPerPaper, 0) == 1 ? TRUE : FALSE);
  return r;
}

LRESULT uiDspFll_SideIconHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                 const CONTROLDEF* control, const void*) {
  if (uiCtLib_IsActivation(message, lParam))
    uiCtLib_SetIconFromCallback(info, message, wParam, lParam, control, uiDspFll_SideIconCallback);
  const UINT code = uiCtLib_NotifyCode(message, lParam);
  if (control && (code == static_cast<UINT>(PSN_APPLY) || code == static_cast<UINT>(PSN_RESET)))
    ReleaseIcon(Dialog(info), control->controlId);
  return 0;
}

// Changes the table alone: each paper gets the default margins, and the store stays as it is until
// OK. Leaving with PSN_RESET therefore undoes it.
LRESULT uiDspFll_DefaultsButtonHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                       const CONTROLDEF* control, const void* extra) {
  const LRESULT r = uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
  HWND dialog = Dialog(info);
  MARGINTABLE* table = dialog ? uiDspFll_GetTable(dialog) : nullptr;
  if (message != WM_COMMAND || !table) return r;
  // Tells the OK button to clear the stored margins before it writes the table's.
  table->resetAll = 1;
  uiLParam_GetPageData(dialog)->inch = 0;
  for (INT i = 0; i < table->count; ++i)
    std::memcpy(table->entries[i].margins, table->defaults, sizeof table->defaults);
  return r;
}

// Commits the boxes, stores the table and then passes the click to the family handler. If a box
// refuses or the machine-wide right is missing, nothing is stored but the family handler still
// runs. If storing fails, it is not called.
LRESULT uiDspFll_OkButtonHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                 const CONTROLDEF* control, const void* extra) {
  HWND dialog = Dialog(info);
  MARGINTABLE* table = dialog ? uiDspFll_GetTable(dialog) : nullptr;
  SHEETDATA* sheet = dialog ? uiLParam_GetPageData(dialog) : nullptr;
  if (message != WM_COMMAND || !table || !sheet) return uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
  const CONTROLDEF* controls = nullptr;
  INT count = 0;
  if (!uiDoc_GetTabControls(dialog, kTab, &controls, &count)) return 1;
  // A refused value keeps the dialog: the family's own commit refuses again.
  // The dispatch below takes the family handler out of the record.
  const UICONTROLPROC family = uiMsgInf_GetHandler(info);
  if (uiMsg_DispatchToControls(info, UIM_COMMIT, 0, 0, controls, count, 0) == 0 && CanWriteMachine()) {
    const int kind = LayoutKind(info);
    // The reset comes before the loop because it would otherwise wipe the margins just stored.
    // When per-paper margins are off, the reset is the only change made to the store.
    bool stored = !table->resetAll || PpMgnReg_ResetUserMargins(sheet->printer, table->storeKey) == 1;
    if (stored && ReadInt(info, kPerPaper, 0) == 1) {
      // Stops at the first paper that fails; papers before it are already stored.
      for (INT i = 0; stored && i < table->count; ++i) {
        LONG margins[4] = {};
        ToStore(table->entries[i].margins, margins);
        stored = PpMgnReg_StoreMargins(sheet->printer, table->entries[i].paperId, margins, table->storeKey, kind) == 1;
      }
    }
    if (!stored) {
      // Said, and the dialog stays for the user to decide.
      Warn(dialog, kNotStored, nullptr);
      return 1;
    }
    // Cleared only after everything was stored, so pressing OK again after a failure repeats the
    // reset and writes every paper anew.
    table->resetAll = 0;
  }
  return family ? family(info, message, wParam, lParam, control, extra) : 0;
}
