// The custom paper sizes dialog's size texts in both display units: a size
// taken formats back to a text that parses to the same size, and any value
// at all formats to a text that parses back to it (negatives show as 0).
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "uiDspUsp.h"

namespace {
void check_format(INT value, int unit) {
  WCHAR out[16] = {};
  if (!uiDspUsp_FormatSize(value, unit, out) || uiDspUsp_ParseSize(out, unit) != (value < 0 ? 0 : value))
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text;
  for (size_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
  // The same bytes as a value: the whole INT range, the ends included.
  uint32_t raw = 0;
  std::memcpy(&raw, data, size < sizeof raw ? size : sizeof raw);
  INT any = 0;
  std::memcpy(&any, &raw, sizeof any);
  for (int unit : {0, 1}) {
    const INT value = uiDspUsp_ParseSize(text.c_str(), unit);
    if (value < -1) std::abort();
    if (value >= 0) check_format(value, unit);
    check_format(any, unit);
    check_format(INT_MAX - static_cast<INT>(raw % 1000), unit);
  }
  return 0;
}
