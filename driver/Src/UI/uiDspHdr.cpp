/*
 * Runs a dialog that lists header elements with their choice and position, and keeps the check
 * box, position buttons, font controls and colour swatches in step with it. The list's current
 * binding index is the shared state: the check and position handlers copy it to their own control
 * before the family runs, so one control can serve whichever element is selected. The lock is
 * applied after the family call, since the family may set the window's state itself. The fonts of
 * the two style check boxes are asked for when the page becomes active and given up when it is
 * left, applied or reset.
 */
#include "uiDspHdr.h"

#include <cstring>
#include <string>

#include "CdmDdmFinish.h"
#include "PrpSheet.h"
#include "TzDmItem.h"
#include "W2KDPrp.h"
#include "psmem.h"
#include "uiCtLib.h"
#include "uiDoc.h"
#include "uiDspCom.h"
#include "uiLParam.h"
#include "uiMsg.h"
#include "platform/prsht.h"
#include "platform/wingdi.h"

namespace {

constexpr INT kList = 1578, kPositions = 1603, kBold = 1584, kItalic = 1585, kFirstSwatch = 1594;
constexpr int kSwatches = 7;
constexpr WORD kLockItem = 463, kFaceItem = 358, kColourItem = 373;
constexpr INT kFollowPositions[] = {1609, 1610, 1611, 1612, 1613};

// Null without a page, a control or a control id; uiDspHdr_ApplyLock accepts that null and does
// nothing.
HWND Window(UIMSGINFO* info, const CONTROLDEF* control) {
  HWND page = uiMsgInf_GetWindow(info);
  return page && control && control->controlId != UI_NO_ID ? GetDlgItem(page, control->controlId) : nullptr;
}

// The choice the control's binding n holds now; -1 when none.
INT ChoiceOf(HWND page, const CONTROLDEF* control, INT n) {
  // The choice is kept in the page's state for the control, while the number of bindings comes
  // from its definition; n is checked against the latter before the array is read.
  const CONTROLSTATE* s = uiDoc_FindControlState(page, control);
  if (!s || !s->bindings || n < 0 || n >= control->bindingCount) return -1;
  return s->bindings[n].choiceIndex;
}

// A choice's text for a list row: the part before its description, no
// accelerator marks.
std::u16string RowText(const WCHAR* text) {
  std::u16string s;
  WCHAR* cut = nullptr;
  // The cut text is a separate block that belongs to this function, so it is freed as soon as s
  // holds its own copy.
  if (text && uiCtLcbx_CutDescription(text, &cut) && cut) {
    s = cut;
    psmem_memfree(cut, __FILE__, __LINE__);
  }
  std::u16string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // A single mark is dropped and a doubled one becomes one character: "A && &B" gives "A & B".
    if (s[i] == u'&') {
      if (i + 1 < s.size() && s[i + 1] == u'&') out += s[++i];
      continue;
    }
    out += s[i];
  }
  return out;
}

// Empty when the string cannot be loaded; a text longer than 255 characters is cut to fit the
// buffer.
std::u16string LoadText(INT id) {
  WCHAR buffer[256] = {};
  HMODULE resources = uiMsg_GetResourceModule();
  if (!resources || LoadStringW(resources, static_cast<UINT>(id), buffer, 256) <= 0) return {};
  return buffer;
}

// A swatch's client area, shrunk by one pixel on every side, in its colour.
bool FillSwatch(HDC dc, RECT r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  if (!brush) return false;
  // A rectangle from 0,0 to 20,10 is filled from 1,1 to 19,9, which leaves a ring of one pixel as
  // it was.
  const RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  const bool filled = FillRect(dc, &inner, brush) != 0;
  DeleteObject(brush);
  return filled;
}

}  // namespace

// Callers compare the answer with 1 and do not test it for non-zero, because -1 stands for an item
// that could not be read and leaves the controls as they are. Item 463 is read last, after the
// sheet has proved to be one that can be locked.
int uiDspHdr_IsLocked(UIMSGINFO* info) {
  HWND page = uiMsgInf_GetWindow(info);
  SHEETDATA* sheet = page ? uiLParam_GetPageData(page) : nullptr;
  if (!sheet || !(sheet->kind & 1)) return 0;
  // The printing defaults are the printer's own: never locked there.
  if (W2KDPrp_GetSheetKind(page, sheet->printerName, sheet->kind) != 0) return 0;
  INT value = 0;
  if (!info->settings || !uiCom_ReadJobItem(info, kLockItem, &value)) return -1;
  return value == 1 ? 1 : 0;
}

int uiDspHdr_ApplyLock(UIMSGINFO* info, HWND window) {
  if (!window) return 0;
  // State 1 shows the window disabled. Nothing is enabled here: without a lock the window keeps
  // the state it had. The answer 1 tells only that there was a window, not that it was locked.
  if (uiDspHdr_IsLocked(info) == 1) uiCtLib_SetShowState(window, 1);
  return 1;
}

int uiDspHdr_CheckFaceOnInit(UIMSGINFO* info, HWND dialog, SHEETDATA* pageData) {
  if (!info || !dialog || !pageData) return 0;
  WORD type = 0;
  INT size = 0;
  uint64_t cell = 0;
  if (TzDM_GetItem(kFaceItem, info->settings, info->printerData, &type, &size, &cell) != 0 || type != 6) return 0;
  const WCHAR* stored = nullptr;
  // An item of type 6 holds a pointer to its text in the cell. The bytes are copied because the
  // cell is declared as a plain integer.
  std::memcpy(&stored, &cell, sizeof stored);
  // Counting stops at LF_FACESIZE, 32 characters, so a name without an end mark in that range is
  // not read beyond it.
  size_t length = 0;
  while (stored && length < LF_FACESIZE && stored[length]) ++length;
  // The dialog's controls take their choices only after this: the face
  // names (the stamp page's font list, when it made one) are held here.
  ITEMCHOICES* choices = nullptr;
  const bool held = uiDoc_AcquireItemChoices(dialog, uiMsg_GetResourceModule(), info->dataFile, kFaceItem, nullptr,
                                             nullptr, &choices) == 0;
  bool found = false;
  for (INT i = 0; held && choices && length > 0 && !found && i < CdmDdm_GetChoiceCount(choices); ++i) {
    const CHOICEENTRY* e = CdmDdm_GetChoiceEntry(choices, i);
    const auto* face = e ? reinterpret_cast<const WCHAR*>(static_cast<uintptr_t>(e->value)) : nullptr;
    // Only the first length characters of a choice are compared. A name of 40 characters that was
    // stored cut to 32 therefore still finds its full entry.
    found = face && std::u16string_view(face).substr(0, length) == std::u16string_view(stored, length);
  }
  // Each successful acquire needs this release. The entries are not used after it: found already
  // holds the result.
  if (held) uiDoc_ReleaseItemChoices(dialog, kFaceItem);
  if (found) return 1;
  // Reached when the face is not among the choices, when the stored name is empty and when the
  // choices cannot be had. The returned item ids are not needed during the dialog's start and are
  // only freed.
  WORD* ids = nullptr;
  INT count = 0;
  uiDspCom_ApplyFontItems(info, &ids, &count, info->settings, info->printerData, 2);
  psmem_memfree(ids, __FILE__, __LINE__);
  return 0;
}

int uiDspHdr_PaintColourSwatches(UIMSGINFO* info) {
  HWND page = uiMsgInf_GetWindow(info);
  // Swatch n takes choice n, so the control ids from 1594 on must keep the order of the item's
  // choices.
  const ITEMCHOICES* choices = page ? uiDoc_FindItemChoices(info, kColourItem) : nullptr;
  if (!choices) return 0;
  for (int n = 0; n < kSwatches; ++n) {
    const CHOICEENTRY* e = CdmDdm_GetChoiceEntry(choices, n);
    if (!e) continue;
    HWND swatch = GetDlgItem(page, kFirstSwatch + n);
    HDC dc = swatch ? GetDC(swatch) : nullptr;
    RECT r{};
    const bool painted = dc && GetClientRect(swatch, &r) && FillSwatch(dc, r, static_cast<COLORREF>(e->value));
    if (dc) ReleaseDC(swatch, dc);
    // Only a failure at the first swatch ends the work with 0. A later swatch that has no window
    // or cannot be painted is passed over, and the answer is still 1.
    if (!painted && n == 0) return 0;
  }
  return 1;
}

LRESULT uiDspHdr_OnDrawItem(HWND page, UINT message, WPARAM wParam, LPARAM lParam, INT tab, UIDISPATCH* d) {
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  // Control 1596 gives n = 2, the third choice. Without an item n is -1, which takes the ordinary
  // route below.
  const INT n = item ? static_cast<INT>(item->CtlID) - kFirstSwatch : -1;
  if (message != WM_DRAWITEM || n < 0 || n >= kSwatches || !d)
    return uiMsg_RouteControlMessage(page, message, wParam, lParam, tab, d);
  const ITEMCHOICES* choices = uiDoc_FindItemChoices(d->info, kColourItem);
  const CHOICEENTRY* e = choices ? CdmDdm_GetChoiceEntry(choices, n) : nullptr;
  return e && FillSwatch(item->hDC, item->rcItem, static_cast<COLORREF>(e->value)) ? 1 : 0;
}

int uiDspHdr_FillElementList(UIMSGINFO* info, const CONTROLDEF* control, const LCBXDEF* def, int selector) {
  HWND page = uiMsgInf_GetWindow(info);
  HWND list = Window(info, control);
  if (!page || !list || !def || selector != 0) return 0;
  // The stops are in dialog units and line up the columns that the two tabs in each row's text
  // separate.
  INT stops[2] = {70, 100};
  SendMessageW(list, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(stops));
  const CONTROLDEF* positions = uiCtrTbl_FindControl(page, info->tabIndex, kPositions);
  const INT current = uiDoc_GetCurrentBindingIndex(page, control);
  // row counts the lines added, not the bindings, because elements can be left out. If binding 1
  // is skipped, binding 2 stands in row 1, and the selection at the end has to use that row
  // number.
  INT row = 0, currentRow = -1;
  for (INT i = 0; i < control->bindingCount; ++i) {
    const ITEMCHOICES* choices = uiDoc_GetBindingChoices(page, control, i);
    const CONTROLBINDING* binding = uiDoc_GetControlBinding(control, i);
    // An element is also left out when its choices, its binding or its status cannot be had, not
    // only when its state is 1 (disabled) or 6 (hidden).
    WORD state = 0;
    if (!choices || !binding || !uiDoc_GetItemStatus(page, binding->itemId, &state, nullptr) || state == 1 ||
        state == 6)
      continue;
    const WCHAR* caption = uiDoc_GetBindingCaption(page, control, i);
    const std::u16string name = caption ? caption : u"";
    const std::u16string value = RowText(CdmDdm_GetChoiceText(choices, ChoiceOf(page, control, i)));
    std::u16string where;
    // The low byte of the value tells whether the element is on. Position binding i belongs to
    // element binding i, so the two controls must list their bindings in the same order. An
    // element that is off keeps its second tab, with nothing after it.
    const BINDINGVALUE* v = uiDoc_GetBinding(info, control, i);
    if (v && (v->value & 0xFF) == 1 && positions && i < positions->bindingCount)
      if (const ITEMCHOICES* p = uiDoc_GetBindingChoices(page, positions, i))
        where = RowText(CdmDdm_GetChoiceText(p, ChoiceOf(page, positions, i)));
    const std::u16string text = name + u"\t" + value + u"\t" + where;
    if (SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())) < 0) return 0;
    if (i == current) currentRow = row;
    ++row;
  }
  // The text for an empty list is not an element, so no row is selected in this case.
  if (row == 0) {
    const std::u16string none = LoadText(UI_STR_NO_ITEMS);
    return SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(none.c_str())) < 0 ? 0 : 1;
  }
  // When the current element was itself left out, currentRow is still -1 and the list is left
  // without a new selection.
  if (currentRow >= 0) SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(currentRow), 0);
  return 1;
}

LRESULT uiDspHdr_DialogHandler(UIMSGINFO* info, UINT message, WPARAM, LPARAM lParam, const CONTROLDEF*,
                               const void*) {
  HWND dialog = uiMsgInf_GetWindow(info);
  SHEETDATA* sheet = dialog ? uiLParam_GetPageData(dialog) : nullptr;
  if (!sheet) return 0;
  if (message == WM_INITDIALOG) return uiDspHdr_CheckFaceOnInit(info, dialog, sheet);
  if (message == WM_PAINT) return uiDspHdr_PaintColourSwatches(info);
  if (message != WM_NOTIFY || !lParam) return 0;
  // The PSN codes are negative numbers while the header's code is unsigned, hence the casts in the
  // comparisons.
  const UINT code = reinterpret_cast<const NMHDR*>(lParam)->code;
  if (code == static_cast<UINT>(PSN_SETACTIVE)) {
    const INT checks[2] = {kBold, kItalic};
    return uiDspCom_CreateCheckFonts(dialog, sheet, checks);
  }
  if (code == static_cast<UINT>(PSN_KILLACTIVE) || code == static_cast<UINT>(PSN_APPLY) ||
      code == static_cast<UINT>(PSN_RESET))
    uiDspCom_DeleteCheckFonts(sheet);
  return 0;
}

LRESULT uiDspHdr_ElementListHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                    const CONTROLDEF* control, const void* extra) {
  // A locked header's elements cannot be switched: by double click or by
  // the space key, which the list takes as one.
  const bool toggles = (message == WM_COMMAND && HIWORD(wParam) == LBN_DBLCLK) ||
                       (message == WM_VKEYTOITEM && LOWORD(wParam) == VK_SPACE);
  // To a list box, -2 as the answer to WM_VKEYTOITEM means that the key has been dealt with, so it
  // takes no action of its own. The double click needs no such value and ends with 0.
  if (toggles && uiDspHdr_IsLocked(info) == 1) return message == WM_VKEYTOITEM ? -2 : 0;
  return uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
}

LRESULT uiDspHdr_ElementCheckHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                     const CONTROLDEF* control, const void* extra) {
  HWND page = uiMsgInf_GetWindow(info);
  const bool active = uiCtLib_IsActivation(message, lParam);
  // Copied before the family call, so that the family finds the selected element's binding and not
  // the one shown last.
  if (active && page)
    if (const CONTROLDEF* list = uiCtrTbl_FindControl(page, info->tabIndex, kList))
      uiDoc_SetCurrentBindingIndex(page, control, uiDoc_GetCurrentBindingIndex(page, list));
  const LRESULT result = uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
  if (active) uiDspHdr_ApplyLock(info, Window(info, control));
  return result;
}

LRESULT uiDspHdr_PositionRadioHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                      const CONTROLDEF* control, const void* extra) {
  HWND page = uiMsgInf_GetWindow(info);
  const bool active = uiCtLib_IsActivation(message, lParam);
  // Element 1296 + n is placed by item 351 + n: the same binding index.
  if (active && page)
    if (const CONTROLDEF* list = uiCtrTbl_FindControl(page, info->tabIndex, kList))
      uiDoc_SetCurrentBindingIndex(page, control, uiDoc_GetCurrentBindingIndex(page, list));
  const LRESULT result = uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
  // In page mode 1 five further windows follow the radio button's state. Each gets that state
  // first and the lock second, as the reverse order would let an enabled state undo the lock. If
  // the state cannot be had, the windows keep theirs and only the lock is applied.
  if (active && page && uiMsgInf_GetPageMode(info) == 1) {
    WORD state = 0;
    const bool known = uiCtLib_ApplyControlState(page, control, &state) != 0;
    for (INT id : kFollowPositions) {
      HWND w = GetDlgItem(page, id);
      if (known) uiCtLib_SetShowState(w, state);
      uiDspHdr_ApplyLock(info, w);
    }
    uiDspHdr_ApplyLock(info, Window(info, control));
  }
  return result;
}

LRESULT uiDspHdr_LockedControlHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                      const CONTROLDEF* control, const void* extra) {
  const LRESULT result = uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
  // This comes after the family call, so that a state set there does not replace the disabled one.
  if (uiCtLib_IsActivation(message, lParam)) uiDspHdr_ApplyLock(info, Window(info, control));
  return result;
}

LRESULT uiDspHdr_FaceComboHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                  const CONTROLDEF* control, const void* extra) {
  HWND page = uiMsgInf_GetWindow(info);
  // A refresh that does not name the item this combo currently edits is dropped here and never
  // reaches the family.
  if (message == UIM_REFRESH && !uiMsgInf_HasItemId(info, page ? uiDoc_GetCurrentItemId(page, control) : 0)) return 0;
  const LRESULT result = uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
  if (message == WM_COMMAND && uiMsgInf_GetTargetKind(info) == 1) {
    // A face was chosen: the rest of the font comes with it.
    WORD* ids = nullptr;
    INT count = 0;
    // The items written along with the face are added to the message's own list, so that whatever
    // reads the list learns of them too. The ids array belongs to this function and is freed
    // afterwards.
    if (uiDspCom_ApplyFontItems(info, &ids, &count, info->settings, info->printerData, 2) && ids)
      uiCtLib_AppendItemIds(info, ids, count);
    psmem_memfree(ids, __FILE__, __LINE__);
  }
  if (uiCtLib_IsActivation(message, lParam)) uiDspHdr_ApplyLock(info, Window(info, control));
  return result;
}
