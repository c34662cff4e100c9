#include "uiCtEdit.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "PrpSheet.h"
#include "TzDmItem.h"
#include "TzSecret.h"
#include "psmem.h"
#include "CnstRang.h"
#include "uiCnstIA.h"
#include "uiCtLib.h"
#include "uiDoc.h"
#include "uiDocMng.h"
#include "uiKpData.h"
#include "uiLParam.h"
#include "uiMsg.h"
#include "platform/winmsgbox.h"

namespace {

constexpr int kKeptList = 0;
constexpr INT kTextChars = 1024;
// Set while the edit's own text is written, so that its EN_CHANGE is no typing.
thread_local bool t_showing = false;
// Set while a refused edit is reported and takes the focus back: the box the
// focus had gone to is not taken then, or two boxes that both refuse would
// hand the focus to each other without end.
thread_local bool t_refusing = false;

WCHAR* Copy(const WCHAR* text) {
  const size_t n = text ? std::char_traits<char16_t>::length(text) : 0;
  auto* c = static_cast<WCHAR*>(psmem_memalloc((n + 1) * sizeof(WCHAR), __FILE__, __LINE__));
  if (c && n) std::memcpy(c, text, n * sizeof(WCHAR));
  return c;
}

std::u16string WindowText(HWND window, INT maxLength) {
  const INT room = (maxLength > 0 && maxLength < kTextChars ? maxLength : kTextChars - 1) + 2;
  std::u16string s(static_cast<size_t>(room), u'\0');
  const int n = window ? GetWindowTextW(window, s.data(), room) : 0;
  s.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return s;
}

void SetText(HWND window, const WCHAR* text) {
  t_showing = true;
  SetWindowTextW(window, text ? text : u"");
  t_showing = false;
}

bool IsText(const EDITDEF* def) { return !(def->flags & UI_EDIT_NUMERIC); }

void FreeKept(HWND page, const CONTROLDEF* control) {
  auto* kept = static_cast<EDITKEPT*>(uiKpData_FindNode(kKeptList, page, control->controlId, 0));
  if (!kept) return;
  psmem_memfree(kept->committedText, __FILE__, __LINE__);
  psmem_memfree(kept->shownText, __FILE__, __LINE__);
  uiKpData_RemoveEntry(kKeptList, page, control->controlId, 0);
  psmem_memfree(kept, __FILE__, __LINE__);
}

const WCHAR* StoredText(BINDINGVALUE* binding) {
  return binding && binding->valueType == 6 ? reinterpret_cast<const WCHAR*>(static_cast<uintptr_t>(binding->value))
                                            : nullptr;
}

// The item's stored text written back as it was last taken (no rules: it passed them then).
void RestoreCommitted(UIMSGINFO* info, BINDINGVALUE* binding, const WCHAR* committed) {
  if (!binding || !committed) return;
  const INT bytes = static_cast<INT>((std::char_traits<char16_t>::length(committed) + 1) * sizeof(WCHAR));
  if (TzDM_SetItem(binding->itemId, info->settings, info->printerData, 6, bytes, &committed) != 0) return;
  WORD type = 0;
  INT size = 0;
  uint64_t cell = 0;
  if (TzDM_GetItem(binding->itemId, info->settings, info->printerData, &type, &size, &cell) == 0) binding->value = cell;
}

// The top of the range a refused number is pushed past, so that the change
// step refuses it with its range message. A combo has a range of its own
// only for a few items; for the others it is the bound the change step
// itself reads from the data file.
INT RangeMaximum(UIMSGINFO* info, const CONTROLDEF* control) {
  constexpr INT kUnknown = INT32_MIN;
  INT low = kUnknown, high = kUnknown;
  if (uiDoc_GetControlRange(info, control, &low, &high) && high != kUnknown) return high;
  const BINDINGVALUE* binding = uiDoc_GetCurrentBinding(info->page, control);
  const SHEETDATA* sheet = uiLParam_GetPageData(info->page);
  const CNSTCONTEXT ctx{sheet ? sheet->printer : nullptr, static_cast<CDDDFINFO*>(info->dataFile), info->settings,
                        info->printerData};
  if (binding && CnstRang_GetBounds(&ctx, binding->itemId, &low, &high) == 0) return high;
  return 0;
}

// A whole number's box takes every digit its range needs, whatever width the
// table gives it: a shorter box would cut what is typed or stepped.
INT LengthLimit(UIMSGINFO* info, const CONTROLDEF* control, const EDITDEF* def) {
  if (IsText(def) || (def->flags & (UI_EDIT_POINT | UI_EDIT_UNITS)) || (def->format && def->format->scaled))
    return def->maxLength;
  INT low = 0, high = 0;
  if (uiDoc_GetControlRange(info, control, &low, &high) != 1) return def->maxLength;
  const auto digits = [](INT v) {
    INT n = v < 0 ? 2 : 1;
    for (long long a = v < 0 ? -static_cast<long long>(v) : v; a >= 10; a /= 10) ++n;
    return n;
  };
  return std::max({def->maxLength, digits(low), digits(high)});
}

void Report(UIMSGINFO* info, const CONTROLDEF* control, WORD* ids) { uiMsgInf_SetTarget(info, 1, ids, control); }

// The edit after a refusal: the focus back, the stored value shown again.
void Restore(UIMSGINFO* info, const CONTROLDEF* control, EDITDEF* def, bool focus) {
  if (focus) SetFocus(GetDlgItem(info->page, control->controlId));
  uiCtEdit_Show(info, control, def);
}

}  // namespace

EDITDEF* uiCtEdit_GetDef(const void* extra) { return extra ? *static_cast<EDITDEFCELL*>(extra) : nullptr; }

EDITKEPT* uiCtEdit_GetKept(HWND page, const CONTROLDEF* control) {
  return control ? static_cast<EDITKEPT*>(uiKpData_FindNode(kKeptList, page, control->controlId, 0)) : nullptr;
}

int uiCtEdit_ParseDecimal(char* text, INT* value, INT decimals, WORD flags) {
  if (!text || !value || decimals < 0 || decimals > 9) return 0;
  char* point = std::strchr(text, '.');
  INT whole = 0, fraction = 0;
  size_t digits = 0;
  if (point) {
    *point = 0;
    char* f = point + 1;
    if (std::strchr(f, '.')) return 0;
    digits = std::strlen(f);
    if (digits > static_cast<size_t>(decimals)) {
      if (!(flags & UI_EDIT_EMPTY_OK)) return 0;
      f[decimals] = 0;
      digits = static_cast<size_t>(decimals);
    }
    if (flags & UI_EDIT_SNAP && digits == static_cast<size_t>(decimals) && digits > 0) {
      if (f[0] >= '1' && f[0] <= '4') f[0] = '0';
      else if (f[0] >= '6' && f[0] <= '9') f[0] = '5';
    }
    if (digits > 0 && (f[0] == '+' || f[0] == '-' || !uiCom_ParseInt(f, &fraction))) return 0;
  }
  if (!uiCom_ParseInt(text, &whole)) return 0;
  long long scale = 1;
  for (INT i = 0; i < decimals; ++i) scale *= 10;
  long long pad = 1;
  for (size_t i = digits; i < static_cast<size_t>(decimals); ++i) pad *= 10;
  const bool negative = text[0] == '-';
  const long long v = static_cast<long long>(whole) * scale + (negative ? -1 : 1) * static_cast<long long>(fraction) * pad;
  if (v < -2147483648LL || v > 2147483647LL) return 0;
  *value = static_cast<INT>(v);
  return 1;
}

int uiCtEdit_ConvertUnits(HWND page, int direction, WORD itemId, WORD, const INT* value, INT* result, EDITDEF* def) {
  if (!value || !result) return 0;
  *result = *value;
  const SHEETDATA* sheet = uiLParam_GetPageData(page);
  const bool inch = sheet && sheet->inch == 1;
  enum { kNone, kScale, kMargin, kLength, kOffset } row = kNone;
  if (itemId == 268 || itemId == 269 || itemId == 324) row = kScale;
  else if (itemId >= 351 && itemId <= 354) row = kMargin;
  else if (itemId == 373) row = kLength;
  else if (itemId >= 1825 && itemId <= 1828) row = kOffset;
  if (row == kNone) return 0;
  NUMBERFORMAT* format = def ? def->format : nullptr;
  const auto setPoint = [def](bool on) {
    if (def) def->flags = static_cast<WORD>(on ? def->flags | UI_EDIT_POINT : def->flags & ~UI_EDIT_POINT);
  };
  const INT decimalsInch = row == kScale || row == kLength ? 1 : 2, decimalsMm = row == kMargin || row == kOffset ? 1 : 0;
  if (format) format->decimals = inch ? decimalsInch : decimalsMm;
  if (row != kOffset && (inch || row != kMargin)) setPoint(inch);
  if (!inch) return 0;
  // The low 16 bits carry the length; the high half stays.
  const INT high = *value & ~0xFFFF;
  const INT v = static_cast<SHORT>(*value & 0xFFFF);
  INT converted = 0;
  if (direction == 1) {
    converted = uiCom_InchToMm(v);
    if (row == kMargin && converted == 10000) converted = 9999;
    if (row == kLength && (converted == 15001 || converted == 30001)) --converted;
  } else {
    converted = uiCom_MmToInch(v);
    if (row == kScale && converted > 19) converted = 19;
  }
  *result = high | (converted & 0xFFFF);
  return 1;
}

int uiCtEdit_Show(UIMSGINFO* info, const CONTROLDEF* control, EDITDEF* def) {
  if (!info || !control || !def) return 0;
  HWND window = GetDlgItem(info->page, control->controlId);
  BINDINGVALUE* binding = uiDoc_GetCurrentBinding(info->page, control);
  if (!window || !binding) return 0;
  WCHAR* shown = nullptr;
  if (!IsText(def)) {
    INT v = CdmDdm_ValueToInt(binding->valueType, &binding->value);
    if (def->format) {
      if (def->format->scaled) uiCnstIA_ScaleItemValue(2, binding->itemId, binding->valueType, &binding->value, &v);
      if (def->flags & UI_EDIT_UNITS) uiCtEdit_ConvertUnits(info->page, 2, binding->itemId, binding->valueType, &v, &v, def);
    }
    const INT decimals = def->format ? def->format->decimals : 0;
    const int ok = (def->flags & UI_EDIT_POINT)
                       ? uiCom_FormatFixed(&shown, decimals, (def->flags & UI_EDIT_SIGN) ? 1 : 0, 0x40, v)
                       : uiCom_FormatNumber(&shown, 0, 1, 1, v);
    if (!ok) return 0;
  } else if (def->flags & UI_EDIT_SECRET) {
    // A stored secret that does not decode is shown as an empty field, never in its stored form.
    if (!tzLib_ConvertSecretText(2, StoredText(binding), &shown)) shown = Copy(u"");
  } else {
    shown = Copy(StoredText(binding));
  }
  if (!shown) return 0;
  SetText(window, shown);
  psmem_memfree(shown, __FILE__, __LINE__);
  if (EDITKEPT* kept = uiCtEdit_GetKept(info->page, control)) kept->edited = 0;
  WORD state = 0;
  if (info->pageMode == 1) uiCtLib_ApplyControlState(info->page, control, &state);
  return 1;
}

int uiCtEdit_ReadValue(UIMSGINFO* info, const CONTROLDEF* control, INT* value, WCHAR** text, EDITDEF* def,
                       int check) {
  if (!info || !control || !def || !value) return -1;
  if (text) *text = nullptr;
  HWND window = GetDlgItem(info->page, control->controlId);
  BINDINGVALUE* binding = uiDoc_GetCurrentBinding(info->page, control);
  if (!window || !binding) return -1;
  const INT limit = LengthLimit(info, control, def);
  const std::u16string typed = WindowText(window, limit);
  char* ansi = nullptr;
  const bool tooLong = limit > 0 && typed.size() > static_cast<size_t>(limit);
  if (tooLong || !uiCom_WideToAnsi(typed.c_str(), &ansi, nullptr)) {
    if (!IsText(def)) *value = RangeMaximum(info, control) + 1;
    return -2;
  }
  std::string bytes(ansi);
  psmem_memfree(ansi, __FILE__, __LINE__);
  if (!IsText(def)) {
    static const BYTE digits[] = {0x30, 0x39, 0}, noDouble[] = {0xFF, 0xFF, 0x00, 0x01, 0};
    const INT decimals = def->format ? def->format->decimals : 0;
    bool ok = !check || uiCom_ValidateText(typed.c_str(), digits, noDouble, nullptr, nullptr, def->flags, decimals);
    INT v = 0;
    if (ok && (def->flags & UI_EDIT_POINT)) {
      ok = uiCtEdit_ParseDecimal(bytes.data(), &v, decimals, def->flags) == 1;
    } else if (ok) {
      // Outside the item's type a number is out of range, never wrapped.
      const bool converted = (def->flags & UI_EDIT_UNITS) || (def->format && def->format->scaled);
      ok = converted ? uiCom_ParseInt(bytes.c_str(), &v) == 1
                     : uiCom_ParseItemValue(bytes.c_str(), binding->valueType, &v) == 1;
    }
    if (!ok) {
      *value = RangeMaximum(info, control) + 1;
      return -2;
    }
    *value = v;
    return 0;
  }
  if (check) {
    const TEXTRULES* r = def->rules;
    INT low = 0, high = 0;
    const bool ranged = uiDoc_GetControlRange(info, control, &low, &high) == 1 && high > 0;
    const INT length = static_cast<INT>(bytes.size());
    const bool empty = typed.empty() && (def->flags & UI_EDIT_EMPTY_OK);
    if (!empty && (!uiCom_ValidateText(typed.c_str(), r ? r->singleRanges : nullptr, r ? r->doubleRanges : nullptr,
                                       r ? r->forbiddenSingles : nullptr, r ? r->forbiddenDoubles : nullptr,
                                       def->flags, 0) ||
                   (ranged && (length < low || length > high))))
      return -2;
  }
  if (text && !(*text = Copy(typed.c_str()))) return -1;
  *value = 0;
  return 0;
}

int uiCtEdit_ShowInputError(HWND page, UIMSGINFO* info, const CONTROLDEF* control, INT controlId, EDITDEF* def) {
  if (!info || !control || !def || !def->rules || def->rules->messageId == UI_NO_ID) return 0;
  EDITKEPT* kept = uiCtEdit_GetKept(page, control);
  if (kept && kept->reporting) return 0;
  INT low = 0, high = 0;
  uiDoc_GetControlRange(info, control, &low, &high);
  if (controlId == 1343) high = def->maxLength;
  const WCHAR* name = uiDoc_GetBindingCaption(page, control, uiDoc_GetCurrentBindingIndex(page, control));
  if (!name) name = u"";
  const INT id = def->rules->messageId;
  WCHAR* text = nullptr;
  switch (id) {
    case 425: uiCom_LoadFormattedString(&text, 0, id, name, low, high, high, high / 2); break;
    case 445: case 447: case 743: case 4731: case 4732: uiCom_LoadFormattedString(&text, 0, id, name, low, high); break;
    case 735: uiCom_LoadFormattedString(&text, 0, id, name, high); break;
    case 736: uiCom_LoadFormattedString(&text, 0, id, name, 1, high); break;
    default: {
      // Shown as it stands: no arguments are filled in.
      WCHAR raw[256] = {};
      HMODULE resources = uiMsg_GetResourceModule();
      if (resources && LoadStringW(resources, static_cast<UINT>(id), raw, 256) > 0) {
        text = static_cast<WCHAR*>(psmem_memalloc(sizeof raw, __FILE__, __LINE__));
        if (text) std::memcpy(text, raw, sizeof raw);
      }
      break;
    }
  }
  if (!text) return 0;
  if (kept) kept->reporting = 1;
  uiCom_MessageBoxById(page, 265, nullptr, MB_OK | MB_ICONWARNING, UI_NO_ID, text);
  if (kept) kept->reporting = 0;
  psmem_memfree(text, __FILE__, __LINE__);
  return 1;
}

int uiCtEdit_Take(UIMSGINFO* info, const CONTROLDEF* control, EDITDEF* def, int check) {
  if (!info || !control || !def) return -1;
  HWND window = GetDlgItem(info->page, control->controlId);
  if (!window) return -1;
  // A read-only box shows what the page put there (the logged-on user's
  // name, a computed zoom), nothing typed: like a disabled one it is not
  // taken, so a text it cannot check never refuses a commit.
  if (!IsWindowEnabled(window) || (GetWindowLongPtrW(window, GWL_STYLE) & ES_READONLY)) return 3;
  BINDINGVALUE* binding = uiDoc_GetCurrentBinding(info->page, control);
  if (!binding) return -1;
  EDITKEPT* kept = uiCtEdit_GetKept(info->page, control);
  const bool text = IsText(def);
  // A secret the user did not type into is never taken back: its shown
  // form may be empty (it did not decode) and would replace it.
  if (text && (def->flags & UI_EDIT_SECRET) && (!kept || !kept->edited)) return 3;
  if (text && kept) RestoreCommitted(info, binding, kept->committedText);
  INT value = 0;
  WCHAR* typed = nullptr;
  const int read = uiCtEdit_ReadValue(info, control, &value, &typed, def, check);
  if (read == -1) return -1;
  if (read == -2 && text) {
    const bool outer = !t_refusing;
    t_refusing = true;
    const int shown = uiCtEdit_ShowInputError(info->page, info, control, control->controlId, def);
    if (shown) Restore(info, control, def, true);
    if (outer) t_refusing = false;
    if (!shown) return -1;
    Report(info, control, nullptr);
    return 2;
  }
  WORD* ids = nullptr;
  int changed = -1;
  if (text) {
    WCHAR* stored = nullptr;
    if (def->flags & UI_EDIT_SECRET) {
      if (!tzLib_ConvertSecretText(1, typed, &stored)) stored = nullptr;
      // Without the machine's keys nothing typed can be kept: never drop it unsaid.
      if (!stored) uiCom_MessageBoxById(info->page, 265, nullptr, MB_OK | MB_ICONWARNING, 4743, nullptr);
    } else {
      stored = Copy(typed);
    }
    if (!stored) {
      psmem_memfree(typed, __FILE__, __LINE__);
      return -1;
    }
    const WCHAR* handed = stored;
    changed = uiDocMng_ChangeItemValue(info, control, binding, 0, &handed, &ids);
    // A text the change step refused is not the one taken: typed again,
    // it must meet the change step again.
    if (kept && changed != 2) {
      psmem_memfree(kept->committedText, __FILE__, __LINE__);
      psmem_memfree(kept->shownText, __FILE__, __LINE__);
      kept->committedText = Copy(stored);
      kept->shownText = typed;
      typed = nullptr;
    }
    psmem_memfree(stored, __FILE__, __LINE__);
    psmem_memfree(typed, __FILE__, __LINE__);
  } else {
    INT v = value;
    if (read == 0 && (def->flags & UI_EDIT_UNITS)) uiCtEdit_ConvertUnits(info->page, 1, binding->itemId, binding->valueType, &v, &v, def);
    if (read == 0 && def->format && def->format->scaled) {
      INT scaled = v;
      uiCnstIA_ScaleItemValue(1, binding->itemId, 1, &v, &scaled);
      v = scaled;
    }
    // A stored value outside the item's type is out of range, never wrapped.
    if (uiCom_FitsItemType(binding->valueType, 0) && !uiCom_FitsItemType(binding->valueType, v))
      v = RangeMaximum(info, control) + 1;
    uint64_t cell = 0;
    if (!CdmDdm_LoadValue(binding->valueType, &cell, &v)) return -1;
    changed = uiDocMng_ChangeItemValue(info, control, binding, 0, &cell, &ids);
  }
  if (changed == 1) {
    Report(info, control, ids);
    if (kept) kept->edited = 0;
    return 1;
  }
  psmem_memfree(ids, __FILE__, __LINE__);
  if (changed == 3) return 3;
  if (!uiCtEdit_Show(info, control, def)) return -1;
  if (changed == 2) {
    const bool outer = !t_refusing;
    t_refusing = true;
    SetFocus(window);
    if (outer) t_refusing = false;
  }
  return changed == 2 ? 2 : -1;
}

LRESULT uiCtEdit_EditProc(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                          const void* extra) {
  EDITDEF* def = uiCtEdit_GetDef(extra);
  HWND page = uiMsgInf_GetWindow(info);
  if (!page || !control || !def || control->controlId == UI_NO_ID) return 0;
  HWND window = GetDlgItem(page, control->controlId);
  const bool text = IsText(def);
  switch (message) {
    case WM_NOTIFY: {
      const UINT code = lParam ? reinterpret_cast<const NMHDR*>(lParam)->code : 0;
      if (code == static_cast<UINT>(PSN_SETACTIVE)) {
        // Texts count bytes of the ANSI code page, numbers characters.
        if (window && def->maxLength > 0)
          SendMessageW(window, control->kind == 1 ? CB_LIMITTEXT : text ? EM_PEL_SETBYTELIMIT : EM_LIMITTEXT,
                       static_cast<WPARAM>(LengthLimit(info, control, def)), 0);
        if (window && (def->flags & UI_EDIT_SECRET)) {
          SetWindowLongPtrW(window, GWL_STYLE, GetWindowLongPtrW(window, GWL_STYLE) | ES_PASSWORD);
          SendMessageW(window, EM_SETPASSWORDCHAR, u'*', 0);
        }
        FreeKept(page, control);
        uiCtEdit_Show(info, control, def);
        auto* kept = static_cast<EDITKEPT*>(psmem_memalloc(sizeof(EDITKEPT), __FILE__, __LINE__));
        if (!kept) return 0;
        *kept = EDITKEPT{};
        if (text) {
          kept->shownText = Copy(WindowText(window, def->maxLength).c_str());
          // The stored form itself: a secret is not encoded again from what the field shows.
          kept->committedText = Copy(StoredText(uiDoc_GetCurrentBinding(page, control)));
        }
        if (uiKpData_AddEntry(kKeptList, page, control->controlId, 0, kept) != 0) {
          psmem_memfree(kept->committedText, __FILE__, __LINE__);
          psmem_memfree(kept->shownText, __FILE__, __LINE__);
          psmem_memfree(kept, __FILE__, __LINE__);
        }
        return 0;
      }
      if (code == static_cast<UINT>(PSN_KILLACTIVE)) {
        int r = 3;
        if (uiMsgInf_GetExtra(info) != 2) r = uiCtEdit_Take(info, control, def, (def->checkMoments & UI_CHECK_LEAVE) ? 1 : 0);
        if (r == 1 && info->targetKind == 1) uiMsgInf_SetTarget(info, 0, nullptr, nullptr);  // the page is being left
        FreeKept(page, control);
        return r == 2 ? 1 : 0;
      }
      if (code == static_cast<UINT>(PSN_APPLY) || code == static_cast<UINT>(PSN_RESET)) FreeKept(page, control);
      return 0;
    }
    case WM_COMMAND: {
      if (LOWORD(wParam) != control->controlId) return 1;
      EDITKEPT* kept = uiCtEdit_GetKept(page, control);
      if (HIWORD(wParam) == EN_KILLFOCUS) {
        if (kept && !kept->spinning && !t_refusing)
          uiCtEdit_Take(info, control, def, (def->checkMoments & UI_CHECK_FOCUS) ? 1 : 0);
        return 0;
      }
      if (HIWORD(wParam) == EN_CHANGE) {
        if (t_showing || !text) return 0;
        if (kept) kept->edited = 1;
        const std::u16string typed = WindowText(window, def->maxLength);
        INT bytes = 0;
        char* ansi = nullptr;
        const bool converts = uiCom_WideToAnsi(typed.c_str(), &ansi, &bytes) == 1;
        psmem_memfree(ansi, __FILE__, __LINE__);
        const INT maximum = RangeMaximum(info, control);
        if (!converts || (maximum > 0 && bytes > maximum) || (def->maxLength > 0 && bytes > def->maxLength)) {
          if (kept) SetText(window, kept->shownText);
          return 0;
        }
        if (def->flags & UI_EDIT_SECRET) return 0;  // taken when the field is left
        BINDINGVALUE* binding = uiDoc_GetCurrentBinding(page, control);
        if (!binding) return 0;
        const WCHAR* handed = typed.c_str();
        WORD* ids = nullptr;
        if (uiDocMng_ChangeItemValue(info, control, binding, 0, &handed, &ids) == 1) {
          Report(info, control, ids);
          if (kept) {
            psmem_memfree(kept->shownText, __FILE__, __LINE__);
            kept->shownText = Copy(typed.c_str());
          }
        } else {
          psmem_memfree(ids, __FILE__, __LINE__);
        }
        return 0;
      }
      return 1;
    }
    case UIM_REFRESH:
      if (text) {
        // Only a change of another control: this edit's own text is already there.
        if (uiMsgInf_GetControl(info) == control) return 0;
        if (EDITKEPT* kept = uiCtEdit_GetKept(page, control)) {
          psmem_memfree(kept->committedText, __FILE__, __LINE__);
          kept->committedText = Copy(StoredText(uiDoc_GetCurrentBinding(page, control)));
        }
      }
      uiCtEdit_Show(info, control, def);
      return 0;
    case UIM_CANCEL:
      uiCtEdit_Show(info, control, def);
      return 0;
    case UIM_COMMIT:
      return uiCtEdit_Take(info, control, def, (def->checkMoments & UI_CHECK_COMMIT) ? 1 : 0) == 2 ? 1 : 0;
  }
  return 0;
}
