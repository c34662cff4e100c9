// The choices an item offers on the pages: built from the model's data file,
// with the custom papers' stored names and sizes in their texts.
#pragma once
#include <cstdint>

#include "CdddFInf.h"
#include "platform/winmodule.h"

typedef struct HICON__* HICON;

struct CHOICEENTRY {
  uint64_t value;  // by the value type; for type 6 a pointer to an owned text
  WCHAR* text;     // owned
  HICON icon;
  void* palette;
};
static_assert(sizeof(CHOICEENTRY) == 32, "CHOICEENTRY is four 8-byte fields");

// List types.
constexpr SHORT UI_CHOICES_ONOFF = 1, UI_CHOICES_LIST = 2, UI_CHOICES_SINGLE = 3, UI_CHOICES_RANGE = 4,
                UI_CHOICES_RANGE2 = 6;
struct ITEMCHOICES {
  WORD itemId;
  WCHAR* caption;  // owned
  SHORT listType;
  SHORT valueType;
  INT count;  // -1: no list
  CHOICEENTRY* entries;  // owned
};

// New choices of the item, or null (no printer, no choices, no memory).
ITEMCHOICES* CdmDdm_CreateItemChoices(HANDLE printer, CDDDFINFO* data, WORD item, HMODULE resources,
                                        const void* textBase, const void* textList, void* devmode, void* printerData);
int CdmDdm_FreeItemChoices(ITEMCHOICES* choices);
SHORT CdmDdm_GetChoiceListType(const ITEMCHOICES* choices);
int CdmDdm_SetChoiceListType(ITEMCHOICES* choices, SHORT type);
INT CdmDdm_GetChoiceCount(const ITEMCHOICES* choices);
const CHOICEENTRY* CdmDdm_GetChoiceEntry(const ITEMCHOICES* choices, INT n);
const WCHAR* CdmDdm_GetChoiceText(const ITEMCHOICES* choices, INT n);
const WCHAR* CdmDdm_GetChoiceCaption(const ITEMCHOICES* choices);
HICON CdmDdm_GetChoiceIcon(const ITEMCHOICES* choices, INT n);
void* CdmDdm_GetChoicePalette(const ITEMCHOICES* choices, INT n);
// The custom papers' entries get "NAME (W x H mm)" from the settings.
int CdmDdm_AddCustomSizeTexts(ITEMCHOICES* choices, HMODULE resources, void* devmode, void* printerData);
