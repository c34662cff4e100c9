// Any bytes (UTF-16) as an option text, cut into every token.
#include <cstddef>
#include <cstdint>
#include <string>

#include "lu/state.h"
#include "options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text(size / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  text = text.c_str();  // the setter takes a terminated text
  lu::reset_option_cursor();
  TzLu_SetOptionParam(text.c_str());
  WCHAR token[TZLU_MAX_PATH];
  // Each token takes at least one character, so a text of 259 ends the loop.
  for (int i = 0; i < 300 && TzLu_GetOptionParam(token); ++i) {
  }
  return 0;
}
