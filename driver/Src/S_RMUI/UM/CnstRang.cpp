/*
 * Checks a number against the minimum and maximum of its item's definition record, then stores it
 * or shows the permitted range. CnstRang_CheckRange sorts items into 16-bit signed and 32-bit
 * unsigned ones, gets the bounds through CnstRang_GetBounds and asks the installed view procedure
 * how the page displays them. That procedure must be set before an item that needs a view is
 * checked.
 */
#include "CnstRang.h"

#include <cstring>

#include "CnsMkMsg.h"
#include "CdmDdmChoice.h"
#include "CnstMsg.h"
#include "DAccess.h"
#include "TzDmItem.h"
#include "psmem.h"

namespace {

// While this is null, a check that needs the view returns 1 without a box.
CNSTRANGEVIEWPROC g_view = nullptr;

// These items are compared and written as signed 16-bit values; those of HasUnits as unsigned
// 32-bit values.
bool IsPlain(WORD id) {
  switch (id) {
    case 11: case 12: case 263: case 268: case 269: case 323: case 324: case 355: case 443: case 444: case 457:
    case 468: case 480: case 484: case 1801: case 1802: case 1812: case 1814:
      return true;
    default: return id >= 274 && id <= 285;
  }
}

bool HasUnits(WORD id) { return (id >= 351 && id <= 354) || id == 373; }

// Zero or negative n gives 1. The cap at 9 keeps the result within an INT, as 10^10 would
// overflow.
INT Pow10(INT n) {
  INT d = 1;
  for (INT i = 0; i < n && i < 9; ++i) d *= 10;
  return d;
}

}  // namespace

void CnstRang_SetViewProc(CNSTRANGEVIEWPROC proc) { g_view = proc; }

// The division first keeps one extra digit, which the + 5 then rounds: 50 gives 196, then 201,
// then 20; 254 gives 1000, then 1005, then 100. The 64-bit product avoids overflow for large v.
INT CnstRang_MmToInch100(INT v) { return static_cast<INT>((static_cast<long long>(v) * 1000 / 254 + 5) / 10); }

namespace {

// An item the data file defines as a list of more choices than a minimum
// and a maximum (the header positions, chosen by radio buttons) has no
// range: its first two choices are no bounds.
bool IsChoiceList(const CNSTCONTEXT* ctx, WORD item) {
  WORD k = 0, id = 0;
  DAccess_MapItemToRecord(item, 0, &k, &id);
  // A failed lookup counts as no list, so the caller goes on to CnstRang_GetBounds, which reports
  // the failure.
  if ((k != 3 && k != 4) || id == 0) return false;
  void* rec = nullptr;
  if (DAccess_LoadRecord(1, ctx->data->main, ctx->data->sub, k, id, 0, &rec) != DF_OK) return false;
  const auto* def = static_cast<const DREC_ITEM*>(rec);
  const bool list = def->attribute != UI_CHOICES_RANGE && def->attribute != UI_CHOICES_RANGE2 && def->choices.count > 2;
  DFree_Item(rec);
  return list;
}

}  // namespace

int CnstRang_GetBounds(const CNSTCONTEXT* ctx, WORD item, INT* minimum, INT* maximum) {
  if (!ctx || !ctx->data || !minimum || !maximum) return 1;
  WORD k = 0, id = 0;
  DAccess_MapItemToRecord(item, 0, &k, &id);
  if ((k != 3 && k != 4) || id == 0) return 1;
  void* rec = nullptr;
  if (DAccess_LoadRecord(1, ctx->data->main, ctx->data->sub, k, id, 0, &rec) != DF_OK) return 1;
  const auto* def = static_cast<const DREC_ITEM*>(rec);
  // The definition names its minimum and its maximum record, in that order.
  const auto* bounds = static_cast<const DENT_VALUE*>(def->choices.items);
  // Definitions of kind 3 keep their choice records under kind 13, those of kind 4 under kind 14.
  const WORD boundKind = k == 3 ? 13 : 14;
  int rc = def->choices.count >= 2 && bounds ? 0 : 1;
  INT* out[2] = {minimum, maximum};
  // The minimum is stored before the maximum is loaded, so the outputs are valid as a pair only
  // when the result is 0.
  for (int i = 0; rc == 0 && i < 2; ++i) {
    void* b = nullptr;
    if (DAccess_LoadRecord(1, ctx->data->main, ctx->data->sub, boundKind, bounds[i].value, 0, &b) != DF_OK) {
      rc = 1;
      break;
    }
    const auto* c = static_cast<const DREC_CHOICE*>(b);
    if (!c->value || c->valueType == 6) rc = 1;
    else *out[i] = CdmDdm_ValueToInt(c->valueType, c->value);
    DFree_ByKind(b, -1);
  }
  DFree_Item(rec);
  return rc;
}

int CnstRang_CheckRange(HWND page, const CNSTCONTEXT* ctx, const ITEMVALUE* v, CNSTCHANGED* changed) {
  if (!ctx || !v) return 1;
  const bool plain = IsPlain(v->id), units = HasUnits(v->id);
  if (!plain && !units) return 6;
  if (!v->value) return 3;
  const bool list = ctx->data && IsChoiceList(ctx, v->id);
  auto write = [&]() {
    // The write takes the smaller of the value's width and the stored item's size, so it overruns
    // neither: a 4-byte value for a 2-byte item writes 2 bytes.
    const INT width = plain ? 2 : 4;
    WORD type = 0;
    INT size = 0;
    uint64_t cell = 0;
    if (TzDM_GetItem(v->id, ctx->devmode, ctx->printerData, &type, &size, &cell) != DMITEM_OK) return 1;
    if (TzDM_SetItem(v->id, ctx->devmode, ctx->printerData, type, width < size ? width : size, v->value) != DMITEM_OK)
      return 1;
    return changed && CnstUtil_AddChanged(changed, v->id) == 2 ? 2 : 4;
  };
  if (v->id == 263 || v->id == 480) {
    // While item 1281 is 0 these two items are stored without a range check.
    if (CdmDdm_GetItemInt(ctx->devmode, ctx->printerData, 1281) == 0) return write();
  }
  if (list) return write();
  INT lo = 0, hi = 0;
  if (CnstRang_GetBounds(ctx, v->id, &lo, &hi) != 0) return 1;
  long divisor = 1;
  int decimals = 0;
  bool inch = false;
  CNSTRANGEVIEW view{};
  const bool viewed = (units || v->id == 263 || v->id == 268 || v->id == 269 || v->id == 324 || v->id == 480);
  if (viewed) {
    if (!g_view || !g_view(page, v->id, &view)) return 1;
    divisor = Pow10(view.decimals);
    inch = view.inchControl && view.inchDisplay;
  }
  bool inRange = false;
  if (plain) {
    int16_t n = 0;
    // Plain values are compared with the bounds as the record gives them; the view's conversion
    // matters only for the box.
    std::memcpy(&n, v->value, 2);
    inRange = n >= static_cast<int16_t>(lo) && n <= static_cast<int16_t>(hi);
  } else {
    // Here the value is in the page's unit, so the bounds are converted before comparing. With
    // inches and no multiplier, bounds 50 and 254 become 20 and 100: 100 passes and 101 does not.
    INT showLo = lo, showHi = hi;
    if (view.convertMul && view.convertDiv) {
      showLo = static_cast<INT>(static_cast<long long>(lo) * view.convertMul / view.convertDiv);
      showHi = static_cast<INT>(static_cast<long long>(hi) * view.convertMul / view.convertDiv);
    }
    if (inch) showLo = CnstRang_MmToInch100(showLo), showHi = CnstRang_MmToInch100(showHi);
    uint32_t n = 0;
    std::memcpy(&n, v->value, 4);
    inRange = n >= static_cast<uint32_t>(showLo) && n <= static_cast<uint32_t>(showHi);
    lo = showLo, hi = showHi;
  }
  if (inRange) return write();
  WCHAR* name = nullptr;
  const WCHAR* shown = u"not use message";
  // shown may point into name, so name is released only after the box has closed.
  if (DAccess_GetRecordName(ctx->data->main, ctx->data->sub, v->id, nullptr, 0, &name) == DF_OK && name) shown = name;
  if (plain) {
    if (viewed) {
      if (view.convertMul && view.convertDiv) {
        lo = static_cast<INT>(static_cast<long long>(lo) * view.convertMul / view.convertDiv);
        hi = static_cast<INT>(static_cast<long long>(hi) * view.convertMul / view.convertDiv);
      }
      if (inch) lo = CnstRang_MmToInch100(lo), hi = 19;
    }
    // From here decimals is just a switch: nonzero selects form 0, zero selects form 1.
    decimals = v->id == 263 || v->id == 480 || inch ? 1 : 0;
    const int16_t a = static_cast<int16_t>(lo), b = static_cast<int16_t>(hi);
    CnstMsg_ShowRange(page, ctx, v->id, shown, &a, &b, divisor, decimals ? 0 : 1, 2);
  } else {
    // Item 373 shows whole numbers unless inches; 351 to 354 decimals unless inches.
    const int whole = v->id == 373 ? (inch ? 0 : 1) : (inch ? 1 : 0);
    const uint32_t a = static_cast<uint32_t>(lo), b = static_cast<uint32_t>(hi);
    CnstMsg_ShowRange(page, ctx, v->id, shown, &a, &b, divisor, whole, 5);
  }
  if (name) DAccess_FreeRecord(reinterpret_cast<void**>(&name), -1);
  return 3;
}
