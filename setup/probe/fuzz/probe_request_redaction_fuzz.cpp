// Any request text, as the exports hand it to the trace log: the shown text
// is never longer, and showing it again changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "protocol/request_redaction.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string request;
  for (size_t i = 0; i + 1 < size; i += 2) request += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
  const std::u16string shown = probe::RedactRequestText(request);
  if (shown.size() > request.size()) std::abort();
  if (probe::RedactRequestText(shown) != shown) std::abort();
  return 0;
}
