/*
 * Takes one picked item value from a page through checking, conflict handling and storing.
 * CnstHndl_HandleItemChange picks the route by item number: a range check, the module's fixed
 * checks, or straight to CnstHndl_ResolveConflict, which turns the conflict's severity into a
 * write, a question or a refusal. The routes share one CNSTCHANGED list, and status 4 alone turns
 * it into the caller's id list; other results free it. Writes go into the device mode and printer
 * data as they happen, so a failure midway leaves the earlier ones in place.
 */
#include "CnstHndlUi.h"

#include <cstring>

#include "CdmDdmFinish.h"
#include "CnstMsg.h"
#include "CnstRang.h"
#include "DAccess.h"
#include "TzDmItem.h"
#include "psmem.h"

namespace {

// An item's type and its raw value in an 8-byte cell that starts at zero, so a narrower value
// leaves the remaining bytes 0.
struct Held {
  WORD type = 0;
  uint64_t cell = 0;
};

// The size the library reports is dropped: callers convert the cell by its type or write it back
// under that type.
bool ReadItem(const CNSTCONTEXT* ctx, WORD id, Held* h) {
  INT size = 0;
  return TzDM_GetItem(id, ctx->devmode, ctx->printerData, &h->type, &size, &h->cell) == DMITEM_OK;
}

// Applies the action records of one list (kind 7 or 8) of the conflict.
int ApplyRecordList(const CNSTCONTEXT* ctx, WORD kind, const WORD* ids, WORD count, CNSTCHANGED* changed) {
  // A record that does not load ends the list without an error: what was applied before it stays,
  // and the caller goes on. A result of 1 or 2 from applying a record is reported as 1.
  for (WORD i = 0; ids && i < count; ++i) {
    void* rec = nullptr;
    if (DAccess_LoadRecord(0, ctx->data->main, ctx->data->sub, kind, ids[i], 0, &rec) != DF_OK) break;
    const int rc = CnstUtil_ApplyActionRecord(ctx, static_cast<const DREC_ATTRLIST*>(rec), changed);
    DFree_AttrList(rec);
    if (rc == 1 || rc == 2) return 1;
  }
  return 0;
}

// Items 267, 320 and 341 follow a new orientation or side value.
int LayoutFollowUp(const CNSTCONTEXT* ctx, const ITEMVALUE* v, CNSTCHANGED* changed) {
  // Call this with a non-null v->value and after the value was stored. It returns 0 when all three
  // items are written, otherwise 1 or 2, with the items of earlier steps already changed.
  Held orientation, side, code;
  if (!ReadItem(ctx, 7, &orientation) || !ReadItem(ctx, 295, &side)) return 1;
  LAYOUTKEY key{static_cast<WORD>(CdmDdm_ValueToInt(orientation.type, &orientation.cell)),
                static_cast<WORD>(CdmDdm_ValueToInt(side.type, &side.cell)), 0, 0};
  // The key begins with both stored values; the one just picked then replaces its own half, so the
  // other half keeps the current setting.
  const INT given = CdmDdm_ValueToInt(v->type, v->value);
  if (v->id == 7) key.orientation = static_cast<WORD>(given);
  else key.side = static_cast<WORD>(given);
  struct Step {
    WORD codeItem, target;
  } steps[] = {{325, 267}, {326, 320}, {344, 341}};
  // Orientation and side stay the same for all steps; only the code is read afresh. For target 267
  // the code comes from item 325, for 320 from 326 and for 341 from 344.
  for (const Step& s : steps) {
    if (!ReadItem(ctx, s.codeItem, &code)) return 1;
    key.code = static_cast<WORD>(CdmDdm_ValueToInt(code.type, &code.cell));
    WORD value = 0;
    const int rc = s.target == 267 ? Layout_DeriveItem267(&key, &value) : Layout_DeriveOrderItem(s.target, &key, &value);
    if (rc != 0) return 1;
    // Written with the stored item's own type.
    Held target;
    if (!ReadItem(ctx, s.target, &target)) return 1;
    // Widening to 64 bits clears the upper bytes, so a target whose type is wider than a WORD does
    // not pick up stray data.
    const uint64_t cell = value;
    const ITEMVALUE derived{s.target, target.type, &cell};
    if (CnstUtil_ApplyItemValue(ctx, &derived) != 0) return 1;
    if (CnstUtil_AddChanged(changed, s.target) == 2) return 2;
  }
  return 0;
}

}  // namespace

// The order is the picked value, the records of list 7, those of list 8, then the proposal's extra
// settings, so a later write wins where two touch the same item. A null v->value skips the first
// step, for a value that is already stored.
int CnstHndl_ApplyResolution(HWND, const CNSTCONTEXT* ctx, const ITEMVALUE* v, const CNSTPROPOSAL* proposal,
                             CNSTCHANGED* changed, const CNSTCONFLICT* c) {
  if (!ctx || !v || !c) return 1;
  if (v->value) {
    const int rc = CnstUtil_ApplyItemValue(ctx, v);
    if (rc != 0) return rc;
    const int added = CnstUtil_AddChanged(changed, v->id);
    if (added != 0) return added;
  }
  if (ApplyRecordList(ctx, 7, c->a, c->countA, changed) != 0) return 1;
  if (ApplyRecordList(ctx, 8, c->b, c->countB, changed) != 0) return 1;
  for (INT i = 0; proposal && i < proposal->extraCount; ++i) {
    const EXTRASETTING& e = proposal->extras[i];
    const void* text = e.value;
    // Other types pass the address of their number, which the tracked block already is. Type 6
    // holds the text itself, so the address of a pointer to it is passed instead.
    const ITEMVALUE extra{static_cast<WORD>(e.id), static_cast<WORD>(e.type), e.type == 6 ? &text : e.value};
    if (CnstUtil_ApplyItemValue(ctx, &extra) != 0 || CnstUtil_AddChanged(changed, extra.id) != 0) return 1;
  }
  return 4;
}

// Severities 3 and 8 ask the same question and differ in the answer to Cancel: 3 or 10. Severity 9
// applies first and informs afterwards, with no box when applying gave 1. A severity without a
// case gives 1 and writes nothing.
int CnstHndl_ResolveConflict(HWND page, const CNSTCONTEXT* ctx, const ITEMVALUE* v, const CNSTPROPOSAL* proposal,
                             CNSTCHANGED* changed, const CNSTCONFLICT* c) {
  if (!ctx || !v || !c) return 1;
  const WCHAR* lines[2] = {proposal ? proposal->line1 : nullptr, proposal ? proposal->line2 : nullptr};
  // With neither line present the message builder gets a null array instead of an array of two
  // nulls.
  const WCHAR* const* shown = lines[0] || lines[1] ? lines : nullptr;
  auto apply = [&]() { return CnstHndl_ApplyResolution(page, ctx, v, proposal, changed, c); };
  switch (c->severity) {
    case 0:
      // Without a conflict just the value is written; the record lists and extra settings are not
      // touched. A null value is merely noted as changed.
      if (v->value) {
        const int rc = CnstUtil_ApplyItemValue(ctx, v);
        if (rc != 0) return rc;
      }
      return CnstUtil_AddChanged(changed, v->id) == 2 ? 2 : 4;
    case 2:
      CnstMsg_ShowRefusal(page, ctx, v, c, shown);
      return 3;
    case 3:
      return CnstMsg_AskConflict(page, ctx, v, c, shown) == 0 ? apply() : 3;
    case 4:
      return apply();
    case 5:
      return CnstMsg_AskChangeNotice(page, ctx, v, c) == 0 ? apply() : 3;
    case 7:
      CnstMsg_ShowCannotSelect(page, ctx, v, c);
      return 10;
    case 8:
      return CnstMsg_AskConflict(page, ctx, v, c, shown) == 0 ? apply() : 10;
    case 9: {
      const int rc = apply();
      if (rc == 1) return 1;
      CnstMsg_ShowInfo(page, ctx, c);
      return 4;
    }
    case 10:
    case 11:
      CnstMsg_ShowNotAvailable(page, ctx, v, c->severity);
      return 3;
    default: return 1;
  }
}

int CnstHndl_ConfirmChangedItems(HWND page, CDDDFINFO* data, void* devmode, void* printerData, const WORD* ids,
                                 int count) {
  if (!page || !data || !devmode || !printerData || !ids || count <= 0) return 1;
  // This question has no printer handle to offer, so the context carries null there.
  const CNSTCONTEXT ctx{nullptr, data, devmode, printerData};
  return CnstMsg_AskChangedItems(page, &ctx, ids, count);
}

int CnstHndl_HandleItemChange(HWND page, HANDLE printer, CDDDFINFO* data, void* devmode, void* printerData, WORD item,
                              WORD type, const void* value, WORD** out, CNSTCONFLICT* c) {
  if (!devmode || !data || !printerData || !c || !page || !out) return 1;
  *out = nullptr;
  const CNSTCONTEXT ctx{printer, data, devmode, printerData};
  const ITEMVALUE v{item, type, value};
  CNSTCHANGED changed;
  CnstUtil_InitChanged(&changed);
  if (value) {
    const int same = CnstUtil_CompareWithCurrent(&ctx, &v);
    if (same == 1) return 1;
    // An answer of 9 ends the call before anything is written. Items 263 and 480 go through their
    // checks regardless.
    if (same == 9 && item != 263 && item != 480) return 3;
  }
  // The paper-fit test runs once the value is stored and replaces the status; any result other
  // than 4 passes through unchanged.
  auto paperFit = [&](int status) { return status == 4 ? CnstHard_CheckPaperFit(1, page, &ctx, &v) : status; };
  int status = 1;
  Held held;
  const bool recheck = item == 11 || item == 12 || item == 268 || (item >= 351 && item <= 355) || item == 373 ||
                       item == 443 || item == 444 || item == 457 || item == 468 || item == 484 || item == 1801 ||
                       item == 1802 || item == 1812 || item == 1814;
  if (item == 7 || item == 295) {
    if (!value) return 0;
    status = CnstHndl_ResolveConflict(page, &ctx, &v, nullptr, &changed, c);
    if (status == 4) {
      const int rc = LayoutFollowUp(&ctx, &v, &changed);
      if (rc != 0) status = rc;
    }
  } else if (item == 8 || item == 262) {
    // Reading the item is a gate here: the held value is not used, but an unreadable item gives 1
    // before any box appears.
    status = ReadItem(&ctx, item, &held) ? paperFit(CnstHndl_ResolveConflict(page, &ctx, &v, nullptr, &changed, c)) : 1;
  } else if (item == 263 || item == 480) {
    status = ReadItem(&ctx, item, &held) ? paperFit(CnstRang_CheckRange(page, &ctx, &v, &changed)) : 1;
  } else if (item == 269 || (item >= 274 && item <= 285) || item == 323 || item == 324) {
    status = CnstRang_CheckRange(page, &ctx, &v, &changed);
  } else if (item == 296 && value) {
    status = ReadItem(&ctx, item, &held) ? CnstHndl_ResolveConflict(page, &ctx, &v, nullptr, &changed, c) : 1;
  } else if (item == 296 || item == 321) {
    CNSTPROPOSAL proposal{};
    // Mode 0 writes nothing and its status is ignored; the call serves to fill the proposal. The
    // proposal must live until the conflict is resolved, since the boxes show its lines and
    // applying reads its extras.
    CnstHard_CheckItem(0, page, printer, &ctx, &v, &proposal, &changed);
    status = CnstHndl_ResolveConflict(page, &ctx, &v, &proposal, &changed, c);
    CnstHard_FreeProposal(&proposal);
    if (item == 321) status = paperFit(status);
  } else if (item == 306 || (item >= 309 && item <= 311) || item == 359 || item == 385 || item == 4617 ||
             item == 36865) {
    // Mode 1 lets the check store the value itself, so the conflict record is not consulted on
    // this route.
    status = CnstHard_CheckItem(1, page, printer, &ctx, &v, nullptr, &changed);
  } else if (recheck) {
    // The old value is kept before the range check overwrites it, so that it can be put back
    // below.
    if (!ReadItem(&ctx, item, &held)) {
      status = 1;
    } else {
      status = CnstRang_CheckRange(page, &ctx, &v, &changed);
      if (status == 4) {
        // The value is stored now: its rules are evaluated on the settings.
        const int rc = CnstHndl_CheckItemValue(0, printer, data, devmode, printerData, nullptr, item, type, nullptr, c,
                                               nullptr);
        // The null value keeps the resolution from writing the item a second time.
        const ITEMVALUE stored{item, type, nullptr};
        status = rc != 0 ? rc : CnstHndl_ResolveConflict(page, &ctx, &stored, nullptr, &changed, c);
        // With 3 the resolution has applied nothing, so writing the held value undoes the range
        // check's write.
        if (status == 3) {
          const ITEMVALUE back{item, held.type, &held.cell};
          CnstUtil_ApplyItemValue(&ctx, &back);
        }
      }
    }
  } else {
    status = CnstHndl_ResolveConflict(page, &ctx, &v, nullptr, &changed, c);
  }
  if (status != 4) {
    CnstUtil_FreeChanged(&changed);
    return status;
  }
  // The list ends with 0 and always leaves in a block of its own.
  const WORD n = changed.count;
  // Even an empty list gets a block of one WORD, so status 4 comes with a non-null *out. With 3
  // ids the block has 4 WORDs.
  auto* list = static_cast<WORD*>(psmem_memalloc((n + 1u) * sizeof(WORD), __FILE__, __LINE__));
  if (!list) {
    CnstUtil_FreeChanged(&changed);
    return 2;
  }
  if (n) std::memcpy(list, changed.ids, n * sizeof(WORD));
  CnstUtil_FreeChanged(&changed);
  *out = list;
  return 4;
}
