// The system's text of an error code in the user's default language, as
// the error boxes show it; empty when the system has none.
#pragma once
#include <string>

#include "platform/wintypes.h"

namespace lu {
std::u16string system_error_text(DWORD code);
}  // namespace lu
