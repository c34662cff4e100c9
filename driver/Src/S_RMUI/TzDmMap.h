// Codes derived from items 267, 320 and 341 that the item setter stores.
#pragma once
#include "platform/wintypes.h"

struct TZNUPINPUT {
  SHORT orientation;  // item 7
  WORD classValue;    // item 295
  WORD selection;     // the new value of item 320 or 341
};

// 0 with a code, 1 when the value has none.
int TzDM_MapItem267Code(WORD value, WORD* code);
int TzDM_MapNupLayout(WORD itemId, const TZNUPINPUT* in, WORD* code);
