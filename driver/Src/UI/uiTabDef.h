// The tabs of the driver's sheets: the document sheets' four group lists
// (by the model's capability bits 0x400000 and 0x800000), the device
// sheet's group, the variants and the optional extra group.
#pragma once
#include "uiCtrTbl.h"
#include "platform/winmodule.h"

struct SHEETDATA;

// Room for the sheet's tab records; *count the records it will hold.
const TABDEF** uiTabDef_AllocTabList(int type, const SHEETDATA* sheet, int* count);
// 1 with the records in sheet order.
int uiTabDef_FillTabList(int type, const SHEETDATA* sheet, const TABDEF** list);
void uiTabDef_FreeTabList(const TABDEF** list);
// 1 for the model codes whose document sheets show the extra tab 16.
int uiTabDef_ModelHasExtraTab(INT modelCode);
// Pages of a test's own: every sheet of this process lists `tabs` (null
// restores the model's) with templates from `resources`.
void uiTabDef_UseTestTabs(const TABDEF* const* tabs, int count, HMODULE resources);
HMODULE uiTabDef_TestResources();
