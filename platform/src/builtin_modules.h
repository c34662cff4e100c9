// System libraries that callers bind by name (kernel32, WinSpool.drv, MSCMS,
// Iphlpapi, ws2_32, SETUPAPI, USER32) answered by the platform itself: no
// file of those names is ever loaded.
#pragma once
#include <string>

#include "platform/winmodule.h"

namespace pel::kernel {

struct BuiltinModule;

// The built-in module a Windows file name stands for ("KERNEL32.DLL",
// "C:\\Windows\\System32\\winspool.drv", "ws2_32"), or null.
const BuiltinModule* builtin_for(const std::string& fileName);
// Made ready on its first load (the spooler library is opened then); false
// with the loader's message set when it cannot be.
bool builtin_ready(const BuiltinModule* module, std::string& message);
// The handle that stands for it; its low bits tell it from other handles.
HMODULE builtin_handle(const BuiltinModule* module);
const BuiltinModule* builtin_from_handle(HMODULE handle);
bool is_builtin_handle(HMODULE handle);
// One of its functions, or null.
FARPROC builtin_proc(const BuiltinModule* module, const char* name);
// Its Windows file name in the system folder.
std::string builtin_path(const BuiltinModule* module);

}  // namespace pel::kernel
