/*
 * Cuts the driver's folder out of the spooler's driver path and joins it to a helper file name
 * obtained from a replaceable lookup function. Until a lookup is installed the stub finds no name,
 * so TzPD_GetHelperDllPath returns null while the folder function already works. Both return psmem
 * blocks that the caller frees.
 */
#include "TzPDFolder.h"

#include <cstring>

#include "TzRegdat.h"
#include "platform/winspool.h"
#include "psmem.h"

namespace {

int NoModelData(HANDLE, int, WCHAR*) { return 0; }
TzPD_HelperNameLookup g_lookup = NoModelData;

// A null text has length 0, so a driver path that is null skips the loops below.
size_t WideLen(const WCHAR* s) {
  size_t n = 0;
  while (s && s[n]) ++n;
  return n;
}

WCHAR Upper(WCHAR c) { return c >= u'a' && c <= u'z' ? static_cast<WCHAR>(c - 32) : c; }

}  // namespace

// Null brings the stub back, so g_lookup can be called without a test.
void TzPD_SetHelperNameLookup(TzPD_HelperNameLookup lookup) { g_lookup = lookup ? lookup : NoModelData; }

WCHAR* TzPD_GetDriverFolder(HANDLE printer) {
  auto* info = static_cast<DRIVER_INFO_2W*>(tzRegdat_GetDriverInfo(printer, 2));
  if (!info) return nullptr;
  WCHAR* folder = nullptr;
  const WCHAR* path = info->pDriverPath;
  const size_t len = WideLen(path);
  // Staying at len means that no ".DLL" was found; the next loop then does not run and the result
  // is null.
  size_t dll = len;
  for (size_t i = 0; i + 4 <= len; ++i) {
    if (path[i] == u'.' && Upper(path[i + 1]) == u'D' && Upper(path[i + 2]) == u'L' && Upper(path[i + 3]) == u'L') {
      dll = i;
      break;
    }
  }
  // One past the last separator before the extension: "a/b/x.dll" has dll 5 and cut 4, which gives
  // "a/b/".
  size_t cut = 0;
  for (size_t i = 0; i < dll && dll < len; ++i)
    if (path[i] == u'\\' || path[i] == u'/') cut = i + 1;
  if (cut) {
    folder = static_cast<WCHAR*>(psmem_memalloc((cut + 1) * sizeof(WCHAR), __FILE__, __LINE__));
    if (folder) memcpy(folder, path, cut * sizeof(WCHAR));
  }
  tzRegdat_FreeBuffer(info);
  return folder;
}

WCHAR* TzPD_GetHelperDllPath(HANDLE printer, int n) {
  if (!printer || n < 0 || n > 5) return nullptr;
  WCHAR name[260] = {};
  if (!g_lookup(printer, n, name)) return nullptr;
  // Ends the name even if the lookup filled all 260 characters.
  name[259] = 0;
  WCHAR* folder = TzPD_GetDriverFolder(printer);
  if (!folder) return nullptr;
  const size_t a = WideLen(folder), b = WideLen(name);
  WCHAR* path = nullptr;
  // Folder, name and terminator must fit in 260 characters; a longer path gives null.
  if (a + b < 260) {
    path = static_cast<WCHAR*>(psmem_memalloc((a + b + 1) * sizeof(WCHAR), __FILE__, __LINE__));
    if (path) {
      memcpy(path, folder, a * sizeof(WCHAR));
      memcpy(path + a, name, b * sizeof(WCHAR));
    }
  }
  psmem_memfree(folder, __FILE__, __LINE__);
  return path;
}
