#include "classlib/module.h"

#include <mutex>
#include <string>

namespace {
HMODULE g_resources = nullptr;

// The program's own resource file as a data module, opened once: a real
// handle, since calls such as LoadCursorW read a null module as the system's.
HMODULE program_resources() {
  static HMODULE own = [] {
    const DWORD error = GetLastError();
    char path[4096];
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    HMODULE m = n && n < sizeof path
                    ? LoadLibraryExA((std::string(path, n) + ".dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)
                    : nullptr;
    SetLastError(error);
    return m;
  }();
  return own;
}
}  // namespace

HMODULE AfxGetResourceHandle() { return g_resources ? g_resources : program_resources(); }
void AfxSetResourceHandle(HMODULE module) { g_resources = module; }

void AfxThrowResourceException() { throw CResourceException(); }
