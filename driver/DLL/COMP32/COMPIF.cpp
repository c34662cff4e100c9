/*
 * Loads the compressor library at run time and forwards calls to it through function pointers.
 * CompIf_Load yields a binding only when it is complete, so the forwarding functions test just the
 * binding pointer and not the entries. The library's own handle is kept in the binding and passed
 * to each call until CompIf_Free releases everything.
 */
#include "COMPIF.h"

#include <cstring>

#include "psmem.h"

namespace {

template <typename T>
bool Bind(HMODULE module, const char* name, T* entry) {
  *entry = reinterpret_cast<T>(GetProcAddress(module, name));
  return *entry != nullptr;
}

}  // namespace

COMPIFLIB* CompIf_Load(const WCHAR* path) {
  if (!path) return nullptr;
  auto* lib = static_cast<COMPIFLIB*>(TZ_ALLOC(sizeof(COMPIFLIB)));
  if (!lib) return nullptr;
  // Zeroing leaves handle null, so the test below also fails when an entry was not found and
  // loadCompress never ran.
  std::memset(lib, 0, sizeof *lib);
  lib->module = LoadLibraryW(path);
  if (lib->module) {
    const bool all = Bind(lib->module, "tzcmp_LoadCompress", &lib->loadCompress) &&
                     Bind(lib->module, "tzcmp_InitBitmap", &lib->initBitmap) &&
                     Bind(lib->module, "tzcmp_CompressBitmap", &lib->compressBitmap) &&
                     Bind(lib->module, "tzcmp_GetBitmap", &lib->getBitmap) &&
                     Bind(lib->module, "tzcmp_FinishBitmap", &lib->finishBitmap) &&
                     Bind(lib->module, "tzcmp_FreeCompress", &lib->freeCompress);
    if (all) lib->handle = lib->loadCompress();
    if (lib->handle) return lib;
    FreeLibrary(lib->module);
  }
  TZ_FREE(lib);
  return nullptr;
}

int CompIf_Free(COMPIFLIB* lib) {
  if (!lib) return 1;
  // The library must free its handle while its code is still loaded, so this comes before
  // FreeLibrary.
  const int rc = lib->freeCompress(lib->handle);
  FreeLibrary(lib->module);
  TZ_FREE(lib);
  return rc;
}

int CompIf_InitBitmap(COMPIFLIB* lib, int mode, LONG width, LONG height, LONG bytesPerLine) {
  return lib ? lib->initBitmap(lib->handle, mode, width, height, bytesPerLine) : 1;
}

int CompIf_CompressBitmap(COMPIFLIB* lib, const BYTE* data, LONG height, DWORD* size) {
  return lib ? lib->compressBitmap(lib->handle, data, height, size) : 1;
}

int CompIf_GetBitmap(COMPIFLIB* lib, BYTE* data) { return lib ? lib->getBitmap(lib->handle, data) : 1; }

int CompIf_FinishBitmap(COMPIFLIB* lib) { return lib ? lib->finishBitmap(lib->handle) : 1; }
