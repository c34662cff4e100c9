#include "uiCtLcbx.h"

#include <cstring>
#include <string>

#include "CdmDdmChoice.h"
#include "psmem.h"
#include "uiCom.h"
#include "uiCtLib.h"
#include "uiDoc.h"
#include "uiDocMng.h"
#include "uiMsg.h"
#include "platform/wingdi.h"

namespace {

// One message of every list/combo pair: [selector] picks the combo's.
struct Pair {
  UINT list, combo;
  UINT operator[](int selector) const { return selector ? combo : list; }
};
constexpr Pair kAdd{LB_ADDSTRING, CB_ADDSTRING}, kInsert{LB_INSERTSTRING, CB_INSERTSTRING},
    kDelete{LB_DELETESTRING, CB_DELETESTRING}, kReset{LB_RESETCONTENT, CB_RESETCONTENT},
    kSetSel{LB_SETCURSEL, CB_SETCURSEL}, kGetSel{LB_GETCURSEL, CB_GETCURSEL}, kSelectString{LB_SELECTSTRING, CB_SELECTSTRING},
    kSetData{LB_SETITEMDATA, CB_SETITEMDATA}, kGetText{LB_GETTEXT, CB_GETLBTEXT},
    kGetTextLen{LB_GETTEXTLEN, CB_GETLBTEXTLEN}, kGetCount{LB_GETCOUNT, CB_GETCOUNT};

const INT kBitmaps[] = {UI_BMP_CHANGED, UI_BMP_CONFLICT, -1};
const INT kIcons[] = {UI_ICON_OFF, UI_ICON_ON, -1};

bool Failed(LRESULT r) { return r == LB_ERR || r == LB_ERRSPACE; }  // the combo answers are the same numbers

HWND Window(const UIMSGINFO* info, const CONTROLDEF* control) {
  HWND page = uiMsgInf_GetWindow(info);
  return page && control && control->controlId != UI_NO_ID ? GetDlgItem(page, control->controlId) : nullptr;
}

bool Sorted(HWND w, int selector) {
  const LONG_PTR style = GetWindowLongPtrW(w, GWL_STYLE);
  return (style & (selector ? CBS_SORT : LBS_SORT)) != 0;
}

WORD ItemState(HWND page, WORD item) {
  WORD kind = 0;
  return uiDoc_GetItemStatus(page, item, &kind, nullptr) ? kind : 0;
}

WORD ChoiceState(HWND page, WORD item, INT n) {
  WORD kind = 0;
  return uiDoc_GetChoiceStatus(page, item, n, &kind, nullptr) ? kind : 0;
}

INT ChoiceIndexOf(HWND page, const CONTROLDEF* control, INT binding) {
  const CONTROLSTATE* s = uiDoc_FindControlState(page, control);
  if (!s || !s->bindings || binding < 0 || binding >= control->bindingCount) return -1;
  return s->bindings[binding].choiceIndex;
}

WORD BindingItem(const CONTROLDEF* control, INT n) {
  const CONTROLBINDING* b = uiDoc_GetControlBinding(control, n);
  return b ? b->itemId : 0;
}

std::u16string RowText(HWND w, int selector, INT row) {
  const LRESULT length = SendMessageW(w, kGetTextLen[selector], row, 0);
  if (Failed(length) || length < 0) return {};
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  const LRESULT got = SendMessageW(w, kGetText[selector], row, reinterpret_cast<LPARAM>(text.data()));
  text.resize(Failed(got) ? 0 : static_cast<size_t>(got));
  return text;
}

std::u16string Cut(const WCHAR* text) {
  WCHAR* copy = nullptr;
  if (!uiCtLcbx_CutDescription(text, &copy)) return {};
  std::u16string s(copy);
  psmem_memfree(copy, __FILE__, __LINE__);
  return s;
}

std::u16string LoadText(INT id, int limit) {
  WCHAR buffer[256] = {};
  HMODULE resources = uiMsg_GetResourceModule();
  if (!resources || LoadStringW(resources, static_cast<UINT>(id), buffer, limit + 1) <= 0) return {};
  return buffer;
}

// 1 reported, 2 or 3 nothing changed, -1 failure.
int Change(UIMSGINFO* info, const CONTROLDEF* control, INT binding, const CHOICEENTRY* entry, bool toggle) {
  BINDINGVALUE* b = uiDoc_GetBinding(info, control, binding);
  if (!b || !entry) return -1;
  uint64_t value = entry->value;
  if (toggle) value = value ? 0 : 1;
  WORD* ids = nullptr;
  const int r = uiDocMng_ChangeItemValue(info, control, b, 0, &value, &ids);
  if (r == 1) uiMsgInf_SetTarget(info, 1, ids, control);
  else psmem_memfree(ids, __FILE__, __LINE__);
  return r;
}

// A change of the current row alone: the partners follow the new binding.
void ReportRowChange(UIMSGINFO* info, const CONTROLDEF* control) {
  auto* ids = static_cast<WORD*>(psmem_memalloc(sizeof(WORD), __FILE__, __LINE__));
  if (!ids) return;
  ids[0] = 0;
  uiMsgInf_SetTarget(info, 1, ids, control);
}

// The binding and choice a row stands for.
bool RowTarget(UIMSGINFO* info, const CONTROLDEF* control, const LCBXDEF* def, int selector, INT row, INT* binding,
               INT* choice) {
  HWND page = info->page;
  HWND w = Window(info, control);
  const std::u16string text = RowText(w, selector, row);
  if (def->listType == UI_LCBX_BINDINGS) {
    *binding = uiCtLcbx_FindBindingByText(page, info, control, def, text.c_str());
    *choice = *binding >= 0 ? ChoiceIndexOf(page, control, *binding) : -1;
    return *binding >= 0;
  }
  *binding = uiDoc_GetCurrentBindingIndex(page, control);
  *choice = uiCtLcbx_FindChoiceByText(info, control, text.c_str(), row);
  return *binding >= 0 && *choice >= 0;
}

// The combo's selection is not what is stored: a pick its closing list
// has yet to report.
bool PickPending(UIMSGINFO* info, const CONTROLDEF* control, const LCBXDEF* def, int selector) {
  const LRESULT row = SendMessageW(Window(info, control), kGetSel[selector], 0, 0);
  INT binding = -1, choice = -1;
  if (Failed(row) || row < 0 || !RowTarget(info, control, def, selector, static_cast<INT>(row), &binding, &choice))
    return false;
  if (def->listType == UI_LCBX_BINDINGS) return binding != uiDoc_GetCurrentBindingIndex(info->page, control);
  return choice != ChoiceIndexOf(info->page, control, binding);
}

}  // namespace

int uiCtLcbx_CutDescription(const WCHAR* text, WCHAR** copy) {
  if (!text || !copy) return 0;
  size_t n = std::char_traits<WCHAR>::length(text);
  for (size_t i = n; i > 0; --i)
    if (text[i - 1] == u'\n') {
      n = i - 1;
      break;
    }
  *copy = static_cast<WCHAR*>(psmem_memalloc((n + 1) * sizeof(WCHAR), __FILE__, __LINE__));
  if (!*copy) return 0;
  std::memcpy(*copy, text, n * sizeof(WCHAR));
  (*copy)[n] = 0;
  return 1;
}

const CHOICEENTRY* uiCtLcbx_GetChoice(UIMSGINFO* info, const CONTROLDEF* control, const LCBXDEF*, INT bindingIndex,
                                      INT choiceIndex) {
  HWND page = uiMsgInf_GetWindow(info);
  if (!page || !control) return nullptr;
  if (bindingIndex < 0) bindingIndex = uiDoc_GetCurrentBindingIndex(page, control);
  return CdmDdm_GetChoiceEntry(uiDoc_GetBindingChoices(page, control, bindingIndex), choiceIndex);
}

INT uiCtLcbx_FindChoiceByText(UIMSGINFO* info, const CONTROLDEF* control, const WCHAR* text, INT hint) {
  const ITEMCHOICES* choices = uiDoc_GetCurrentChoices(uiMsgInf_GetWindow(info), control);
  const INT n = CdmDdm_GetChoiceCount(choices);
  if (!text || n <= 0) return -1;
  const auto same = [&](INT i) {
    const WCHAR* t = CdmDdm_GetChoiceText(choices, i);
    return t && Cut(t) == text;
  };
  if (hint >= 0 && hint < n && same(hint)) return hint;
  for (INT i = 0; i < n; ++i)
    if (same(i)) return i;
  return -1;
}

INT uiCtLcbx_FindBindingByText(HWND page, UIMSGINFO*, const CONTROLDEF* control, const LCBXDEF* def,
                               const WCHAR* text) {
  if (!page || !control || !def || !text) return -1;
  std::u16string name(text);
  if (def->columns == (UI_LCBX_NAME | UI_LCBX_VALUE)) name = name.substr(0, name.find(u'\t'));
  for (INT i = 0; i < control->bindingCount; ++i) {
    const WCHAR* caption = uiDoc_GetBindingCaption(page, control, i);
    if (caption && name == caption) return i;
  }
  return -1;
}

int uiCtLcbx_RecheckChoices(UIMSGINFO* info, const CONTROLDEF* control) {
  if (!info || !control) return 0;
  return uiDoc_CheckControlChoices(info, control, 1, 1, nullptr) == 1 ? 1 : 0;
}

int uiCtLcbx_SetRowImage(UIMSGINFO* info, const CONTROLDEF* control, const LCBXDEF* def, int selector,
                         INT bindingIndex, INT choiceIndex, INT row) {
  HWND w = Window(info, control);
  if (!w || !def) return 0;
  uintptr_t handle = 0;
  if (def->flags & UI_LCBX_STATEBMP) {
    const WORD state = ChoiceState(info->page, BindingItem(control, bindingIndex), choiceIndex);
    if (state == 2 || state == 10 || state == 11) handle = reinterpret_cast<uintptr_t>(uiCtLib_GetBitmap(info, UI_BMP_CHANGED));
    else if (state == 3 || state == 5) handle = reinterpret_cast<uintptr_t>(uiCtLib_GetBitmap(info, UI_BMP_CONFLICT));
    else return 1;
  } else if (def->flags & UI_LCBX_ONOFF) {
    const CHOICEENTRY* entry = uiCtLcbx_GetChoice(info, control, def, bindingIndex, choiceIndex);
    if (!entry) return 0;
    handle = reinterpret_cast<uintptr_t>(uiCtLib_GetIcon(info, entry->value ? UI_ICON_ON : UI_ICON_OFF));
  } else {
    return 1;
  }
  return Failed(SendMessageW(w, kSetData[selector], row, static_cast<LPARAM>(handle))) ? 0 : 1;
}

int uiCtLcbx_FillChoices(UIMSGINFO* info, const CONTROLDEF* control, const LCBXDEF* def, int selector, WORD state,
                         int rebuild) {
  HWND w = Window(info, control);
  HWND page = info ? info->page : nullptr;
  const ITEMCHOICES* choices = uiDoc_GetCurrentChoices(page, control);
  if (!w || !choices) return 0;
  const INT binding = uiDoc_GetCurrentBindingIndex(page, control);
  const WORD item = BindingItem(control, binding);
  const INT current = ChoiceIndexOf(page, control, binding);
  INT currentRow = -1, rows = 0;
  std::u16string currentText;
  for (INT i = 0; i < CdmDdm_GetChoiceCount(choices); ++i) {
    const WCHAR* text = CdmDdm_GetChoiceText(choices, i);
    const WORD own = ChoiceState(page, item, i);
    if (!text || own == 1 || own == 6) continue;
    const std::u16string shown = Cut(text);
    INT row = rows;
    if (rebuild) {
      const LRESULT r = SendMessageW(w, kAdd[selector], 0, reinterpret_cast<LPARAM>(shown.c_str()));
      if (Failed(r)) return 0;
      row = static_cast<INT>(r);
      if (state != 6 && !(selector && state == 1) && !uiCtLcbx_SetRowImage(info, control, def, selector, binding, i, row))
        return 0;
    }
    if (i == current) {
      currentRow = row;
      currentText = shown;
    }
    ++rows;
  }
  if (state == 6 && !selector) return 1;
  if (current < 0 || currentRow < 0) {
    SendMessageW(w, kSetSel[selector], static_cast<WPARAM>(-1), 0);
    return 1;
  }
  const LRESULT r = Sorted(w, selector)
                        ? SendMessageW(w, kSelectString[selector], static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(currentText.c_str()))
                        : SendMessageW(w, kSetSel[selector], static_cast<WPARAM>(currentRow), 0);
  return Failed(r) ? 0 : 1;
}

int uiCtLcbx_FillBindings(UIMSGINFO* info, const CONTROLDEF* control, const LCBXDEF* def, int selector) {
  HWND w = Window(info, control);
  if (!w || !def) return 0;
  HWND page = info->page;
  const bool twoColumns = def->columns == (UI_LCBX_NAME | UI_LCBX_VALUE);
  if (twoColumns && !selector) {
    INT stop = def->tabStop;
    SendMessageW(w, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop));
  }
  const INT currentBinding = uiDoc_GetCurrentBindingIndex(page, control);
  const WORD currentItem = BindingItem(control, currentBinding);
  // In place: only the rows of the current item and of the changed ones are replaced.
  const bool inPlace = info->message == UIM_REFRESH && (def->flags & UI_LCBX_BYROW) &&
                       !Failed(SendMessageW(w, kGetCount[selector], 0, 0)) && SendMessageW(w, kGetCount[selector], 0, 0) > 0;
  // The items in conflict with the current one follow it.
  WORD* conflicts = nullptr;
  WORD conflictCount = 0;
  if (inPlace) uiDoc_GetCurrentRefreshList(page, control, &conflicts, &conflictCount);
  const auto inConflict = [&](WORD item) {
    for (WORD k = 0; conflicts && k < conflictCount; ++k)
      if (conflicts[k] == item) return true;
    return false;
  };
  INT row = 0, currentRow = -1, added = 0;
  for (INT i = 0; i < control->bindingCount; ++i) {
    const ITEMCHOICES* choices = uiDoc_GetBindingChoices(page, control, i);
    if (!choices) continue;
    const WORD item = BindingItem(control, i);
    const WORD state = ItemState(page, item);
    if (state == 6 || (selector && state == 1)) continue;
    std::u16string name, value;
    if (def->columns & UI_LCBX_NAME) {
      const WCHAR* caption = uiDoc_GetBindingCaption(page, control, i);
      name = caption ? caption : u"";
    }
    const bool freeValue = CdmDdm_GetChoiceListType(choices) == UI_CHOICES_RANGE2;
    if (state == 12) {
      value = LoadText(UI_STR_FIXED, 15);
    } else if (freeValue) {
      const BINDINGVALUE* b = uiDoc_GetBinding(info, control, i);
      if (b && b->valueType == 6 && b->value) value = reinterpret_cast<const WCHAR*>(static_cast<uintptr_t>(b->value));
    } else if (def->columns & UI_LCBX_VALUE) {
      const WCHAR* t = CdmDdm_GetChoiceText(choices, ChoiceIndexOf(page, control, i));
      if (t) value = Cut(t);
    }
    const std::u16string text = name + (twoColumns ? u"\t" : u"") + value;
    bool replace = true;
    if (inPlace) replace = item == currentItem || inConflict(item) || uiMsgInf_HasItemId(info, item);
    if (replace) {
      if (inPlace) SendMessageW(w, kDelete[selector], static_cast<WPARAM>(row), 0);
      const LRESULT r = inPlace ? SendMessageW(w, kInsert[selector], static_cast<WPARAM>(row),
                                               reinterpret_cast<LPARAM>(text.c_str()))
                                : SendMessageW(w, kAdd[selector], 0, reinterpret_cast<LPARAM>(text.c_str()));
      if (Failed(r)) return 0;
      if (!freeValue && !uiCtLcbx_SetRowImage(info, control, def, selector, i, ChoiceIndexOf(page, control, i),
                                              static_cast<INT>(r)))
        return 0;
    }
    if (i == currentBinding) currentRow = row;
    ++row;
    ++added;
  }
  if (!added) {
    const std::u16string none = LoadText(UI_STR_NO_ITEMS, 255);
    return Failed(SendMessageW(w, kAdd[selector], 0, reinterpret_cast<LPARAM>(none.c_str()))) ? 0 : 1;
  }
  if (currentRow >= 0) SendMessageW(w, kSetSel[selector], static_cast<WPARAM>(currentRow), 0);
  return 1;
}

int uiCtLcbx_Fill(UIMSGINFO* info, const CONTROLDEF* control, const LCBXDEF* def, int selector, int rebuild) {
  HWND w = Window(info, control);
  if (!w || !def) return 0;
  if (!selector && (def->listType == UI_LCBX_BINDINGS || (def->flags & UI_LCBX_STATEBMP))) rebuild = 1;
  const LRESULT top = selector ? 0 : SendMessageW(w, LB_GETTOPINDEX, 0, 0);
  const bool inPlace = def->listType == UI_LCBX_BINDINGS && (def->flags & UI_LCBX_BYROW) && info->message == UIM_REFRESH;
  if (rebuild && !inPlace) SendMessageW(w, kReset[selector], 0, 0);
  int r = 1;
  if (def->flags & UI_LCBX_FILLER) {
    r = def->fillRoutine ? (def->fillRoutine(info, control, def, selector) ? 1 : 0) : 0;
  } else if (def->listType == UI_LCBX_CHOICES) {
    if (!uiDoc_GetCurrentChoices(info->page, control)) {
      EnableWindow(w, FALSE);
      return 1;
    }
    WORD state = 0;
    if (info->pageMode == 1) uiCtLib_ApplyControlState(info->page, control, &state);
    r = uiCtLcbx_FillChoices(info, control, def, selector, state, rebuild);
  } else if (def->listType == UI_LCBX_BINDINGS) {
    r = uiCtLcbx_FillBindings(info, control, def, selector);
  }
  if (!selector && top >= 0) SendMessageW(w, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
  if ((def->flags & UI_LCBX_EDITABLE) && def->editDef) uiCtEdit_Show(info, control, def->editDef);
  return r;
}

int uiCtLcbx_Select(UIMSGINFO* info, const CONTROLDEF* control, const LCBXDEF* def, int selector) {
  HWND w = Window(info, control);
  if (!w || !def) return 0;
  const LRESULT row = SendMessageW(w, kGetSel[selector], 0, 0);
  if (Failed(row)) return 0;
  HWND page = info->page;
  const INT before = uiDoc_GetCurrentBindingIndex(page, control);
  INT binding = -1, choice = -1;
  if (!RowTarget(info, control, def, selector, static_cast<INT>(row), &binding, &choice)) return 0;
  if (def->listType == UI_LCBX_BINDINGS) {
    uiDoc_SetCurrentBindingIndex(page, control, binding);
    if (!(def->flags & UI_LCBX_ONOFF)) {
      if (binding != before) ReportRowChange(info, control);
      return 0;
    }
  }
  const int r = Change(info, control, binding, uiCtLcbx_GetChoice(info, control, def, binding, choice),
                       (def->flags & UI_LCBX_ONOFF) != 0);
  if (r == 2) {
    if (def->listType == UI_LCBX_BINDINGS) uiDoc_SetCurrentBindingIndex(page, control, before);
    uiCtLcbx_Fill(info, control, def, selector, 0);
  }
  return r == 1 ? 1 : 0;
}

int uiCtLcbx_Cycle(UIMSGINFO* info, const CONTROLDEF* control, const LCBXDEF* def, int selector) {
  HWND w = Window(info, control);
  if (!w || !def || !(def->flags & UI_LCBX_CYCLE)) return 0;
  const LRESULT row = SendMessageW(w, kGetSel[selector], 0, 0);
  if (Failed(row)) return 0;
  INT binding = -1, choice = -1;
  if (!RowTarget(info, control, def, selector, static_cast<INT>(row), &binding, &choice)) return 0;
  HWND page = info->page;
  const WORD item = BindingItem(control, binding);
  const WORD state = ItemState(page, item);
  const ITEMCHOICES* choices = uiDoc_GetBindingChoices(page, control, binding);
  if (!choices || CdmDdm_GetChoiceListType(choices) == UI_CHOICES_RANGE2) return 0;
  if (!selector && (state == 1 || state == 12)) return 0;
  const INT n = CdmDdm_GetChoiceCount(choices), current = ChoiceIndexOf(page, control, binding);
  if (n <= 0) return 0;
  // One round after the current choice; disabled and textless choices are passed over.
  for (INT step = 1; step < n; ++step) {
    const INT i = ((current < 0 ? -1 : current) + step + n) % n;
    if (!CdmDdm_GetChoiceText(choices, i) || ChoiceState(page, item, i) == 1) continue;
    const int r = Change(info, control, binding, CdmDdm_GetChoiceEntry(choices, i), false);
    if (r == 2) uiCtLcbx_Fill(info, control, def, selector, 0);
    return r == 1 ? 1 : 0;
  }
  return 0;
}

LRESULT uiCtLcbx_Key(UIMSGINFO* info, WORD key, LPARAM, const CONTROLDEF* control, const LCBXDEF* def, int selector) {
  HWND w = Window(info, control);
  if (selector || !w || !def) return -2;
  const LRESULT count = SendMessageW(w, LB_GETCOUNT, 0, 0);
  const LRESULT selected = SendMessageW(w, LB_GETCURSEL, 0, 0);
  LRESULT target = 0;
  switch (key) {
    case VK_SPACE: target = selected; break;
    case VK_PRIOR:
    case VK_HOME: target = 0; break;
    case VK_NEXT:
    case VK_END: target = count - 1; break;
    case VK_LEFT:
    case VK_UP: target = selected - 1; break;
    case VK_RIGHT:
    case VK_DOWN: target = selected + 1; break;
    default: return -1;
  }
  if (target < 0 || target >= count) return -2;
  INT binding = -1, choice = -1;
  if (!RowTarget(info, control, def, selector, static_cast<INT>(target), &binding, &choice)) return -2;
  int r = 0;
  if (def->listType == UI_LCBX_BINDINGS && key != VK_SPACE) {
    if (binding != uiDoc_GetCurrentBindingIndex(info->page, control)) {
      uiDoc_SetCurrentBindingIndex(info->page, control, binding);
      ReportRowChange(info, control);
    }
    r = 1;
  } else {
    r = Change(info, control, binding, uiCtLcbx_GetChoice(info, control, def, binding, choice),
               def->listType == UI_LCBX_BINDINGS && (def->flags & UI_LCBX_ONOFF));
    r = r == 1 || r == 3;
  }
  if (r) SendMessageW(w, LB_SETCURSEL, static_cast<WPARAM>(target), 0);
  return -2;
}

int uiCtLcbx_TakeEdit(UIMSGINFO* info, UINT, const CONTROLDEF* control, const LCBXDEF* def, int) {
  if (!info || !def || !(def->flags & UI_LCBX_EDITABLE) || !def->editDef) return 1;
  ITEMCHOICES* choices = uiDoc_GetCurrentChoices(info->page, control);
  if (!choices) return 1;
  // The typed text is a free value while the edit rules take it.
  const SHORT type = CdmDdm_GetChoiceListType(choices);
  CdmDdm_SetChoiceListType(choices, UI_CHOICES_RANGE2);
  const int r = uiCtEdit_Take(info, control, def->editDef, 1);
  CdmDdm_SetChoiceListType(choices, type);
  return r == 2 ? 0 : 1;
}

int uiCtLcbx_DrawItem(const DRAWITEMSTRUCT* d, UIMSGINFO* info, const CONTROLDEF*, const LCBXDEF* def, int selector) {
  if (!d || !def || d->itemID == static_cast<UINT>(-1) || !(d->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return 0;
  HDC dc = d->hDC;
  INT x = 3;
  if (def->flags & UI_LCBX_STATEBMP) x = 19;
  else if (def->flags & UI_LCBX_ONOFF) x = uiCom_ScaleByDpi(dc, 19, 0);
  int text = COLOR_WINDOWTEXT, back = COLOR_WINDOW;
  if (d->itemState & (ODS_DISABLED | ODS_GRAYED)) {
    text = COLOR_GRAYTEXT;
    back = selector ? COLOR_BTNFACE : COLOR_WINDOW;
  } else if (d->itemState & ODS_SELECTED) {
    text = COLOR_HIGHLIGHTTEXT;
    back = COLOR_HIGHLIGHT;
  }
  FillRect(dc, &d->rcItem, GetSysColorBrush(back));
  SetTextColor(dc, GetSysColor(text));
  SetBkColor(dc, GetSysColor(back));
  const std::u16string row = RowText(d->hwndItem, selector, static_cast<INT>(d->itemID));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  const int height = d->rcItem.bottom - d->rcItem.top;
  TextOutW(dc, d->rcItem.left + x, d->rcItem.top + (height - tm.tmHeight) / 2, row.c_str(), static_cast<int>(row.size()));
  if (!d->itemData) return 1;
  if (def->flags & UI_LCBX_STATEBMP) {
    auto* bitmap = reinterpret_cast<HBITMAP>(d->itemData);
    BITMAP bm{};
    HDC memory = CreateCompatibleDC(dc);
    if (memory && GetObjectW(bitmap, sizeof bm, &bm)) {
      HGDIOBJ old = SelectObject(memory, bitmap);
      BitBlt(dc, d->rcItem.left, d->rcItem.top + (height - bm.bmHeight) / 2, bm.bmWidth, bm.bmHeight, memory, 0, 0,
             SRCCOPY);
      SelectObject(memory, old);
    }
    if (memory) DeleteDC(memory);
  } else if (def->flags & UI_LCBX_ONOFF) {
    DrawIconEx(dc, d->rcItem.left, d->rcItem.top, reinterpret_cast<HICON>(d->itemData), 0, 0, 0, nullptr, DI_NORMAL);
  }
  (void)info;
  return 1;
}

LRESULT uiCtLcbx_Proc(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                      const LCBXDEF* def, int selector) {
  if (!Window(info, control) || !def) return 0;
  const bool editable = (def->flags & UI_LCBX_EDITABLE) && def->editDef;
  // The edit family keeps its record of an editable combo from activation to leave.
  const auto edit = [&](UINT code) {
    NMHDR h{info->page, 0, code};
    uiCtEdit_EditProc(info, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&h), control, &def->editDef);
  };
  const auto leave = [&]() {
    uiCtLib_FreeImages(info, kBitmaps, kIcons);
    if (editable) edit(PSN_APPLY);
  };
  switch (message) {
    case WM_NOTIFY: {
      if (!lParam) return 0;
      const UINT code = reinterpret_cast<const NMHDR*>(lParam)->code;
      if (code == PSN_SETACTIVE) {
        SendMessageW(Window(info, control), kReset[selector], 0, 0);
        uiCtLib_LoadImages(info, kBitmaps, kIcons);
        if (def->listType == UI_LCBX_CHOICES) uiCtLcbx_RecheckChoices(info, control);
        uiCtLcbx_Fill(info, control, def, selector, 1);
        if (editable) edit(PSN_SETACTIVE);
        return 0;
      }
      if (code == PSN_KILLACTIVE || code == PSN_RESET) {
        const int taken = code == PSN_KILLACTIVE ? uiCtLcbx_TakeEdit(info, message, control, def, selector) : 1;
        if (!taken) return 1;
        leave();
        return 0;
      }
      if (code == PSN_APPLY) leave();
      return 0;
    }
    case WM_COMMAND: {
      const WORD code = HIWORD(wParam);
      if (code == LBN_DBLCLK) uiCtLcbx_Cycle(info, control, def, selector);
      else if (code == (selector ? CBN_SELENDOK : LBN_SELCHANGE)) uiCtLcbx_Select(info, control, def, selector);
      // The list may close before or after it reports the pick: a pending
      // pick waits for its CBN_SELENDOK, a cancelled one shows the stored
      // choice again.
      else if (selector && code == CBN_CLOSEUP && !PickPending(info, control, def, selector))
        uiCtLcbx_Fill(info, control, def, selector, 0);
      else if (selector && code == CBN_SELENDCANCEL) uiCtLcbx_Fill(info, control, def, selector, 0);
      else if (selector && code == CBN_DROPDOWN) {
        if (uiCtLcbx_RecheckChoices(info, control)) {
          uiCtLcbx_Fill(info, control, def, selector, 0);
          uiCtLcbx_Select(info, control, def, selector);
        }
      } else if (selector && code == CBN_KILLFOCUS) {
        uiCtLcbx_TakeEdit(info, message, control, def, selector);
      }
      return 0;
    }
    case WM_DRAWITEM:
      return uiCtLcbx_DrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), info, control, def, selector);
    case WM_VKEYTOITEM:
      return uiCtLcbx_Key(info, LOWORD(wParam), lParam, control, def, selector);
    case UIM_REFRESH: {
      const CONTROLDEF* source = uiMsgInf_GetControl(info);
      if (!source) return 1;
      if (def->listType == UI_LCBX_CHOICES) uiCtLcbx_RecheckChoices(info, control);
      const bool other = source != control;
      const bool rebuild = other && (selector || !(def->flags & UI_LCBX_KEEPOWN));
      uiCtLcbx_Fill(info, control, def, selector, rebuild ? 1 : 0);
      return 1;
    }
    case UIM_COMMIT:
      return uiCtLcbx_TakeEdit(info, message, control, def, selector) ? 0 : 1;
    case UIM_CANCEL:
      uiCtLcbx_Fill(info, control, def, selector, 0);
      return 0;
  }
  return 0;
}

LRESULT uiCtLcbx_ComboProc(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                           const void* extra) {
  return uiCtLcbx_Proc(info, message, wParam, lParam, control, static_cast<const LCBXDEF*>(extra), 1);
}

LRESULT uiCtLcbx_ListProc(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                          const void* extra) {
  return uiCtLcbx_Proc(info, message, wParam, lParam, control, static_cast<const LCBXDEF*>(extra), 0);
}
