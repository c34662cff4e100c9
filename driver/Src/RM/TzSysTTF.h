// TrueType faces installed on the system.
#pragma once
#include "platform/wintypes.h"

// Not built yet: each answers as with nothing asked of it, and fails
// where it would have to produce output.

char16_t* TzSysTTF_GetFontList();
