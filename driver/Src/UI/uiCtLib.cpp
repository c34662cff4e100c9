#include "uiCtLib.h"

#include <cstring>

#include "CdmDdmChoice.h"
#include "psmem.h"
#include "uiCtBtn.h"
#include "uiCtEdit.h"
#include "uiCtIcon.h"
#include "uiCtLcbx.h"
#include "uiCtSpin.h"
#include "uiCtText.h"
#include "uiDoc.h"
#include "uiDocMng.h"
#include "uiKpData.h"
#include "uiMsg.h"
#include "platform/wingdi.h"

namespace {

// Kinds 0 and 3 have no row: such a record is driven by its own handler alone.
const CTLKINDROW kKinds[] = {
    {1, uiCtLcbx_ComboProc},
    {2, uiCtLcbx_ListProc},
    {4, uiCtEdit_EditProc},
    {5, uiCtLib_RadioProc},
    {6, uiCtBtn_ButtonProc},
    {7, uiCtBtn_CheckProc},
    {8, uiCtScroll_ScrollProc},
    {9, uiCtSpin_SpinProc},
    {10, uiCtText_TextProc},
    {11, uiCtEdit_DescriptionProc},
    {12, uiCtSpin_TrackProc},
    {13, uiCtIcon_PictureProc},
    {14, uiCtBtn_GroupProc},
    {0, nullptr},
};

constexpr int kBitmapList = 1, kIconList = 2;

uintptr_t PageKey(const UIMSGINFO* info) { return reinterpret_cast<uintptr_t>(uiMsgInf_GetWindow(info)); }

}  // namespace

const CTLKINDROW* uiCtLib_KindTable() { return kKinds; }

UICONTROLPROC uiCtLib_GetKindHandler(SHORT kind) {
  for (const CTLKINDROW* r = kKinds; r->handler; ++r)
    if (r->kind == kind) return r->handler;
  return nullptr;
}

int uiCtLib_SetShowState(HWND window, INT state) {
  if (!window) return 0;
  if (state == 1 || state == 12) {
    ShowWindow(window, SW_SHOW);
    EnableWindow(window, FALSE);
  } else if (state == 6) {
    EnableWindow(window, FALSE);
    ShowWindow(window, SW_HIDE);
  } else {
    ShowWindow(window, SW_SHOW);
    EnableWindow(window, TRUE);
  }
  return 1;
}

int uiCtLib_ApplyControlState(HWND page, const CONTROLDEF* control, WORD* state) {
  INT id = 0;
  WORD kind = 0;
  if (!state || !uiCtrTbl_GetControlId(control, &id) || !uiDoc_GetCurrentItemStatus(page, control, &kind, nullptr))
    return 0;
  *state = kind;
  uiCtLib_SetShowState(GetDlgItem(page, id), kind);
  return 1;
}

int uiCtLib_AppendItemIds(UIMSGINFO* info, const WORD* ids, INT n) {
  if (!info || (n > 0 && !ids) || n < 0) return 0;
  const WORD* old = uiMsgInf_GetItemIds(info);
  size_t length = 0;
  while (old && old[length]) ++length;
  auto* list = static_cast<WORD*>(
      psmem_memalloc(sizeof(WORD) * (length + static_cast<size_t>(n) + 1), __FILE__, __LINE__));
  if (!list) return 0;
  if (length) std::memcpy(list, old, sizeof(WORD) * length);
  if (n) std::memcpy(list + length, ids, sizeof(WORD) * static_cast<size_t>(n));
  list[length + static_cast<size_t>(n)] = 0;
  WORD* previous = uiMsgInf_GetItemIds(info);
  uiMsgInf_SetItemIds(info, list);
  psmem_memfree(previous, __FILE__, __LINE__);
  return 1;
}

int uiCtLib_LoadImages(const UIMSGINFO* info, const INT* bitmapIds, const INT* iconIds) {
  HWND page = uiMsgInf_GetWindow(info);
  HMODULE resources = uiMsg_GetResourceModule();
  if (!page || !resources) return 0;
  for (const INT* id = bitmapIds; id && *id != -1; ++id) {
    HBITMAP bitmap = LoadBitmapW(resources, MAKEINTRESOURCEW(*id));
    if (!bitmap) return 0;
    const int r = uiKpData_AddEntry(kBitmapList, page, *id, PageKey(info), bitmap);
    if (r != 0) DeleteObject(bitmap);
    if (r == -1) return 0;
  }
  int result = 1;
  for (const INT* id = iconIds; id && *id != -1; ++id) {
    HICON icon = LoadIconW(resources, MAKEINTRESOURCEW(*id));
    if (!icon) {
      result = 0;
      continue;
    }
    const int r = uiKpData_AddEntry(kIconList, page, *id, PageKey(info), icon);
    if (r != 0) DestroyIcon(icon);
    if (r == -1) result = 0;
  }
  return result;
}

int uiCtLib_FreeImages(const UIMSGINFO* info, const INT* bitmapIds, const INT* iconIds) {
  HWND page = uiMsgInf_GetWindow(info);
  for (const INT* id = bitmapIds; page && id && *id != -1; ++id) {
    if (void* bitmap = uiKpData_FindNode(kBitmapList, page, *id, PageKey(info)))
      DeleteObject(static_cast<HGDIOBJ>(bitmap));
    uiKpData_RemoveEntry(kBitmapList, page, *id, PageKey(info));
  }
  // The window layer makes a new icon at every load: the kept one goes with its entry.
  for (const INT* id = iconIds; page && id && *id != -1; ++id) {
    if (void* icon = uiKpData_FindNode(kIconList, page, *id, PageKey(info))) DestroyIcon(static_cast<HICON>(icon));
    uiKpData_RemoveEntry(kIconList, page, *id, PageKey(info));
  }
  return 1;
}

HBITMAP uiCtLib_GetBitmap(const UIMSGINFO* info, INT id) {
  HWND page = uiMsgInf_GetWindow(info);
  return page ? static_cast<HBITMAP>(uiKpData_FindNode(kBitmapList, page, id, PageKey(info))) : nullptr;
}

HICON uiCtLib_GetIcon(const UIMSGINFO* info, INT id) {
  HWND page = uiMsgInf_GetWindow(info);
  return page ? static_cast<HICON>(uiKpData_FindNode(kIconList, page, id, PageKey(info))) : nullptr;
}

int uiCtLib_GetRangeBounds(const UIMSGINFO* info, WORD itemId, const CHOICEENTRY** high, const CHOICEENTRY** low) {
  if (!high || !low) return 0;
  *high = *low = nullptr;
  const ITEMCHOICES* choices = info ? uiDoc_FindItemChoices(info, itemId) : nullptr;
  const SHORT type = CdmDdm_GetChoiceListType(choices);
  if (type != UI_CHOICES_RANGE && type != UI_CHOICES_RANGE2) return 0;
  *low = CdmDdm_GetChoiceEntry(choices, 0);
  *high = CdmDdm_GetChoiceEntry(choices, 1);
  return *low || *high ? 1 : 0;
}

int uiCtLib_SetIconFromCallback(UIMSGINFO* info, UINT message, WPARAM, LPARAM lParam, const CONTROLDEF* control,
                                UIICONCHOOSER chooser) {
  HWND page = uiMsgInf_GetWindow(info);
  if (!page || !control || !chooser) return 0;
  if (message == WM_DESTROY) {
    // A static does not own its icon: the last one set here goes with the dialog.
    if (HWND window = GetDlgItem(page, control->controlId))
      if (auto* old = reinterpret_cast<HICON>(SendMessageW(window, STM_SETICON, 0, 0))) DestroyIcon(old);
    return 0;
  }
  if (!uiCtLib_IsActivation(message, lParam)) return 0;
  INT iconId = 0;
  if (chooser(info, uiDoc_GetCurrentItemId(page, control), control->controlId, &iconId) != 0) return 0;
  HMODULE resources = uiMsg_GetResourceModule();
  HICON icon = resources ? LoadIconW(resources, MAKEINTRESOURCEW(iconId)) : nullptr;
  HWND window = GetDlgItem(page, control->controlId);
  if (!icon || !window) {
    if (icon) DestroyIcon(icon);
    return 0;
  }
  // The control keeps the new icon; the one it showed before goes.
  if (auto* old = reinterpret_cast<HICON>(SendMessageW(window, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0)))
    DestroyIcon(old);
  return 1;
}

namespace {
// The position of the control's id in its group; -1 when it is not there.
INT RadioPosition(const CONTROLDEF* control, const RADIODEF* def) {
  for (INT i = 0; control && def && def->buttonIds && i < def->buttonCount; ++i)
    if (def->buttonIds[i] == control->controlId) return i;
  return -1;
}
}  // namespace

LRESULT uiCtLib_RadioProc(UIMSGINFO* info, UINT message, WPARAM, LPARAM lParam, const CONTROLDEF* control,
                          const void* extra) {
  const auto* def = static_cast<const RADIODEF*>(extra);
  if (!info || !control || !def) return 0;
  if (uiCtLib_IsActivation(message, lParam)) return uiCtLib_RadioShow(info, control, def, 0);
  if (message == WM_COMMAND) return uiCtLib_RadioClicked(info, control, def);
  return 0;
}

LRESULT uiCtLib_RadioClicked(UIMSGINFO* info, const CONTROLDEF* control, const RADIODEF* def) {
  HWND page = uiMsgInf_GetWindow(info);
  const INT position = RadioPosition(control, def);
  if (position < 0) return 1;
  if (!page || IsDlgButtonChecked(page, control->controlId) != BST_CHECKED) return 0;
  const ITEMCHOICES* choices = uiDoc_GetCurrentChoices(page, control);
  BINDINGVALUE* binding = uiDoc_GetCurrentBinding(page, control);
  const CHOICEENTRY* entry = CdmDdm_GetChoiceEntry(choices, position);
  if (!binding || !entry) return 0;
  uint64_t value = entry->value;
  WORD* ids = nullptr;
  const int r = uiDocMng_ChangeItemValue(info, control, binding, 0, &value, &ids);
  if (r == 1) {
    uiMsgInf_SetTarget(info, 1, ids, control);
    return 0;
  }
  psmem_memfree(ids, __FILE__, __LINE__);
  // A refused choice: the group shows the stored one again.
  if (r == 2) uiCtLib_RadioShow(info, control, def, 1);
  return r == -1 ? 1 : 0;
}

int uiCtLib_RadioShow(UIMSGINFO* info, const CONTROLDEF* control, const RADIODEF* def, int wholeGroup) {
  HWND page = uiMsgInf_GetWindow(info);
  const INT current = page ? uiDoc_GetCurrentValue(page, control) : -1;
  const INT position = RadioPosition(control, def);
  if (current < 0 || position < 0) return 0;
  for (INT i = 0; i < def->buttonCount; ++i) {
    if (!wholeGroup && i != position) continue;
    if (HWND button = GetDlgItem(page, def->buttonIds[i]))
      SendMessageW(button, BM_SETCHECK, i == current ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  WORD state = 0;
  uiCtLib_ApplyControlState(page, control, &state);
  const WORD item = uiDoc_GetCurrentItemId(page, control);
  for (INT i = 0; i < def->buttonCount; ++i) {
    WORD choiceState = 0;
    if (!uiDoc_GetChoiceStatus(page, item, i, &choiceState, nullptr)) continue;
    if (choiceState == 1 || choiceState == 6) uiCtLib_SetShowState(GetDlgItem(page, def->buttonIds[i]), choiceState);
  }
  return 1;
}

UINT uiCtLib_NotifyCode(UINT message, LPARAM lParam) {
  return message == WM_NOTIFY && lParam ? reinterpret_cast<const NMHDR*>(lParam)->code : 0;
}

bool uiCtLib_IsActivation(UINT message, LPARAM lParam) {
  return message == UIM_REFRESH || uiCtLib_NotifyCode(message, lParam) == static_cast<UINT>(PSN_SETACTIVE);
}

LRESULT uiCtLib_CallFamily(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                           const void* extra, LRESULT none) {
  UICONTROLPROC family = uiMsgInf_GetHandler(info);
  return family ? family(info, message, wParam, lParam, control, extra) : none;
}
