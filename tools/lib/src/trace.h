// Notes for whoever runs a tool from a terminal: what the library refused to
// do and why, on standard error.
#pragma once
#include <string_view>

namespace lu {

void trace(std::string_view what, std::u16string_view subject);

}  // namespace lu
