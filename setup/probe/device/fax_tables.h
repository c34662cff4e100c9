// The fax code tables: each entry a code and the keyword the printer
// reports and accepts. Countries are GEOIDs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace probe {

struct FaxTableEntry {
  int32_t code;
  const char16_t* keyword;
};

enum class FaxTable { LineType = 0, DialType = 1, ReceiveMode = 2, DrpdPattern = 3 };

// The 91 countries in the printer's order.
const FaxTableEntry* FaxCountryTable(size_t* count);
// The index of `code` in the table, -1 when it has none.
int32_t FindFaxTableIndex(FaxTable table, int32_t code);
int32_t FindFaxCountryIndex(int32_t geoId);

// Kind 0 line type, 1 dial type, 2 receive mode, 3 DRPD pattern, any other
// kind the countries: the index of the entry with `code`, -1 when none.
int32_t FaxTableIndexFromCode(int32_t kind, int32_t code);
// The keyword of `code` in the kind's table, nullptr when none.
const char16_t* FaxKeywordFromCode(int32_t kind, int32_t code);
// The code of a keyword (ASCII case ignored), -1 when none.
int32_t FaxCodeFromKeyword(int32_t kind, const std::u16string& keyword);

}  // namespace probe
