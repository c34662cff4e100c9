/*
 * Builds, updates and tears down the state behind the controls of a property page tab, and
 * composes the captions they show. uiDocMng_CreateControlStates comes first, because the later
 * steps skip or refuse a control without a state; uiDocMng_RemoveControlStates gives back what it
 * took. A new value passes through uiDocMng_ChangeItemValue, which yields a list of changed ids,
 * and uiDocMng_RefreshTab takes such a list to reload, recheck and notify the tab. The states live
 * in the page's record and the sheet data, reached through info->page, so nothing is kept here
 * between calls. The caption functions stand apart from those states and work on resource strings
 * and caller buffers.
 */
#include "uiDocMng.h"

#include <cstring>
#include <string>

#include "CdmDdmDefaults.h"
#include "CdmDdmFinish.h"
#include "CdmDdmMerge.h"
#include "CnstHndlUi.h"
#include "CnstRang.h"
#include "DAccess.h"
#include "PrpSheet.h"
#include "TzDmItem.h"
#include "psmem.h"
#include "TzPD.h"
#include "uiCtEdit.h"
#include "uiCtLib.h"
#include "uiDataAc.h"
#include "uiDoc.h"
#include "uiLParam.h"
#include "uiMsg.h"

UICONTROLPROC uiDocMng_GetKindHandler(SHORT kind) { return uiCtLib_GetKindHandler(kind); }

// The tables list no bound controls yet: there is nothing to read.
int uiDocMng_InitTabItems(UIMSGINFO* info, const CONTROLDEF*, INT) { return info ? 1 : 0; }

// A control keeps its binding while that binding's value is free of
// conflict (a kind-2 control also while disabled); otherwise the first
// binding whose value is free becomes the current one.
int uiDocMng_ComputeControlStates(UIMSGINFO* info, const CONTROLDEF* controls, INT count) {
  // A null table is accepted with a count of 0, so an empty tab succeeds without doing anything.
  if (!info || (!controls && count > 0)) return 0;
  for (INT i = 0; i < count; ++i) {
    const CONTROLDEF* c = &controls[i];
    CONTROLSTATE* state = uiDoc_FindControlState(info->page, c);
    if (!state || c->bindingCount <= 0) continue;
    if (state->currentBinding != UI_NO_BINDING) {
      if (uiDoc_GetCurrentChoices(info->page, c)) {
        WORD kind = 0;
        if (!uiDoc_GetCurrentItemStatus(info->page, c, &kind, nullptr)) return 0;
        // A kind-2 control stays on its binding for status 0, 1 or 12, the others for 0 alone.
        // Dropping the binding only reopens the search below, which starts again at binding 0 and
        // may come back to the same one.
        const bool keep = c->kind == 2 ? (kind == 0 || kind == 1 || kind == 12) : kind == 0;
        if (!keep) state->currentBinding = UI_NO_BINDING;
      } else {
        state->currentBinding = UI_NO_BINDING;
      }
    }
    // The walk goes on after a current binding is found, because each binding's choiceIndex has to
    // be brought up to date, not just that of the current one.
    for (INT n = 0; n < c->bindingCount; ++n) {
      BINDINGVALUE* v = uiDoc_GetBinding(info, c, n);
      if (!v) return 0;
      const ITEMCHOICES* choices = uiDoc_GetBindingChoices(info->page, c, n);
      if (!choices) {
        // An item the model lacks has no entry to show.
        state->bindings[n].choiceIndex = -1;
        continue;
      }
      if (state->currentBinding == UI_NO_BINDING) {
        WORD kind = 0;
        if (!uiDoc_GetItemStatus(info->page, v->itemId, &kind, nullptr)) return 0;
        // The first match wins, since later bindings find currentBinding already set. With
        // statuses 6, 12 and 0 and no current binding, index 1 is taken and index 2 is not
        // considered.
        if (kind == 0 || kind == 12) state->currentBinding = n;
      }
      // Only on/off and list choices have an entry to look up. For other types, such as ranges,
      // choiceIndex keeps the value it had.
      const SHORT type = CdmDdm_GetChoiceListType(choices);
      if (type == UI_CHOICES_ONOFF || type == UI_CHOICES_LIST)
        state->bindings[n].choiceIndex = uiDoc_FindChoiceIndex(choices, &v->value, v->valueType);
    }
    // A control with a single binding falls back to it even when its value is in conflict or its
    // item has no choices. A control with several bindings may stay at UI_NO_BINDING, which
    // readers of currentBinding must test before using it as an index.
    if (state->currentBinding == UI_NO_BINDING && c->bindingCount == 1) state->currentBinding = 0;
  }
  return 1;
}

// The order matters: values are reloaded first, then the bindings are chosen from them, the
// choices are checked, and the controls are told last. A failure in the middle returns 0 before
// any control gets the message, though the sheet has already been marked changed.
int uiDocMng_RefreshTab(UIMSGINFO* info, const WORD* changedIds) {
  if (!info || !info->page) return 0;
  info->message = UIM_REFRESH;
  // PSM_CHANGED goes to the property sheet, the parent of the page, and names the page window in
  // wParam. The data window takes that role when there is one, otherwise the page itself.
  HWND data = info->dataWindow ? info->dataWindow : info->page;
  SendMessageW(GetParent(data), PSM_CHANGED, reinterpret_cast<WPARAM>(data), 0);
  TABINFO** table = uiDataAc_GetTabTable(info->page);
  const TABINFO* tab = table && info->tabIndex >= 0 && info->tabIndex < UI_TAB_SLOTS ? table[info->tabIndex] : nullptr;
  // Without a tab at this index there is nothing to reload, but the page counts as changed, so the
  // call succeeds.
  if (!tab) return 1;
  const CONTROLDEF* controls = tab->controls;
  const INT count = tab->controlCount;
  if (!uiDoc_ReloadBindingValues(info, controls, count) || !uiDocMng_ComputeControlStates(info, controls, count) ||
      !uiDoc_CheckControlChoices(info, controls, count, 2, changedIds))
    return 0;
  // The second pass picks up the statuses left by the choice check, which can make a binding
  // chosen by the first pass unsuitable or free another.
  const int r = uiDocMng_ComputeControlStates(info, controls, count);
  if (!r) return 0;
  uiMsg_DispatchToControls(info, UIM_REFRESH, 0, reinterpret_cast<LPARAM>(changedIds), controls, count, 0);
  uiMsg_RefreshControlStates(info, controls, count, 1);
  return r;
}

namespace {

// How the current tab shows an item's range: the decimals of the control
// that shows it, the page's display conversion when its choice list asks
// for one, its unit-length flag and the sheet's inch display. 0 when no
// control of the tab shows the item or the control says nothing of it.
int PageRangeView(HWND page, WORD item, CNSTRANGEVIEW* view) {
  SHEETDATA* sheet = uiLParam_GetPageData(page);
  TABINFO** table = uiDataAc_GetTabTable(page);
  // A missing sheet gives tab -1, which leaves t null, so both searches are skipped and the
  // function returns 0. That is why the sheet can be used without a test once a control has been
  // found.
  const INT tab = sheet ? sheet->currentTab : -1;
  const TABINFO* t = table && tab >= 0 && tab < UI_TAB_SLOTS ? table[tab] : nullptr;
  const CONTROLDEF* shown = nullptr;
  // The control whose current item it is, else the first that binds it.
  for (WORD i = 0; t && i < t->controlCount && !shown; ++i)
    if (uiDoc_GetCurrentItemId(page, &t->controls[i]) == item) shown = &t->controls[i];
  for (WORD i = 0; t && i < t->controlCount && !shown; ++i)
    for (INT n = 0; n < t->controls[i].bindingCount && !shown; ++n)
      if (t->controls[i].bindings[n].itemId == item) shown = &t->controls[i];
  if (!shown) return 0;
  // An edit without a view of its own shows the decimals of its number format.
  const EDITDEF* edit = shown->kind == 4 ? uiCtEdit_GetDef(shown->extra) : nullptr;
  if (!shown->view && !edit) return 0;
  // The control's own view takes precedence over the edit's number format, and 0 decimals is the
  // last resort. The edit pointer is known to be set when there is no view, because of the return
  // above.
  const INT decimals = shown->view ? shown->view->decimals : edit->format ? edit->format->decimals : 0;
  *view = CNSTRANGEVIEW{decimals, 0, 0, 0, sheet->inch == 1 ? 1 : 0};
  if (shown->view && shown->view->convertUnits) {
    // The page's conversion as a ratio: what ten stored units show as.
    const INT ten = 10;
    INT out = ten;
    // If ten units display as 4, the ratio becomes 4/10. When the conversion fails or leaves 10 as
    // it is, multiplier and divisor both stay 0.
    if (uiCom_ConvertForDisplay(2, item, 5, &ten, &out) && out != ten) view->convertMul = out, view->convertDiv = ten;
  }
  view->inchControl = shown->options && (shown->options->flags & UI_OPTION_UNIT_LENGTH) ? 1 : 0;
  return 1;
}

}  // namespace

int uiDocMng_ChangeItemValue(UIMSGINFO* info, const CONTROLDEF*, BINDINGVALUE* binding, INT, const void* value,
                             WORD** changedIds) {
  if (!info || !binding || !value || !changedIds || !info->page) return -1;
  *changedIds = nullptr;
  SHEETDATA* sheet = uiLParam_GetPageData(info->page);
  if (!sheet) return -1;
  // A box of another change is open: this one waits its turn.
  if (sheet->changeGuard) return 2;
  // The guard belongs to the sheet, so it holds off changes from its other pages too. Every path
  // after this line has to reach the reset at the end, or later changes would all be answered with
  // 2.
  sheet->changeGuard = 1;
  CnstRang_SetViewProc(PageRangeView);
  // The work sits in a lambda so that its many early returns all come back here and the guard is
  // cleared in one place.
  const int r = [&]() {
    WORD item = 0, type = 0;
    INT size = 0;
    void* address = nullptr;
    if (!uiDoc_GetBindingInfo(binding, &item, &type, &size, &address)) return -1;
    // A text is compared by its characters, not by the addresses held.
    const void* current = address;
    const void* wanted = value;
    // For type 6 both sides hold the address of a pointer to the characters, so one level is taken
    // off each before comparing. Other types are compared directly at the addresses given.
    if (type == 6) {
      std::memcpy(&current, address, sizeof current);
      std::memcpy(&wanted, value, sizeof wanted);
    }
    // This test comes before the lookups, so an unchanged value answers 3 even when the item has
    // no choices or state.
    if (CdmDdm_CompareValues(type, current, wanted) == 0) return 3;
    ITEMCHOICES* choices = uiDoc_FindItemChoices(info, item);
    ITEMSTATE* state = uiDoc_FindItemState(info->page, item);
    if (!choices || !state || !info->settings || !info->printerData || !info->dataFile) return -1;
    const SHORT list = CdmDdm_GetChoiceListType(choices);
    CNSTCONFLICT* record = nullptr;
    // A range has no entries, so its conflicts are recorded on the item's current value. A list
    // uses the record of the entry that equals the new value, and a value matching no entry leaves
    // the record null and ends in -1.
    if (list == UI_CHOICES_RANGE || list == UI_CHOICES_RANGE2) {
      record = state->current;
    } else if (list != 0) {
      const INT n = uiDoc_FindChoiceIndex(choices, value, type);
      record = n >= 0 ? uiDoc_GetStateChoiceConflict(state, n) : nullptr;
    }
    if (!record) return -1;
    auto* data = static_cast<CDDDFINFO*>(info->dataFile);
    // The rules take a text itself; the handler the address of its pointer.
    const void* checked = value;
    if (type == 6) std::memcpy(&checked, value, sizeof checked);
    if (CnstHndl_CheckItemValue(0, sheet->printer, data, info->settings, info->printerData, nullptr, item, type,
                                checked, record, nullptr) != 0)
      return -1;
    const int rc = CnstHndl_HandleItemChange(info->page, sheet->printer, data, info->settings, info->printerData,
                                             item, type, value, changedIds, record);
    // The handler's 4 means applied and becomes 1, its 1 is a failure and becomes -1, and the
    // remaining results become 2, the value left unapplied.
    return rc == 4 ? 1 : rc == 1 ? -1 : 2;
  }();
  sheet->changeGuard = 0;
  return r;
}

// A null info or a failed status lookup also answers 0, the same as a shown item.
int uiDocMng_GetItemShowState(UIMSGINFO* info, WORD itemId) {
  WORD kind = 0;
  return info && uiDoc_GetItemStatus(info->page, itemId, &kind, nullptr) ? kind : 0;
}

// The tab's states go; its next activation builds them from the settings.
int uiDocMng_AfterApply(UIMSGINFO* info, const CONTROLDEF* controls, INT count) {
  return info ? uiDocMng_RemoveControlStates(info, controls, count) : 0;
}

// The finishing steps before the settings are written back, in their order:
// the paper fields against the spooler's forms, the TrueType option from
// item 292, the paper-source mirror, item 273, items 22 and 15, and the
// scale bit last. A page without a data file has nothing to finish.
int uiDocMng_FinishSettings(UIMSGINFO* info) {
  if (!info) return 0;
  SHEETDATA* sheet = uiLParam_GetPageData(info->page);
  auto* data = static_cast<CDDDFINFO*>(info->dataFile);
  void* dm = info->settings;
  void* pd = info->printerData;
  if (!data) return 1;
  if (!dm || !pd) return 0;
  // The chain stops at the first step that fails, and the changes made by the steps before it stay
  // in the settings.
  return CdmDdm_SyncFormName(data, sheet ? sheet->printer : nullptr, dm, pd) && CdmDdm_SyncTrueType(dm, pd, 292) &&
                 CdmDdm_CopyItem265ToSource(dm, pd) && CdmDdm_DeriveItem273(dm, pd) && CdmDdm_SyncIcmMethod(dm) &&
                 CdmDdm_SyncColor(dm, pd) && CdmDdm_SyncScaleFlag(dm)
             ? 1
             : 0;
}

int uiDocMng_CreateControlStates(HWND page, UIMSGINFO* info, PAGERECORD* record, const CONTROLDEF* controls,
                                 INT count) {
  HMODULE resources = TzPD_GetResourceModule();
  void* data = info ? info->dataFile : nullptr;
  // Without the resource module only texts given by number are missing.
  if (!data || !record || !record->lists || !record->lists->controlStates ||
      !record->lists->itemStates || !uiDataAc_GetChoiceCache(page) || (!controls && count > 0))
    return 0;
  for (INT i = 0; i < count; ++i) {
    const CONTROLDEF* c = &controls[i];
    bool failed = c->bindingCount < 0;
    INT held = 0;  // this control's bindings that hold a reference
    // held is updated only when a pass completes, so a binding that fails midway is not counted.
    // If the third binding fails, held is 2.
    for (INT n = 0; !failed && n < c->bindingCount; ++n, held = n) {
      const CONTROLBINDING* b = uiDoc_GetControlBinding(c, n);
      const int made = b ? uiDoc_CreateControlState(page, c, record->lists->controlStates) : -1;
      if (made == -1) {
        failed = true;
        break;
      }
      // A control kept from an earlier activation holds its references.
      if (made == 2 && n == 0) break;
      ITEMCHOICES* choices = nullptr;
      const int got = uiDoc_AcquireItemChoices(page, resources, data, b->itemId, nullptr, nullptr, &choices);
      if (got == -2) continue;
      if (got == -1) {
        failed = true;
        break;
      }
      if (uiDoc_CreateItemState(page, b->itemId, CdmDdm_GetChoiceCount(choices)) == -1) {
        // This binding is not yet in held, so the cleanup below would miss the reference just
        // taken. It has to be released here.
        uiDoc_ReleaseItemChoices(page, b->itemId);
        failed = true;
        break;
      }
    }
    if (failed) {
      // The earlier controls' states go, and what this one holds so far.
      uiDocMng_RemoveControlStates(info, controls, i);
      if (held > 0) {
        // A copy with a shortened bindingCount lets the normal removal undo just the finished
        // bindings, without touching the table's own definition.
        CONTROLDEF part = *c;
        part.bindingCount = held;
        uiDocMng_RemoveControlStates(info, &part, 1);
      }
      // When binding 0 itself fails after the control state was made, held is 0 and the partial
      // removal does not run, so the state is removed here.
      uiDoc_RemoveControlState(page, c->controlId, record->lists->controlStates);
      return 0;
    }
  }
  return 1;
}

// A control with a negative binding count turns the result to 0, but the remaining controls are
// still cleaned up.
int uiDocMng_RemoveControlStates(UIMSGINFO* info, const CONTROLDEF* controls, INT count) {
  PAGERECORD* record = info ? uiLParam_GetRecord(info->page) : nullptr;
  if (!record || !record->lists || (!controls && count > 0)) return 0;
  int r = 1;
  for (INT i = 0; i < count; ++i) {
    const CONTROLDEF* c = &controls[i];
    if (c->bindingCount < 0) {
      r = 0;
      continue;
    }
    // A tab applied and then reset releases its references once.
    if (!uiDoc_FindControlState(info->page, c)) continue;
    for (INT n = 0; n < c->bindingCount; ++n) {
      const CONTROLBINDING* b = uiDoc_GetControlBinding(c, n);
      if (!b) {
        r = 0;
        break;
      }
      uiDoc_RemoveControlState(info->page, c->controlId, record->lists->controlStates);
      uiDoc_ReleaseItemChoices(info->page, b->itemId);
      uiDoc_RemoveItemState(b->itemId, record->lists->itemStates);
    }
  }
  return r;
}

int uiDocMng_CollectTabItems(UIMSGINFO* info, void* devmode, void* printerData, INT* bindings, INT* reset,
                             WORD* ids, int doReset) {
  if (!info || !bindings || !reset) return 0;
  *bindings = *reset = 0;
  TABINFO** table = uiDataAc_GetTabTable(info->page);
  const TABINFO* tab = table && info->tabIndex >= 0 && info->tabIndex < UI_TAB_SLOTS ? table[info->tabIndex] : nullptr;
  if (!tab) return 0;
  auto* data = static_cast<CDDDFINFO*>(info->dataFile);
  for (WORD i = 0; i < tab->controlCount; ++i) {
    const CONTROLDEF* c = &tab->controls[i];
    if (c->controlId == UI_NO_ID || (c->flags && (*c->flags & 0x02)) || c->bindingCount <= 0) continue;
    for (INT n = 0; n < c->bindingCount; ++n) {
      ++*bindings;
      // Without a list the pass only counts, whatever doReset says. With one, ids needs room for
      // as many entries as bindings, since each binding can add an item.
      if (!ids) continue;
      const CONTROLBINDING* b = uiDoc_GetControlBinding(c, n);
      if (!b) return 0;
      if (doReset && CdmDdm_ResetItemToDefault(data, devmode, b->itemId, printerData) == 1) ids[(*reset)++] = b->itemId;
    }
  }
  return 1;
}

int uiDocMng_ResetTabToDefaults(UIMSGINFO* info, void* devmode, void* printerData, INT* count, WORD** ids) {
  if (!info || !count || !ids) return 0;
  *count = 0;
  *ids = nullptr;
  INT bindings = 0, reset = 0;
  if (!uiDocMng_CollectTabItems(info, devmode, printerData, &bindings, &reset, nullptr, 0)) return 0;
  // The counting pass gives the upper limit for the list. The additional entry keeps the size
  // above zero for a tab without bindings; 5 bindings take 12 bytes. Only the first *count entries
  // are filled.
  auto* list = static_cast<WORD*>(psmem_memalloc((bindings + 1u) * sizeof(WORD), __FILE__, __LINE__));
  if (!list) return 0;
  if (!uiDocMng_CollectTabItems(info, devmode, printerData, &bindings, &reset, list, 1)) {
    psmem_memfree(list, __FILE__, __LINE__);
    return 0;
  }
  *count = reset;
  *ids = list;
  return 1;
}

int uiDocMng_FollowControl(HWND page, const void*, const CONTROLDEF* control, INT tab, INT leaderId) {
  TABINFO** table = uiDataAc_GetTabTable(page);
  const TABINFO* t = table && tab >= 0 && tab < UI_TAB_SLOTS ? table[tab] : nullptr;
  const CONTROLDEF* leader = uiCtrTbl_FindControl(t, leaderId);
  if (!leader || !control) return 0;
  const CONTROLSTATE* ls = uiDoc_FindControlState(page, leader);
  if (!ls || ls->currentBinding == UI_NO_BINDING) return 0;
  const CONTROLBINDING* lb = uiDoc_GetControlBinding(leader, ls->currentBinding);
  if (!lb) return 0;
  // The first binding with the leader's item is taken. If the leader shows item 20 and this
  // control binds items 10 and 20, binding 1 becomes current; without a match the control's
  // current binding is left alone.
  for (INT n = 0; n < control->bindingCount; ++n) {
    const CONTROLBINDING* b = uiDoc_GetControlBinding(control, n);
    if (b && b->itemId == lb->itemId) return uiDoc_SetCurrentBindingIndex(page, control, n) ? 1 : 0;
  }
  return 0;
}

namespace {

// Resource string id, at most `chars` characters; empty for UI_NO_ID.
std::u16string Load(HMODULE resources, INT id, int chars) {
  if (id == UI_NO_ID || !resources) return u"";
  WCHAR text[UI_CAPTION_CHARS] = {};
  // LoadStringW counts the terminator in its limit, hence chars + 1. Callers must keep chars below
  // UI_CAPTION_CHARS, as the 16 and 128 used here do.
  const int n = LoadStringW(resources, static_cast<UINT>(id), text, chars + 1);
  return n > 0 ? std::u16string(text, static_cast<size_t>(n)) : u"";
}

// Only A to Z are folded; other letters match only in the same case.
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// Text beyond 255 characters is cut so that the terminator always fits. out must have room for
// UI_CAPTION_CHARS characters.
void Put(WCHAR* out, const std::u16string& s) {
  const size_t n = s.size() < UI_CAPTION_CHARS - 1 ? s.size() : UI_CAPTION_CHARS - 1;
  std::memcpy(out, s.data(), n * sizeof(WCHAR));
  out[n] = 0;
}

}  // namespace

// The letter after the marker in the mnemonic text is looked up in the caption, and an ampersand
// goes before its first occurrence. "Paper size" with "(&S)" and marker "&" becomes "Paper &size"
// and returns 1. "Quality" with "(&P)" has no such letter, so it is copied unchanged and returns
// 0.
int uiDocMng_InsertMnemonic(WCHAR* out, const WCHAR* caption, const WCHAR* mnemonic, const WCHAR* marker) {
  if (!out || !caption) return 0;
  std::u16string text(caption);
  const std::u16string m(mnemonic ? mnemonic : u"");
  const size_t at = marker && *marker ? m.find(marker[0]) : std::u16string::npos;
  if (at != std::u16string::npos && at + 1 < m.size()) {
    const char16_t letter = Lower(m[at + 1]);
    for (size_t i = 0; i < text.size(); ++i) {
      if (Lower(text[i]) != letter) continue;
      text.insert(i, u"&");
      Put(out, text);
      return 1;
    }
  }
  Put(out, text);
  return 0;
}

int uiDocMng_FormatCaption(HMODULE resources, WCHAR* out, const WCHAR* caption, INT mnemonicId, INT suffixId,
                           const WCHAR* insert) {
  if (!resources || !out) return 0;
  const std::u16string mnemonic = Load(resources, mnemonicId, 16), suffix = Load(resources, suffixId, 16);
  // Only the first character of this string serves as the marker. If it cannot be loaded, no
  // letter is marked and the mnemonic text is appended whole.
  const std::u16string marker = Load(resources, 5195, 16);
  WCHAR marked[UI_CAPTION_CHARS] = {};
  const int inserted = uiDocMng_InsertMnemonic(marked, caption ? caption : u"", mnemonic.c_str(), marker.c_str());
  std::u16string text(marked);
  // The insert is added after the marking, so its letters are never picked as the mnemonic.
  // "Copies" with insert " 1-99", mnemonic "(&C)" and suffix ":" gives "&Copies 1-99:", while
  // "(&N)" gives "Copies 1-99(&N):".
  if (insert) text += insert;
  if (!inserted) text += mnemonic;
  text += suffix;
  Put(out, text);
  return 1;
}

// UI_NO_ID as the caption returns 0 and leaves out untouched. A caption id whose string cannot be
// loaded counts as empty text, and the other parts are still written.
int uiDocMng_LoadCaption(HMODULE resources, WCHAR* out, INT captionId, INT mnemonicId, INT suffixId,
                         const WCHAR* insert) {
  if (!resources || !out || captionId == UI_NO_ID) return 0;
  const std::u16string caption = Load(resources, captionId, 128);
  return uiDocMng_FormatCaption(resources, out, caption.c_str(), mnemonicId, suffixId, insert);
}

int uiDocMng_FormatItemCaption(HWND page, WCHAR* out, WORD itemId, INT mnemonicId, INT suffixId, const WCHAR* insert) {
  auto* data = static_cast<CDDDFINFO*>(uiDataAc_GetDataFile(page));
  if (!data || !out) return 0;
  WCHAR* name = nullptr;
  if (DAccess_GetRecordName(data->main, data->sub, itemId, nullptr, 0, &name) != DF_OK || !name) return 0;
  const int r = uiDocMng_FormatCaption(TzPD_GetResourceModule(), out, name, mnemonicId, suffixId, insert);
  // The name is released whatever the formatting returned, which is why the result is held in r
  // first.
  DAccess_FreeRecord(reinterpret_cast<void**>(&name), -1);
  return r;
}

int uiDocMng_JoinStrings(HMODULE resources, WCHAR* out, INT id1, INT id2, INT id3) {
  if (!out) return 0;
  // The parts can reach 128 + 16 + 128 = 272 characters, of which 255 are kept. Parts that cannot
  // be loaded add nothing, so without a resource module out becomes empty and the result is still
  // 1.
  Put(out, Load(resources, id1, 128) + Load(resources, id2, 16) + Load(resources, id3, 128));
  return 1;
}
