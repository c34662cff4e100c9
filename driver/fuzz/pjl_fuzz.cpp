// Outside strings (job names, user names, file names) on their way into PJL
// lines: whatever they hold, a value between quotes can neither end its line
// nor start a command, a line keeps its closing quote and line feed, and
// nothing is longer than the room given. The first byte picks the code page
// of the ANSI form and the room; the rest is UTF-16 text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "PjlLine.h"
#include "platform/codepage.h"

namespace {

// No quote, no control byte, no DEL in a quoted value.
bool clean(const std::string& s) {
  for (unsigned char c : s)
    if (c == '"' || c < 0x20 || c == 0x7F) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t pick = size ? data[0] : 0;
  const int bytes = 1 + pick % 96;
  std::u16string text;
  for (size_t i = 1; i + 1 < size; i += 2) text.push_back(char16_t(data[i] | data[i + 1] << 8));
  const std::u16string value = text.c_str();  // as the callers hand it over: up to the first NUL

  const std::string quoted = PjlLine_QuotedValue(value.c_str(), bytes);
  if (!clean(quoted) || quoted.size() + 1 > size_t(bytes)) __builtin_trap();

  const std::string line = PjlLine_Quoted(bytes + 40, "@PJL JOB NAME = \"", value.c_str(), "\"\n");
  if (line.size() + 1 > size_t(bytes + 40)) __builtin_trap();
  if (line.size() < 19 || line.compare(0, 17, "@PJL JOB NAME = \"") != 0 || line.compare(line.size() - 2, 2, "\"\n") != 0)
    __builtin_trap();
  if (!clean(line.substr(17, line.size() - 19))) __builtin_trap();

  // A user name goes into its line whole: its quoted form fits the limit.
  const std::u16string user = PjlLine_UserName(value.c_str(), 31);
  const std::string carried = PjlLine_QuotedValue(user.c_str(), 64);
  if (!clean(carried) || carried.size() > 31) __builtin_trap();

  std::vector<WCHAR> wide(value.begin(), value.end());
  wide.push_back(0);
  PjlLine_CleanQuoted(wide.data());
  // Cleaning compacts the text in place: what counts ends at the new terminator.
  for (const WCHAR* c = wide.data(); *c; ++c)
    if (*c == u'"' || *c < 0x20 || *c == 0x7F) __builtin_trap();

  std::string narrow(reinterpret_cast<const char*>(data), size);
  narrow.push_back('\0');
  PjlLine_CleanQuoted(narrow.data());
  if (!clean(narrow.c_str())) __builtin_trap();

  const std::string fitted = PjlLine_Fit(narrow.c_str() + std::string("\"\n"), 2, bytes);
  if (fitted.size() + 1 > size_t(bytes) && bytes > 2) __builtin_trap();
  for (size_t pos = 0, step = 0; pos < narrow.size(); pos += step) {
    step = PjlLine_CharBytes(932, narrow, pos);
    if (step == 0) __builtin_trap();
  }
  return 0;
}
