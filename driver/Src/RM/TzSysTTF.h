// TrueType faces installed on the system, as the device-font tables need
// them: a device font named like one of them is not offered.
#pragma once
#include "platform/wintypes.h"

// Multi-string of the faces' full names (each with its zero, then a closing
// zero), from the tracked allocator (TZ_FREE); null when there are none or
// memory ran out.
WCHAR* TzSysTTF_GetFontList();
