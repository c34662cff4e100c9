// Texts in the ANSI code page, for the libraries that take 8-bit texts.
#pragma once
#include <string>

namespace setupcore {

// The text converted with the ANSI code page; false when it cannot be.
bool ToAnsi(std::string* out, const std::u16string& text);

}  // namespace setupcore
