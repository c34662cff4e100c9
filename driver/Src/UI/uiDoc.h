// The item data model's records: the choices an item offers, the conflicts
// of its value and choices, and what each bound control shows.
#pragma once
#include <cstdint>

#include "uiCtrTbl.h"
#include "platform/wintypes.h"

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

struct CHOICECACHENODE {
  WORD itemId;
  ITEMCHOICES* choices;
  DWORD references;
};

struct CNSTCONFLICT;
struct ITEMSTATE {
  WORD itemId;
  INT choiceCount;
  CNSTCONFLICT* current;
  CNSTCONFLICT** choices;  // choiceCount records, in choice order
};

struct BINDINGVALUE {
  WORD itemId;
  WORD valueType;
  INT size;
  uint64_t value;  // a number, or a pointer into the settings for texts and records
};
static_assert(sizeof(BINDINGVALUE) == 16, "BINDINGVALUE is 16 bytes");

struct BINDINGSTATE {
  INT choiceIndex;  // -1: no choice equals the value
  BINDINGVALUE value;
};

constexpr INT UI_NO_BINDING = -6;
struct CONTROLSTATE {
  DWORD controlId;
  INT currentBinding;  // UI_NO_BINDING when none
  BINDINGSTATE* bindings;  // one per binding of the control
};

struct SHOWCONDITION {
  DWORD sourceControlId;
  SHORT itemId;
  DWORD kind;  // 1 compares the value
  DWORD value;
  INT companionId;  // UI_NO_ID: none
};
