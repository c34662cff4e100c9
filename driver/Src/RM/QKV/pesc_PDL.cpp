#include "pesc_PDL.h"

#include <cstring>

#include "DAccess.h"
#include "Enable.h"
#include "JCTL_PDL.h"
#include "TzDmItem.h"

namespace {

// Items an override replaces, in the order they are applied, with their
// slot among the saved values (295, 264, 294, 321, 296, 16, 270).
struct Overridden {
  WORD item;
  WORD PASSTHRUSTATE::*value;
  int slot;
};
constexpr Overridden kOverrides[] = {
    {16, &PASSTHRUSTATE::duplex, 5},       {295, &PASSTHRUSTATE::pagesPerSheet, 0},
    {264, &PASSTHRUSTATE::item264, 1},     {294, &PASSTHRUSTATE::item294, 2},
    {321, &PASSTHRUSTATE::item321, 3},     {296, &PASSTHRUSTATE::item296, 4},
};
constexpr WORD kColourItem = 270;
constexpr int kColourSlot = 6;

constexpr PASSTHRUCAP kCapabilities[] = {
    {0x1101, 0x1071, 0x1010501, 0x0F, 0xFF00, 0xFF00}, {0x1102, 0x1072, 0x1010701, 0x30, 0, 0},
    {0x1102, 0x1072, 0x1010601, 0x10, 0, 0},           {0x1102, 0x1072, 0x1010501, 0, 0, 0},
    {0x1103, 0x1073, 0x1010601, 0x1F, 0, 0},           {0x1104, 0x1074, 0x1010501, 0x31F, 0x8B, 0},
    {0x1105, 0x1075, 0x1010501, 0, 0, 0},              {0x1106, 0x1077, 0x1010501, 0, 0, 0},
    {0x1107, 0x1077, 0x1010501, 0, 0, 0},
};

bool Write(void* settings, WORD id, WORD value) {
  const DMITEMDESC* row = nullptr;
  WORD kind = 0;
  if (TzDM_FindItem(id, &row, &kind)) return false;
  return CdmDdm_SetItemTyped(settings, nullptr, id, row->presented ? row->presented : row->type, value) == 0;
}

}  // namespace

int PassThru_InitState(PASSTHRUSTATE* s, LONG version, LONG printerFlag, LONG tableFlag) {
  if (!s) return -1;
  std::memset(s, 0, sizeof *s);
  s->modelVersion = version;
  s->printerFlag = printerFlag;
  s->tableFlag = tableFlag;
  for (const Overridden& o : kOverrides) s->*o.value = PASSTHRU_NONE;
  s->forcedColourState = PASSTHRU_NONE;
  return 0;
}

int PassThru_RestoreSettings(void* settings, PASSTHRUSTATE* s) {
  if (!settings || !s) return -1;
  if (!s->savedHeld) return 0;
  bool ok = true;
  for (const Overridden& o : kOverrides) ok = Write(settings, o.item, s->saved[o.slot]) && ok;
  ok = Write(settings, kColourItem, s->saved[kColourSlot]) && ok;
  s->savedHeld = 0;
  return ok ? 0 : -1;
}

int PassThru_ApplyOverrides(void* settings, PASSTHRUSTATE* s) {
  if (!settings || !s) return -1;
  const bool putBack = PassThru_RestoreSettings(settings, s) == 0;
  bool ok = true;
  for (const Overridden& o : kOverrides) {
    s->saved[o.slot] = static_cast<WORD>(CdmDdm_GetItemInt(settings, nullptr, o.item));
    if (s->*o.value != PASSTHRU_NONE) ok = Write(settings, o.item, s->*o.value) && ok;
  }
  s->saved[kColourSlot] = static_cast<WORD>(CdmDdm_GetItemInt(settings, nullptr, kColourItem));
  if (s->forcing) ok = Write(settings, kColourItem, 0) && ok;
  if (putBack) s->savedHeld = 1;
  return ok && putBack ? 0 : -1;
}

int JCTL_FindCapability(PDEV* pdev, WORD capability, PASSTHRUCAP* entry) {
  if (!pdev) return -1;
  const PASSTHRUSTATE* s = &pdev->passThru;
  const DWORD level = static_cast<DWORD>(s->modelVersion);
  if (level < 0x1010501 || level > 0x1020001) return -1;
  for (const PASSTHRUCAP& c : kCapabilities) {
    if (c.capability != capability || level < c.minModelVersion) continue;
    if (capability == 0x1103 && !s->tableFlag) continue;
    if (entry) {
      *entry = c;
      if (capability == 0x1104 && !s->printerFlag) entry->flags &= ~0xCu;
    }
    return 0;
  }
  return -1;
}

int JCTL_InitPassThru(PDEV* pdev) {
  if (!pdev || !pdev->dataReaders[0]) return -1;
  const DWORD version = JCTL_GetModelVersion(pdev);
  const bool known = CdmDdm_GetItemInt(&pdev->settings, pdev->printerData, 4612) != 0 &&
                     version >= JCTL_VERSION_LOWEST && version <= JCTL_VERSION_HIGHEST;
  BYTE table5 = 0;
  if (DAccess_ReadTableElement(static_cast<DFILEREADER*>(pdev->dataReaders[0]), 5, 1, 0, &table5) != DF_OK ||
      table5 == 255)
    return -1;
  const LONG printerFlag = CdmDdm_GetItemInt(&pdev->settings, pdev->printerData, 4103);
  return PassThru_InitState(&pdev->passThru, static_cast<LONG>(known ? version : JCTL_VERSION_LOWEST),
                            printerFlag, table5 == 2);
}
