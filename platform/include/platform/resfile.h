// The ".res" text file that holds a module's resources. UTF-8 lines; a string
// is "id<TAB>text" with a decimal id (0-65535); its text may hold the escapes
// \n, \t and \\ (backslash). Blank lines and lines starting with '#' are comments; lines
// whose first field is not a number are resources of other kinds and are
// skipped here.
#pragma once
#include <map>
#include <string>
#include <string_view>

#include "platform/wintypes.h"

namespace pel {

// Fills `strings`; false with a reason (and line number) for a malformed
// string line, a repeated id or text that is not UTF-8.
bool parse_res_strings(std::string_view text, std::map<UINT, std::u16string>& strings,
                       std::string* error = nullptr);

}  // namespace pel
