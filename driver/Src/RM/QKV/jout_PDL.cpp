#include "jout_PDL.h"

#include <cstring>

#include "TzDmItem.h"

namespace {

INT Item(void* settings, WORD id) { return CdmDdm_GetItemInt(settings, nullptr, id); }

bool ValidPagesPerSheet(INT n) { return n == 1 || n == 2 || n == 4 || n == 8; }

// Binding kinds by item 267; -1 outside the list.
LONG BindingKind(INT value) {
  switch (value) {
    case 0: return 0;
    case 1: case 3: return 1;
    case 2: case 7: return 2;
    case 4: case 8: return 4;
    case 5: case 6: return 3;
    default: return -1;
  }
}

}  // namespace

int JobData_ClearOptions(JOBOUTOPTIONS* options) {
  if (!options) return -1;
  std::memset(options, 0, sizeof *options);
  return 0;
}

int JobData_ClearJobControl(JOBCTLMODES* modes) {
  if (!modes) return -1;
  std::memset(modes, 0, sizeof *modes);
  return 0;
}

int JobData_ReadOptions(JOBOUTOPTIONS* o, JOBCTLMODES* modes, void* settings) {
  if (!o || !modes || !settings) return -1;
  const bool eitherMode = modes->firstMode || modes->secondMode;

  const INT i437 = Item(settings, 437);
  if (i437 < 0 || i437 > 4) return -1;
  o->item437 = static_cast<BYTE>(i437);

  switch (Item(settings, 16)) {
    case 1: o->duplex = 0; break;
    case 2: o->duplex = 2; break;
    case 3: o->duplex = 1; break;
    default: return -1;
  }
  if (eitherMode) o->duplex = 0;

  const LONG kind = BindingKind(Item(settings, 267));
  if (kind < 0) return -1;
  o->bindingKind = eitherMode ? 0 : kind;
  if (o->bindingKind) {
    o->binding1 = static_cast<WORD>(Item(settings, 268));
    o->binding2 = static_cast<WORD>(Item(settings, 269));
  } else {
    o->binding1 = o->binding2 = 0;
  }

  o->zoomOn = Item(settings, 1281) == 1;
  o->zoomPercent = o->zoomOn ? static_cast<WORD>(Item(settings, 263)) : 100;
  o->fit = Item(settings, 1283) == 1;

  const INT order = Item(settings, 264);
  if (order < 0 || order > 6) return -1;
  o->pageOrder = order;
  const INT perSheet = Item(settings, 295);
  if (!ValidPagesPerSheet(perSheet)) return -1;
  o->pagesPerSheet = static_cast<WORD>(perSheet);
  if (eitherMode) {
    o->pageOrder = 0;
    o->pagesPerSheet = 1;
  }

  INT orientation = Item(settings, 294);
  if (orientation == 0) orientation = Item(settings, 7);
  if (orientation != 1 && orientation != 2) return -1;
  o->landscape = orientation == 2;

  if (o->pagesPerSheet != 1) {
    o->zoomOn = 0;
    o->zoomPercent = 100;
  }
  if (o->zoomOn) o->fit = 0;

  const INT i382 = Item(settings, 382);
  o->item382 = i382 >= 1 && i382 <= 4 ? i382 : 0;
  if (modes->firstMode) {
    if (modes->firstCount1 < 2 || modes->firstCount1 > 4 || modes->firstCount2 < 2 || modes->firstCount2 > 4)
      return -1;
    o->firstCount1 = modes->firstCount1;
    o->firstCount2 = modes->firstCount2;
    o->item382 = 0;
  } else {
    o->firstCount1 = o->firstCount2 = 1;
  }

  o->secondFlag = o->secondSubFlag = 0;
  o->secondValue = 0;
  o->secondKind = 0;
  if (modes->secondMode) {
    o->secondFlag = Item(settings, 1291) == 1;
    if (o->secondFlag) {
      o->secondSubFlag = Item(settings, 1292) == 1;
      o->secondValue = static_cast<WORD>(Item(settings, 324));
    }
    const INT i322 = Item(settings, 322);
    if (i322 != 0 && i322 != 1) return -1;
    o->secondKind = i322 + 1;
  }
  return 0;
}
