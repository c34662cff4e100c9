// The English text of each error code the platform sets: the system
// message table behind FormatMessageW.
#pragma once
#include <string_view>

#include "platform/wintypes.h"

// The text of the code, ending with CR LF; empty for a code the platform
// never sets.
std::u16string_view pel_error_text(DWORD code);
