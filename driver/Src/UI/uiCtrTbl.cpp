#include "uiCtrTbl.h"

const CONTROLDEF* uiCtrTbl_FindControl(const TABINFO* tab, INT controlId) {
  for (WORD i = 0; tab && tab->controls && i < tab->controlCount; ++i)
    if (tab->controls[i].controlId == controlId) return &tab->controls[i];
  return nullptr;
}
