/*
 * Fills display-only text controls when the page becomes active or is refreshed, and ignores other
 * messages. A text comes from the current choice, from a string resource, or from the part of a
 * choice text after its last line feed; the item's state is then applied to the control. The
 * description text can first be switched to the item another control currently shows. Definitions
 * can also be copied with a different string id, and such copies are freed through this code.
 */
#include "uiCtText.h"

#include <string>

#include "CdmDdmChoice.h"
#include "psmem.h"
#include "uiCtLib.h"
#include "uiDoc.h"
#include "uiMsg.h"

namespace {
HWND Window(HWND page, const CONTROLDEF* control) {
  return page && control && control->controlId != UI_NO_ID ? GetDlgItem(page, control->controlId) : nullptr;
}

void ApplyState(HWND page, const CONTROLDEF* control) {
  WORD state = 0;
  uiCtLib_ApplyControlState(page, control, &state);
}
}  // namespace

LRESULT uiCtText_TextProc(UIMSGINFO* info, UINT message, WPARAM, LPARAM lParam, const CONTROLDEF* control,
                          const void* extra) {
  const auto* def = static_cast<const TEXTDEF*>(extra);
  HWND page = uiMsgInf_GetWindow(info);
  if (!page || !control || !def || !uiCtLib_IsActivation(message, lParam)) return 0;
  switch (def->mode) {
    case UI_TEXT_CHOICE: {
      HWND window = Window(page, control);
      // The text may be null when the value matches no choice; the window then keeps its old text,
      // but the state is still applied.
      const WCHAR* text = CdmDdm_GetChoiceText(uiDoc_GetCurrentChoices(page, control), uiDoc_GetCurrentValue(page, control));
      if (window && text) SetWindowTextW(window, text);
      ApplyState(page, control);
      break;
    }
    case UI_TEXT_STRING:
      uiCtText_ShowString(page, info, message, lParam, control, def->stringId);
      break;
    case UI_TEXT_STATE:
      ApplyState(page, control);
      break;
    default:
      break;
  }
  return 0;
}

int uiCtText_ShowString(HWND page, UIMSGINFO*, UINT, LPARAM, const CONTROLDEF* control, INT stringId) {
  HWND window = Window(page, control);
  if (!window) return 0;
  // With an id of 0 or below, or a string that fails to load, the text stays as it is and only the
  // state is applied. The buffer holds 256 characters and the terminator.
  if (stringId > 0) {
    WCHAR text[257] = {};
    HMODULE resources = uiMsg_GetResourceModule();
    if (resources && LoadStringW(resources, static_cast<UINT>(stringId), text, 257) > 0) SetWindowTextW(window, text);
  }
  ApplyState(page, control);
  return 1;
}

// The caller owns the copy and gives it back through uiCtText_FreeDef. On failure *copy is not
// written.
int uiCtText_CopyDef(const TEXTDEF* textDef, INT stringId, TEXTDEF** copy) {
  if (!textDef || !copy || textDef->mode != UI_TEXT_STRING) return 0;
  auto* made = static_cast<TEXTDEF*>(psmem_memalloc(sizeof(TEXTDEF), __FILE__, __LINE__));
  if (!made) return 0;
  *made = TEXTDEF{textDef->mode, stringId};
  *copy = made;
  return 1;
}

int uiCtText_FreeDef(TEXTDEF* copy) {
  if (!copy) return 0;
  psmem_memfree(copy, __FILE__, __LINE__);
  return 1;
}

LRESULT uiCtEdit_DescriptionProc(UIMSGINFO* info, UINT message, WPARAM, LPARAM lParam, const CONTROLDEF* control,
                                 const void* extra) {
  if (!info || !control || !uiCtLib_IsActivation(message, lParam)) return 0;
  return uiCtEdit_ShowDescription(uiMsgInf_GetWindow(info), info, control, extra);
}

int uiCtEdit_ShowDescription(HWND page, UIMSGINFO* info, const CONTROLDEF* control, const void* extra) {
  HWND window = Window(page, control);
  if (!window || !info) return 0;
  // The control first takes over the leader's item, before its choices and value are read. If the
  // leader is missing, has item 0, or shows an item this control has no binding for, the old text
  // stays.
  if (const auto* leaderId = static_cast<const INT*>(extra); leaderId && *leaderId != UI_NO_ID) {
    const CONTROLDEF* leader = uiCtrTbl_FindControl(page, info->tabIndex, *leaderId);
    const WORD item = leader ? uiDoc_GetCurrentItemId(page, leader) : 0;
    INT index = 0;
    if (!item || !uiCtrTbl_FindBindingIndex(control, item, &index) || !uiDoc_SetCurrentBindingIndex(page, control, index))
      return 0;
  }
  const ITEMCHOICES* choices = uiDoc_GetCurrentChoices(page, control);
  // A list of this range type is described by its entry 0, whatever the current value is.
  const WCHAR* text = CdmDdm_GetChoiceListType(choices) == UI_CHOICES_RANGE2
                          ? CdmDdm_GetChoiceText(choices, 0)
                          : CdmDdm_GetChoiceText(choices, uiDoc_GetCurrentValue(page, control));
  // The description is what follows the text's last line feed.
  std::u16string shown;
  if (text) {
    const std::u16string whole(text);
    const size_t feed = whole.rfind(u'\n');
    // "Plain\nFor letters" shows "For letters". A text without a line feed has no description, so
    // the window is emptied rather than left with the previous one.
    if (feed != std::u16string::npos) shown = whole.substr(feed + 1);
  }
  SetWindowTextW(window, shown.c_str());
  ApplyState(page, control);
  return 1;
}
