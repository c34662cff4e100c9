// The fax code tables: each entry a code and the keyword the printer
// reports and accepts. Countries are GEOIDs.
#pragma once
#include <cstddef>
#include <cstdint>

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

}  // namespace probe
