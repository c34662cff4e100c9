#include "DrvIO.h"
#include "TempName.h"

#include <cstring>

#include "TzRegdat.h"
#include "platform/winfile.h"
#include "platform/winspool.h"
#include "platform/winsync.h"
#include "platform/winsysinfo.h"

HANDLE DrvIO_UseJobHandle(HANDLE job, const WCHAR*) { return job; }

HANDLE DrvIO_OpenRawJob(HANDLE job, const WCHAR* documentName) {
  if (!job) return nullptr;
  auto* info = static_cast<PRINTER_INFO_1W*>(tzRegdat_GetPrinterInfo(job, 1));
  if (!info || !info->pName) {
    tzRegdat_FreeBuffer(info);
    return nullptr;
  }
  HANDLE raw = nullptr;
  const BOOL opened = OpenPrinterW(info->pName, &raw, nullptr);
  tzRegdat_FreeBuffer(info);
  if (!opened) return nullptr;
  DOC_INFO_1W doc{};
  doc.pDocName = const_cast<WCHAR*>(documentName);
  doc.pDatatype = const_cast<WCHAR*>(u"RAW");
  if (!StartDocPrinterW(raw, 1, reinterpret_cast<LPBYTE>(&doc)) || !StartPagePrinter(raw)) {
    ClosePrinter(raw);
    return nullptr;
  }
  return raw;
}

int DrvIO_WritePrinter(HANDLE printer, const void* buffer, DWORD n, DWORD* count) {
  if (!printer) return 0;
  if (n == 0) {
    if (count) *count = 0;
    return 1;
  }
  if (!buffer) return 0;
  DWORD written = 0;
  const BOOL ok = WritePrinter(printer, const_cast<void*>(buffer), n, &written);
  if (count) *count = ok ? written : 0;
  return ok ? 1 : 0;
}

int DrvIO_ReleaseJobHandle(HANDLE job) { return job ? 1 : 0; }

int DrvIO_CloseRawJob(HANDLE raw) {
  if (!raw) return 0;
  const BOOL page = EndPagePrinter(raw);
  const BOOL doc = EndDocPrinter(raw);
  const BOOL closed = ClosePrinter(raw);
  return page && doc && closed ? 1 : 0;
}

HANDLE DrvIO_CreateFile(const WCHAR* name, int mode) {
  if (!name) return INVALID_HANDLE_VALUE;
  const DWORD access = (mode & 2) ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  const DWORD disposition = (mode & 1) ? CREATE_ALWAYS : OPEN_ALWAYS;
  return CreateFileW(name, access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

int DrvIO_CloseFile(HANDLE file) {
  if (file == INVALID_HANDLE_VALUE || !file) return 0;
  return CloseHandle(file) ? 1 : 0;
}

int DrvIO_DeleteFile(const WCHAR* name) { return name && DeleteFileW(name) ? 1 : 0; }

int DrvIO_ReadFile(HANDLE file, void* buffer, DWORD n, DWORD* count) {
  if (file == INVALID_HANDLE_VALUE || !file) return 0;
  if (n == 0) {
    if (count) *count = 0;
    return 1;
  }
  if (!buffer) return 0;
  DWORD got = 0;
  const BOOL ok = ReadFile(file, buffer, n, &got, nullptr);
  if (count) *count = ok ? got : 0;
  return ok ? 1 : 0;
}

int DrvIO_WriteFile(HANDLE file, const void* buffer, DWORD n, DWORD* count) {
  if (file == INVALID_HANDLE_VALUE || !file) return 0;
  if (n == 0) {
    if (count) *count = 0;
    return 1;
  }
  if (!buffer) return 0;
  DWORD put = 0;
  const BOOL ok = WriteFile(file, buffer, n, &put, nullptr);
  if (count) *count = ok ? put : 0;
  return ok ? 1 : 0;
}

LONG DrvIO_SeekFromStart(HANDLE file, LONG position) {
  if (file == INVALID_HANDLE_VALUE || !file) return -1;
  const DWORD at = SetFilePointer(file, position, nullptr, FILE_BEGIN);
  return at == INVALID_SET_FILE_POINTER ? -1 : static_cast<LONG>(at);
}

LONG DrvIO_SeekFromEnd(HANDLE file, LONG distance) {
  if (file == INVALID_HANDLE_VALUE || !file) return -1;
  const DWORD at = SetFilePointer(file, distance, nullptr, FILE_END);
  return at == INVALID_SET_FILE_POINTER ? -1 : static_cast<LONG>(at);
}

int DrvIO_MakeTempFileName(WCHAR* name) {
  if (!name) return 0;
  WCHAR folder[261] = {};
  // Each folder in turn; the new file is made exclusively there. No fixed
  // shared name is ever handed out.
  for (int step = 0; step < 4; ++step) {
    std::memset(folder, 0, sizeof folder);
    UINT n = 0;
    switch (step) {
      case 0: n = GetTempPathW(261, folder); break;
      case 1: n = GetWindowsDirectoryW(folder, 261); break;
      case 2: n = GetSystemDirectoryW(folder, 261); break;
      default: folder[0] = u'.'; n = 1; break;
    }
    if (n == 0 || n > 260) continue;
    if (TempName_Make(folder, u"TZP", name)) return 1;
  }
  name[0] = 0;
  return 0;
}
