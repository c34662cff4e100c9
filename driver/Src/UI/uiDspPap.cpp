#include "uiDspPap.h"

#include <cstring>

#include "CdddFInf.h"
#include "CdmDdmChoice.h"
#include "CdmDdmCustom.h"
#include "CdmDdmFinish.h"
#include "DAccess.h"
#include "PrpSheet.h"
#include "TzDmItem.h"
#include "TzLibSvc.h"
#include "psmem.h"
#include "uiCtLib.h"
#include "uiDoc.h"
#include "uiDocMng.h"
#include "uiLParam.h"
#include "uiMsg.h"
#include "platform/winuser.h"

namespace {

constexpr INT kZoomBox = 1010, kSecondZoomBox = 1794;
constexpr WORD kZoom = 263, kSecondZoom = 480, kTypedZoom = 1281, kLinkedZoom = 1347, kPaper = 8, kOutput = 262;
constexpr WORD kFullSize = 1000;
// A paper length of this value marks a paper without a fixed length (a roll).
constexpr INT kEndless = 10000;

// The standard sizes A3, A5, A4, B4 and B5 and the zoom from each to each.
constexpr WORD kStandardIds[5] = {8, 11, 9, 12, 13};
constexpr WORD kStandardRatios[5][5] = {{1000, 498, 707, 865, 611},
                                        {2000, 1000, 1414, 1733, 1223},
                                        {1414, 704, 1000, 1223, 865},
                                        {1153, 575, 815, 1000, 706},
                                        {1631, 813, 1153, 1412, 1000}};
// Driver paper pairs, searched in order.
struct PAIRRATIO {
  WORD paper, output, ratio;
};
constexpr PAIRRATIO kPairRatios[] = {
    {257, 66, 500},   {257, 9, 250},    {270, 8, 500},    {66, 257, 2000},  {9, 257, 4000},   {260, 12, 500},
    {317, 319, 500},  {318, 42, 500},   {319, 317, 2000}, {296, 258, 500},  {297, 268, 500},  {274, 66, 500},
    {274, 276, 500},  {276, 257, 2000}, {276, 274, 2000}, {279, 12, 500},   {279, 281, 500},  {281, 260, 2000},
    {281, 279, 2000}, {320, 319, 500},  {320, 322, 500},  {322, 317, 2000}, {322, 320, 2000}, {283, 258, 500},
    {283, 300, 500},  {300, 296, 2000}, {300, 283, 2000}};
static_assert(sizeof kPairRatios / sizeof kPairRatios[0] == 27, "27 paper pairs");
// Output sizes that keep the job's own size.
constexpr WORD kUnscaled[] = {267, 273, 305, 345};
// Shares the custom papers' margins and largest printable size.
constexpr WORD kCustomPaperRecord = 262;
constexpr WORD kModeItem = 334;

int StandardIndex(WORD id) {
  for (int i = 0; i < 5; ++i)
    if (kStandardIds[i] == id) return i;
  return -1;
}

bool ReadInt(void* settings, void* printerData, WORD item, INT* out) {
  WORD type = 0;
  INT size = 0;
  uint64_t cell = 0;
  if (TzDM_GetItem(item, settings, printerData, &type, &size, &cell) != 0) return false;
  *out = CdmDdm_ItemValueToInt(type, &cell);
  return true;
}

bool WriteZoom(UIMSGINFO* info, BINDINGVALUE* binding, WORD item, INT value) {
  const WORD v = static_cast<WORD>(value);
  if (TzDM_SetItem(item, info->settings, info->printerData, 3, 2, &v) != 0) return false;
  if (binding && binding->itemId == item) binding->value = v;
  return true;
}

// The item can take the ratio: within a numeric range, or one of a list's choices.
bool ItemTakes(UIMSGINFO* info, const CONTROLDEF* control, const ITEMCHOICES* choices, WORD type, INT ratio) {
  const SHORT list = CdmDdm_GetChoiceListType(choices);
  if (list == UI_CHOICES_RANGE || list == UI_CHOICES_RANGE2) {
    INT low = 0, high = 0;
    return uiDoc_GetControlRange(info, control, &low, &high) && ratio >= low && ratio <= high;
  }
  uint64_t cell = 0;
  return CdmDdm_LoadValue(type, &cell, &ratio) && uiDoc_FindChoiceIndex(choices, &cell, type) >= 0;
}

}  // namespace

int uiDspPap_ReadZoomFlags(UIMSGINFO*, void* settings, void* printerData, INT* flag1281, INT* flag1347,
                           INT* zoom263, INT* zoom480, INT* linked) {
  if (!flag1281 || !flag1347 || !zoom263 || !zoom480 || !linked) return 0;
  if (!ReadInt(settings, printerData, kTypedZoom, flag1281) || !ReadInt(settings, printerData, kLinkedZoom, flag1347) ||
      !ReadInt(settings, printerData, kZoom, zoom263) || !ReadInt(settings, printerData, kSecondZoom, zoom480))
    return 0;
  *linked = *flag1281 && *flag1347 ? 1 : 0;
  return 1;
}

int uiDspPap_SetZoomReadOnly(UIMSGINFO* info, const CONTROLDEF* control, INT flag1281, WORD* state) {
  if (!info || !control || !state) return 0;
  *state = 0;
  if (uiMsgInf_GetPageMode(info) != 1) return 1;
  if (!uiCtLib_ApplyControlState(info->page, control, state)) return 0;
  if (HWND box = GetDlgItem(info->page, control->controlId))
    SendMessageW(box, EM_SETREADONLY, *state == 0 && !flag1281 ? TRUE : FALSE, 0);
  return 1;
}

int uiDspPap_GetCustomPaperSize(UIMSGINFO* info, WORD paper, INT* width, INT* height) {
  if (!info || !width || !height) return 0;
  WORD widthItem = 0, heightItem = 0;
  const int mapped = CdmDdm_MapCustomPaperItems(&paper, 3, &widthItem, &heightItem, nullptr, nullptr);
  if (mapped != 1) return mapped;
  return ReadInt(info->settings, info->printerData, widthItem, width) &&
                 ReadInt(info->settings, info->printerData, heightItem, height)
             ? 1
             : 0;
}

int uiDspPap_GetPaperSize(UIMSGINFO* info, WORD paper, INT* width, INT* height) {
  auto* data = info ? static_cast<CDDDFINFO*>(info->dataFile) : nullptr;
  if (!data || !width || !height) return 0;
  const bool custom = tzLib_IsCustomPaperId(paper) != 0;
  void* record = nullptr;
  WORD kind = 0, status = 0;
  if (custom) {
    if (DAccess_FindRecord(0, data->main, data->sub, DA_ITEM_PAPER_RECORD, &kCustomPaperRecord,
                           sizeof kCustomPaperRecord, &kind, &record) != DF_OK)
      record = nullptr;
  } else {
    // The paper's record is the one its choice links to (of the paper or the output list).
    const SHORT key = static_cast<SHORT>(paper);
    DWORD keyCell = 0;  // a choice value may be compared as 32-bit
    std::memcpy(&keyCell, &key, 2);
    for (WORD item : {kPaper, kOutput})
      if (!record) record = CdddFInf_GetChoiceLink(data, item, &keyCell, sizeof keyCell, &kind, &status);
  }
  if (!record) return 0;
  int found = 0;
  if (custom) {
    DENT_PAIR first{}, second{};
    const DENT_PAIR* most = DAccess_GetPaperAltSize(record);
    INT w = 0, h = 0;
    if (most && DAccess_GetPaperMargins(record, &first, &second) == DF_OK &&
        uiDspPap_GetCustomPaperSize(info, paper, &w, &h) == 1) {
      w -= first.x + second.x;
      h -= first.y + second.y;
      *width = w > most->x ? most->x : w;
      *height = h > most->y ? most->y : h;
      found = 1;
    }
  } else if (const DENT_PAIR* printable = DAccess_GetPaperPrintableSize(record)) {
    *width = printable->x;
    *height = printable->y;
    found = 1;
  }
  CdddFInf_FreeRecord(record);
  return found;
}

int uiDspPap_GetZoomRatio(UIMSGINFO* info, WORD paper, WORD output, INT* ratio) {
  if (!ratio) return 0;
  for (WORD id : kUnscaled)
    if (output == id) {
      *ratio = kFullSize;
      return 1;
    }
  const int from = StandardIndex(paper), to = StandardIndex(output);
  if (from >= 0 && to >= 0) {
    *ratio = kStandardRatios[from][to];
    return 1;
  }
  for (const PAIRRATIO& p : kPairRatios)
    if (p.paper == paper && p.output == output) {
      *ratio = p.ratio;
      return 1;
    }
  INT wa = 0, ha = 0, wb = 0, hb = 0;
  if (!uiDspPap_GetPaperSize(info, paper, &wa, &ha) || !uiDspPap_GetPaperSize(info, output, &wb, &hb)) return 0;
  // A custom paper narrower or shorter than its margins has no printable area to scale from or to.
  if (wa <= 0 || wb <= 0) return 0;
  INT r = static_cast<INT>(static_cast<long long>(wb) * 1000 / wa);
  const auto fixedLength = [](WORD id, INT height) {
    return height != kEndless || tzLib_IsCustomPaperId(id) || id == 317;
  };
  if (fixedLength(paper, ha) && fixedLength(output, hb)) {
    if (ha <= 0 || hb <= 0) return 0;
    const INT byHeight = static_cast<INT>(static_cast<long long>(hb) * 1000 / ha);
    if (byHeight < r) r = byHeight;
  }
  *ratio = r;
  return 1;
}

int uiDspPap_UpdateZoom(UIMSGINFO* info, UINT, void* settings, void* printerData, const CONTROLDEF* control) {
  if (!info || !control) return 0;
  HWND page = info->page;
  const ITEMCHOICES* choices = uiDoc_GetCurrentChoices(page, control);
  BINDINGVALUE* binding = uiDoc_GetCurrentBinding(page, control);
  if (!choices || !binding) return 0;
  INT typed = 0, linkedFlag = 0, zoom = 0, secondZoom = 0, linked = 0;
  if (!uiDspPap_ReadZoomFlags(info, settings, printerData, &typed, &linkedFlag, &zoom, &secondZoom, &linked)) return 0;
  WORD item = 0, type = 0;
  INT size = 0;
  void* address = nullptr;
  if (!uiDoc_GetBindingInfo(binding, &item, &type, &size, &address)) return 0;
  WORD state = 0;
  uiDspPap_SetZoomReadOnly(info, control, typed, &state);
  uiDoc_SetItemStatus(page, item, state);
  if (typed) {
    if (uiMsgInf_HasItemId(info, kTypedZoom)) {
      // The user may type the zoom from now on: it starts at full size.
      if (!WriteZoom(info, binding, item, kFullSize)) return 0;
      if (item == kZoom) SetFocus(GetDlgItem(page, control->controlId));
    } else if (linkedFlag && control->controlId != UI_NO_ID) {
      INT value = 0;
      if (uiMsgInf_HasItemId(info, kZoom) || uiMsgInf_HasItemId(info, kLinkedZoom)) value = zoom;
      else if (uiMsgInf_HasItemId(info, kSecondZoom)) value = secondZoom;
      if (value && !WriteZoom(info, binding, item, value)) return 0;
    }
  } else if (state == 0) {
    INT paper = 0, output = 0, ratio = 0;
    if (!ReadInt(settings, printerData, kPaper, &paper) || !ReadInt(settings, printerData, kOutput, &output))
      return 0;
    // No ratio, or one the item cannot take: the zoom stays as it is.
    if (uiDspPap_GetZoomRatio(info, static_cast<WORD>(paper), static_cast<WORD>(output), &ratio) &&
        ItemTakes(info, control, choices, type, ratio)) {
      uint64_t cell = 0;
      if (!CdmDdm_LoadValue(type, &cell, &ratio)) return 0;
      WORD* ids = nullptr;
      const int changed = uiDocMng_ChangeItemValue(info, control, binding, 0, &cell, &ids);
      psmem_memfree(ids, __FILE__, __LINE__);
      if (changed == -1) return 0;
    }
    if (!uiDoc_ReloadControlValues(info, control)) return 0;
  }
  return 1;
}

LRESULT uiDspPap_ZoomEditHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                 const CONTROLDEF* control, const void* extra) {
  HWND page = uiMsgInf_GetWindow(info);
  if (!page || !control) return 0;
  HWND focus = GetFocus();
  const INT focusId = focus && GetParent(focus) == page ? GetDlgCtrlID(focus) : UI_NO_ID;
  const bool onZoom = focusId == kZoomBox || focusId == kSecondZoomBox;
  const bool leaving = uiCtLib_NotifyCode(message, lParam) == static_cast<UINT>(PSN_KILLACTIVE);
  if (!leaving && (uiCtLib_IsActivation(message, lParam) || (message == WM_COMMAND && HIWORD(wParam) == EN_KILLFOCUS && onZoom)))
    if (uiDspPap_UpdateZoom(info, message, info->settings, info->printerData, control) != 1) return 0;
  const LRESULT result = uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
  INT typed = 0, linkedFlag = 0, zoom = 0, secondZoom = 0, linked = 0;
  if (leaving && onZoom &&
      uiDspPap_ReadZoomFlags(info, info->settings, info->printerData, &typed, &linkedFlag, &zoom, &secondZoom,
                             &linked) &&
      linked) {
    // Both boxes say the same: the one being typed in wins.
    const WORD v = static_cast<WORD>(focusId == kZoomBox ? zoom : secondZoom);
    TzDM_SetItem(focusId == kZoomBox ? kSecondZoom : kZoom, info->settings, info->printerData, 3, 2, &v);
  }
  return result;
}

LRESULT uiDspPap_CopiesEditHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                   const CONTROLDEF* control, const void* extra) {
  const LRESULT result = uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
  HWND page = uiMsgInf_GetWindow(info);
  const SHEETDATA* sheet = page ? uiLParam_GetPageData(page) : nullptr;
  if (!sheet || !control || !uiCtLib_IsActivation(message, lParam) || (sheet->capabilities & 0x4000)) return result;
  INT tray = 0, source = 0, kind = 0, flag = 0;
  if (!ReadInt(info->settings, info->printerData, 265, &tray) || !ReadInt(info->settings, info->printerData, 13, &source) ||
      !ReadInt(info->settings, info->printerData, 388, &kind) || !ReadInt(info->settings, info->printerData, 1313, &flag))
    return result;
  if (source == 15) source = tray;
  // This tray takes one copy at a time: the count cannot be changed here.
  const bool fixed = source == 4 && kind == 3 && flag == 1;
  if (HWND box = GetDlgItem(page, control->controlId)) SendMessageW(box, EM_SETREADONLY, fixed ? TRUE : FALSE, 0);
  return result;
}

LRESULT uiDspPap_SpinHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                             const void* extra) {
  if (message == WM_VSCROLL) {
    HWND page = uiMsgInf_GetWindow(info);
    const CONTROLDEF* edit = page ? uiCtrTbl_FindTwin(info, page, control, 4) : nullptr;
    HWND box = edit ? GetDlgItem(page, edit->controlId) : nullptr;
    if (!box) return 1;
    if (GetWindowLongPtrW(box, GWL_STYLE) & ES_READONLY) return 0;
  }
  return uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
}

LRESULT uiDspPap_PaperListHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                  const CONTROLDEF* control, const void* extra) {
  HWND page = uiMsgInf_GetWindow(info);
  if (page && control && uiCtLib_NotifyCode(message, lParam) == static_cast<UINT>(PSN_SETACTIVE) &&
      uiDoc_GetCurrentChoices(page, control)) {
    // Forms and custom sizes may have changed while the page was away.
    const WORD item = uiDoc_GetCurrentItemId(page, control);
    if (!uiDoc_ReloadItemChoices(page, uiMsg_GetResourceModule(), info->dataFile, item) ||
        !uiDocMng_ComputeControlStates(info, control, 1))
      return 0;
  }
  return uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
}

LRESULT uiDspPap_ModeButtonHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                   const CONTROLDEF* control, const void* extra) {
  HWND page = uiMsgInf_GetWindow(info);
  if (!page || !control) return 0;
  if (message == WM_COMMAND) {
    INT mode = 0;
    if (ReadInt(info->settings, info->printerData, kModeItem, &mode) && mode == 0) return 0;
  } else if (message == UIM_REFRESH && uiMsgInf_HasItemId(info, kModeItem)) {
    // A mode just chosen opens its dialog at once.
    PostMessageW(page, WM_COMMAND, MAKEWPARAM(control->controlId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(page, control->controlId)));
  }
  return uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
}
