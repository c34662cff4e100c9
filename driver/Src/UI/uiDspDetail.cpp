/*
 * Runs a page on which a list picks one job item and the other controls follow that pick. On
 * activation the list handler settles the status of item 1321, calls the family handler and then
 * updates the boxes, labels and picture that depend on the selection. The combo handler binds its
 * control to the listed item before the family handler runs. Two edit boxes share one handler that
 * holds the user back while the stored value is out of range. The defaults button takes its own
 * route, resetting a fixed list of items, when the page mode does not allow editing.
 */
#include "uiDspDetail.h"

#include <string>

#include "CdmDdmChoice.h"
#include "CdmDdmDefaults.h"
#include "PrpSheet.h"
#include "psmem.h"
#include "uiCom.h"
#include "uiCtEdit.h"
#include "uiCtLib.h"
#include "uiDoc.h"
#include "uiDocMng.h"
#include "uiLParam.h"
#include "uiMsg.h"
#include "platform/winuser.h"

namespace {

constexpr INT kItemList = 1032, kPercentLabel = 5372, kPercentSign = 5375, kMonitorNote = 5435, kDensityLabel = 5450,
              kPicture = 5454, kComboStyle = 1348, kScaleBox = 5373, kDensityBox = 5451;
constexpr WORD kMonitorItem = 1321, kScaleFlag = 1324, kScale = 11, kDensityFlag = 1349, kDensity = 484;
constexpr WORD kMonitorDevice = 4616, kModelCode = 4625;

// The closing 0 ends the loop in uiDspDetail_ResetListedItems. A new item goes before it, and the
// count in the assertion below has to follow.
const WORD kResetList[] = {1341, 1343, 464, 1324, 466, 465, 1321, 1342, 463, 1345, 1346, 405, 390, 1348, 1349, 484,
                           485, 1293, 0};
static_assert(sizeof kResetList / sizeof kResetList[0] == 19, "eighteen items and the end");

bool Editable(const UIMSGINFO* info) { return uiMsgInf_GetPageMode(info) == 1; }

// A failed read and a stored 0 look the same to the callers.
INT ReadItem(const UIMSGINFO* info, WORD item) {
  INT value = 0;
  return uiCom_ReadJobItem(info, item, &value) ? value : 0;
}

void Show(HWND page, INT id, INT state) {
  if (HWND w = GetDlgItem(page, id)) uiCtLib_SetShowState(w, state);
}

// The item's value is out of the control's range while the box shows it.
bool ShowsValueOutOfRange(UIMSGINFO* info, HWND page, const CONTROLDEF* control, const void* extra, INT* low,
                          INT* high) {
  // Text that is no number, or that differs from the control's current value, does not count as
  // out of range here. Both bounds belong to the range: for 25 to 400, the value 400 passes and
  // 401 does not.
  INT value = 0;
  if (uiDspDetail_IsTextCurrentValue(page, control, uiCtEdit_GetDef(extra), &value) != 0) return false;
  if (!uiDoc_GetControlRange(info, control, low, high)) return false;
  return value < *low || value > *high;
}

std::u16string Number(INT v) {
  WCHAR text[16] = {};
  wsprintfW(text, u"%ld", static_cast<long>(v));
  return text;
}

// Catches a bad value at two moments: when the page is about to lose activation with the focus
// still in the box, and when the box loses the focus. Everything else goes to the family handler.
LRESULT RangeEditHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                         const void* extra, INT boxId, WORD item) {
  HWND page = uiMsgInf_GetWindow(info);
  if (!page || !control) return 0;
  HWND box = GetDlgItem(page, boxId);
  INT low = 0, high = 0;
  if (uiCtLib_NotifyCode(message, lParam) == static_cast<UINT>(PSN_KILLACTIVE) && box && GetFocus() == box &&
      ShowsValueOutOfRange(info, page, control, extra, &low, &high)) {
    // Moving the focus away makes the box send EN_KILLFOCUS, and the branch below then shows the
    // warning. Returning 1 skips the family handler for this message.
    SetFocus(GetDlgItem(page, kPercentSign));
    return 1;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == boxId && HIWORD(wParam) == EN_KILLFOCUS) {
    EDITKEPT* kept = uiCtEdit_GetKept(page, control);
    if (kept && !kept->reporting && ShowsValueOutOfRange(info, page, control, extra, &low, &high)) {
      const ITEMCHOICES* choices = uiDoc_FindItemChoices(info, item);
      const WCHAR* name = CdmDdm_GetChoiceCaption(choices);
      const std::u16string from = Number(low), to = Number(high);
      WCHAR* text = nullptr;
      if (uiCom_LoadFormattedString(&text, 0, 700, name ? name : u"", from.c_str(), to.c_str()) && text) {
        // The flag is up while the message box is open, so another focus loss in that time does
        // not open a second warning.
        kept->reporting = 1;
        uiCom_MessageBoxById(page, 265, nullptr, MB_OK | MB_ICONWARNING, UI_NO_ID, text);
        kept->reporting = 0;
        psmem_memfree(text, __FILE__, __LINE__);
      }
      // The focus returns to the box even if the warning text could not be loaded.
      SetFocus(box);
      return 1;
    }
  }
  const LRESULT result = uiCtLib_CallFamily(info, message, wParam, lParam, control, extra, 1);
  if (!Editable(info) && uiCtLib_IsActivation(message, lParam)) {
    WORD state = 0;
    uiCtLib_ApplyControlState(page, control, &state);
  }
  return result;
}

}  // namespace

// *item is written, possibly with 0, once the list has a binding. A caller that ignores the result
// has to start from 0 itself, as uiDspDetail_ValueListHandler does.
int uiDspDetail_GetSelectedItem(UIMSGINFO* info, WORD* item) {
  HWND page = uiMsgInf_GetWindow(info);
  if (!page || !item) return 0;
  const CONTROLDEF* list = uiCtrTbl_FindControl(page, uiMsgInf_GetTabIndex(info), kItemList);
  if (!list || uiDoc_GetCurrentBindingIndex(page, list) == UI_NO_BINDING) return 0;
  *item = uiDoc_GetCurrentItemId(page, list);
  return *item ? 1 : 0;
}

// Gives the controls of an unselected setting state 6. For the selected flag item the state is 0
// when the flag is set and the page is editable, otherwise 1. With 1324 selected and stored as 1
// on an editable page, item 11 and its two labels get 0 while item 484 gets 6. The note and the
// picture depend on the selection alone, not on a flag's value.
int uiDspDetail_UpdateDependentControls(UIMSGINFO* info) {
  HWND page = uiMsgInf_GetWindow(info);
  WORD selected = 0;
  if (!page || !uiDspDetail_GetSelectedItem(info, &selected)) return 0;
  const bool editable = Editable(info);
  INT percent = 6;
  if (selected == kScaleFlag) percent = ReadItem(info, kScaleFlag) && editable ? 0 : 1;
  uiDoc_SetItemStatus(page, kScale, static_cast<WORD>(percent));
  Show(page, kPercentLabel, percent);
  Show(page, kPercentSign, percent);
  Show(page, kMonitorNote, selected == kMonitorItem ? 0 : 6);
  INT density = 6;
  if (selected == kDensityFlag) density = ReadItem(info, kDensityFlag) && editable ? 0 : 1;
  Show(page, kPicture, selected == kDensityFlag ? 0 : 6);
  uiDoc_SetItemStatus(page, kDensity, static_cast<WORD>(density));
  Show(page, kDensityLabel, density);
  return 1;
}

// An empty box, a text longer than the definition allows and a failed conversion all give 1 and
// leave *value untouched. With a current value of 100, the text "150" also gives 1, since it has
// not been taken over yet.
int uiDspDetail_IsTextCurrentValue(HWND page, const CONTROLDEF* control, const void* editData, INT* value) {
  const auto* def = static_cast<const EDITDEF*>(editData);
  HWND box = page && control ? GetDlgItem(page, control->controlId) : nullptr;
  if (!box || !value) return 1;
  WCHAR typed[64] = {};
  const int length = GetWindowTextW(box, typed, 64);
  if (length <= 0 || (def && def->maxLength > 0 && length > def->maxLength)) return 1;
  char* ansi = nullptr;
  INT bytes = 0;
  INT parsed = 0;
  const bool number = uiCom_WideToAnsi(typed, &ansi, &bytes) == 1 && uiCom_ParseInt(ansi, &parsed) == 1;
  // Released before the test, so both outcomes below leave no buffer behind.
  psmem_memfree(ansi, __FILE__, __LINE__);
  if (!number || parsed != uiDoc_GetCurrentValue(page, control)) return 1;
  *value = parsed;
  return 0;
}

LRESULT uiDspDetail_ItemListHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                    const CONTROLDEF* control, const void* extra) {
  HWND page = uiMsgInf_GetWindow(info);
  if (!page || !control) return 0;
  const bool activation = uiCtLib_IsActivation(message, lParam);
  if (activation) {
    const SHEETDATA* sheet = uiLParam_GetPageData(page);
    const INT model = ReadItem(info, kModelCode);
    // A failed read of 4616 counts as 0 and withholds the item. A failed model read also gives 0,
    // which matches neither excluded model and so does not withhold it.
    const bool monitor = sheet && sheet->jobMonitor && ReadItem(info, kMonitorDevice) != 0 && model != 7905 &&
                         model != 7906;
    uiDoc_SetItemStatus(page, kMonitorItem, monitor ? 0 : 6);
  }
  // A double click would step the value, which this sheet may not change.
  if (message == WM_COMMAND && HIWORD(wParam) == LBN_DBLCLK && !Editable(info)) return 0;
  const LRESULT result = uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
  // Runs after the family handler because it reads the list's current selection.
  if (activation) uiDspDetail_UpdateDependentControls(info);
  return result;
}

LRESULT uiDspDetail_ValueListHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                     const CONTROLDEF* control, const void* extra) {
  HWND page = uiMsgInf_GetWindow(info);
  if (!page || !control) return 0;
  const bool activation = uiCtLib_IsActivation(message, lParam);
  // Stays true for messages other than activation, which return before it is used.
  bool synced = true;
  if (activation)
    synced = uiDocMng_FollowControl(page, nullptr, control, uiMsgInf_GetTabIndex(info), kItemList) == 1;
  const LRESULT result = uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
  if (!activation) return result;
  HWND combo = GetDlgItem(page, control->controlId);
  if (!combo) return result;
  // An editable page needs a correction only if the combo could not follow the list. If control
  // 1348 is missing or not visible, the combo is emptied and gets state 1; otherwise it gets state
  // 6.
  if (Editable(info)) {
    if (synced) return result;
    HWND style = GetDlgItem(page, kComboStyle);
    if (!style || !IsWindowVisible(style)) {
      SendMessageW(combo, CB_RESETCONTENT, 0, 0);
      uiCtLib_SetShowState(combo, 1);
    } else {
      uiCtLib_SetShowState(combo, 6);
    }
    return result;
  }
  INT state = 6;
  if (synced) {
    WORD selected = 0;
    uiDspDetail_GetSelectedItem(info, &selected);
    // Without edit permission, two items keep a usable state of 0, and other selections get 1.
    state = selected == 4617 || selected == 4634 ? 0 : 1;
  }
  uiCtLib_SetShowState(combo, state);
  return result;
}

LRESULT uiDspDetail_ScaleEditHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                     const CONTROLDEF* control, const void* extra) {
  return RangeEditHandler(info, message, wParam, lParam, control, extra, kScaleBox, kScale);
}

LRESULT uiDspDetail_DensityEditHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                       const CONTROLDEF* control, const void* extra) {
  return RangeEditHandler(info, message, wParam, lParam, control, extra, kDensityBox, kDensity);
}

// Works through the list in order and stops at the first failure. Items reset before that stay
// reset, but the change is then not reported and the focus does not move.
LRESULT uiDspDetail_ResetListedItems(UIMSGINFO* info, const CONTROLDEF* control, const WORD* items) {
  HWND page = uiMsgInf_GetWindow(info);
  auto* data = static_cast<CDDDFINFO*>(uiMsgInf_GetDataFile(info));
  if (!page || !control || !items) return 1;
  for (const WORD* item = items; *item; ++item)
    if (CdmDdm_ResetItemToDefault(data, info->settings, *item, info->printerData) != 1) return 1;
  uiMsgInf_SetTarget(info, 1, nullptr, control);
  SetFocus(GetDlgItem(page, control->controlId));
  return 0;
}

LRESULT uiDspDetail_DefaultsButtonHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                          const CONTROLDEF* control, const void* extra) {
  if (Editable(info)) return uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
  if (message != WM_COMMAND || !control || LOWORD(wParam) != control->controlId) return 0;
  return uiDspDetail_ResetListedItems(info, control, kResetList);
}
