// The OS kind of a version record, apart from where the record comes from.
#pragma once
#include "platform/wintypes.h"

namespace lu {

constexpr DWORD kPlatform9x = 1;
constexpr DWORD kPlatformNT = 2;

// `wow64`: the process counts as a 32-bit one on a 64-bit system.
int os_kind(DWORD platform, DWORD major, DWORD minor, DWORD build, bool wow64);

// Whether the system is 64-bit, as IsWow64Process answers it: kind 4 on a
// 64-bit system, whatever this build's own width.
bool system_is_64bit();

}  // namespace lu
