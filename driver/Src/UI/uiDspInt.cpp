/*
 * Runs edit boxes and related controls for a user name and for identifiers, where one box can
 * stand for several items. On activation a handler reads the item that selects the source or kind,
 * points the box's current binding at the matching item and applies a show condition. Then the
 * family runs, and the enabled and read-only states are set after it so that they have the last
 * word. A flag for the thread marks text that the code itself puts into a box. Outside page mode 1
 * most of these controls end up disabled.
 */
#include "uiDspInt.h"

#include <string>

#include "CdddFInf.h"
#include "CdmDdmFinish.h"
#include "DAccess.h"
#include "PrpSheet.h"
#include "psmem.h"
#include "TzLibSvc.h"
#include "TZUD.h"
#include "uiCom.h"
#include "uiCtEdit.h"
#include "uiCtLib.h"
#include "uiDoc.h"
#include "uiDocMng.h"
#include "uiDspDetail.h"
#include "uiLParam.h"
#include "uiMsg.h"
#include "platform/winuser.h"

namespace {

constexpr INT kSourceCombo = 1062;
constexpr WORD kSourceItem = 4615, kLoggedOnUser = 36887, kOtherName = 4638;

// Set while the box is given the user's name: its EN_CHANGE is no typing.
thread_local bool t_filling = false;

// The binding the source value selects and the value that shows the box;
// a value without a binding of its own keeps the printer's name hidden.
struct NAMECHOICE {
  INT binding;
  DWORD shownBy;
};
// Source 5 uses binding 2 and shows the box on the value 5. Source 3 falls to binding 1, shown by
// the value 1; as 3 is not 1, the condition fails and the box stays hidden.
NAMECHOICE ChooseName(INT source) {
  switch (source) {
    case 0: return {0, 0};
    case 5: return {2, 5};
    default: return {1, 1};
  }
}

// limit counts characters without the end mark and must not exceed 256, the room in the buffer. A
// limit of 15 hands 16 to LoadStringW, and a longer string is cut.
std::u16string Text(UINT id, int limit) {
  WCHAR buffer[257] = {};
  return LoadStringW(uiMsg_GetResourceModule(), id, buffer, limit + 1) > 0 ? buffer : u"";
}

// The data file's name of the logged-on user's item, with the box's label text.
void LabelFromRecord(UIMSGINFO* info, const CONTROLDEF* control, HWND label) {
  // A label whose text is number 7 keeps that text; the record's name is not looked up for it.
  if (!label || control->labelTextId == 7 || !info->dataFile) return;
  const WCHAR* name = nullptr;
  DREC_ITEM* record = nullptr;
  WORD status = 0;
  if (!CdddFInf_FindRecord(static_cast<CDDDFINFO*>(info->dataFile), kLoggedOnUser, nullptr, nullptr, &name, &record,
                           &status))
    return;
  // The name is copied before the record is freed, because it may point into that record.
  std::u16string text = name ? name : u"";
  CdddFInf_FreeRecord(record);
  text += Text(static_cast<UINT>(control->labelTextId), 15);
  text += Text(466, 4);
  // A joined text of 256 characters or more is not set, and the label keeps what it showed.
  if (text.size() < 256) SetWindowTextW(label, text.c_str());
}

}  // namespace

LRESULT uiDspInt_UserNameEditHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                     const CONTROLDEF* control, const void* extra) {
  HWND page = uiMsgInf_GetWindow(info);
  if (!page || !control) return 0;
  UICONTROLPROC family = uiMsgInf_GetHandler(info);
  HWND box = GetDlgItem(page, control->controlId);
  HWND label = control->labelId == UI_NO_ID ? nullptr : GetDlgItem(page, control->labelId);
  // Setting a window's text sends EN_CHANGE before the call returns, so the flag is still set when
  // that message arrives here. Without this test the filled-in name would be handled as an edit by
  // the user.
  if (message == WM_COMMAND && t_filling && LOWORD(wParam) == control->controlId) return 0;
  const CONTROLDEF* combo = uiCtrTbl_FindControl(page, uiMsgInf_GetTabIndex(info), kSourceCombo);
  BINDINGVALUE* source = combo ? uiDoc_GetCurrentBinding(page, combo) : nullptr;
  // Without a source value there is nothing to choose a name by: the box is hidden with state 6
  // and the message does not reach the family.
  if (!source) {
    uiCtLib_SetShowState(box, 6);
    return 0;
  }
  const NAMECHOICE choice = ChooseName(CdmDdm_ItemValueToInt(source->valueType, &source->value));
  const bool activation = uiCtLib_IsActivation(message, lParam);
  EDITDEF* def = uiCtEdit_GetDef(extra);
  const SHOWCONDITION shown{kSourceCombo, static_cast<SHORT>(kSourceItem), 1, choice.shownBy, control->labelId};
  if (activation) {
    // The binding has to be set first: the range read below belongs to the control's current
    // binding.
    uiDoc_SetCurrentBindingIndex(page, control, choice.binding);
    uiDoc_ApplyShowCondition(info, page, control, &shown);
    INT low = 0, high = 0;
    // The upper end of the item's range becomes the box's limit, but only when the activation is a
    // notification. Other activations send the limit that def already holds.
    if (def && message == WM_NOTIFY && uiDoc_GetControlRange(info, control, &low, &high) && high > 0)
      def->maxLength = high;
    if (def && def->maxLength > 0) SendMessageW(box, EM_PEL_SETBYTELIMIT, static_cast<WPARAM>(def->maxLength), 0);
  }
  const LRESULT result = family ? family(info, message, wParam, lParam, control, extra) : 0;
  if (!activation || !box) return result;
  // The family shows the box by its item's state: a source that names no
  // box hides it again.
  INT show = 1;
  if (uiDoc_EvalShowCondition(info, page, control, &shown, &show) && !show)
    uiDoc_ApplyShowCondition(info, page, control, &shown);
  const WORD item = uiDoc_GetCurrentItemId(page, control);
  // The logged-on user's name is shown but not open to typing. The buffer has room for 80
  // characters and the end mark.
  if (item == kLoggedOnUser) {
    WCHAR name[81] = {};
    tzLib_GetPrintableUserName(80, name);
    t_filling = true;
    SetWindowTextW(box, name);
    t_filling = false;
    SendMessageW(box, EM_SETREADONLY, TRUE, 0);
    LabelFromRecord(info, control, label);
  } else {
    // The same box serves the other bindings too, so the read-only state set for the user's name
    // has to be taken off again.
    SendMessageW(box, EM_SETREADONLY, FALSE, 0);
  }
  // Outside page mode 1 only item 4638 leaves the box and its label enabled.
  if (uiMsgInf_GetPageMode(info) != 1 && item != kOtherName) {
    EnableWindow(box, FALSE);
    if (label) EnableWindow(label, FALSE);
  }
  return result;
}

namespace {

// The pairs are indexed by the answer of Mode: mode 0 takes the kind from 4647 and the radio value
// from 4656, mode 1 takes them from 4648 and 4657.
constexpr WORD kModeItem = 4645, kEmpty = 36903, kDialogUser = 36896, kKindItems[2] = {4647, 4648},
               kRadioItems[2] = {4656, 4657};
constexpr INT kKindCombo = 5399, kSecondBox = 5407;
constexpr DWORD kUserKind = 0x80000, kRadioModel = 0x100000, kLongIds = 0x200000;
// The 0 ends the list, so a new item goes before it, and the count in the assertion below has to
// rise with it.
const WORD kResetList[] = {4644, 4645, 4615, 4638, 4628, 4620, 4616, 4641, 4646, 4677, 0};
static_assert(sizeof kResetList / sizeof kResetList[0] == 11, "ten items and the end");

// Without page data the answer is 0, and every test of a feature bit then fails.
DWORD Features(HWND page) {
  const SHEETDATA* sheet = page ? uiLParam_GetPageData(page) : nullptr;
  return sheet ? sheet->capabilities : 0;
}

// Any value other than 0 becomes 1, so the result can index the pairs above. An item that cannot
// be read counts as mode 0.
BYTE Mode(UIMSGINFO* info) {
  INT mode = 0;
  return uiCom_ReadJobItem(info, kModeItem, &mode) && mode != 0 ? 1 : 0;
}

void Enable(HWND page, const CONTROLDEF* control, BOOL on) {
  if (HWND w = GetDlgItem(page, control->controlId)) EnableWindow(w, on);
  if (control->labelId != UI_NO_ID)
    if (HWND w = GetDlgItem(page, control->labelId)) EnableWindow(w, on);
}

// Makes the chosen item the box's binding and shows the box by its record.
WORD BindIdBox(UIMSGINFO* info, HWND page, const CONTROLDEF* control, SHOWCONDITION* shown, int* secret) {
  const BYTE mode = Mode(info);
  // If the kind cannot be read it stays -1, which matches no case in uiDspInt_ChooseIdItem and
  // leads to the empty item.
  INT kind = -1;
  uiCom_ReadJobItem(info, kKindItems[mode], &kind);
  WORD item = kEmpty;
  uiDspInt_ChooseIdItem(Features(page), kind, mode, control->controlId, control->labelId, shown, &item, secret);
  INT index = -1;
  // An item that the control has no binding for leaves the current index alone, yet it is still
  // the one answered to the caller.
  if (uiCtrTbl_FindBindingIndex(control, item, &index) && index >= 0) uiDoc_SetCurrentBindingIndex(page, control, index);
  return item;
}

// A condition that cannot be evaluated counts as hidden here, since show starts at 0.
bool BoxShown(UIMSGINFO* info, HWND page, const CONTROLDEF* control, const SHOWCONDITION* shown) {
  INT show = 0;
  return uiDoc_EvalShowCondition(info, page, control, shown, &show) && show;
}

}  // namespace

// With kind 7 the first box gets 4649 in mode 0 and 4650 in mode 1, the second 4651 and 4636. Kind
// 0 counts only with the user kind feature and gives the first box 36896 in both modes. Any other
// kind gives the empty item.
int uiDspInt_ChooseIdItem(DWORD features, INT kind, BYTE mode, INT controlId, INT labelId, SHOWCONDITION* shown,
                          WORD* item, int* secret) {
  if (!item) return 0;
  const bool second = controlId == kSecondBox;
  WORD chosen = kEmpty;
  if (kind == 7 || (kind == 0 && (features & kUserKind))) {
    if (second) chosen = mode ? 4636 : 4651;
    else chosen = kind == 0 ? kDialogUser : mode ? 4650 : 4649;
  }
  // Long identifiers concern the second box alone: 4651 becomes 4652 and 4636 becomes 4653, and
  // these two are the ones reported as secret. The empty item is left as it is.
  const bool longer = second && (features & kLongIds) && chosen != kEmpty;
  if (longer) chosen = chosen == 4651 ? 4652 : 4653;
  *item = chosen;
  if (secret) *secret = longer ? 1 : 0;
  // The empty binding shows no box: no value of the kind matches it.
  if (shown)
    *shown = SHOWCONDITION{static_cast<DWORD>(kKindCombo), static_cast<SHORT>(kKindItems[mode ? 1 : 0]), 1,
                           chosen == kEmpty ? 0xFFFFFFFFu : static_cast<DWORD>(kind), labelId};
  return 1;
}

int uiDspInt_ReadIdRadio(UIMSGINFO* info, BYTE* value) {
  if (!info || !value) return 0;
  INT radio = 0;
  // On failure value is not written, so the caller's start value decides. uiDspInt_IdEditHandler
  // starts with 1 at commit, which skips its check for an empty box, and with 0 on activation,
  // which leaves the box enabled.
  if (!uiCom_ReadJobItem(info, kRadioItems[Mode(info)], &radio)) return 0;
  *value = static_cast<BYTE>(radio);
  return 1;
}

int uiDspInt_ApplyRadioStates(HWND dialog, UIMSGINFO*, WORD item) {
  // Only 4657, the radio item of mode 1, is served; for 4656 the windows are left alone.
  if (!dialog || item != kRadioItems[1]) return 0;
  INT set = 0;
  void* settings = nullptr;
  void* printerData = nullptr;
  if (uiLParam_GetSettings(dialog, &settings, &printerData)) set = TzUD_GetNumber(settings, printerData, item);
  // The two groups are opposites: a set value disables this one and enables the next, and 0 does
  // the reverse. Settings that cannot be had count as 0.
  for (INT id : {5399, 5405, 5407, 5409})
    if (HWND w = GetDlgItem(dialog, id)) uiCtLib_SetShowState(w, set ? 1 : 0);
  for (INT id : {5401, 5402, 5403})
    if (HWND w = GetDlgItem(dialog, id)) uiCtLib_SetShowState(w, set ? 0 : 1);
  return 1;
}

LRESULT uiDspInt_NameSourceHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                   const CONTROLDEF* control, const void* extra) {
  const LRESULT result = uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
  HWND page = uiMsgInf_GetWindow(info);
  // Outside page mode 1 the source can be seen but not changed. The state is set after the family
  // call, which may have enabled the combo.
  if (page && control && uiCtLib_IsActivation(message, lParam) && uiMsgInf_GetPageMode(info) != 1)
    if (HWND combo = GetDlgItem(page, control->controlId)) uiCtLib_SetShowState(combo, 1);
  return result;
}

LRESULT uiDspInt_DefaultsButtonHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                       const CONTROLDEF* control, const void* extra) {
  if (uiMsgInf_GetPageMode(info) == 1) return uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
  // In this case the family is not called, so the handler itself must make sure that the command
  // comes from its own button before it resets the listed items.
  if (message != WM_COMMAND || !control || LOWORD(wParam) != control->controlId) return 0;
  return uiDspDetail_ResetListedItems(info, control, kResetList);
}

LRESULT uiDspInt_ModeControlHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                    const CONTROLDEF* control, const void* extra) {
  HWND page = uiMsgInf_GetWindow(info);
  if (!page || !control) return 0;
  const BYTE mode = Mode(info);
  const bool activation = uiCtLib_IsActivation(message, lParam);
  // The mode serves directly as the binding index, so the control's bindings must be in the order
  // mode 0, mode 1.
  if (activation) uiDoc_SetCurrentBindingIndex(page, control, mode);
  const LRESULT result = uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
  if (activation && uiMsgInf_GetPageMode(info) != 1) {
    // On a radio model the windows follow the radio value, and only when the binding's item is
    // 4657. On other models mode 0 simply disables this control and its label.
    if (Features(page) & kRadioModel) {
      const CONTROLBINDING* binding = uiDoc_GetControlBinding(control, mode);
      if (binding) uiDspInt_ApplyRadioStates(page, info, binding->itemId);
    } else if (mode == 0) {
      Enable(page, control, FALSE);
    }
  }
  return result;
}

LRESULT uiDspInt_IdEditHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                               const void* extra) {
  HWND page = uiMsgInf_GetWindow(info);
  if (!page || !control) return 0;
  HWND box = GetDlgItem(page, control->controlId);
  if (message == WM_COMMAND && t_filling && LOWORD(wParam) == control->controlId) return 0;
  const bool activation = uiCtLib_IsActivation(message, lParam);
  SHOWCONDITION shown{};
  WORD item = kEmpty;
  EDITDEF* def = uiCtEdit_GetDef(extra);
  if (activation) {
    // This runs before the range is read and the condition applied, since both depend on the item
    // chosen here.
    item = BindIdBox(info, page, control, &shown, nullptr);
    INT low = 0, high = 0;
    if (def && item != kEmpty && uiDoc_GetControlRange(info, control, &low, &high) && high > 0) def->maxLength = high;
    uiDoc_ApplyShowCondition(info, page, control, &shown);
    if (box && def && def->maxLength > 0) SendMessageW(box, EM_PEL_SETBYTELIMIT, static_cast<WPARAM>(def->maxLength), 0);
  }
  if (message == UIM_COMMIT && (Features(page) & kRadioModel) && box) {
    // With radio value 0 the box must not be empty at commit: the user gets a warning and 1 is
    // answered before the family sees the message. Starting at 1 lets the commit go on when the
    // radio item cannot be read.
    BYTE radio = 1;
    if (uiDspInt_ReadIdRadio(info, &radio) && radio == 0 && GetWindowTextLengthW(box) == 0) {
      uiCom_MessageBoxById(page, 265, nullptr, MB_OK | MB_ICONWARNING, 4733, nullptr);
      return 1;
    }
  }
  const LRESULT result = uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
  if (!activation || !box) return result;
  // Filled after the family call, so that the user's name stands whatever text the family put into
  // the box. The flag keeps the resulting EN_CHANGE out of this handler.
  if (item == kDialogUser) {
    WCHAR name[81] = {};
    tzLib_GetPrintableUserName(80, name);
    t_filling = true;
    SetWindowTextW(box, name);
    t_filling = false;
  }
  BYTE radio = 0;
  uiDspInt_ReadIdRadio(info, &radio);
  // Radio value 1 closes the box. Otherwise it is enabled, and read-only only for the user's own
  // name, so that a change of kind opens it for typing again.
  if (radio == 1) {
    EnableWindow(box, FALSE);
  } else {
    EnableWindow(box, TRUE);
    SendMessageW(box, EM_SETREADONLY, item == kDialogUser ? TRUE : FALSE, 0);
  }
  // This test comes last because the steps above may just have enabled the box: outside page mode
  // 1, mode 0 disables it and its label again.
  if (uiMsgInf_GetPageMode(info) != 1 && Mode(info) == 0 && BoxShown(info, page, control, &shown))
    Enable(page, control, FALSE);
  return result;
}

LRESULT uiDspInt_SecondEditHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                   const CONTROLDEF* control, const void* extra) {
  HWND page = uiMsgInf_GetWindow(info);
  if (!page || !control) return 0;
  const bool activation = uiCtLib_IsActivation(message, lParam);
  SHOWCONDITION shown{};
  WORD item = kEmpty;
  if (activation) {
    int secret = 0;
    item = BindIdBox(info, page, control, &shown, &secret);
    EDITDEF* def = uiCtEdit_GetDef(extra);
    // The flag and the length change only when the page becomes active. The flag is cleared as
    // well as set, so that one left from a secret item does not stay on an ordinary one. The
    // lengths are 40 for a secret item and 12 otherwise.
    if (def && uiCtLib_NotifyCode(message, lParam) == static_cast<UINT>(PSN_SETACTIVE)) {
      def->flags = static_cast<WORD>(secret ? def->flags | UI_EDIT_SECRET : def->flags & ~UI_EDIT_SECRET);
      def->maxLength = secret ? 40 : 12;
    }
    uiDoc_ApplyShowCondition(info, page, control, &shown);
  }
  // A new kind names another identifier: what the box held does not go with it.
  if (message == UIM_REFRESH && item != kEmpty &&
      (uiMsgInf_HasItemId(info, kKindItems[0]) || uiMsgInf_HasItemId(info, kKindItems[1]))) {
    // item differs from the empty one only if this refresh counted as an activation and BindIdBox
    // ran, so the current binding is already that of the new kind. The id list is freed whatever
    // the outcome, and -1 ends the message before the family is called.
    BINDINGVALUE* binding = uiDoc_GetCurrentBinding(page, control);
    const WCHAR* empty = u"";
    WORD* ids = nullptr;
    const int changed = binding ? uiDocMng_ChangeItemValue(info, control, binding, 0, &empty, &ids) : 0;
    psmem_memfree(ids, __FILE__, __LINE__);
    if (changed == -1) return 1;
  }
  const LRESULT result = uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
  if (activation && uiMsgInf_GetPageMode(info) != 1) {
    WORD kind = 0;
    INT first = 0;
    // An item in state 6 hides the box together with its label. Otherwise 4636 and 4653, the two
    // items of mode 1, stay enabled, while a shown box for 4651 or 4652 is disabled.
    if (uiDoc_GetItemStatus(page, item, &kind, &first) && kind == 6) {
      uiCtLib_SetShowState(GetDlgItem(page, control->controlId), 6);
      if (control->labelId != UI_NO_ID) uiCtLib_SetShowState(GetDlgItem(page, control->labelId), 6);
    } else if (BoxShown(info, page, control, &shown) && item != 4636 && item != 4653) {
      Enable(page, control, FALSE);
    }
  }
  return result;
}

LRESULT uiDspInt_IdDialogHandler(UIMSGINFO* info, UINT message, WPARAM, LPARAM lParam, const CONTROLDEF*,
                                 const void*) {
  HWND page = uiMsgInf_GetWindow(info);
  // Acts only when the page becomes active outside page mode 1 and in mode 0: the listed windows
  // are all shown disabled, and ids without a window are passed over.
  if (!page || uiCtLib_NotifyCode(message, lParam) != static_cast<UINT>(PSN_SETACTIVE) || uiMsgInf_GetPageMode(info) == 1 ||
      Mode(info) != 0)
    return 0;
  for (INT id : {5399, 5405, 5407, 5409, 5401, 5402, 5403, 5397, 5400, 5437, 5436})
    if (HWND w = GetDlgItem(page, id)) uiCtLib_SetShowState(w, 1);
  return 0;
}
