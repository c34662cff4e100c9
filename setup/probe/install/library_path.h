// Where the plug-in's installation libraries lie: "ComDLL\SubDLL\" beside
// the host program (the process's main program, not the plug-in).
#pragma once
#include <string>

#include "platform/winmodule.h"

namespace probe {

// The host program's folder (kept up to its last separator; none gives an
// empty folder part) joined with "ComDLL\SubDLL\" and `fileName`.
// `hostProgram` empty: the running program.
std::u16string InstallLibraryPath(const std::u16string& hostProgram, const std::u16string& fileName);

// The library at `path` when it passes the platform's module trust check;
// null otherwise (a refused or missing file is never loaded).
HMODULE LoadTrustedLibrary(const std::u16string& path);

// String `id` of the plug-in's string table (the resource file beside
// `pluginModule`), or `fallback` when it cannot be read.
std::u16string PluginString(const std::u16string& pluginModule, unsigned id, const std::u16string& fallback);

}  // namespace probe
