// Whether a library named by a settings file may be loaded into the process.
#pragma once
#include <string>

namespace pelsetup {

// The file the platform's loader opens for `path`: '\' as '/', and a name
// ending in ".dll" (any case) or without an extension as "NAME.so".
std::string ModuleFileOf(const std::u16string& path);

// True when that file is a regular file (not reached through a link at its
// end) owned by root or this user, writable by neither group nor others, in
// a folder of root's or this user's that others cannot change.
bool IsTrustedModuleFile(const std::u16string& path);

}  // namespace pelsetup
