// The OS kind of a version record, apart from where the record comes from.
#pragma once
#include "platform/wintypes.h"

namespace lu {

constexpr DWORD kPlatform9x = 1;
constexpr DWORD kPlatformNT = 2;

// `wow64`: the process counts as a 32-bit one on a 64-bit system.
int os_kind(DWORD platform, DWORD major, DWORD minor, DWORD build, bool wow64);

// Whether the system answers as 64-bit. Kind 4 is a 64-bit system here, so
// the 64-bit build of the tools answers yes and a 32-bit build no.
bool system_is_64bit();

}  // namespace lu
