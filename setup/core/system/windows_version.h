// The Windows version and environment codes the engine keys its choices on.
#pragma once

namespace setupcore {

// 100 (10.0 or later), 62, 61, 60, 51 (5.1 or later), else 0.
int GetWindowsVersionCode();
bool IsWindowsVersionAtLeast(unsigned major, unsigned minor);
// 128 for version code 50 or lower; 6 on a 64-bit system; else 3.
int GetEnvironmentCode();
// Whether the system is 64-bit: the design ran as 32-bit code under WOW64,
// so kernel32's IsWow64Process, which here answers for the machine, is
// asked by name; no answer is false.
bool IsWow64();
// True when Windows is not a workstation edition.
bool IsServerOs();

// "x863" for environment code 3, "x643" for 6, else empty.
const char16_t* EnvironmentSuffix(int environmentCode);

}  // namespace setupcore
