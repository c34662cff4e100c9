// Checks of a setting's value against the item's record in the model's
// data file and against the values the job start takes.
#include "CdmDdmCheck.h"

#include <cstring>
#include <initializer_list>

#include "CdmDdmDefaults.h"
#include "DAccess.h"
#include "DFileRecords.h"
#include "DmItemTable.h"
#include "TzDmItem.h"
#include "TzLibSvc.h"

namespace {

bool IsText(WORD type) { return type == 6 || type == 9; }

// The item's definition record in the data file, or null (release with DFree_Item).
DREC_ITEM* LoadDefinition(CDDDFINFO* data, WORD item) {
  if (!data || !data->main) return nullptr;
  WORD k = 0, id = 0;
  DAccess_MapItemToRecord(item, 0, &k, &id);
  // Items that share another item's record (the trays) are not their own.
  if ((k != 3 && k != 4) || id != item) return nullptr;
  void* rec = nullptr;
  if (DAccess_LoadRecord(1, data->main, data->sub, k, id, 0, &rec) != DF_OK) return nullptr;
  return static_cast<DREC_ITEM*>(rec);
}

// A range record names its minimum and its maximum choice, in that order.
bool Bounds(CDDDFINFO* data, const DREC_ITEM* def, INT* lo, INT* hi) {
  const auto* ids = static_cast<const DENT_VALUE*>(def->choices.items);
  if (def->choices.count < 2 || !ids) return false;
  const WORD kind = def->head.kind == 3 ? 13 : 14;
  INT* out[2] = {lo, hi};
  for (int i = 0; i < 2; ++i) {
    void* b = nullptr;
    if (DAccess_LoadRecord(1, data->main, data->sub, kind, ids[i].value, 0, &b) != DF_OK) return false;
    const auto* c = static_cast<const DREC_CHOICE*>(b);
    const bool ok = c->value && c->valueType != 6;
    if (ok) *out[i] = CdmDdm_ValueToInt(c->valueType, c->value);
    DFree_ByKind(b, -1);
    if (!ok) return false;
  }
  return true;
}

// Whether the data file has a paper record of this paper id (the records
// are read in order from the first, as the forms are looked up).
bool HasPaper(CDDDFINFO* data, INT paperId) {
  if (!data || !data->main) return false;
  for (WORD id = 1; id < 1000; ++id) {
    void* rec = nullptr;
    if (DAccess_LoadRecord(1, data->main, data->sub, 10, id, 0, &rec) != DF_OK) return false;
    const bool found = static_cast<const DREC_PAPER*>(rec)->paperId == paperId;
    DFree_ByKind(rec, -1);
    if (found) return true;
  }
  return false;
}

bool OneOf(INT v, std::initializer_list<INT> values) {
  for (INT x : values)
    if (v == x) return true;
  return false;
}

// The values the driver takes whatever the model says; the job start fails
// on the others (sides, pages per sheet, colour mode, poster and booklet).
int FixedRule(CDDDFINFO* data, WORD item, INT v) {
  switch (item) {
    case 7: case 15: return OneOf(v, {1, 2}) ? CDMCHECK_OK : CDMCHECK_NOT_A_CHOICE;
    case 18: return OneOf(v, {0, 1}) ? CDMCHECK_OK : CDMCHECK_NOT_A_CHOICE;
    // 0: not given (the full scale, the TrueType option from item 292)
    case 17: return v >= 0 && v <= 4 ? CDMCHECK_OK : CDMCHECK_NOT_A_CHOICE;
    case 16: return v >= 1 && v <= 3 ? CDMCHECK_OK : CDMCHECK_NOT_A_CHOICE;
    case 11: return v >= 0 ? CDMCHECK_OK : CDMCHECK_OUT_OF_RANGE;
    case 12: {
      const INT limit = data ? CdddFInf_GetCopyLimit(data) : 0;
      return v >= 1 && (limit <= 0 || v <= limit) ? CDMCHECK_OK : CDMCHECK_OUT_OF_RANGE;
    }
    // The resolution pair: without one there is no page.
    case 14:
      return static_cast<SHORT>(v >> 16) > 0 && static_cast<SHORT>(v & 0xFFFF) > 0 ? CDMCHECK_OK
                                                                                   : CDMCHECK_OUT_OF_RANGE;
    case 270: return v >= 0 && v <= 3 ? CDMCHECK_OK : CDMCHECK_NOT_A_CHOICE;
    case 295: return OneOf(v, {1, 2, 4, 8}) ? CDMCHECK_OK : CDMCHECK_NOT_A_CHOICE;
    case 296: return OneOf(v, {0, 0x202, 0x303, 0x404}) ? CDMCHECK_OK : CDMCHECK_NOT_A_CHOICE;
    case 321: return v >= 0 && v <= 2 ? CDMCHECK_OK : CDMCHECK_NOT_A_CHOICE;
    case 264: return v >= 0 && v <= 6 ? CDMCHECK_OK : CDMCHECK_NOT_A_CHOICE;  // page order
    case 267: return v >= 0 && v <= 8 ? CDMCHECK_OK : CDMCHECK_NOT_A_CHOICE;  // binding
    case 322: return v >= 0 && v <= 1 ? CDMCHECK_OK : CDMCHECK_NOT_A_CHOICE;  // booklet kind
    case 437: return v >= 0 && v <= 4 ? CDMCHECK_OK : CDMCHECK_NOT_A_CHOICE;
    case 294: return v >= 0 && v <= 2 ? CDMCHECK_OK : CDMCHECK_NOT_A_CHOICE;  // orientation override
    // The output paper: as the page (0, 267, 305) or a paper of the model.
    case 262:
      if (OneOf(v, {0, 267, 305}) || tzLib_IsCustomPaperId(static_cast<WORD>(v))) return CDMCHECK_OK;
      return !data || HasPaper(data, v) ? CDMCHECK_OK : CDMCHECK_NOT_OFFERED;
    default: return CDMCHECK_OK;
  }
}

// The value that leaves a feature off. A model lists the sides and the
// pages per sheet it offers; poster and booklet only when it has them, so
// a model without the item takes neither.
bool OffValue(WORD item, INT* off) {
  switch (item) {
    case 16: *off = 1; return true;   // one side
    case 295: *off = 1; return true;  // one page a sheet
    case 321: *off = 0; return true;  // neither poster nor booklet
    default: return false;
  }
}

bool OfferedOnlyWhenDefined(WORD item) { return item == 321; }

bool ResolutionGiven(void* devmode, void* printerData) {
  uint64_t cell = 0;
  WORD type = 0;
  INT size = 0;
  if (TzDM_GetItem(14, devmode, printerData, &type, &size, &cell) != DMITEM_OK) return false;
  return FixedRule(nullptr, 14, CdmDdm_ValueToInt(type, &cell)) == CDMCHECK_OK;
}

}  // namespace

const char* CdmDdm_CheckReason(int verdict) {
  switch (verdict) {
    case CDMCHECK_OK: return "taken";
    case CDMCHECK_OUT_OF_RANGE: return "outside the setting's range";
    case CDMCHECK_NOT_A_CHOICE: return "not one of the setting's choices";
    case CDMCHECK_NOT_OFFERED: return "not offered by this printer model";
    default: return "the setting cannot be read";
  }
}

int CdmDdm_CheckItemValue(CDDDFINFO* data, WORD item, void* devmode, void* printerData) {
  uint64_t cell = 0;
  WORD type = 0;
  INT size = 0;
  if (TzDM_GetItem(item, devmode, printerData, &type, &size, &cell) != DMITEM_OK) return CDMCHECK_UNREADABLE;
  if (IsText(type)) return CDMCHECK_OK;  // texts have their own length checks
  const INT v = CdmDdm_ValueToInt(type, &cell);
  if (const int fixed = FixedRule(data, item, v)) return fixed;
  // The paper is one of the model's papers by its paper id, whatever value
  // the item's choices carry.
  if (item == 8 && data && data->main)
    return tzLib_IsCustomPaperId(static_cast<WORD>(v)) || HasPaper(data, v) ? CDMCHECK_OK : CDMCHECK_NOT_OFFERED;
  DREC_ITEM* def = LoadDefinition(data, item);
  if (!def) {
    INT off = 0;
    if (data && data->main && OfferedOnlyWhenDefined(item) && OffValue(item, &off) && v != off)
      return CDMCHECK_NOT_OFFERED;
    return CDMCHECK_OK;
  }
  int verdict = CDMCHECK_OK;
  INT lo = 0, hi = 0;
  if (def->attribute == 4) {
    if (Bounds(data, def, &lo, &hi) && (v < lo || v > hi)) verdict = CDMCHECK_OUT_OF_RANGE;
  } else if (def->attribute != 6 && !CdddFInf_HasChoice(data, item, &cell, sizeof cell)) {
    // A feature the model lists with a single choice is one it does not offer.
    INT off = 0;
    verdict = OffValue(item, &off) && def->choices.count <= 1 ? CDMCHECK_NOT_OFFERED : CDMCHECK_NOT_A_CHOICE;
  }
  DFree_Item(def);
  return verdict;
}

int CdmDdm_CheckItemForJob(CDDDFINFO* data, WORD item, void* devmode, void* printerData) {
  uint64_t cell = 0;
  WORD type = 0;
  INT size = 0;
  if (TzDM_GetItem(item, devmode, printerData, &type, &size, &cell) != DMITEM_OK) return CDMCHECK_UNREADABLE;
  if (IsText(type)) return CDMCHECK_OK;
  const INT v = CdmDdm_ValueToInt(type, &cell);
  if (const int fixed = FixedRule(data, item, v)) return fixed;
  INT off = 0;
  if (data && data->main && OfferedOnlyWhenDefined(item) && OffValue(item, &off) && v != off) {
    DREC_ITEM* def = LoadDefinition(data, item);
    if (!def) return CDMCHECK_NOT_OFFERED;
    DFree_Item(def);
  }
  return CDMCHECK_OK;
}

int CdmDdm_ResetRefusedItems(CDDDFINFO* data, void* devmode, void* printerData) {
  if (!devmode) return 0;
  int reset = 0;
  for (const DMBLOCKDESC* b = TzDM_GetBlockTable(); b->rows; ++b) {
    if (b->kind != DMBLOCK_DEVMODE) continue;
    for (const DMITEMDESC* r = b->rows; r->id; ++r) {
      const WORD id = r->id;
      // Of the standard fields those the merge checks and the resolution
      // pair: the paper has merge steps of its own; the header and the
      // identity of the device mode are not settings.
      if (id <= 25 && !(id == 7 || id == 11 || id == 12 || id == 14 || (id >= 15 && id <= 18))) continue;
      if (id == 257 || id == 258 || id == 259 || IsText(r->type)) continue;
      // The resolution merges by operation (a fixed list takes any pair):
      // only a missing one goes back.
      if (id == 14 ? ResolutionGiven(devmode, printerData)
                   : CdmDdm_CheckItemForJob(data, id, devmode, printerData) == CDMCHECK_OK)
        continue;
      CdmDdm_ResetItemToDefault(data, devmode, id, printerData);
      if (id != 14 && CdmDdm_CheckItemForJob(data, id, devmode, printerData) != CDMCHECK_OK) {
        // No default of its own (or one the model refuses): the data file's.
        uint64_t cell = 0;
        WORD type = 0, status = 0;
        if (data && CdddFInf_GetItemDefault(data, id, &cell, &type, &status)) {
          if (type != 6) CdmDdm_SetItem(id, devmode, printerData, -1, type, &cell);
          else CdddFInf_FreeDefaultValue(reinterpret_cast<void*>(cell), type);
        } else {
          // No default anywhere: the value that leaves the feature off, or
          // zero, as a device mode built from defaults has it.
          INT off = 0;
          OffValue(id, &off);
          TzDM_SetItemValue(devmode, printerData, id, r->type, static_cast<uint64_t>(off));
        }
      }
      ++reset;
    }
  }
  return reset;
}
