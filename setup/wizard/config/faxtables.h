// The fax choices a printer reports by number: line type, dialling,
// receive mode, distinctive ring pattern and country, each row with the
// resource number of its label and the name the printer's lists use.
#pragma once
#include <cstdint>

struct FAX_TABLE_ENTRY {
  int32_t code;
  int32_t label;
  char16_t name[260];
};
static_assert(sizeof(FAX_TABLE_ENTRY) == 528, "a fax table row is two numbers and 260 characters");

// The table kinds of the lookups; any other kind is the country table.
constexpr int kFaxLineType = 0, kFaxTonePulse = 1, kFaxReceiveMode = 2, kFaxDRPDPattern = 3, kFaxCountry = 4;
// The receive mode whose ring pattern matters.
constexpr int kFaxReceiveModeDRPD = 5;

extern const FAX_TABLE_ENTRY gFaxLineTypeTable[2];
extern const FAX_TABLE_ENTRY gFaxTonePulseTable[3];
extern const FAX_TABLE_ENTRY gFaxReceiveModeTable[5];
extern const FAX_TABLE_ENTRY gFaxDRPDTable[7];
extern const FAX_TABLE_ENTRY gFaxCountryTable[91];

// The rows of a kind and their count.
const FAX_TABLE_ENTRY* FaxTable(int kind, int* count);
// The first row of the line type (0), tone/pulse (1), receive mode (2) or
// DRPD (3) table with the code; -1 when none has it or for another kind.
int FindFaxTableIndex(int selector, int32_t code);
// The same for every kind, any other kind searching the country table.
int FaxTableIndexFromCode(int kind, int32_t code);
// The row itself, or null: what shows a code never reads past a table.
const FAX_TABLE_ENTRY* FaxTableEntryFromCode(int kind, int32_t code);
