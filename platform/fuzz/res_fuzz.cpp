// Arbitrary ".res" files: never a crash; accepted texts are valid UTF-16.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/resfile.h"
#include "platform/utf.h"

// Feeds the input to parse_res_strings and aborts when a rejection comes without a reason, or when
// an accepted entry has an id above 65535 or text that utf16_to_utf8 refuses.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::map<UINT, std::u16string> strings;
  std::string why;
  if (!pel::parse_res_strings(std::string_view(reinterpret_cast<const char*>(data), size), strings, &why)) {
    if (why.empty()) std::abort();
    return 0;
  }
  std::string utf8;
  for (const auto& [id, text] : strings)
    if (id > 65535 || !pel::utf16_to_utf8(text, utf8)) std::abort();
  return 0;
}
