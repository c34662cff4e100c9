#include "DrvIOStandIn.h"

#include <cstring>

#include "platform/winfile.h"

int DrvIO_GetTempFileName(WCHAR* path) {
  if (!path) return 0;
  WCHAR dir[MAX_PATH] = {};
  const DWORD n = GetTempPathW(MAX_PATH, dir);
  if (n > 0 && n < MAX_PATH && GetTempFileNameW(dir, u"TZP", 0, path) != 0) return 1;
  // The last resort names a file whose creation fails here, as no "c:" folder exists.
  const char16_t fallback[] = u"c:/tzqkv.tmp";
  std::memcpy(path, fallback, sizeof fallback);
  return 1;
}

HANDLE DrvIO_CreateFile(const WCHAR* path, int mode) {
  if (!path) return INVALID_HANDLE_VALUE;
  const DWORD access = (mode & 2) ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  return CreateFileW(path, access, 0, nullptr, (mode & 1) ? CREATE_ALWAYS : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}
