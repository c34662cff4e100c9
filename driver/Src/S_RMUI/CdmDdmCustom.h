// The custom paper sizes' items: which settings items hold a custom
// paper's width, height and name.
#pragma once
#include "platform/wintypes.h"

// For a paper id value of item type `type` that names one of the ten custom
// papers: its width, height and name items (printer-data items 5407, 5417
// and 5427 plus the slot) and the slot's default name (32 characters with
// the terminator); each out pointer may be null. 1 for a custom paper, 0
// for any other id.
int CdmDdm_MapCustomPaperItems(const void* paperValue, WORD type, WORD* widthItem, WORD* heightItem,
                               WORD* nameItem, WCHAR* defaultName);
