#include "uiDspOpt.h"

#include <cstdint>
#include <string>

#include "CdmDdmChoice.h"
#include "CdmDdmFinish.h"
#include "PrpSheet.h"
#include "TzDmItem.h"
#include "uiCtLib.h"
#include "uiCtText.h"
#include "uiDoc.h"
#include "uiDocMng.h"
#include "uiLParam.h"
#include "uiMsg.h"
#include "platform/winuser.h"

namespace {

constexpr WORD kModelCode = 4625, kLayoutKind = 4646, kFinishing = 320, kSource = 5492, kShift = 413,
               kHeaderDevice = 4616, kSides = 437, kPaper = 8, kOrientation = 7, kFeed = 328, kDirection = 382;

bool IsActive(UINT message, LPARAM lParam) {
  return message == WM_NOTIFY && lParam &&
         reinterpret_cast<const NMHDR*>(lParam)->code == static_cast<UINT>(PSN_SETACTIVE);
}
bool ReadInt(UIMSGINFO* info, WORD item, INT* out) {
  WORD type = 0;
  INT size = 0;
  uint64_t cell = 0;
  if (!info || TzDM_GetItem(item, info->settings, info->printerData, &type, &size, &cell) != 0) return false;
  *out = CdmDdm_ItemValueToInt(type, &cell);
  return true;
}

// The binding of the control that edits `item`; false when it has none.
bool ShowItem(HWND page, const CONTROLDEF* control, WORD item) {
  INT index = 0;
  return uiCtrTbl_FindBindingIndex(control, item, &index) && uiDoc_SetCurrentBindingIndex(page, control, index);
}

DWORD Features(UIMSGINFO* info) {
  SHEETDATA* sheet = uiLParam_GetPageData(uiMsgInf_GetWindow(info));
  return sheet ? sheet->capabilities : 0;
}

std::u16string Text(UINT id) {
  WCHAR buffer[257] = {};
  HMODULE resources = uiMsg_GetResourceModule();
  return resources && LoadStringW(resources, id, buffer, 257) > 0 ? buffer : u"";
}

struct SOURCEROW {
  INT source;
  WORD items[3];  // shown by 1743, 1744 and 1741
};
constexpr SOURCEROW kSources[] = {{1, {5437, 5452, 5467}},   {3, {5438, 5453, 5468}},   {2, {5439, 5454, 5469}},
                                  {257, {5440, 5455, 5470}}, {261, {5441, 5456, 5471}}, {262, {5442, 5457, 5472}},
                                  {11, {5443, 5458, 5473}},  {265, {5444, 5459, 5474}}, {266, {5445, 5460, 5475}}};
constexpr INT kSourceCombos[3] = {1743, 1744, 1741};

struct TAB31ICONS {
  INT plain1645, other1645, plain1646, other1646;
};
constexpr TAB31ICONS kTab31[5] = {
    {893, 1003, 891, 892}, {875, 1001, 897, 898}, {896, 1004, 894, 895}, {890, 1002, 888, 889}, {887, 1005, 885, 886}};

}  // namespace

LRESULT uiDspOpt_Item472ComboHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                     const CONTROLDEF* control, const void* extra) {
  if (info && control && uiCtLib_IsActivation(message, lParam)) {
    INT kind = 0;
    if (ReadInt(info, kLayoutKind, &kind)) ShowItem(uiMsgInf_GetWindow(info), control, (kind & 0xFF) == 7 ? 331 : 472);
  }
  return uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
}

LRESULT uiDspOpt_AutoOpenButtonHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                       const CONTROLDEF* control, const void* extra) {
  const LRESULT r = uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
  HWND page = uiMsgInf_GetWindow(info);
  HWND button = page && control ? GetDlgItem(page, control->controlId) : nullptr;
  if (!button) return r;
  if (uiCtLib_IsActivation(message, lParam)) uiCtLib_SetShowState(button, 6);
  INT finishing = 0;
  // The finishing kind that needs its dialog opens it at once.
  if (message == UIM_REFRESH && uiMsgInf_HasItemId(info, kFinishing) && ReadInt(info, kFinishing, &finishing) &&
      finishing == 9)
    return uiCtLib_CallFamily(info, WM_COMMAND, MAKEWPARAM(control->controlId, BN_CLICKED), reinterpret_cast<LPARAM>(button),
                  control, extra);
  return r;
}

LRESULT uiDspOpt_ModelControlsHandler(UIMSGINFO* info, UINT, WPARAM, LPARAM, const CONTROLDEF*, const void*) {
  HWND page = uiMsgInf_GetWindow(info);
  INT code = 0;
  if (!page || !ReadInt(info, kModelCode, &code)) return 0;
  switch (code) {
    case 2824: case 2826: case 2829: case 2830: case 2831: case 7905: case 7906: case 7907:
      if (HWND w = GetDlgItem(page, 5326)) uiCtLib_SetShowState(w, 6);
      break;
    default:
      for (INT id : {5376, 5377})
        if (HWND w = GetDlgItem(page, id)) uiCtLib_SetShowState(w, 6);
      break;
  }
  return 0;
}

LRESULT uiDspOpt_SourceListHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                   const CONTROLDEF* control, const void* extra) {
  const LRESULT r = uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
  HWND page = uiMsgInf_GetWindow(info);
  if (!page || !control || !IsActive(message, lParam)) return r;
  SendDlgItemMessageW(page, control->controlId, LB_SETCURSEL, 0, 0);
  const WORD source = 1;
  if (TzDM_SetItem(kSource, info->settings, info->printerData, 3, 2, &source) == 0)
    uiDoc_ReloadControlValues(info, control);
  return r;
}

LRESULT uiDspOpt_SourceItemHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                   const CONTROLDEF* control, const void* extra) {
  INT source = 0;
  if (control && uiCtLib_IsActivation(message, lParam) && ReadInt(info, kSource, &source)) {
    int column = -1;
    for (int i = 0; i < 3; ++i)
      if (kSourceCombos[i] == control->controlId) column = i;
    for (const SOURCEROW& row : kSources)
      if (column >= 0 && row.source == source) {
        ShowItem(uiMsgInf_GetWindow(info), control, row.items[column]);
        break;
      }
  }
  return uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
}

LRESULT uiDspOpt_SourceValueHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                    const CONTROLDEF* control, const void* extra) {
  HWND page = uiMsgInf_GetWindow(info);
  if (!page || !control || !uiCtLib_IsActivation(message, lParam)) return uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
  const CONTROLDEF* leader = uiCtrTbl_FindControl(page, uiMsgInf_GetTabIndex(info), 1741);
  const BINDINGVALUE* shown = leader ? uiDoc_GetCurrentBinding(page, leader) : nullptr;
  const INT value = shown ? CdmDdm_ItemValueToInt(shown->valueType, &shown->value) : 0;
  const bool takes = value >= 13 && value <= 17;
  if (takes) ShowItem(page, control, static_cast<WORD>(5482 + value - 13));
  const LRESULT r = uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
  for (INT id : {control->controlId, 1748})
    if (HWND w = GetDlgItem(page, id)) EnableWindow(w, takes ? TRUE : FALSE);
  if (const WORD item = uiDoc_GetCurrentItemId(page, control)) uiDoc_SetItemStatus(page, item, takes ? 0 : 1);
  return r;
}

int uiDspOpt_Tab15IconCallback(UIMSGINFO* info, WORD, INT controlId, INT* iconId) {
  if (!info || !info->settings || !info->printerData || !iconId) return 6;
  INT sides = 0;
  if (!ReadInt(info, kSides, &sides)) return 3;
  if (controlId == 5196) {
    INT shift = 0;
    if (!ReadInt(info, kShift, &shift)) return 3;
    const INT count = CdmDdm_GetChoiceCount(uiDoc_FindItemChoices(info, kShift));
    if (shift < 0 || shift > 3 || (count >= 0 && shift >= count)) return 1;
    *iconId = 5210 + shift;
    return 0;
  }
  if (controlId != 5197 && controlId != 5198) return 1;
  INT device = 0;
  if (!ReadInt(info, kHeaderDevice, &device)) return 3;
  const bool first = controlId == 5197;
  *iconId = device == 0 ? (first ? 5209 : 5208) : sides == 3 ? (first ? 5207 : 5206) : (first ? 5205 : 5204);
  return 0;
}

LRESULT uiDspOpt_Tab15IconHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                  const CONTROLDEF* control, const void*) {
  uiCtLib_SetIconFromCallback(info, message, wParam, lParam, control, uiDspOpt_Tab15IconCallback);
  return 0;
}

INT uiDspOpt_GetTab31IconId(INT controlId, INT position, INT item437) {
  if (position < 0 || position > 4) return 0;
  const TAB31ICONS& row = kTab31[position];
  if (controlId == 1645) return item437 == 2 || item437 == 3 ? row.other1645 : row.plain1645;
  if (controlId == 1646) return item437 == 1 || item437 == 3 ? row.other1646 : row.plain1646;
  return 0;
}

int uiDspOpt_Tab31IconCallback(UIMSGINFO* info, WORD, INT controlId, INT* iconId) {
  if (!info || !info->settings || !info->printerData || !iconId) return 6;
  INT sides = 0, direction = 0;
  if (!ReadInt(info, kSides, &sides) || !ReadInt(info, kDirection, &direction)) return 3;
  const ITEMCHOICES* choices = uiDoc_FindItemChoices(info, kDirection);
  if (!choices) return 6;
  const INT count = CdmDdm_GetChoiceCount(choices);
  // The value's place among 0 to 4, within the item's choices.
  if (direction < 0 || direction > 4 || direction >= count) return 1;
  const INT id = uiDspOpt_GetTab31IconId(controlId, direction, sides);
  if (!id) return 1;
  *iconId = id;
  return 0;
}

LRESULT uiDspOpt_Tab31IconHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                  const CONTROLDEF* control, const void*) {
  uiCtLib_SetIconFromCallback(info, message, wParam, lParam, control, uiDspOpt_Tab31IconCallback);
  return 0;
}

int uiDspOpt_FormatUnitSuffix(WCHAR* out, SHORT unitFlag) {
  if (!out) return 0;
  const std::u16string format = Text(5199), unit = Text(unitFlag == 1 ? 461 : 460);
  if (format.empty()) {
    out[0] = 0;
    return 0;
  }
  std::u16string text = format;
  const size_t at = text.find(u"%s");
  if (at != std::u16string::npos) text.replace(at, 2, unit);
  if (text.size() > 63) text.resize(63);
  std::char_traits<char16_t>::copy(out, text.c_str(), text.size() + 1);
  return 1;
}

int uiDspOpt_BuildTab15Label(UIMSGINFO* info, HWND page, WCHAR* out, WORD itemId, INT labelTextId, INT secondId,
                             INT) {
  if (!info || !page || !out) return 0;
  SHEETDATA* sheet = uiLParam_GetPageData(page);
  WCHAR suffix[64] = {};
  uiDspOpt_FormatUnitSuffix(suffix, sheet ? sheet->inch : 0);
  if (itemId == 351 || itemId == 352) return uiDocMng_FormatItemCaption(page, out, itemId, labelTextId, secondId, suffix);
  if (itemId != 353 && itemId != 354) return 0;
  INT shift = 0;
  if (!ReadInt(info, kShift, &shift)) return 0;
  const UINT name = itemId == 353 ? (shift < 2 ? 5200 : 5201) : (shift == 0 || shift == 2 ? 5202 : 5203);
  return uiDocMng_FormatCaption(uiMsg_GetResourceModule(), out, Text(name).c_str(), labelTextId, secondId, suffix);
}

LRESULT uiDspOpt_Tab15LabelHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                   const CONTROLDEF* control, const void* extra) {
  HWND page = uiMsgInf_GetWindow(info);
  if (page && control && control->bindingCount > 0 && uiCtLib_IsActivation(message, lParam)) {
    WCHAR text[UI_CAPTION_CHARS] = {};
    if (uiDspOpt_BuildTab15Label(info, page, text, control->bindings[0].itemId, control->labelTextId, 466, 5199))
      SetDlgItemTextW(page, control->controlId, text);
  }
  return uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
}

LRESULT uiDspOpt_ModelHiddenHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                    const CONTROLDEF* control, const void* extra) {
  const LRESULT r = uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
  HWND page = uiMsgInf_GetWindow(info);
  if (!page || !control || !uiCtLib_IsActivation(message, lParam)) return r;
  if ((Features(info) & 0x60) == 0x60) return r;
  if (HWND w = GetDlgItem(page, control->controlId)) uiCtLib_SetShowState(w, 6);
  if (control->controlId == 1521) uiDoc_SetItemStatus(page, 342, 6);
  if (control->controlId == 1531) uiDoc_SetItemStatus(page, 343, 6);
  return r;
}

LRESULT uiDspOpt_PaperChoiceHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                    const CONTROLDEF* control, const void* extra) {
  HWND page = uiMsgInf_GetWindow(info);
  if (page && control && uiCtLib_IsActivation(message, lParam)) {
    // Papers the constraints exclude are listed disabled, not left out.
    const INT count = CdmDdm_GetChoiceCount(uiDoc_FindItemChoices(info, kPaper));
    for (INT n = 0; n < count; ++n) {
      WORD kind = 0;
      INT first = 0;
      if (uiDoc_GetChoiceStatus(page, kPaper, n, &kind, &first) && kind != 0 && kind != 4)
        uiDoc_SetChoiceStatus(page, kPaper, n, 1);
    }
  }
  return uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
}

INT uiDspOpt_PaperNoteId(INT paper, INT orientation, INT item328, DWORD features) {
  if ((orientation != 1 && orientation != 2) || (item328 != 1 && item328 != 2)) return UI_NO_ID;
  const INT base = (features & 0x20) ? 748 : 441;
  if (paper == 9 || paper == 13) return orientation == 1 && item328 == 2 ? base + 1 : base;
  if (paper == 8 || paper == 12) return orientation == 2 && item328 == 1 ? base + 2 : base;
  return UI_NO_ID;
}

LRESULT uiDspOpt_PaperNoteHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                  const CONTROLDEF* control, const void* extra) {
  if (!info || !control || !uiCtLib_IsActivation(message, lParam)) return uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
  INT paper = 0, orientation = 0, feed = 0;
  INT note = UI_NO_ID;
  if (ReadInt(info, kPaper, &paper) && ReadInt(info, kOrientation, &orientation) && ReadInt(info, kFeed, &feed))
    note = uiDspOpt_PaperNoteId(paper, orientation, feed, Features(info));
  TEXTDEF* copy = nullptr;
  if (!uiCtText_CopyDef(static_cast<const TEXTDEF*>(extra), note, &copy)) return 0;
  // Without a note the text is emptied.
  if (note == UI_NO_ID) SetDlgItemTextW(uiMsgInf_GetWindow(info), control->controlId, u"");
  const LRESULT r = uiCtLib_CallFamily(info, message, wParam, lParam, control, copy);
  uiCtText_FreeDef(copy);
  return r;
}
