#include "uiDspUed.h"

#include "PrpSheet.h"
#include "psmem.h"

int uiDspUed_AllocWorkArea(SHEETDATA* sheet) {
  if (!sheet) return 0;
  sheet->userEdit = static_cast<UIUSEREDIT*>(psmem_memalloc(sizeof(UIUSEREDIT), __FILE__, __LINE__));
  if (!sheet->userEdit) return 0;
  *sheet->userEdit = UIUSEREDIT{};
  return 1;
}

void uiDspUed_EndSheet(SHEETDATA* sheet, const WCHAR*, DWORD) { uiDspUed_FreeWorkArea(sheet); }

void uiDspUed_FreeWorkArea(SHEETDATA* sheet) {
  if (!sheet || !sheet->userEdit) return;
  psmem_memfree(sheet->userEdit, __FILE__, __LINE__);
  sheet->userEdit = nullptr;
}
