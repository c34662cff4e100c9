/*
 * Keeps spin boxes, track bars and scroll bars in step with the item value they stand for. On
 * activation a handler gives its window the item's range and position; a refresh sets the position
 * again, and for the spin box the range too. Scroll messages go the other way: the window's
 * position, or a step from the stored value, becomes a stored value and goes through Change, which
 * passes on the list of affected ids through the message info. The spin box also reads its edit
 * buddy, the control sharing its bindings, so a number typed there can be the start of a step.
 */
#include "uiCtSpin.h"

#include <string>

#include "PrpSheet.h"
#include "TzDmItem.h"
#include "psmem.h"
#include "uiCnstIA.h"
#include "uiCom.h"
#include "uiCtEdit.h"
#include "uiCtLib.h"
#include "uiDoc.h"
#include "uiDocMng.h"
#include "uiLParam.h"
#include "uiMsg.h"

namespace {

// The track bar's tick frequency message (the window layer draws no ticks yet).
constexpr UINT kSetTicFrequency = WM_USER + 20;

// A spin box's extra is a single INT, not a struct; a null pointer means the stored value is shown
// unscaled.
INT Scaled(const void* extra) { return extra ? *static_cast<const INT*>(extra) : 0; }

// Both bounds are zeroed first, so a caller never reads leftovers, but 0 to 0 is no range: the
// answer must be tested.
bool Range(UIMSGINFO* info, const CONTROLDEF* control, INT* low, INT* high) {
  *low = *high = 0;
  return uiDoc_GetControlRange(info, control, low, high) == 1;
}

// ok tells a missing binding from a stored value that is really 0; both give 0 as the result.
INT StoredValue(HWND page, const CONTROLDEF* control, bool* ok) {
  BINDINGVALUE* b = uiDoc_GetCurrentBinding(page, control);
  *ok = b != nullptr;
  return b ? CdmDdm_ValueToInt(b->valueType, &b->value) : 0;
}

INT ToShown(WORD item, INT value, INT scaled) {
  // The result starts as the input, so an item whose scaling call writes nothing keeps its value.
  INT out = value;
  if (scaled) uiCnstIA_ScaleItemValue(2, item, 1, &value, &out);
  return out;
}

INT ToStoredScale(WORD item, INT value, INT scaled) {
  INT out = value;
  if (scaled) uiCnstIA_ScaleItemValue(1, item, 1, &value, &out);
  return out;
}

// 1 reported, else the stored value shown again by the caller.
int Change(UIMSGINFO* info, const CONTROLDEF* control, INT value) {
  BINDINGVALUE* b = uiDoc_GetCurrentBinding(info->page, control);
  if (!b) return -1;
  uint64_t cell = 0;
  // The cell takes the value in the binding's own type; a type that cannot hold it ends the change
  // before the item is touched.
  if (!CdmDdm_LoadValue(b->valueType, &cell, &value)) return -1;
  WORD* ids = nullptr;
  const int r = uiDocMng_ChangeItemValue(info, control, b, 0, &cell, &ids);
  // The id list has one owner at a time: on 1 it goes to the message info, on any other answer it
  // is freed here.
  if (r == 1) uiMsgInf_SetTarget(info, 1, ids, control);
  else psmem_memfree(ids, __FILE__, __LINE__);
  return r;
}

INT Clamp(INT v, INT low, INT high) { return v < low ? low : v > high ? high : v; }

bool Inch(HWND page) {
  const SHEETDATA* sheet = uiLParam_GetPageData(page);
  return sheet && sheet->inch == 1;
}

// The buddy shows its millimetres in inches: the arrows' range and position
// count in what it shows, the unit in which a step is one.
bool InInches(HWND page, const UIMSGINFO* info, const CONTROLDEF* control) {
  // Kind 4 is the edit. All three conditions must hold: an edit on the same bindings, its units
  // flag, and a sheet set to inches.
  const CONTROLDEF* buddy = info ? uiCtrTbl_FindTwin(info, page, control, 4) : nullptr;
  const EDITDEF* def = buddy ? uiCtEdit_GetDef(buddy->extra) : nullptr;
  return def && (def->flags & UI_EDIT_UNITS) && Inch(page);
}

}  // namespace

// The result is scaled but still in millimetres where the item is a length; SetPosition turns it
// into inches afterwards. On failure *value is left as it was.
int uiCtSpin_GetShownValue(HWND page, const CONTROLDEF* control, INT scaled, INT* value) {
  bool ok = false;
  const INT v = StoredValue(page, control, &ok);
  if (!ok || !value) return 0;
  *value = ToShown(uiDoc_GetCurrentItemId(page, control), v, scaled);
  return 1;
}

int uiCtSpin_ToStored(HWND page, const CONTROLDEF* control, INT shown, INT* stored, INT scaled, int unitMode) {
  if (!stored) return 0;
  const WORD item = uiDoc_GetCurrentItemId(page, control);
  INT v = shown;
  // Inches are undone before the scale, the reverse of the order in which SetRange and SetPosition
  // apply them. Swapping the two would feed inches to a scale meant for millimetres.
  if (unitMode) v = uiCom_InchToMm(v);
  *stored = ToStoredScale(item, v, scaled);
  return 1;
}

// Answers 0 for an empty field, since GetDlgItemTextW then copies no characters, and for text the
// parser refuses. The number is not checked against the range here; Step does that.
int uiCtSpin_ReadBuddy(UIMSGINFO* info, const CONTROLDEF*, const CONTROLDEF* buddy, INT* value) {
  if (!info || !buddy || !value) return 0;
  EDITDEF* def = uiCtEdit_GetDef(buddy->extra);
  WCHAR text[32] = {};
  if (!GetDlgItemTextW(info->page, buddy->controlId, text, 32)) return 0;
  char* ansi = nullptr;
  if (!uiCom_WideToAnsi(text, &ansi, nullptr)) return 0;
  int ok = 0;
  // Only an edit with the point flag is read as a decimal, with the digits its format names, or
  // none when it has no format. Others must hold a plain integer.
  if (def && (def->flags & UI_EDIT_POINT)) ok = uiCtEdit_ParseDecimal(ansi, value, def->format ? def->format->decimals : 0, def->flags);
  else ok = uiCom_ParseInt(ansi, value);
  psmem_memfree(ansi, __FILE__, __LINE__);
  return ok;
}

int uiCtSpin_SetRange(HWND page, UIMSGINFO* info, const CONTROLDEF* control, const void* extra) {
  HWND window = control ? GetDlgItem(page, control->controlId) : nullptr;
  INT low = 0, high = 0;
  if (!window || !Range(info, control, &low, &high)) return 0;
  const WORD item = uiDoc_GetCurrentItemId(page, control);
  low = ToShown(item, low, Scaled(extra));
  high = ToShown(item, high, Scaled(extra));
  if (InInches(page, info, control)) {
    low = uiCom_MmToInch(low);
    high = uiCom_MmToInch(high);
  }
  // UDM_SETRANGE takes the upper bound in the low word and the lower in the high word, the
  // opposite of the track bar's message below. Both are cut to 16 bits.
  SendMessageW(window, UDM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(high), static_cast<WORD>(low)));
  return 1;
}

int uiCtSpin_SetPosition(HWND page, UIMSGINFO* info, const CONTROLDEF* control, const void* extra) {
  HWND window = control ? GetDlgItem(page, control->controlId) : nullptr;
  INT shown = 0;
  if (!window || !uiCtSpin_GetShownValue(page, control, Scaled(extra), &shown)) return 0;
  if (InInches(page, info, control)) shown = uiCom_MmToInch(shown);
  SendMessageW(window, UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(shown), 0));
  WORD state = 0;
  // Showing and enabling is left alone unless the page mode is 1; the position has been set by
  // then in either case.
  if (info && info->pageMode == 1) uiCtLib_ApplyControlState(page, control, &state);
  return 1;
}

// Takes the direction from the difference between the arrows' position and the shown value, and
// the start from the buddy. With 10 stored, 25 typed, a range of 1 to 100 and no scaling or
// inches, position 11 gives 25 + (11 - 10) = 26.
int uiCtSpin_Step(HWND page, UIMSGINFO* info, WPARAM wParam, LPARAM, const CONTROLDEF* control, const void* extra,
                  int unitMode, INT* newValue) {
  if (!info || !control || !newValue) return 0;
  bool ok = false;
  INT stored = StoredValue(page, control, &ok);
  if (!ok) return 0;
  INT low = 0, high = 0;
  if (!Range(info, control, &low, &high)) return 0;
  const WORD item = uiDoc_GetCurrentItemId(page, control);
  INT current = ToShown(item, unitMode ? uiCom_MmToInch(stored) : stored, Scaled(extra));
  const CONTROLDEF* buddy = uiCtrTbl_FindTwin(info, page, control, 4);
  // The focus moves to the edit before its text is read, so its focus handling runs first, while
  // SpinProc has the spinning flag set.
  if (buddy) SetFocus(GetDlgItem(page, buddy->controlId));
  INT typed = 0;
  const bool parsed = buddy && uiCtSpin_ReadBuddy(info, control, buddy, &typed);
  // The high word is read as signed, so that negative positions survive.
  INT position = static_cast<SHORT>(HIWORD(wParam));
  if (position == current) {
    // The position did not move. Without a differing number in the buddy there is nothing to do,
    // and 2 tells SpinProc to skip the change.
    if (!parsed || typed == current) return 2;
    // At an end of the range the difference is made one, pointing inwards. Between the ends it
    // stays 0 and the typed number itself becomes the new value.
    if (stored <= low) ++position;
    else if (stored >= high) --position;
  }
  // Letters in the buddy, or a number outside the range: the step starts from the stored value.
  INT base = current;
  INT typedStored = 0;
  // The typed number is compared in stored units, the units of low and high, but kept in shown
  // units, in which a step is one.
  if (parsed && uiCtSpin_ToStored(page, control, typed, &typedStored, Scaled(extra), unitMode) && typedStored >= low &&
      typedStored <= high)
    base = typed;
  INT result = 0;
  // The sum may pass an end by a step, as 100 + 1 with a high of 100; the clamp brings it back to
  // 100.
  uiCtSpin_ToStored(page, control, base + (position - current), &result, Scaled(extra), unitMode);
  *newValue = Clamp(result, low, high);
  return 1;
}

LRESULT uiCtSpin_SpinProc(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                          const void* extra) {
  HWND page = uiMsgInf_GetWindow(info);
  if (!page || !control || control->controlId == UI_NO_ID) return 0;
  switch (message) {
    case WM_NOTIFY:
      if (lParam && reinterpret_cast<const NMHDR*>(lParam)->code == static_cast<UINT>(PSN_SETACTIVE)) {
        // The range goes first because an up-down control limits a new position to the range it
        // has at that moment.
        uiCtSpin_SetRange(page, info, control, extra);
        uiCtSpin_SetPosition(page, info, control, extra);
      }
      return 0;
    case UIM_REFRESH:
      // The unit may have changed with the page's unit buttons.
      uiCtSpin_SetRange(page, info, control, extra);
      uiCtSpin_SetPosition(page, info, control, extra);
      return 0;
    case WM_VSCROLL: {
      const CONTROLDEF* buddy = uiCtrTbl_FindTwin(info, page, control, 4);
      EDITDEF* def = buddy ? uiCtEdit_GetDef(buddy->extra) : nullptr;
      EDITKEPT* kept = buddy ? uiCtEdit_GetKept(page, buddy) : nullptr;
      const int unitMode = def && (def->flags & UI_EDIT_UNITS) && Inch(page) ? 1 : 0;
      // The flag covers both the step and the change, and is cleared below on success and failure
      // alike; a return added in between would leave it set.
      if (kept) kept->spinning = 1;
      INT value = 0;
      const int step = uiCtSpin_Step(page, info, wParam, lParam, control, extra, unitMode, &value);
      int r = 2;
      if (step == 1) r = Change(info, control, value);
      // Unless the change was accepted, the edit is drawn again from the stored value, replacing
      // what was typed. The arrows are put back only when a change was tried.
      if (r != 1) {
        if (step == 1) uiCtSpin_SetPosition(page, info, control, extra);
        if (buddy && def) uiCtEdit_Show(info, buddy, def);
      }
      if (kept) kept->spinning = 0;
      return 0;
    }
  }
  return 0;
}

LRESULT uiCtSpin_TrackProc(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                           const void* extra) {
  HWND page = uiMsgInf_GetWindow(info);
  const auto* def = static_cast<const TRACKDEF*>(extra);
  HWND window = page && control ? GetDlgItem(page, control->controlId) : nullptr;
  if (!window || !def) return 0;
  const WORD item = uiDoc_GetCurrentItemId(page, control);
  // A hidden control, state 6, keeps its old position, as does one whose state could not be
  // applied.
  const auto position = [&]() {
    WORD state = 0;
    INT shown = 0;
    if (uiCtLib_ApplyControlState(page, control, &state) && state != 6 &&
        uiCtSpin_GetShownValue(page, control, def->scaled, &shown))
      SendMessageW(window, TBM_SETPOS, TRUE, shown);
  };
  switch (message) {
    case WM_NOTIFY:
      if (lParam && reinterpret_cast<const NMHDR*>(lParam)->code == static_cast<UINT>(PSN_SETACTIVE)) {
        INT low = 0, high = 0;
        if (Range(info, control, &low, &high))
          SendMessageW(window, TBM_SETRANGE, TRUE,
                       MAKELPARAM(static_cast<WORD>(ToShown(item, low, def->scaled)),
                                  static_cast<WORD>(ToShown(item, high, def->scaled))));
        SendMessageW(window, TBM_SETPAGESIZE, 0, def->pageSize);
        if (def->ticFrequency) SendMessageW(window, kSetTicFrequency, def->ticFrequency, 0);
        position();
      }
      return 0;
    case UIM_REFRESH:
      position();
      return 0;
    case WM_HSCROLL:
    case WM_VSCROLL: {
      const WORD code = LOWORD(wParam);
      // Other codes, such as the page steps, change nothing by themselves; the bar has already
      // moved its thumb, and TB_ENDTRACK then picks up where it stands.
      if (code != TB_LINEUP && code != TB_LINEDOWN && code != TB_THUMBTRACK && code != TB_ENDTRACK) return 1;
      // The position is asked of the window, not taken from wParam, which carries it only for the
      // thumb codes.
      const INT shown = static_cast<INT>(SendMessageW(window, TBM_GETPOS, 0, 0));
      const int r = Change(info, control, ToStoredScale(item, shown, def->scaled));
      // On 2 the thumb goes back to the stored value.
      if (r == 2) position();
      return 0;
    }
  }
  return 0;
}

// Line, page and end codes depend on the direction: from 5, SB_LINEDOWN gives 6 when forward is 1
// and 4 otherwise. The horizontal codes have the same numbers as the vertical ones, so one switch
// serves both bars.
int uiCtScroll_NextValue(const SCROLLDEF* def, INT controlId, WPARAM wParam, INT value, INT low, INT high,
                         INT* next) {
  if (!def || !next) return 0;
  const bool f = def->forward == 1;
  const INT v = value;
  INT n = v;
  switch (LOWORD(wParam)) {
    case SB_LINEDOWN: n = f ? v + 1 : v - 1; break;
    case SB_LINEUP: n = f ? v - 1 : v + 1; break;
    case SB_PAGEDOWN: n = f ? v + def->pageStep : v - def->pageStep; break;
    case SB_PAGEUP: n = f ? v - def->pageStep : v + def->pageStep; break;
    case SB_BOTTOM: n = f ? high : low; break;
    case SB_TOP: n = f ? low : high; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
      // The position counts from a shifted minimum; the reversed bar from its maximum.
      const INT p = static_cast<SHORT>(HIWORD(wParam));
      // Undoes the handler's shift. With a range of -50 to 50, value -20 stands at 30, and 30 +
      // -50 gives -20; on the reversed bar it stands at 70, and 50 - 70 gives -20.
      n = controlId == UI_REVERSED_SCROLL ? high - p : p + (low < 0 ? low : 0);
      break;
    }
    // SB_ENDSCROLL lands here, so letting go of the bar reports no further change.
    default: return 0;
  }
  *next = Clamp(n, low, high);
  return 1;
}

LRESULT uiCtScroll_ScrollProc(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                              const void* extra) {
  HWND page = uiMsgInf_GetWindow(info);
  const auto* def = static_cast<const SCROLLDEF*>(extra);
  HWND window = page && control ? GetDlgItem(page, control->controlId) : nullptr;
  if (!window || !def) return 0;
  INT low = 0, high = 0;
  if (!Range(info, control, &low, &high)) return 0;
  // A negative minimum is moved to 0: -50 to 50 becomes 0 to 100 in the window. NextValue must use
  // the same shift.
  const INT shift = low < 0 ? -low : 0;
  const bool reversed = control->controlId == UI_REVERSED_SCROLL;
  const auto position = [&]() {
    bool ok = false;
    const INT v = StoredValue(page, control, &ok);
    WORD state = 0;
    // Shown disabled (1) or hidden (6), the bar keeps its thumb where it was.
    if (!ok || (uiCtLib_ApplyControlState(page, control, &state) && (state == 1 || state == 6))) return;
    const INT p = reversed ? high + shift - (v + shift) : v + shift;
    SetScrollPos(window, SB_CTL, p, TRUE);
  };
  switch (message) {
    case WM_NOTIFY:
      if (lParam && reinterpret_cast<const NMHDR*>(lParam)->code == static_cast<UINT>(PSN_SETACTIVE)) {
        SendMessageW(window, SBM_SETRANGE, static_cast<WPARAM>(low + shift), high + shift);
        position();
      }
      return 0;
    case UIM_REFRESH:
      position();
      return 0;
    case WM_HSCROLL:
    case WM_VSCROLL: {
      bool ok = false;
      const INT v = StoredValue(page, control, &ok);
      if (!ok) return 0;
      INT next = 0;
      if (!uiCtScroll_NextValue(def, control->controlId, wParam, v, low, high, &next)) return 0;
      // The thumb is not moved here; position() does that at the next refresh or activation.
      Change(info, control, next);
      return 0;
    }
  }
  return 0;
}
