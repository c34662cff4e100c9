/*
 * Decides whether a value of an item, proposed or current, conflicts with the rest of a device
 * mode, and gathers the findings in a CNSTCONFLICT. CnstHndl_CheckItemValue drives it: it sets the
 * incoming record aside, runs the built-in rules, then the rule lists reached through the value's
 * data-file record, and finally hands out the ids in conflict. Both steps write to the same record
 * and the same id list, so within one check the severity can only rise. Rule evaluation may come
 * back here for other items in mode 0. The record must be initialised before its first check.
 */
#include "CnstHndl.h"

#include <cstring>

#include "StampReg.h"
#include "TzDmItem.h"
#include "TzLibSvc.h"
#include "psmem.h"

namespace {

bool ReadItem(void* dm, void* pd, WORD id, uint64_t* v) {
  WORD type = 0;
  INT size = 0;
  *v = 0;
  return TzDM_GetItem(id, dm, pd, &type, &size, v) == DMITEM_OK;
}

// Only the low 16 bits count, so 0x00010003 is seen as 3. A null value also gives 0, which is why
// the rules test for null separately.
DWORD ValueOf(const void* value) {
  DWORD v = 0;
  if (value) std::memcpy(&v, value, 2);  // the items with built-in rules are 16-bit or flags
  return v;
}

// The value the check is about, in the check's own cell: the proposed one
// read with its type's width, else the item's current value.
int SetCheckValue(CNSTCHECK* k, const void* value) {
  // With no proposal the type is overwritten by the one the item reports, so the type passed by
  // the caller matters only for a proposed value. An unreadable item returns 6, which the caller
  // handles like an item whose rules were skipped.
  if (!value) {
    INT size = 0;
    if (TzDM_GetItem(k->item, k->devmode, k->printerData, &k->type, &size, &k->cell) != DMITEM_OK) return 6;
  } else if (k->type == 6) {
    // Proposed text is passed as the text itself, while a text item read from the device mode
    // leaves a pointer to the text in the cell.
    k->value = value;
    return 0;
  } else {
    const WORD width = CnstUtil_TypeWidth(k->type);
    if (width == 0) return 1;
    std::memcpy(&k->cell, value, width);
  }
  if (k->type == 6) {
    const WCHAR* text = nullptr;
    std::memcpy(&text, &k->cell, sizeof text);
    k->value = text ? text : u"";
  } else {
    // The check now points into itself, so it must be passed by address and not copied after this
    // step.
    k->value = &k->cell;
  }
  return 0;
}

}  // namespace

// Returns null when the allocation fails, since the initialiser accepts null. The lists start out
// pointing into the block itself, so a bytewise copy of it needs its pointers set again.
CNSTCONFLICT* CnstHndl_CreateConflictList() {
  auto* c = static_cast<CNSTCONFLICT*>(psmem_memalloc(sizeof(CNSTCONFLICT), __FILE__, __LINE__));
  CnstUtil_InitConflictList(c);
  return c;
}

int CnstHndl_FreeConflictList(CNSTCONFLICT* c) {
  if (!c) return 0;
  CnstUtil_ClearConflictList(c);
  psmem_memfree(c, __FILE__, __LINE__);
  return 1;
}

// A null value asks about the state already stored, a non-null one about a proposal, and several
// cases react to only one of the two. A case that finds nothing wrong still returns 0 and not 6,
// so the caller keeps this record even if the data-file rules are filtered out.
int CnstHndl_CheckBuiltinRules(HANDLE printer, CDDDFINFO* data, void* dm, void* pd, WORD item, const void* value,
                               CNSTCONFLICT* c, WORD** out, WORD* outCount, WORD* outInline) {
  BYTE severity = 0;
  WORD ids[2] = {};
  WORD idCount = 0;
  const bool none = value == nullptr;
  const DWORD v = ValueOf(value);
  auto text297Empty = [&](bool* empty) {
    uint64_t cell = 0;
    if (!ReadItem(dm, nullptr, 297, &cell)) return false;
    const WCHAR* t = nullptr;
    std::memcpy(&t, &cell, sizeof t);
    *empty = !t || !t[0];
    return true;
  };
  switch (item) {
    case 463: case 4610: break;
    case 293: {
      WORD level = 0;
      if (!none && v == 3 && tzLib_GetOsLevel(&level) == 0) severity = 1;
      break;
    }
    case 321: {
      bool empty = true;
      if (!text297Empty(&empty)) return 1;
      if (!none && v == 1 && !empty) severity = 3, ids[idCount++] = 297;
      break;
    }
    case 1286: case 36866: {
      uint64_t s321 = 0;
      bool empty = true;
      if (!ReadItem(dm, nullptr, 321, &s321) || !text297Empty(&empty)) return 1;
      // A proposed value passes here; only the stored state is in conflict, when item 321 is 1 or
      // the text of item 297 is empty.
      if (none && (s321 == 1 || empty)) severity = 1, ids[idCount++] = 296, ids[idCount++] = 297;
      break;
    }
    case 1341:
      if (!(none && IsOsVersion6OrLater())) return 6;
      severity = 6;
      break;
    case 1284: severity = 6; break;
    case 1349: {
      uint64_t code = 0;
      if (!ReadItem(nullptr, pd, 4625, &code)) return 1;
      const bool listed = code == 2824 || code == 2825 || code == 2827 || code == 2829 || code == 2830 ||
                          code == 2831 || (code >= 7905 && code <= 7907);
      severity = listed ? 0 : 6;
      // Item 485 is reported for a listed code too, so the id list can be non-empty while the
      // severity is 0.
      ids[idCount++] = 485;
      break;
    }
    case 36865: {
      uint64_t s321 = 0;
      if (!ReadItem(dm, nullptr, 321, &s321)) return 1;
      if (none && s321 == 1) {
        severity = 1, ids[idCount++] = 296;
      } else {
        // Reached for a proposed value as well as for a stored state where item 321 is not 1; the
        // stamp count then decides.
        DWORD stamps = 0;
        if (StampReg_CountStamps(printer, &stamps, data) != 1) return 1;
        if (stamps >= TZ_STAMP_LIMIT) severity = 8, ids[idCount++] = 297;
      }
      break;
    }
    case 36867: {
      uint64_t s321 = 0, cell = 0;
      if (!ReadItem(dm, nullptr, 321, &s321) || !ReadItem(dm, nullptr, 297, &cell)) return 1;
      const WCHAR* name = nullptr;
      std::memcpy(&name, &cell, sizeof name);
      // The stored state holds only if all three are true: item 321 is not 1, a name is set, and
      // the registry lookup finds that name.
      const bool keeps = s321 != 1 && name && name[0] && StampReg_HasStamp(printer, name, data) == 1;
      if (none && !keeps) severity = 1, ids[idCount++] = 296, ids[idCount++] = 297;
      break;
    }
    default: return 6;
  }
  CnstUtil_RaiseSeverity(&c->severity, severity);
  if (CnstUtil_AddIds(ids, idCount, 5, out, outCount, outInline) == 2) return 2;
  static const WORD stampDependents[2] = {296, 297};
  static const WORD modelDependents[1] = {485};
  // The dependents are recorded whatever the severity, because a later filtered check of the same
  // record uses them to decide whether this item is concerned.
  if (item == 1286 || (item >= 36865 && item <= 36867)) {
    if (CnstUtil_AddIds(stampDependents, 2, 20, &c->c, &c->countC, c->inlineC) == 2) return 2;
  } else if (item == 1349 && CnstUtil_AddIds(modelDependents, 1, 20, &c->c, &c->countC, c->inlineC) == 2) {
    return 2;
  }
  return 0;
}

int CnstHndl_EvalRuleLists(const CNSTCHECK* k, CNSTCONFLICT* c, WORD** out, WORD* outCount, WORD* outInline) {
  void* rec = nullptr;
  WORD kind = 0;
  // The key size is the text's own for type 6 and the whole cell otherwise; the cell is wider than
  // most values, so its unused bytes are part of what is handed over.
  WORD rc = DAccess_FindRecord(1, k->data->main, k->data->sub, k->item, k->value,
                               k->type == 6 ? DAccess_TextKeySize(static_cast<const WCHAR*>(k->value)) : sizeof k->cell,
                               &kind, &rec);
  if (rc == DF_NOTFOUND && (kind == 0 || kind == 13 || kind == 14)) {
    // A value without a choice of its own: the item's rules stand for it.
    WORD itemKind = 0, id = 0;
    DAccess_MapItemToRecord(k->item, 0, &itemKind, &id);
    if (itemKind != 3 && itemKind != 4) return 6;
    rc = DAccess_LoadRecord(1, k->data->main, k->data->sub, itemKind, id, 0, &rec);
    kind = itemKind;
  }
  if (rc == DF_NOTFOUND) return 6;
  if (rc != DF_OK) return rc == DF_NOMEM ? 2 : 1;
  const DLIST* a = nullptr;
  const DLIST* b = nullptr;
  if (kind == 3 || kind == 4) {
    a = &static_cast<const DREC_ITEM*>(rec)->listA;
    b = &static_cast<const DREC_ITEM*>(rec)->listB;
  } else if (kind == 13 || kind == 14) {
    a = &static_cast<const DREC_CHOICE*>(rec)->listA;
    b = &static_cast<const DREC_CHOICE*>(rec)->listB;
  }
  int result = 6;
  if (a) {
    // List A holds ids of kind 7 rules and list B ids of kind 8 rules. B is skipped when A ends
    // with an error, and the record is freed only after both, as the lists lie inside it.
    result = CnstUtil_EvalRuleList(k, 7, a, CNST_COLLECT, c, out, outCount, outInline);
    if (result == 0) result = CnstUtil_EvalRuleList(k, 8, b, CNST_COLLECT, c, out, outCount, outInline);
  }
  DFree_ByKind(rec, -1);
  return result;
}

int CnstHndl_CheckItemValue(int mode, HANDLE printer, CDDDFINFO* data, void* dm, void* pd, const WORD* filter,
                            WORD item, WORD type, const void* value, CNSTCONFLICT* c, WORD** outList) {
  if (outList) *outList = nullptr;
  if (!c || !data || !dm || !pd || (c->a != c->inlineA && !c->a)) return 1;
  // In mode 1 the stored value is checked first, on a scratch copy. If it is already in conflict
  // with severity 1, 6, 7 or 8, the proposal is not blamed: the scratch lists are handed over with
  // severity 0. The inner call passes a null value, so this goes one level deep.
  if (mode == 1 && value) {
    CNSTCONFLICT scratch;
    CnstUtil_InitConflictList(&scratch);
    if (CnstUtil_CopyConflictList(&scratch, c) == 2) return 2;
    const int rc = CnstHndl_CheckItemValue(1, printer, data, dm, pd, filter, item, type, nullptr, &scratch, nullptr);
    const BYTE s = scratch.severity;
    if (rc == 0 && (s == 1 || s == 6 || s == 7 || s == 8)) {
      CnstUtil_ClearConflictList(c);
      *c = scratch;
      // The copied record must point at its own inline entries.
      if (scratch.a == scratch.inlineA) c->a = c->inlineA;
      if (scratch.b == scratch.inlineB) c->b = c->inlineB;
      if (scratch.c == scratch.inlineC) c->c = c->inlineC;
      c->severity = 0;
      return 0;
    }
    CnstUtil_ClearConflictList(&scratch);
  }
  CNSTCONFLICT kept;
  CnstUtil_InitConflictList(&kept);
  // The old record is needed twice: its third list helps the filter below, and its whole content
  // is put back if no rule was looked at.
  if (CnstUtil_CopyConflictList(&kept, c) == 2) return 2;
  CnstUtil_ClearConflictList(c);
  WORD inlineOut[5] = {};
  WORD* out = inlineOut;
  WORD outCount = 0;
  const int builtin = CnstHndl_CheckBuiltinRules(printer, data, dm, pd, item, value, c, &out, &outCount, inlineOut);
  int rc = builtin;
  if (builtin == 0 || builtin == 6) {
    rc = 6;
    bool wanted = filter == nullptr;
    // The data-file rules run if the filter names the item itself or one of its recorded
    // dependents. With 296 and 297 recorded for item 36865, a filter of 297 alone is enough.
    for (const WORD* f = filter; f && *f && !wanted; ++f) {
      wanted = *f == item;
      for (WORD i = 0; i < kept.countC && !wanted; ++i) wanted = *f == kept.c[i];
    }
    if (wanted) {
      CNSTCHECK k{printer, data, dm, pd, mode, item, type, nullptr, 0};
      rc = SetCheckValue(&k, value);
      // A value without rules is no conflict; only rules skipped by the
      // filter leave the record as it was.
      if (rc == 0 && (rc = CnstHndl_EvalRuleLists(&k, c, &out, &outCount, inlineOut)) == 6) rc = 0;
    }
    // Still 6 means that the filter skipped the rules or the item could not be read. Findings of a
    // built-in rule stay; otherwise the caller gets its old record back.
    if (rc == 6) {
      if (builtin == 0) {
        rc = 0;
      } else {
        CnstUtil_ClearConflictList(c);
        rc = CnstUtil_CopyConflictList(c, &kept);
      }
    }
  }
  CnstUtil_ClearConflictList(&kept);
  if (rc == 0 && outCount > 0 && outList) {
    // The checked item joins the others, so a conflict of 321 with 297 comes out as 297, 321, 0.
    if (CnstUtil_AddUniqueId(item, 5, &out, &outCount, inlineOut) == 2) rc = 2;
    auto* list =
        rc == 0 ? static_cast<WORD*>(psmem_memalloc((outCount + 1u) * sizeof(WORD), __FILE__, __LINE__)) : nullptr;
    if (list) {
      std::memcpy(list, out, outCount * sizeof(WORD));
      list[outCount] = 0;
      *outList = list;
    } else if (rc == 0) {
      rc = 2;
    }
  }
  if (out != inlineOut) psmem_memfree(out, __FILE__, __LINE__);
  return rc;
}
