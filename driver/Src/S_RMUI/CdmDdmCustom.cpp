/*
 * Maps a custom paper id to the settings items of its slot: slot 3 gives items 5410, 5420 and
 * 5430. The item numbers are written last, so a name that fails to load leaves them untouched.
 */
#include "CdmDdmCustom.h"

#include "TzDmItem.h"
#include "TzLibSvc.h"

int CdmDdm_MapCustomPaperItems(const void* paperValue, WORD type, WORD* widthItem, WORD* heightItem,
                               WORD* nameItem, WCHAR* defaultName) {
  if (!paperValue) return 0;
  const INT id = CdmDdm_ValueToInt(type, paperValue);
  if (id < 0 || id > 0xFFFF || !tzLib_IsCustomPaperId(static_cast<WORD>(id))) return 0;
  const WORD slot = tzLib_GetCustomPaperIndex(static_cast<WORD>(id));
  if (defaultName && !tzLib_LoadCustomPaperName(slot, defaultName)) return 0;
  if (widthItem) *widthItem = static_cast<WORD>(5407 + slot);
  if (heightItem) *heightItem = static_cast<WORD>(5417 + slot);
  if (nameItem) *nameItem = static_cast<WORD>(5427 + slot);
  return 1;
}
