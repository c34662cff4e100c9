// UTF-8 and UTF-16 for the spooler's names and strings.
#pragma once
#include <string>

namespace pel::spool {

// Invalid sequences become U+FFFD.
std::u16string to_utf16(const std::string& s);
std::string to_utf8(const std::u16string& s);
// A terminated wide string; empty for null.
std::string to_utf8(const char16_t* s);

}  // namespace pel::spool
