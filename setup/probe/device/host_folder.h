// Folders around the host program (the process's main module) and the one
// place the printer management library is looked for.
#pragma once
#include <string>

namespace probe {

class CPrinterInfo;

// The folder above the host program's folder, ending in its separator;
// empty when the program's path cannot be read. `hostProgram` empty: the
// running program.
std::u16string GetHostParentFolder(const std::u16string& hostProgram = {});

// The management library's path: the host's parent folder joined with the
// first model's DLLPATH; empty when the model file lists no model or the
// DLLPATH would leave that folder (absolute, a drive, a ".." step). Every
// search that binds the library asks here, so all look in the same place.
std::u16string ManagementLibraryPath(const CPrinterInfo& models, const std::u16string& hostProgram = {});

// Whether the file the loader takes for a module path is there ("NAME.dll"
// is "NAME.so", backslashes are separators), trusted or not: a plain file
// test of a Windows module path never finds it. Loading checks the trust.
bool ModuleFileExists(const std::u16string& path);

}  // namespace probe
