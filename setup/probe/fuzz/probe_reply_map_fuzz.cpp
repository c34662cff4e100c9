// A printer's reply lines as any bytes, read into a ReplyValueMap and
// looked up in every way.
#include <cstddef>
#include <cstdint>
#include <string>

#include "config/reply_value_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  probe::ReplyValueMap map;
  std::u16string line, first;
  for (size_t i = 0; i + 1 < size; i += 2) {
    char16_t c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (c == u'\n') {
      map.AddLine(line, u'=');
      if (first.empty()) first = line.substr(0, line.find(u'='));
      line.clear();
    } else {
      line += c;
    }
  }
  map.AddLine(line, u'=');
  std::u16string value, a, b;
  uint32_t n;
  map.GetValue(first, &value);
  for (int base : {2, 10, 16, 36}) map.GetNumber(first, &n, base);
  map.GetKeyValue(first, u':', &a, &b);
  return 0;
}
