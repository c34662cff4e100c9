// The custom paper sizes dialog's size texts in both display units: a size
// taken formats back to a text that parses to the same size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "uiDspUsp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text;
  for (size_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
  for (int unit : {0, 1}) {
    const INT value = uiDspUsp_ParseSize(text.c_str(), unit);
    if (value < -1) std::abort();
    if (value < 0) continue;
    WCHAR out[16] = {};
    // Sizes are 16-bit tenths of a millimetre; longer texts are not shown.
    if (value > 0xFFFF) continue;
    if (!uiDspUsp_FormatSize(value, unit, out) || uiDspUsp_ParseSize(out, unit) != value) std::abort();
  }
  return 0;
}
