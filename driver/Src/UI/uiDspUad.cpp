/*
 * Stores the current job settings as a favourite under the name and comment typed in tab 32's
 * dialog. The field handlers test the texts and keep them in the sheet's FAVWORKAREA, from which
 * the store step takes them. On OK, UIM_COMMIT goes to the tab's controls first, then
 * uiDspUad_AddFavorite updates the registry and the work area, and a result of 1 is needed before
 * the click reaches the family handler. The work area has to be filled before the page procedure
 * runs, which uiDsp_Tab32Proc sees to on WM_INITDIALOG.
 */
#include "uiDspUad.h"

#include <cstring>
#include <string>

#include "PrpSheet.h"
#include "psmem.h"
#include "uiCom.h"
#include "uiCtBtn.h"
#include "uiDsp.h"
#include "uiDspUed.h"
#include "uiLParam.h"

namespace {

constexpr int kNameCombo = 1698, kComment = 1700, kCancel = 1091;

// GetDlgItemTextW counts the terminator in its limit but not in its result, hence chars + 1 places
// and the cut to n afterwards. Longer text is truncated without a sign.
std::u16string ItemText(HWND dialog, int id, int chars) {
  std::u16string s(static_cast<size_t>(chars) + 1, u'\0');
  const UINT n = GetDlgItemTextW(dialog, id, s.data(), chars + 1);
  s.resize(n);
  return s;
}

// chars includes the terminator, so 33 copies at most 32 characters. A null text gives an empty
// string.
void CopyBounded(WCHAR* out, const WCHAR* text, size_t chars) {
  size_t i = 0;
  for (; text && i + 1 < chars && text[i]; ++i) out[i] = text[i];
  out[i] = 0;
}

bool Activation(UINT message, LPARAM lParam) {
  return message == WM_NOTIFY && lParam && reinterpret_cast<const NMHDR*>(lParam)->code == PSN_SETACTIVE;
}
bool Leaving(UINT message, LPARAM lParam) {
  return message == WM_NOTIFY && lParam && reinterpret_cast<const NMHDR*>(lParam)->code == PSN_KILLACTIVE;
}

// Leaving a field towards Cancel skips the field's test.
bool TowardsCancel(HWND dialog) { return GetFocus() == GetDlgItem(dialog, kCancel); }

bool PresetNamed(const FAVWORKAREA* area, const std::u16string& name) {
  for (INT i = 0; i < area->count; ++i)
    if (area->favorites[i]->flag == 0 && name == area->favorites[i]->name) return true;
  return false;
}

}  // namespace

INT_PTR uiDsp_Tab32Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) uiDspUed_EnsureWorkArea(lParam);
  return uiDsp_RunPageProc(window, message, wParam, lParam, 32, UI_PAGE_DIALOG, nullptr, 0);
}

LRESULT uiDspUad_OnNameCombo(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF*,
                             const void*) {
  HWND dialog = uiMsgInf_GetWindow(info);
  FAVWORKAREA* area = uiDspUed_GetWorkArea(dialog);
  if (!area) return 0;
  HWND combo = GetDlgItem(dialog, kNameCombo);
  if (message == WM_INITDIALOG) {
    // Going backwards and inserting at index 0 keeps the favourites' order: for A, B, C the
    // inserts are C, B, A and the list reads A, B, C.
    for (INT i = area->count - 1; i >= 0; --i)
      if (area->favorites[i]->flag == 1)
        SendMessageW(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(area->favorites[i]->name));
    SetWindowTextW(combo, area->name);
    return 0;
  }
  if (Activation(message, lParam)) {
    SendMessageW(combo, CB_LIMITTEXT, 32, 0);
    return 0;
  }
  if (Leaving(message, lParam)) {
    // Putting the focus on Cancel first makes TowardsCancel true when the field's kill-focus
    // message arrives, so a bad name raises no message while the dialog is being cancelled.
    if (uiMsgInf_GetExtra(info) == UI_BTN_CANCEL) SetFocus(GetDlgItem(dialog, kCancel));
    return 0;
  }
  if (message == WM_COMMAND && HIWORD(wParam) == CBN_EDITCHANGE) {
    // Cut to what 32 bytes of the ANSI code page hold.
    std::u16string text = ItemText(dialog, kNameCombo, 64);
    bool cut = false;
    // The combo's limit of 32 counts characters, this one bytes: 20 characters of two bytes each
    // make 40 bytes, and four are dropped to reach 32.
    while (!text.empty() && uiCom_AnsiLength(text.c_str()) > 32) {
      text.pop_back();
      cut = true;
    }
    if (cut) SetWindowTextW(combo, text.c_str());
    return 0;
  }
  const bool leave = message == WM_COMMAND && HIWORD(wParam) == CBN_KILLFOCUS;
  if (!leave && message != UIM_COMMIT) return 0;
  if (TowardsCancel(dialog)) return 0;
  const std::u16string text = ItemText(dialog, kNameCombo, 32);
  // An empty name passes here, so the field can be left blank; uiDspUad_AddFavorite tests again
  // with empty names refused.
  if (uiDspUed_NamePasses(text.c_str(), 1) && !PresetNamed(area, text)) {
    CopyBounded(area->name, text.c_str(), 33);
    return 0;
  }
  if (leave) {
    uiDspUed_ShowTextMessage(dialog, 0, 0);
    SetWindowTextW(combo, area->name);
    SetFocus(combo);
    return 0;
  }
  // A result of 1 stops uiDspUad_OnOk. If the name still had the focus, moving it away raises
  // CBN_KILLFOCUS, and that branch shows the message and restores the last good name.
  SetFocus(GetDlgItem(dialog, kComment));
  return 1;
}

LRESULT uiDspUad_OnCommentEdit(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF*,
                               const void*) {
  HWND dialog = uiMsgInf_GetWindow(info);
  FAVWORKAREA* area = uiDspUed_GetWorkArea(dialog);
  if (!area) return 0;
  if (message == WM_INITDIALOG) {
    SetDlgItemTextW(dialog, kComment, area->comment);
    return 0;
  }
  if (Activation(message, lParam)) {
    SendDlgItemMessageW(dialog, kComment, EM_LIMITTEXT, 255, 0);
    return 0;
  }
  if (Leaving(message, lParam)) {
    if (uiMsgInf_GetExtra(info) == UI_BTN_CANCEL) SetFocus(GetDlgItem(dialog, kCancel));
    return 0;
  }
  if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) {
    const std::u16string text = ItemText(dialog, kComment, 512);
    char* ansi = nullptr;
    if (uiCom_WideToAnsi(text.c_str(), &ansi, nullptr) && std::strlen(ansi) > 255 &&
        SendDlgItemMessageW(dialog, kComment, EM_CANUNDO, 0, 0))
      SendDlgItemMessageW(dialog, kComment, EM_UNDO, 0, 0);
    psmem_memfree(ansi, __FILE__, __LINE__);
    // With the buffer emptied after each change, the next EM_UNDO can take back the next change
    // and nothing older.
    SendDlgItemMessageW(dialog, kComment, EM_EMPTYUNDOBUFFER, 0, 0);
    return 0;
  }
  if (message != WM_COMMAND || HIWORD(wParam) != EN_KILLFOCUS || TowardsCancel(dialog)) return 0;
  const std::u16string text = ItemText(dialog, kComment, 255);
  if (uiDspUed_CommentPasses(text.c_str())) {
    CopyBounded(area->comment, text.c_str(), 257);
    return 0;
  }
  uiDspUed_ShowTextMessage(dialog, 1, 0);
  SetDlgItemTextW(dialog, kComment, area->comment);
  SetFocus(GetDlgItem(dialog, kComment));
  return 0;
}

int uiDspUad_AddFavorite(UIMSGINFO* info, HWND dialog) {
  FAVWORKAREA* area = uiDspUed_GetWorkArea(dialog);
  SHEETDATA* sheet = uiLParam_GetPageData(dialog);
  if (!area || !sheet || !sheet->printer || !info->settings) return -2;
  if (!uiDspUed_NamePasses(area->name, 0)) {
    uiDspUed_ShowTextMessage(dialog, 0, 0);
    SetFocus(GetDlgItem(dialog, kNameCombo));
    return -1;
  }
  // The index ends in 0 within its 28 numbers: 27 favourites fill it.
  if (area->count >= TZ_FAVORITE_SLOTS - 1) {
    WCHAR product[128] = {};
    if (HMODULE r = uiMsg_GetResourceModule()) LoadStringW(r, 4714, product, 128);
    WCHAR* text = nullptr;
    if (uiCom_LoadFormattedString(&text, 1024, 482, static_cast<const WCHAR*>(product), TZ_FAVORITE_SLOTS - 1) && text)
      uiCom_MessageBoxById(dialog, 265, nullptr, MB_OK | MB_ICONWARNING, UI_NO_ID, text);
    psmem_memfree(text, __FILE__, __LINE__);
    SetFocus(GetDlgItem(dialog, kNameCombo));
    return -1;
  }
  WORD list[TZ_FAVORITE_SLOTS] = {};
  if (!CrUsrReg_GetFavoriteSelection(sheet->printer, list, nullptr)) return -2;
  const std::u16string name(area->name);
  for (INT i = 0; i < area->count; ++i) {
    FAVORITENODE* n = area->favorites[i];
    if (name != n->name) continue;
    if (n->flag == 0) return 0;
    // The user's favourite of that name gives way to the new one.
    for (int k = 0; k < TZ_FAVORITE_SLOTS; ++k) {
      // Closing the gap keeps the list unbroken up to its first 0: taking 2 out of 4, 2, 5, 0
      // leaves 4, 5, 0. The number is then free for the new favourite.
      if (list[k] != n->number) continue;
      for (int j = k; j + 1 < TZ_FAVORITE_SLOTS; ++j) list[j] = list[j + 1];
      list[TZ_FAVORITE_SLOTS - 1] = 0;
      break;
    }
    psmem_memfree(n->comment, __FILE__, __LINE__);
    psmem_memfree(n, __FILE__, __LINE__);
    for (INT j = i; j + 1 < area->count; ++j) area->favorites[j] = area->favorites[j + 1];
    area->favorites[--area->count] = nullptr;
    break;
  }
  WORD number = 0;
  // Takes the lowest number the list does not hold; unused places are 0 and never match. With 3,
  // 1, 0 the number is 2, and the shift below makes the list 2, 3, 1, 0.
  for (WORD k = 1; k <= TZ_FAVORITE_SLOTS && !number; ++k) {
    bool taken = false;
    for (WORD n : list) taken = taken || n == k;
    if (!taken) number = k;
  }
  if (!number) return -2;
  for (int k = TZ_FAVORITE_SLOTS - 1; k > 0; --k) list[k] = list[k - 1];
  list[0] = number;
  list[TZ_FAVORITE_SLOTS - 1] = 0;
  const DWORD flag = 1;
  const WORD top = 0;
  if (!CrUsrReg_SetFavoriteSelection(sheet->printer, list, nullptr) ||
      !CrUsrReg_WriteFavorite(sheet->printer, number, info->settings, area->name, area->comment, &flag))
    return -2;
  // The node goes to position 0 like the number in the stored list, so positions in the work area
  // and the registry keep agreeing.
  if (area->built) uiDspUed_InsertNode(area, 0, area->name, area->comment, 1, number);
  area->selectedPosition = 0;
  return CrUsrReg_SetFavoriteSelection(sheet->printer, nullptr, &top) ? 1 : -2;
}

LRESULT uiDspUad_OnOk(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                      const void* extra) {
  UICONTROLPROC family = uiMsgInf_GetHandler(info);
  if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED)
    return family ? family(info, message, wParam, lParam, control, extra) : 0;
  HWND dialog = uiMsgInf_GetWindow(info);
  const CONTROLDEF* controls = nullptr;
  INT count = 0;
  if (!uiDoc_GetTabControls(dialog, 32, &controls, &count)) return 0;
  if (uiMsg_DispatchToControls(info, UIM_COMMIT, 0, 0, controls, count, 0) != 0) return 0;
  if (uiDspUad_AddFavorite(info, dialog) != 1) return 0;
  return family ? family(info, message, wParam, lParam, control, extra) : 0;
}
