// Small integer codes for the Windows version the plug-in runs on: one
// table for the plug-in at large, one for the plug-and-play step.
#pragma once
#include <cstdint>

#include "platform/winsysinfo.h"

namespace probe {

constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr WORD VER_SUITE_PERSONAL = 0x200;

// The codes for a version record. `extended` is false when only the short
// record could be read: product type and suite then count as 0.
int32_t OsVersionCodeOf(const OSVERSIONINFOEXW& v, bool extended);
int32_t PnpOsVersionCodeOf(const OSVERSIONINFOEXW& v, bool extended, bool wow64);

// The codes for the running system (0 when no version can be read).
int32_t GetOSVersion();
int32_t GetPnpOSVersion();

}  // namespace probe
