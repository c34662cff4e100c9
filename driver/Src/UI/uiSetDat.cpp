/*
 * Allocates, frees and copies the two fixed-size blocks of a settings pair, which are only usable
 * together. A copy goes into blocks the destination already has, so uiSetDat_Alloc must come
 * first.
 */
#include "uiSetDat.h"

#include <cstring>

#include "SettingsBlocks.h"
#include "TzDmItem.h"
#include "psmem.h"

int uiSetDat_Alloc(UISETDAT* pair) {
  if (!pair) return 0;
  // Old pointers are overwritten unread: the pair may be uninitialised, but must not still own
  // blocks.
  pair->settings = TzDM_AllocSettings(0);
  pair->printerData = psmem_memalloc(TZ_PRINTERDATA_BYTES, __FILE__, __LINE__);
  if (pair->settings && pair->printerData) {
    TzDM_ClearSettings(pair->settings, 0);
    std::memset(pair->printerData, 0, TZ_PRINTERDATA_BYTES);
    return 1;
  }
  // Either block may be missing here; uiSetDat_Free skips a null one.
  uiSetDat_Free(pair);
  return 0;
}

int uiSetDat_Free(UISETDAT* pair) {
  if (!pair) return 0;
  if (pair->settings) TzDM_FreeSettings(pair->settings);
  if (pair->printerData) psmem_memfree(pair->printerData, __FILE__, __LINE__);
  pair->settings = nullptr;
  pair->printerData = nullptr;
  return 1;
}

int uiSetDat_IsValid(const UISETDAT* pair) { return pair && pair->settings && pair->printerData ? 1 : 0; }

int uiSetDat_Copy(UISETDAT* destination, const UISETDAT* source) {
  if (!uiSetDat_IsValid(destination) || !uiSetDat_IsValid(source)) return 0;
  TzDM_CopySettings(destination->settings, source->settings, 0);
  std::memcpy(destination->printerData, source->printerData, TZ_PRINTERDATA_BYTES);
  return 1;
}
