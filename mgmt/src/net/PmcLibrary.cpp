#include "net/PmcLibrary.h"

HMODULE pmc_load_library(const WCHAR* name, int32_t mode) {
  if (!name) return nullptr;
  HMODULE m = LoadLibraryW(name);
  if (m || mode == 1 || mode == 2) return m;
  return LoadLibraryW(name);
}

int32_t pmc_free_library(HMODULE module, int32_t mode) {
  if (mode == 0) return FreeLibrary(module);
  if (mode == 1) {
    uint32_t id = 0;
    if (!pmc_get_platform_id(&id)) return 0;
    return id == 2 ? FreeLibrary(module) : 1;
  }
  return 0;
}

bool pmc_get_platform_id(uint32_t* id) {
  if (!id) return false;
  *id = 2;
  return true;
}
