// A device-font record of the data file, whole or cut short: parsed, then
// every width the parser state can give is asked.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "SlctDFnt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first two bytes (zero when missing) cut the record: the size handed
  // in is never more than the bytes there are.
  const size_t head = std::min<size_t>(size, 2);
  const unsigned selector = (head > 0 ? data[0] : 0) | (head > 1 ? data[1] << 8 : 0);
  std::vector<uint8_t> record(data + head, data + size);
  const size_t cut = record.empty() ? 0 : selector % (record.size() + 1);
  const DWORD recordSize = static_cast<DWORD>(cut == 0 ? record.size() : cut);
  record.resize(recordSize);
  record.shrink_to_fit();
  DEVFONTSTATE state;
  if (DevFont_ParseRecord(record.data(), &state, recordSize) != 0) return 0;
  for (unsigned code = 0; code < 0x300; ++code) DevFont_CodeWidth(&state, static_cast<WORD>(code));
  for (size_t i = 0; i + 1 < record.size(); i += 2)
    DevFont_CodeWidth(&state, static_cast<WORD>(record[i] | record[i + 1] << 8));
  return 0;
}
