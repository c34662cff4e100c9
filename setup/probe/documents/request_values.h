// How the request parsers read a value's text.
#pragma once
#include <string>

namespace probe {

// As the C library's wide-string to long conversion in base 10: leading
// white space and a sign, digits up to the first other character; 0 for a
// text without digits. Values beyond the long range stop at its ends.
long RequestNumber(const std::u16string& text);

// A "mode" value: on only when its text is "ON" in any case.
bool RequestModeOn(const std::u16string& text);

// Words compare without the case of ASCII letters.
bool SameWord(const std::u16string& a, const std::u16string& b);

}  // namespace probe
