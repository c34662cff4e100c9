/*
 * Runs two printer property dialogs: one edits a fixed set of custom paper sizes with names, the
 * other picks a save folder. The sizes live in a linked list of slots, loaded from printer forms
 * and stored settings before the controls start up and kept under the dialog's window. Control
 * handlers fetch that list, change it in memory and redraw from it; OK writes it to the forms, the
 * sheet's settings and the printer's stored data. Sizes are held in tenths of a millimetre
 * whatever unit is shown. The first slot also carries state for the whole dialog, such as unit,
 * rights and spin positions.
 */
#include "uiDspUsp.h"

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "CdddFInf.h"
#include "DAccess.h"
#include "DFile.h"
#include "PrpSheet.h"
#include "SettingsBlocks.h"
#include "TzDmItem.h"
#include "TzLibSvc.h"
#include "TzPrinterData.h"
#include "UiSubsFt.h"
#include "psmem.h"
#include "uiCnstIA.h"
#include "uiCom.h"
#include "uiDocMng.h"
#include "uiDsp.h"
#include "uiKpData.h"
#include "uiLParam.h"
#include "platform/winshbrowse.h"
#include "platform/winspool.h"
#include "platform/wsprintf.h"

namespace {

// The slot list hangs in the dialog's first kept-data list under a key no
// control has.
constexpr int kKeptList = 0;
constexpr INT kSlotsKey = -24;

constexpr int kList = 1286, kWidth = 1010, kWidthSpin = 1029, kHeight = 1011, kHeightSpin = 1030, kMm = 1565,
              kInch = 1566, kUseName = 1014, kNameLabel = 1274, kName = 1204, kDefaults = 1304, kOk = 1306,
              kCancel = 1305, kWidthRange = 1275, kHeightRange = 1276, kWidthUnit = 1278, kHeightUnit = 1279;
// The save folder's edit, and the message of a folder too long for the job's item.
constexpr int kFolderEdit = 1767;
constexpr INT kFolderTooLong = 4740, kNotStored = 4741;
constexpr size_t kFolderChars = 128;  // item 290 holds 129 units with the terminator

HMODULE Res() { return uiMsg_GetResourceModule(); }

// LoadStringW returns the length without the terminator, so the string is cut to the text itself.
// A missing module or string gives an empty string; longer text is cut to chars.
std::u16string LoadText(INT id, int chars) {
  std::u16string s(static_cast<size_t>(chars) + 1, u'\0');
  HMODULE r = Res();
  const int n = r ? LoadStringW(r, static_cast<UINT>(id), s.data(), chars + 1) : 0;
  s.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return s;
}

// A ready text wins over textId: the id passed on is then UI_NO_ID.
void Warn(HWND dialog, INT textId, const WCHAR* text = nullptr) {
  uiCom_MessageBoxById(dialog, 265, nullptr, MB_OK | MB_ICONWARNING, text ? UI_NO_ID : textId, text);
}

std::u16string ItemText(HWND dialog, int id, int chars) {
  std::u16string s(static_cast<size_t>(chars) + 1, u'\0');
  const UINT n = GetDlgItemTextW(dialog, id, s.data(), chars + 1);
  s.resize(n);
  return s;
}

// Display and Stored convert between the slots' tenths of a millimetre and the number shown:
// tenths of a millimetre for unit 0, hundredths of an inch for unit 1. The trip to inches and back
// is not exact, so slots keep only the stored form.
INT Display(INT tenths, int unit) { return unit == 1 ? uiCom_MmToInch(tenths) : tenths; }
INT Stored(INT shown, int unit) { return unit == 1 ? uiCom_InchToMm(shown) : shown; }
// WidthValid and HeightValid let the width-against-height checks ignore a partner that is itself
// out of range; otherwise one bad size could block correcting the other.
bool WidthValid(const CUSTOMSIZESLOT* s) { return s->width >= s->minWidth && s->width <= s->maxWidth; }
bool HeightValid(const CUSTOMSIZESLOT* s) { return s->height >= s->minHeight && s->height <= s->maxHeight; }

// LB_GETCURSEL gives -1 when nothing is selected, which falls back to slot 0. The row number is
// used directly as the slot index, so rows must stay in list order.
int Selected(HWND dialog) {
  const LRESULT n = SendDlgItemMessageW(dialog, kList, LB_GETCURSEL, 0, 0);
  return n >= 0 && n < UI_USP_SLOTS ? static_cast<int>(n) : 0;
}

HWND Dialog(const UIMSGINFO* info) { return uiMsgInf_GetWindow(info); }

void ShowSize(HWND dialog, const CUSTOMSIZESLOT* first, int id, INT tenths) {
  WCHAR text[32] = {};
  uiDspUsp_FormatSize(Display(tenths, first->unit), first->unit, text);
  SetDlgItemTextW(dialog, id, text);
}

// The unit comes from the first slot, the size from the slot on show.
void ShowWidth(HWND dialog, const CUSTOMSIZESLOT* first, const CUSTOMSIZESLOT* slot) {
  ShowSize(dialog, first, kWidth, slot->width);
}
void ShowHeight(HWND dialog, const CUSTOMSIZESLOT* first, const CUSTOMSIZESLOT* slot) {
  ShowSize(dialog, first, kHeight, slot->height);
}

// The box state is derived from the name: a slot with an empty name shows as unticked. Setting the
// text makes the edit send EN_CHANGE, which uiDspUsp_NameEditHandler also receives.
void ShowName(HWND dialog, const CUSTOMSIZESLOT* slot) {
  if (slot->name[0]) {
    CheckDlgButton(dialog, kUseName, BST_CHECKED);
    const BOOL admin = uiSubsFt_IsUserAdmin() ? TRUE : FALSE;
    EnableWindow(GetDlgItem(dialog, kNameLabel), admin);
    EnableWindow(GetDlgItem(dialog, kName), admin);
    SetDlgItemTextW(dialog, kName, slot->name);
  } else {
    CheckDlgButton(dialog, kUseName, BST_UNCHECKED);
    SetDlgItemTextW(dialog, kName, u"");
  }
}

void FillSlotList(HWND dialog, CUSTOMSIZESLOT* first) {
  HWND list = GetDlgItem(dialog, kList);
  if (!list) return;
  // The tab stops line up the three columns that the \t characters in each row separate.
  const INT stops[2] = {70, 120};
  SendMessageW(list, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(stops));
  // Scroll position and selection are read before the reset, because LB_RESETCONTENT loses both,
  // and are put back once the rows exist again.
  const LRESULT top = SendMessageW(list, LB_GETTOPINDEX, 0, 0);
  const LRESULT selection = SendMessageW(list, LB_GETCURSEL, 0, 0);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  const std::u16string mm = u" mm";
  for (CUSTOMSIZESLOT* s = first; s; s = s->next) {
    // wsprintfW writes at most 1024 characters, which is why both buffers have that size.
    WCHAR size[1024] = {}, line[1024] = {};
    // Whole millimetres only: a slot of 2970 by 4200 reads "297x420 mm", and a width of 2105 reads
    // 210.
    wsprintfW(size, u"%3dx%3d", s->width / 10, s->height / 10);
    const std::u16string sized = std::u16string(size) + mm;
    wsprintfW(line, u"%s\t%s\t%s", s->displayName, sized.c_str(), s->name);
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
  }
  if (top > 0) SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
  if (selection >= 0) SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(selection), 0);
}

// The label keeps its former text if the range cannot be formatted. Inches get two decimal places,
// millimetres one.
void SetRangeText(HWND dialog, int id, INT low, INT high, int unit) {
  WCHAR text[UI_RANGE_TEXT_CHARS] = {};
  if (uiCom_FormatRange(Res(), Display(low, unit), Display(high, unit), unit == 1 ? 2 : 1, unit, text))
    SetDlgItemTextW(dialog, id, text);
}

// At WM_INITDIALOG the width and height labels carry their ranges; after a
// unit change the range texts alone.
void ShowRanges(HWND dialog, const CUSTOMSIZESLOT* first, bool labels) {
  const std::u16string unit = LoadText(first->unit == 1 ? 461 : 460, 32);
  SetDlgItemTextW(dialog, kWidthUnit, unit.c_str());
  SetDlgItemTextW(dialog, kHeightUnit, unit.c_str());
  if (!labels) {
    SetRangeText(dialog, kWidthRange, first->minWidth, first->maxWidth, first->unit);
    SetRangeText(dialog, kHeightRange, first->minHeight, first->maxHeight, first->unit);
    return;
  }
  // One row per label: target control, caption and mnemonic string ids, and limits in tenths of a
  // millimetre. The limits come from the first slot, which is enough because uiDspUsp_LoadSlots
  // gives the slots the same range.
  const struct {
    int id;
    INT caption, mnemonic, low, high;
  } rows[2] = {{kWidthRange, 372, 403, first->minWidth, first->maxWidth},
               {kHeightRange, 373, 416, first->minHeight, first->maxHeight}};
  for (const auto& r : rows) {
    WCHAR range[UI_RANGE_TEXT_CHARS] = {}, label[UI_CAPTION_CHARS] = {};
    if (!uiCom_FormatRange(Res(), Display(r.low, first->unit), Display(r.high, first->unit), first->unit == 1 ? 2 : 1,
                           first->unit, range))
      continue;
    const std::u16string spaced = u" " + std::u16string(range);
    if (uiDocMng_LoadCaption(Res(), label, r.caption, r.mnemonic, 466, spaced.c_str()))
      SetDlgItemTextW(dialog, r.id, label);
  }
}

// The message of an apply or step result.
void ShowResult(HWND dialog, const CUSTOMSIZESLOT* first, int result, int height) {
  switch (result) {
    case UI_USP_RANGE: {
      // The limits are shown in the current unit, matching what the user has to type.
      const INT low = height ? first->minHeight : first->minWidth, high = height ? first->maxHeight : first->maxWidth;
      WCHAR lo[32] = {}, hi[32] = {};
      uiDspUsp_FormatSize(Display(low, first->unit), first->unit, lo);
      uiDspUsp_FormatSize(Display(high, first->unit), first->unit, hi);
      const std::u16string label = LoadText(height ? 373 : 372, 128);
      WCHAR* text = nullptr;
      if (uiCom_LoadFormattedString(&text, 1024, 700, label, lo, hi) && text) Warn(dialog, UI_NO_ID, text);
      psmem_memfree(text, __FILE__, __LINE__);
      break;
    }
    case UI_USP_BELOW_WIDTH: Warn(dialog, 377); break;
    case UI_USP_ABOVE_HEIGHT: Warn(dialog, 379); break;
    case UI_USP_AREA: Warn(dialog, 728); break;
    default: break;
  }
}

// The margins must still fit the paper: the check works in tenths of a millimetre.
bool AreaFits(UIMSGINFO* info, const CUSTOMSIZESLOT* slot, int dimension, INT tenths) {
  return uiCnstIA_CheckMarginsFit(info, nullptr, slot->paperId, dimension, tenths, 1) != -1;
}

// Clamps before narrowing to WORD. A hundredth of an inch is 2.54 tenths of a millimetre, so a
// typed inch value equal to the shown limit may convert to just outside the stored limit; the
// clamp pulls it back.
void StoreWidth(CUSTOMSIZESLOT* slot, INT tenths) {
  if (tenths < slot->minWidth) tenths = slot->minWidth;
  if (tenths > slot->maxWidth) tenths = slot->maxWidth;
  slot->width = static_cast<WORD>(tenths);
}
void StoreHeight(CUSTOMSIZESLOT* slot, INT tenths) {
  if (tenths < slot->minHeight) tenths = slot->minHeight;
  if (tenths > slot->maxHeight) tenths = slot->maxHeight;
  slot->height = static_cast<WORD>(tenths);
}

// Checks in a fixed order (range, width against height, margins) and stores only when all pass, so
// a refused text leaves the slot unchanged. The order also decides which message the user sees
// when several checks would fail.
int Apply(UIMSGINFO* info, CUSTOMSIZESLOT* first, CUSTOMSIZESLOT* slot, const WCHAR* text, int height) {
  if (!first || !slot || !text) return UI_USP_RANGE;
  const int unit = first->unit;
  std::u16string typed(text);
  if (typed.size() > 31) typed.resize(31);
  const INT shown = uiDspUsp_ParseSize(typed.c_str(), unit);
  const INT low = height ? slot->minHeight : slot->minWidth, high = height ? slot->maxHeight : slot->maxWidth;
  // The comparison is made in the shown unit, so a limit typed exactly as displayed is accepted.
  // An unreadable text parses to -1 and fails here too.
  if (shown < 0 || shown < Display(low, unit) || shown > Display(high, unit)) return UI_USP_RANGE;
  const INT tenths = Stored(shown, unit);
  // Width may not exceed height. With a valid height of 2970, a width of 300.0 mm becomes 3000 and
  // is refused; equal values pass. The next line applies the same rule from the height's side.
  if (!height && HeightValid(slot) && slot->height < tenths) return UI_USP_ABOVE_HEIGHT;
  if (height && WidthValid(slot) && slot->width > tenths) return UI_USP_BELOW_WIDTH;
  if (!AreaFits(info, slot, height, tenths)) return UI_USP_AREA;
  height ? StoreHeight(slot, tenths) : StoreWidth(slot, tenths);
  return UI_USP_OK;
}

// Moves a size by one shown unit, 0.1 mm or 0.01 inch, starting from the text in the edit so that
// typed but unapplied input counts. Unlike Apply, it pulls values beyond the limits back in
// instead of refusing them.
int Step(UIMSGINFO* info, CUSTOMSIZESLOT* first, CUSTOMSIZESLOT* slot, const WCHAR* text, int down, int height) {
  if (!first || !slot) return 0;
  const int unit = first->unit;
  INT v = text ? uiDspUsp_ParseSize(text, unit) : -1;
  // Unreadable text falls back to the stored size. An empty text is not unreadable: it parses to
  // 0, and the limits below then raise it.
  if (v < 0) v = Display(height ? slot->height : slot->width, unit);
  v += down ? -1 : 1;
  // The margin check sees the value before clamping. Its warning is shown here and not by the
  // caller, which has no message for this result on the spin path.
  if (!AreaFits(info, slot, height, Stored(v, unit))) {
    Warn(Dialog(info), 728);
    return UI_USP_AREA;
  }
  const INT minW = Display(slot->minWidth, unit), maxW = Display(slot->maxWidth, unit);
  const INT minH = Display(slot->minHeight, unit), maxH = Display(slot->maxHeight, unit);
  const INT w = Display(slot->width, unit), h = Display(slot->height, unit);
  if (!height) {
    // Too small a width becomes the minimum. Too large a width becomes the maximum, or the height
    // if that is valid and smaller, so the correction itself does not break the
    // width-against-height rule.
    if (v < minW) v = minW;
    else if (v > maxW) v = HeightValid(slot) && h < maxW ? h : maxW;
    if (HeightValid(slot) && v > h) return UI_USP_ABOVE_HEIGHT;
    StoreWidth(slot, Stored(v, unit));
  } else {
    if (v >= minH) {
      if (v > maxH) v = maxH;
      if (WidthValid(slot) && v < w) return UI_USP_BELOW_WIDTH;
    } else {
      // A height below its minimum jumps to the width when that is valid and larger. With a
      // minimum of 1480 and a width of 2100, a typed 10.0 steps to 101 and ends at 2100.
      v = WidthValid(slot) && w > minH ? w : minH;
    }
    StoreHeight(slot, Stored(v, unit));
  }
  return UI_USP_OK;
}

// Collects custom paper ids from the data file and returns how many were stored, or -1 if a record
// cannot be loaded. Entries of ids beyond that count stay as the caller set them.
int FindCustomPapers(CDDDFINFO* data, WORD* ids, INT* range) {
  int n = 0;
  const WORD count = DFile_ReadWordAt(data->main, 10);
  // Record positions start at 1, so the loop includes count itself.
  for (WORD position = 1; position <= count; ++position) {
    void* record = nullptr;
    if (DAccess_LoadRecordByIndex(1, data->main, data->sub, 10, position, &record) != DF_OK) return -1;
    const DENT_PAIR* low = DAccess_GetPaperSize(record);
    const DENT_PAIR* high = DAccess_GetPaperMaxSize(record);
    // A paper counts as custom when its smallest and largest sizes differ in both directions. The
    // last such paper sets range, which holds minimum width, minimum height, maximum width and
    // maximum height, in that order.
    if (low && high && low->x != high->x && low->y != high->y) {
      if (n < UI_USP_SLOTS) ids[n++] = DAccess_GetPaperId(record);
      range[0] = low->x;
      range[1] = low->y;
      range[2] = high->x;
      range[3] = high->y;
    }
    DAccess_FreeRecord(&record, 10);
  }
  return n;
}

// Reads next before freeing the slot that holds it. A null list is accepted, which the failure
// path of uiDspUsp_LoadSlots relies on.
void FreeList(CUSTOMSIZESLOT* first) {
  while (first) {
    CUSTOMSIZESLOT* next = first->next;
    psmem_memfree(first, __FILE__, __LINE__);
    first = next;
  }
}

CUSTOMSIZESLOT* Slots(const UIMSGINFO* info) { return uiDspUsp_GetSlots(Dialog(info)); }

// Uses the selected row as the index. Handlers use the result without a null check; this holds
// because uiDspUsp_LoadSlots keeps either a list of UI_USP_SLOTS slots or none.
CUSTOMSIZESLOT* Current(HWND dialog) { return uiDspUsp_GetSlot(uiDspUsp_GetSlots(dialog), Selected(dialog)); }

// The printer opened with full access under its own name: null without the rights.
HANDLE OpenForChange(HANDLE printer) {
  DWORD needed = 0;
  // The first call only asks for the buffer size and is expected to fail; the second fetches the
  // data with the printer's name.
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  if (!needed) return nullptr;
  std::vector<BYTE> buf(needed);
  if (!GetPrinterW(printer, 2, buf.data(), needed, &needed)) return nullptr;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buf.data());
  if (!info->pPrinterName) return nullptr;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE h = nullptr;
  // The caller owns the new handle and must close it with ClosePrinter.
  return OpenPrinterW(info->pPrinterName, &h, &defaults) ? h : nullptr;
}

bool SetNumber(void* settings, void* printerData, WORD id, WORD value) {
  return CdmDdm_SetItemTyped(settings, printerData, id, 3, value) == DMITEM_OK;
}

bool SetName(void* settings, void* printerData, WORD id, const WCHAR* name) {
  // The field is 15 units, or 30 bytes: up to 14 characters and at least one zero. Longer names
  // are cut, and shorter ones are padded with zeros.
  WCHAR field[15] = {};
  // The setter takes the address of a pointer to the text, not the text itself, hence the extra
  // variable p.
  for (int i = 0; i < 14 && name[i]; ++i) field[i] = name[i];
  const WCHAR* p = field;
  return TzDM_SetItem(id, settings, printerData, 6, 30, &p) == DMITEM_OK;
}

// Each dialog replaces the standard WM_INITDIALOG and WM_COMMAND handling.
LRESULT OnInitCustomSizes(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, INT tab, UIDISPATCH* d) {
  if (message != WM_INITDIALOG) return 1;
  auto* record = reinterpret_cast<PAGERECORD*>(lParam);
  SetWindowLongPtrW(dialog, DWLP_USER, lParam);
  uiMsgInf_Init(d->info, dialog, record ? record->dataWindow : nullptr, tab, WM_INITDIALOG);
  // The slots must be loaded before the standard start-up runs, because the control handlers find
  // the list through the dialog and do nothing without it.
  if (!uiDspUsp_LoadSlots(d->info, dialog)) return 0;
  CUSTOMSIZESLOT* first = uiDspUsp_GetSlots(dialog);
  ShowRanges(dialog, first, true);
  const LRESULT r = uiMsg_OnInitDialog(dialog, message, wParam, lParam, tab, d);
  // Without machine rights OK skips saving the sizes, so their controls are disabled here. The
  // names remain open to editing.
  if (r && first && !first->canWriteMachine)
    for (int id : {kWidth, kWidthSpin, kWidthRange, kWidthUnit, kHeight, kHeightSpin, kHeightRange, kHeightUnit})
      EnableWindow(GetDlgItem(dialog, id), FALSE);
  return r;
}

LRESULT OnInitSaveFile(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, INT tab, UIDISPATCH* d) {
  if (message != WM_INITDIALOG) return 1;
  auto* record = reinterpret_cast<PAGERECORD*>(lParam);
  SetWindowLongPtrW(dialog, DWLP_USER, lParam);
  if (!record || !record->sheet || !uiSetDat_IsValid(&record->current)) return 0;
  return uiMsg_OnInitDialog(dialog, message, wParam, lParam, tab, d);
}

LRESULT OnCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, INT tab, UIDISPATCH* d) {
  // The list is freed before the message is routed on. Handlers reached afterwards find no list
  // and must cope with null.
  if (message == WM_COMMAND && (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == 1091)) uiDspUsp_FreeSlots(dialog);
  return uiMsg_RouteControlMessage(dialog, message, wParam, lParam, tab, d);
}

// A dialog closed some other way takes its slot list with it.
LRESULT OnDestroy(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, INT tab, UIDISPATCH* d) {
  // After OK or Cancel the list is already gone and this call does nothing, so freeing twice is no
  // problem.
  if (message == WM_DESTROY) uiDspUsp_FreeSlots(dialog);
  return uiMsg_PaintDestroyHandler(dialog, message, wParam, lParam, tab, d);
}

}  // namespace

// Reads text into the units Display produces: "210.5" gives 2105 in millimetres, "8.5" gives 850
// in inches. Signs, spaces, other characters and surplus decimals give -1, while an empty text
// gives 0. Only a point is accepted as the decimal separator.
INT uiDspUsp_ParseSize(const WCHAR* text, int unit) {
  if (!text) return -1;
  const int places = unit == 1 ? 2 : 1;
  long long whole = 0;
  const WCHAR* p = text;
  for (; *p && *p != u'.'; ++p) {
    if (*p < u'0' || *p > u'9') return -1;
    whole = whole * 10 + (*p - u'0');
    // More digits than a size can hold are no size.
    if (whole > INT_MAX) return -1;
  }
  long long fraction = 0;
  int digits = 0;
  if (*p == u'.') {
    for (++p; *p; ++p, ++digits) {
      if (digits >= places || *p < u'0' || *p > u'9') return -1;
      fraction = fraction * 10 + (*p - u'0');
    }
  }
  // Missing decimals count as zeros: for inches, "8.5" has fraction 5 after one digit and becomes
  // 50 here.
  for (; digits < places; ++digits) fraction *= 10;
  const long long value = whole * (places == 2 ? 100 : 10) + fraction;
  return value > INT_MAX ? -1 : static_cast<INT>(value);
}

// The reverse of uiDspUsp_ParseSize: 2970 becomes "297.0" in millimetres and 805 becomes "8.05" in
// inches. Negative values print as zero.
int uiDspUsp_FormatSize(INT value, int unit, WCHAR* out) {
  if (!out) return 0;
  WCHAR text[1024] = {};
  if (value < 0) value = 0;
  if (unit == 1) wsprintfW(text, u"%d.%d%d", value / 100, value % 100 / 10, value % 10);
  else wsprintfW(text, u"%d.%d", value / 10, value % 10);
  // Always writes 16 units, however short the text is, so out must have room for that many.
  std::memcpy(out, text, 16 * sizeof(WCHAR));
  out[15] = 0;
  return 1;
}

CUSTOMSIZESLOT* uiDspUsp_GetSlots(HWND dialog) {
  return static_cast<CUSTOMSIZESLOT*>(uiKpData_FindNode(kKeptList, dialog, kSlotsKey, 0));
}

CUSTOMSIZESLOT* uiDspUsp_GetSlot(CUSTOMSIZESLOT* first, int index) {
  for (int i = 0; first && i < index; ++i) first = first->next;
  return first;
}

// Builds the complete list or nothing: any failure frees what exists and returns 0. If the dialog
// already has a list, it is kept with its edits and 1 is returned.
int uiDspUsp_LoadSlots(UIMSGINFO* info, HWND dialog) {
  SHEETDATA* sheet = uiLParam_GetPageData(dialog);
  void* settings = nullptr;
  void* printerData = nullptr;
  if (!sheet || !sheet->dataFile || !uiMsgInf_GetSettings(info, &settings, &printerData) || !settings ||
      !printerData)
    return 0;
  if (uiDspUsp_GetSlots(dialog)) return 1;
  WORD ids[UI_USP_SLOTS] = {};
  INT range[4] = {};
  if (FindCustomPapers(sheet->dataFile, ids, range) < 0) return 0;
  CUSTOMSIZESLOT* first = nullptr;
  CUSTOMSIZESLOT** link = &first;
  bool ok = true;
  for (int i = 0; ok && i < UI_USP_SLOTS; ++i) {
    auto* s = static_cast<CUSTOMSIZESLOT*>(psmem_memalloc(sizeof(CUSTOMSIZESLOT), __FILE__, __LINE__));
    if (!s) {
      ok = false;
      break;
    }
    // The zeros end the list at this slot and terminate the name copied further down. Linking it
    // at once means FreeList also reaches a half-filled slot.
    std::memset(s, 0, sizeof *s);
    *link = s;
    link = &s->next;
    s->paperId = ids[i];
    s->minWidth = range[0];
    s->minHeight = range[1];
    s->maxWidth = range[2];
    s->maxHeight = range[3];
    WCHAR form[32] = {};
    tzLib_FormatCustomPaperName(i, form);
    // 297.0 by 420.0 mm stands unless the printer has a readable form for this slot.
    s->width = 2970;
    s->height = 4200;
    DWORD needed = 0;
    GetFormW(sheet->printer, form, 1, nullptr, 0, &needed);
    if (needed >= sizeof(FORM_INFO_1W)) {
      std::vector<BYTE> buf(needed);
      if (GetFormW(sheet->printer, form, 1, buf.data(), needed, &needed)) {
        const auto* f = reinterpret_cast<const FORM_INFO_1W*>(buf.data());
        // Form sizes are in thousandths of a millimetre, so 297000 becomes 2970. The test comes
        // before the cast because a larger value would wrap in a WORD.
        if (f->Size.cx >= 0 && f->Size.cy >= 0 && f->Size.cx / 100 <= 0xFFFF && f->Size.cy / 100 <= 0xFFFF) {
          s->width = static_cast<WORD>(f->Size.cx / 100);
          s->height = static_cast<WORD>(f->Size.cy / 100);
        }
      }
    }
    WCHAR display[64] = {};
    tzLib_LoadCustomPaperName(i, display);
    std::memcpy(s->displayName, display, 32 * sizeof(WCHAR));
    WORD type = 0;
    INT size = 0;
    uint64_t cell = 0;
    const WCHAR* stored = nullptr;
    // A name item that is absent or of another type fails the whole load, whereas a missing form
    // does not.
    if (TzDM_GetItem(static_cast<WORD>(5427 + i), settings, printerData, &type, &size, &cell) != DMITEM_OK ||
        type != 6) {
      ok = false;
      break;
    }
    // The cell holds a pointer to the text, not the text itself; memcpy takes it out without a
    // cast between unrelated types.
    std::memcpy(&stored, &cell, sizeof stored);
    // size counts bytes, so size / 2 is the number of characters. The copy stops at 14, leaving
    // room for the terminator.
    for (INT k = 0; stored && k < 14 && k < size / 2 && stored[k]; ++k) s->name[k] = stored[k];
  }
  if (ok) {
    // Unit and rights are set on the first slot only; code that needs them must be given first,
    // not the selected slot.
    first->unit = CdmDdm_GetItemInt(settings, printerData, 4628) == 1 ? 1 : 0;
    first->canWriteMachine = uiCom_CanWriteMachineKey() ? 1 : 0;
    // A result of 0 means the entry was added, and from then on uiDspUsp_FreeSlots is what
    // releases the list.
    ok = uiKpData_AddEntry(kKeptList, dialog, kSlotsKey, 0, first) == 0;
  }
  if (!ok) FreeList(first);
  return ok ? 1 : 0;
}

void uiDspUsp_FreeSlots(HWND dialog) {
  CUSTOMSIZESLOT* first = uiDspUsp_GetSlots(dialog);
  if (!first) return;
  // The entry is removed before the memory is freed, so no lookup can return a freed list.
  uiKpData_RemoveEntry(kKeptList, dialog, kSlotsKey, 0);
  FreeList(first);
}

int uiDspUsp_ApplyWidthText(UIMSGINFO* info, CUSTOMSIZESLOT* first, CUSTOMSIZESLOT* slot, const WCHAR* text) {
  return Apply(info, first, slot, text, 0);
}
int uiDspUsp_ApplyHeightText(UIMSGINFO* info, CUSTOMSIZESLOT* first, CUSTOMSIZESLOT* slot, const WCHAR* text) {
  return Apply(info, first, slot, text, 1);
}
int uiDspUsp_StepWidth(UIMSGINFO* info, CUSTOMSIZESLOT* first, CUSTOMSIZESLOT* slot, const WCHAR* text, int down) {
  return Step(info, first, slot, text, down, 0);
}
int uiDspUsp_StepHeight(UIMSGINFO* info, CUSTOMSIZESLOT* first, CUSTOMSIZESLOT* slot, const WCHAR* text, int down) {
  return Step(info, first, slot, text, down, 1);
}

// Returns 0 and leaves the old name alone when the text is too long. The limit of 14 applies to
// the length from uiCom_AnsiLength, not to the number of UTF-16 units.
int uiDspUsp_ApplyNameText(CUSTOMSIZESLOT* slot, const WCHAR* text) {
  if (!slot || !text) return 0;
  std::u16string typed(text);
  if (typed.size() > 31) typed.resize(31);
  if (uiCom_AnsiLength(typed.c_str()) > 14) return 0;
  std::memset(slot->name, 0, sizeof slot->name);
  std::memcpy(slot->name, typed.c_str(), typed.size() * sizeof(WCHAR));
  return 1;
}

int uiDspUsp_SaveSlotSizes(UIMSGINFO* info, CUSTOMSIZESLOT* first) {
  SHEETDATA* sheet = uiLParam_GetPageData(Dialog(info));
  if (!sheet || !first || !info->settings || !info->printerData) return 0;
  HANDLE printer = OpenForChange(sheet->printer);
  if (!printer) return 0;
  std::vector<BYTE> stored(TZ_PRINTERDATA_BYTES, 0);
  // The printer's stored data is read first, so that saving it back changes only the items set
  // below.
  bool ok = TzPD_GetPrinterData(printer, stored.data(), sheet->dataFile) != 0;
  int i = 0;
  for (CUSTOMSIZESLOT* s = first; ok && s && i < UI_USP_SLOTS; s = s->next, ++i) {
    WCHAR name[32] = {};
    tzLib_FormatCustomPaperName(i, name);
    FORM_INFO_1W form{};
    form.Flags = 0;
    form.pName = name;
    // Tenths of a millimetre become the form's thousandths: 2970 * 100 = 297000. The imageable
    // area covers the whole sheet.
    form.Size = {LONG{s->width} * 100, LONG{s->height} * 100};
    form.ImageableArea = {0, 0, form.Size.cx, form.Size.cy};
    // SetFormW changes an existing form; if that fails, AddFormW creates it.
    if (!SetFormW(printer, name, 1, reinterpret_cast<LPBYTE>(&form)) &&
        !AddFormW(printer, 1, reinterpret_cast<LPBYTE>(&form)))
      ok = false;
    const WORD w = static_cast<WORD>(5407 + i), h = static_cast<WORD>(5417 + i);
    // The numbers go into the open sheet's settings and into the stored copy, so both agree after
    // a successful save. Each slot has its own pair of items, numbered from 5407 for widths and
    // 5417 for heights.
    ok = ok && SetNumber(info->settings, info->printerData, w, s->width) &&
         SetNumber(info->settings, info->printerData, h, s->height) && SetNumber(nullptr, stored.data(), w, s->width) &&
         SetNumber(nullptr, stored.data(), h, s->height);
  }
  ok = ok && TzPD_SavePrinterData(printer, stored.data(), static_cast<int>(sheet->mayChange)) != 0;
  ClosePrinter(printer);
  return ok ? 1 : 0;
}

int uiDspUsp_SaveSlotNames(UIMSGINFO* info, CUSTOMSIZESLOT* first) {
  SHEETDATA* sheet = uiLParam_GetPageData(Dialog(info));
  if (!sheet || !first || !info->settings || !info->printerData) return 0;
  // The sheet's copy takes the names in any case.
  int i = 0;
  bool ok = true;
  for (CUSTOMSIZESLOT* s = first; ok && s && i < UI_USP_SLOTS; s = s->next, ++i)
    ok = SetName(info->settings, info->printerData, static_cast<WORD>(5427 + i), s->name);
  // Without rights on the printer the result is 0, although the sheet has already taken the names.
  // The OK button reports that as not stored.
  HANDLE printer = ok ? OpenForChange(sheet->printer) : nullptr;
  if (!printer) return 0;
  std::vector<BYTE> stored(TZ_PRINTERDATA_BYTES, 0);
  ok = TzPD_GetPrinterData(printer, stored.data(), sheet->dataFile) != 0;
  i = 0;
  for (CUSTOMSIZESLOT* s = first; ok && s && i < UI_USP_SLOTS; s = s->next, ++i)
    ok = SetName(nullptr, stored.data(), static_cast<WORD>(5427 + i), s->name);
  ok = ok && TzPD_SavePrinterData(printer, stored.data(), static_cast<int>(sheet->mayChange)) != 0;
  ClosePrinter(printer);
  return ok ? 1 : 0;
}

int uiDspUsp_OnBrowseFolder(UIMSGINFO* info, HWND dialog) {
  void* settings = nullptr;
  void* printerData = nullptr;
  if (!uiMsgInf_GetSettings(info, &settings, &printerData) || !settings) return 0;
  const std::u16string title = LoadText(5144, 127);
  WCHAR display[MAX_PATH] = {};
  BROWSEINFOW bi{};
  bi.hwndOwner = dialog;
  bi.pszDisplayName = display;
  bi.lpszTitle = title.c_str();
  bi.ulFlags = BIF_RETURNONLYFSDIRS;
  // The caller owns the returned item list, which is released as soon as the path is read. Null
  // means the user cancelled, and nothing changes.
  LPITEMIDLIST chosen = SHBrowseForFolderW(&bi);
  if (!chosen) return 0;
  WCHAR path[MAX_PATH] = {};
  const BOOL got = SHGetPathFromIDListW(chosen, path);
  ILFree(chosen);
  if (!got) return 0;
  // The job's folder item holds 128 characters: a longer path is refused, never cut.
  if (std::char_traits<char16_t>::length(path) > kFolderChars) {
    Warn(dialog, kFolderTooLong);
    return 0;
  }
  const WCHAR* p = path;
  // 258 bytes are 129 units: 128 characters and the terminator. The edit is updated only after the
  // item accepts the path, so it does not show a folder that was not stored.
  if (TzDM_SetItem(290, settings, printerData, 6, 258, &p) != DMITEM_OK) return 0;
  SetDlgItemTextW(dialog, kFolderEdit, path);
  return 1;
}

INT_PTR uiDsp_Tab24Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The array lives only for this call, so uiDsp_RunPageProc must be done with it when it returns.
  const UIOVERRIDE overrides[] = {{OnInitCustomSizes, 1}, {OnCommand, 0}, {OnDestroy, 18}};
  return uiDsp_RunPageProc(window, message, wParam, lParam, 24, UI_PAGE_DIALOG, overrides, 3);
}

INT_PTR uiDsp_Tab26Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // This dialog loads no slots, so the shared OnCommand finds nothing to free and just routes the
  // message.
  const UIOVERRIDE overrides[] = {{OnInitSaveFile, 1}, {OnCommand, 0}};
  return uiDsp_RunPageProc(window, message, wParam, lParam, 26, UI_PAGE_DIALOG, overrides, 2);
}

// Start-up fills the rows and selects the first. Later selection changes copy the chosen slot into
// the edits, since those show one slot at a time.
LRESULT uiDspUsp_SlotListHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM, const CONTROLDEF*,
                                 const void*) {
  HWND dialog = Dialog(info);
  CUSTOMSIZESLOT* first = Slots(info);
  if (!first) return 0;
  if (message == WM_INITDIALOG) {
    FillSlotList(dialog, first);
    SendDlgItemMessageW(dialog, kList, LB_SETCURSEL, 0, 0);
  } else if (message == WM_COMMAND && HIWORD(wParam) == LBN_SELCHANGE) {
    CUSTOMSIZESLOT* s = Current(dialog);
    ShowWidth(dialog, first, s);
    ShowHeight(dialog, first, s);
    ShowName(dialog, s);
  }
  return 0;
}

LRESULT uiDspUsp_SizeEditHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM, const CONTROLDEF* control,
                                 const void*) {
  HWND dialog = Dialog(info);
  CUSTOMSIZESLOT* first = Slots(info);
  if (!first || !control) return 0;
  const bool height = control->controlId == kHeight;
  CUSTOMSIZESLOT* s = Current(dialog);
  if (message == WM_INITDIALOG) {
    SendDlgItemMessageW(dialog, control->controlId, EM_LIMITTEXT, 10, 0);
    height ? ShowHeight(dialog, first, first) : ShowWidth(dialog, first, first);
    return 0;
  }
  if (message != WM_COMMAND || HIWORD(wParam) != EN_KILLFOCUS) return 0;
  // The flag says that a message for this edit was already given and the focus change comes from
  // that. One loss of focus is let through, and the flag is cleared.
  if (first->skipNextCheck) {
    first->skipNextCheck = 0;
    return 0;
  }
  const std::u16string text = ItemText(dialog, control->controlId, 31);
  const int r = Apply(info, first, s, text.c_str(), height ? 1 : 0);
  if (r == UI_USP_OK) {
    // Writing the stored size back also tidies the text: "210" becomes "210.0".
    height ? ShowHeight(dialog, first, s) : ShowWidth(dialog, first, s);
    FillSlotList(dialog, first);
    return 0;
  }
  ShowResult(dialog, first, r, height ? 1 : 0);
  // The rejected text is replaced by the last stored size, and the focus returns to the edit for
  // another try.
  height ? ShowHeight(dialog, first, s) : ShowWidth(dialog, first, s);
  SetFocus(GetDlgItem(dialog, control->controlId));
  return 0;
}

LRESULT uiDspUsp_SizeSpinHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM, const CONTROLDEF* control,
                                 const void*) {
  HWND dialog = Dialog(info);
  CUSTOMSIZESLOT* first = Slots(info);
  if (!first || !control || message != WM_VSCROLL) return 0;
  const bool height = control->controlId == kHeightSpin;
  const int edit = height ? kHeight : kWidth;
  // The list is refilled once, when scrolling ends, and not at each step.
  if (LOWORD(wParam) == SB_ENDSCROLL) {
    FillSlotList(dialog, first);
    return 0;
  }
  if (LOWORD(wParam) != SB_THUMBPOSITION) return 0;
  const WORD position = HIWORD(wParam);
  WORD& last = height ? first->lastHeightSpinPos : first->lastWidthSpinPos;
  // Direction comes from comparing positions: going from 4 to 5 steps the size down, from 5 to 4
  // steps it up. Position 0 counts as up even when repeated. The last position is kept separately
  // for width and height.
  const int down = position != 0 && position >= last ? 1 : 0;
  last = position;
  CUSTOMSIZESLOT* s = Current(dialog);
  const std::u16string text = ItemText(dialog, edit, 31);
  const int r = Step(info, first, s, text.c_str(), down, height ? 1 : 0);
  if (r == UI_USP_ABOVE_HEIGHT || r == UI_USP_BELOW_WIDTH) {
    if (first->skipNextCheck == 1) {
      first->skipNextCheck = 0;
    } else {
      // Set before the message, because the message box takes the focus from the edit and would
      // otherwise trigger a second check. If the flag is still set at the next refusal, that one
      // passes silently.
      first->skipNextCheck = 1;
      ShowResult(dialog, first, r, height ? 1 : 0);
    }
    SetFocus(GetDlgItem(dialog, edit));
  }
  // Runs for refused steps as well, where it puts the unchanged size back in the edit.
  height ? ShowHeight(dialog, first, s) : ShowWidth(dialog, first, s);
  return 0;
}

LRESULT uiDspUsp_UnitRadioHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM, const CONTROLDEF* control,
                                  const void*) {
  HWND dialog = Dialog(info);
  CUSTOMSIZESLOT* first = Slots(info);
  if (!first || !control) return 0;
  if (message == WM_INITDIALOG) {
    CheckRadioButton(dialog, kMm, kInch, first->unit == 1 ? kInch : kMm);
  } else if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    // Only the display changes. The slots stay in tenths of a millimetre, so switching back and
    // forth loses nothing.
    first->unit = control->controlId == kInch ? 1 : 0;
    CheckRadioButton(dialog, kMm, kInch, control->controlId);
    ShowRanges(dialog, first, false);
    CUSTOMSIZESLOT* s = Current(dialog);
    ShowWidth(dialog, first, s);
    ShowHeight(dialog, first, s);
  }
  return 0;
}

LRESULT uiDspUsp_NameCheckHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM, const CONTROLDEF*,
                                  const void*) {
  HWND dialog = Dialog(info);
  CUSTOMSIZESLOT* first = Slots(info);
  if (!first || message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return 0;
  CUSTOMSIZESLOT* s = Current(dialog);
  if (IsDlgButtonChecked(dialog, kUseName) == BST_CHECKED) {
    // Ticked on a slot without a name: the box stays ticked for the name to come.
    EnableWindow(GetDlgItem(dialog, kNameLabel), TRUE);
    EnableWindow(GetDlgItem(dialog, kName), TRUE);
    SetDlgItemTextW(dialog, kName, s->name);
  } else {
    EnableWindow(GetDlgItem(dialog, kNameLabel), FALSE);
    EnableWindow(GetDlgItem(dialog, kName), FALSE);
    // Unticking erases the name at once and no copy is kept, so ticking the box again starts with
    // an empty edit.
    std::memset(s->name, 0, sizeof s->name);
    ShowName(dialog, s);
  }
  FillSlotList(dialog, first);
  return 0;
}

LRESULT uiDspUsp_NameEditHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM, const CONTROLDEF*,
                                 const void*) {
  HWND dialog = Dialog(info);
  CUSTOMSIZESLOT* first = Slots(info);
  if (!first) return 0;
  CUSTOMSIZESLOT* s = Current(dialog);
  if (message == WM_INITDIALOG) {
    SendDlgItemMessageW(dialog, kName, EM_LIMITTEXT, 14, 0);
    ShowName(dialog, first);
    return 0;
  }
  if (message != WM_COMMAND || HIWORD(wParam) != EN_CHANGE) return 0;
  if (!IsWindowEnabled(GetDlgItem(dialog, kName))) {
    std::memset(s->name, 0, sizeof s->name);
    return 0;
  }
  const std::u16string text = ItemText(dialog, kName, 31);
  // EN_CHANGE also arrives when the program itself sets the text. Equal text ends here, which
  // saves a needless refill of the list.
  if (text == s->name) return 0;
  if (!uiDspUsp_ApplyNameText(s, text.c_str())) {
    // Restoring the old name sends EN_CHANGE again; that second round stops at the equality test
    // above.
    SetDlgItemTextW(dialog, kName, s->name);
    return 0;
  }
  FillSlotList(dialog, first);
  return 0;
}

LRESULT uiDspUsp_ButtonHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM, const CONTROLDEF* control,
                               const void*) {
  HWND dialog = Dialog(info);
  CUSTOMSIZESLOT* first = Slots(info);
  if (!control || message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return 0;
  // Handled before the test for a list, so Cancel closes the dialog even if no slots exist. Edits
  // are dropped with the list.
  if (control->controlId == kCancel) {
    uiDspUsp_FreeSlots(dialog);
    EndDialog(dialog, kCancel);
    return 0;
  }
  if (!first) return 0;
  // Defaults change only the slots and the display; nothing is stored until OK.
  if (control->controlId == kDefaults) {
    SetFocus(GetDlgItem(dialog, kDefaults));
    first->lastWidthSpinPos = first->lastHeightSpinPos = 0;
    first->unit = CdmDdm_GetItemInt(info->settings, info->printerData, 4628) == 1 ? 1 : 0;
    for (CUSTOMSIZESLOT* s = first; s; s = s->next) {
      // Without machine rights the sizes would not be saved, so they are left as they are and only
      // the names are reset.
      if (first->canWriteMachine) {
        s->width = 2970;
        s->height = 4200;
      }
      // The default name is the slot's display name, cut to 14 characters by the zero on the next
      // line.
      std::memcpy(s->name, s->displayName, sizeof s->name);
      s->name[14] = 0;
    }
    FillSlotList(dialog, first);
    SendDlgItemMessageW(dialog, kList, LB_SETCURSEL, 0, 0);
    ShowWidth(dialog, first, first);
    ShowHeight(dialog, first, first);
    ShowName(dialog, first);
    CheckRadioButton(dialog, kMm, kInch, first->unit == 1 ? kInch : kMm);
    ShowRanges(dialog, first, true);
    // The controls go back to 0 together with the remembered positions above; otherwise the next
    // click would be compared with a stale position and could step the wrong way.
    SendDlgItemMessageW(dialog, kWidthSpin, UDM_SETPOS, 0, 0);
    SendDlgItemMessageW(dialog, kHeightSpin, UDM_SETPOS, 0, 0);
    return 0;
  }
  if (control->controlId != kOk) return 0;
  CUSTOMSIZESLOT* s = Current(dialog);
  // Pressing Enter can trigger OK while a size edit still has the focus, so no EN_KILLFOCUS has
  // checked its text. It is applied here, and a refused value stops the save.
  HWND focus = GetFocus();
  for (int id : {kWidth, kHeight}) {
    if (focus != GetDlgItem(dialog, id)) continue;
    const std::u16string text = ItemText(dialog, id, 31);
    const int r = Apply(info, first, s, text.c_str(), id == kHeight ? 1 : 0);
    if (r == UI_USP_OK) continue;
    first->skipNextCheck = 1;
    ShowResult(dialog, first, r, id == kHeight ? 1 : 0);
    id == kHeight ? ShowHeight(dialog, first, s) : ShowWidth(dialog, first, s);
    SetFocus(GetDlgItem(dialog, id));
    return 0;
  }
  // What cannot be stored is said, and the dialog stays for the user to decide.
  const bool sizes = !first->canWriteMachine || uiDspUsp_SaveSlotSizes(info, first);
  // Names are saved even if the sizes failed, so one failure does not hold back the other.
  const bool names = uiDspUsp_SaveSlotNames(info, first);
  if (!sizes || !names) {
    Warn(dialog, kNotStored);
    return 0;
  }
  // Past this call first and s point to freed memory and must not be used.
  uiDspUsp_FreeSlots(dialog);
  EndDialog(dialog, kOk);
  return 0;
}

LRESULT uiDspUsp_NoHandler(UIMSGINFO*, UINT, WPARAM, LPARAM, const CONTROLDEF*, const void*) { return 0; }

LRESULT uiDspUsp_BrowseHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM, const CONTROLDEF*,
                               const void*) {
  if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return 0;
  // Returns 1 only when a folder was chosen and stored; cancelling or a refused path gives 0.
  return uiDspUsp_OnBrowseFolder(info, Dialog(info));
}
