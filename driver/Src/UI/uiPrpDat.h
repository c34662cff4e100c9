// The property-page records of a sheet's tabs and the driver's help file.
#pragma once
#include "uiCtrTbl.h"

// One PROPSHEETPAGEW for each tab definition that has a page, in order.
PROPSHEETPAGEW* uiPrpDat_BuildPages(const TABDEF* const* tabs, int count, int* pageCount);
void uiPrpDat_FreePages(PROPSHEETPAGEW* pages);
// A new copy of the driver's help file path, or null.
WCHAR* uiPrpDat_GetHelpFilePath(HANDLE printer);
