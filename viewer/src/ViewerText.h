// The preview's texts: resource strings of the program, filled in order
// ("%d" and "%s" take the next argument), and UTF-8 to UTF-16 for paths.
#pragma once
#include <initializer_list>
#include <string>

#include "platform/wintypes.h"

namespace viewer {

std::u16string LoadText(UINT id);
std::u16string Fill(std::u16string format, std::initializer_list<std::u16string> args);
std::u16string Wide(const std::string& utf8);
std::string Narrow(const std::u16string& text);
std::u16string Number(long long n);

}  // namespace viewer
