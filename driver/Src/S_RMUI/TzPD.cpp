/*
 * Keeps the driver module's handle and folder, opens its resource module on demand and keeps the
 * settings access library loaded while it is in use. TzPD_InitModulePaths adds a user and
 * TzPD_ReleaseModulePaths takes one away; the resource module can be opened only while there is a
 * user. The access library has its own use count but is found through the module folder, so the
 * paths must be set first. The per-printer functions at the end use none of this state and return
 * new texts.
 */
#include "TzPD.h"

#include "CdddFInf.h"
#include "TzRegdat.h"
#include "platform/winspool.h"
#include "psmem.h"

#include <dlfcn.h>

#include <cstring>
#include <string>

#include "platform/utf.h"

namespace {

constexpr size_t kMaxPath = 260;
HMODULE g_module = nullptr;
// Made at first use: the module's load constructor sets them, possibly
// before this file's own globals would have been initialised.
struct ModulePaths {
  std::u16string modulePath, folder, resourcePath;
};
ModulePaths& Paths() {
  static ModulePaths paths;
  return paths;
}
HMODULE g_resource = nullptr;
int g_refs = 0;

WORD g_dmaUses = 0;
HMODULE g_dma = nullptr;

// A missing string comes back empty, which the callers take as no file name.
std::u16string ModuleString(HMODULE module, UINT id) {
  WCHAR text[kMaxPath + 1] = {};
  const int n = LoadStringW(module, id, text, kMaxPath + 1);
  return n > 0 ? std::u16string(text, static_cast<size_t>(n)) : std::u16string();
}

}  // namespace

void TzPD_InitModulePaths(HMODULE module, const WCHAR* fallbackPath) {
  // The first user's handle is kept; later calls only add to the count here.
  if (g_refs++ == 0) g_module = module;
  std::u16string path;
  WCHAR name[522] = {};
  // Once a folder is known the module is not asked again: a later call with a fallback path
  // replaces the stored paths, and one without leaves them as they are.
  const DWORD n = Paths().folder.empty() ? GetModuleFileNameW(module, name, 522) : 0;
  // A result of 522 means that the name filled the buffer and was cut, so it is not used.
  if (n > 0 && n < 522) path.assign(name, n);
  else if (fallbackPath) path = fallbackPath;
  if (path.empty()) return;
  const size_t slash = path.find_last_of(u'/');
  Paths().modulePath = path;
  // The folder keeps its trailing '/', so file names can be appended directly: "/a/b/c.so" gives
  // "/a/b/".
  Paths().folder = slash == std::u16string::npos ? std::u16string() : path.substr(0, slash + 1);
  const std::u16string res = ModuleString(module, 32767);
  // The strict comparison leaves room for the terminator within 260 characters. A name that does
  // not fit leaves resourcePath unchanged.
  if (!res.empty() && Paths().folder.size() + res.size() < kMaxPath) Paths().resourcePath = Paths().folder + res;
}

HMODULE TzPD_AttachModule(const void* anchor) {
  Dl_info info{};
  // dladdr finds the shared object that contains the anchor's address, so the anchor must lie in
  // the driver module itself.
  if (!dladdr(anchor, &info) || !info.dli_fname) return nullptr;
  std::u16string path;
  if (!pel::utf8_to_utf16(info.dli_fname, path)) return nullptr;
  HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module) TzPD_InitModulePaths(module, path.c_str());
  return module;
}

HMODULE TzPD_GetModuleHandle() { return g_module; }

void TzPD_ReleaseModulePaths() {
  if (g_refs <= 0) return;
  // The last release drops the resource module but not the stored paths, so a later
  // TzPD_InitModulePaths finds the folder already known.
  if (--g_refs == 0) {
    if (g_resource) FreeLibrary(g_resource);
    g_resource = nullptr;
    g_module = nullptr;
  }
}

void TzPD_FreeResourceModule() {
  if (g_refs <= 0) return;
  // Setting the count to 1 makes the release below the last one, however many users were counted.
  g_refs = 1;
  TzPD_ReleaseModulePaths();
}

HMODULE TzPD_LoadResourceModule() {
  // Without users g_resource is null, since the last release clears it, so this returns either
  // null or the module already open.
  if (g_refs <= 0 || g_resource) return g_resource;
  std::u16string path = Paths().resourcePath;
  // Reached when the resource name could not be read or did not fit earlier; it is tried again
  // with the kept module handle.
  if (path.empty()) {
    const std::u16string res = ModuleString(g_module, 32767);
    if (res.empty() || Paths().folder.size() + res.size() >= kMaxPath) return nullptr;
    path = Paths().folder + res;
  }
  g_resource = LoadLibraryExW(path.c_str(), nullptr,
                              LOAD_WITH_ALTERED_SEARCH_PATH | DONT_RESOLVE_DLL_REFERENCES | LOAD_LIBRARY_AS_DATAFILE);
  return g_resource;
}

HMODULE TzPD_GetResourceModule() { return g_resource ? g_resource : TzPD_LoadResourceModule(); }

int TzPD_CopyModuleFolder(WCHAR* buffer, DWORD bytes) {
  // 520 bytes are 260 characters, demanded even when the folder is shorter.
  if (!buffer || bytes < 520) return 0;
  const size_t units = bytes / sizeof(WCHAR);
  if (Paths().folder.size() + 1 > units) return 0;
  std::memcpy(buffer, Paths().folder.c_str(), (Paths().folder.size() + 1) * sizeof(WCHAR));
  return 1;
}

int TzDM_LoadDmaLibrary(HMODULE module) {
  // The count rises before the checks, so a call that returns 0 is a use as well. Only the first
  // use loads; while the count stays above zero, later calls return 1 without another attempt.
  if (++g_dmaUses != 1) return 1;
  if (!module) return 0;
  WCHAR folder[260] = {};
  if (!TzPD_CopyModuleFolder(folder, sizeof folder)) return 0;
  const std::u16string name = ModuleString(module, 32766);
  if (name.empty()) return 0;
  const std::u16string path = std::u16string(folder) + name;
  g_dma = LoadLibraryW(path.c_str());
  return g_dma ? 1 : 0;
}

void TzDM_ReleaseDmaLibrary() {
  if (g_dmaUses == 0) return;
  if (--g_dmaUses == 0 && g_dma) {
    FreeLibrary(g_dma);
    g_dma = nullptr;
  }
}

HMODULE TzDM_GetDmaLibrary() { return g_dma; }

WCHAR* TzPD_GetDriverFolder(HANDLE printer) {
  auto* info = static_cast<DRIVER_INFO_2W*>(tzRegdat_GetDriverInfo(printer, 2));
  if (!info) return nullptr;
  std::u16string path = info->pDriverPath ? info->pDriverPath : u"";
  tzRegdat_FreeBuffer(info);
  // Only the search uses the upper-case copy. Changing ASCII letters one for one keeps the length,
  // so an index found in it is valid in path, whose own spelling is returned.
  std::u16string upper = path;
  for (auto& c : upper)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  const size_t dll = upper.find(u".DLL");
  if (dll == std::u16string::npos) return nullptr;
  // Searches backwards from ".DLL" and keeps the separator: "C:\drv\Ab.dll" gives "C:\drv\".
  const size_t sep = path.find_last_of(u"/\\", dll);
  if (sep == std::u16string::npos) return nullptr;
  return DFile_NewText(path.data(), sep + 1, nullptr);
}

WCHAR* TzPD_GetHelperDllPath(HANDLE printer, int n) {
  if (!printer || n < 0 || n > 5) return nullptr;
  WCHAR* folder = TzPD_GetDriverFolder(printer);
  if (!folder) return nullptr;
  WCHAR* out = nullptr;
  CDDDFINFO* data = CdddFInf_OpenForPrinter(printer);
  WCHAR* name = nullptr;
  // The name is a block that this function must free. Success and failure both pass through the
  // releases below, which is why name and data start as null or are tested.
  if (data && DAccess_GetHelperFileName(data->main, static_cast<WORD>(n), &name) == DF_OK && name) {
    const std::u16string path = std::u16string(folder) + name;
    out = DFile_NewText(path.data(), path.size(), nullptr);
  }
  psmem_memfree(folder, __FILE__, __LINE__);
  if (name) psmem_memfree(name, __FILE__, __LINE__);
  if (data) CdddFInf_Close(data);
  return out;
}
