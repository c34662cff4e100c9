// Where the version texts of a program file come from. The platform's
// version resources answer once they are there; until then no file has any,
// and tests put a source of their own in.
#pragma once
#include <string>

#include "platform/wintypes.h"

namespace lu {

// The value of `query` ("\VarFileInfo\Translation" gives "LLLLCCCC", the
// others "\StringFileInfo\LLLLCCCC\Name") in the version resource of `file`;
// false with the last error set when there is none.
using VersionQuery = bool (*)(const std::u16string& file, const std::u16string& query, std::u16string& value);

// Null puts the default source back.
void set_version_query(VersionQuery query);

}  // namespace lu
