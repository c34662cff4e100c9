#include "uiDspInt.h"

#include <string>

#include "CdddFInf.h"
#include "CdmDdmFinish.h"
#include "DAccess.h"
#include "TzLibSvc.h"
#include "uiCtEdit.h"
#include "uiCtLib.h"
#include "uiDoc.h"
#include "uiMsg.h"
#include "platform/winuser.h"

namespace {

constexpr INT kSourceCombo = 1062;
constexpr WORD kSourceItem = 4615, kLoggedOnUser = 36887, kOtherName = 4638;

// Set while the box is given the user's name: its EN_CHANGE is no typing.
thread_local bool t_filling = false;

bool IsActivation(UINT message, LPARAM lParam) {
  return message == UIM_REFRESH ||
         (message == WM_NOTIFY && lParam &&
          reinterpret_cast<const NMHDR*>(lParam)->code == static_cast<UINT>(PSN_SETACTIVE));
}

// The binding the source value selects and the value that shows the box;
// a value without a binding of its own keeps the printer's name hidden.
struct NAMECHOICE {
  INT binding;
  DWORD shownBy;
};
NAMECHOICE ChooseName(INT source) {
  switch (source) {
    case 0: return {0, 0};
    case 5: return {2, 5};
    default: return {1, 1};
  }
}

std::u16string Text(UINT id, int limit) {
  WCHAR buffer[257] = {};
  return LoadStringW(uiMsg_GetResourceModule(), id, buffer, limit + 1) > 0 ? buffer : u"";
}

// The data file's name of the logged-on user's item, with the box's label text.
void LabelFromRecord(UIMSGINFO* info, const CONTROLDEF* control, HWND label) {
  if (!label || control->labelTextId == 7 || !info->dataFile) return;
  const WCHAR* name = nullptr;
  DREC_ITEM* record = nullptr;
  WORD status = 0;
  if (!CdddFInf_FindRecord(static_cast<CDDDFINFO*>(info->dataFile), kLoggedOnUser, nullptr, nullptr, &name, &record,
                           &status))
    return;
  std::u16string text = name ? name : u"";
  CdddFInf_FreeRecord(record);
  text += Text(static_cast<UINT>(control->labelTextId), 15);
  text += Text(466, 4);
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
  if (message == WM_COMMAND && t_filling && LOWORD(wParam) == control->controlId) return 0;
  const CONTROLDEF* combo = uiCtrTbl_FindControl(page, uiMsgInf_GetTabIndex(info), kSourceCombo);
  BINDINGVALUE* source = combo ? uiDoc_GetCurrentBinding(page, combo) : nullptr;
  if (!source) {
    uiCtLib_SetShowState(box, 6);
    return 0;
  }
  const NAMECHOICE choice = ChooseName(CdmDdm_ItemValueToInt(source->valueType, &source->value));
  const bool activation = IsActivation(message, lParam);
  EDITDEF* def = uiCtEdit_GetDef(extra);
  const SHOWCONDITION shown{kSourceCombo, static_cast<SHORT>(kSourceItem), 1, choice.shownBy, control->labelId};
  if (activation) {
    uiDoc_SetCurrentBindingIndex(page, control, choice.binding);
    uiDoc_ApplyShowCondition(info, page, control, &shown);
    INT low = 0, high = 0;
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
  if (item == kLoggedOnUser) {
    WCHAR name[81] = {};
    tzLib_GetPrintableUserName(80, name);
    t_filling = true;
    SetWindowTextW(box, name);
    t_filling = false;
    SendMessageW(box, EM_SETREADONLY, TRUE, 0);
    LabelFromRecord(info, control, label);
  } else {
    SendMessageW(box, EM_SETREADONLY, FALSE, 0);
  }
  if (uiMsgInf_GetPageMode(info) != 1 && item != kOtherName) {
    EnableWindow(box, FALSE);
    if (label) EnableWindow(label, FALSE);
  }
  return result;
}
