// The system's text of an error code, as the error boxes show it.
#pragma once
#include <string>

#include "platform/wintypes.h"

namespace lu {
std::u16string system_error_text(DWORD code);
}  // namespace lu
