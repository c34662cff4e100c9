// The control tables of the driver's tabs, by tab id: slot n holds the
// controls of tab n with its help topic and locked ids, empty for a tab no
// sheet has.
#pragma once
#include "uiCtrTbl.h"

extern TABINFO uiTabCtl_Tabs[UI_TAB_SLOTS];
// The paper source table, which no page of the module lists.
extern TABINFO uiTabCtl_PaperSourceTab;
