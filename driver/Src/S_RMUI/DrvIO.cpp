#include "DrvIO.h"

#include "platform/winfile.h"
#include "platform/winspool.h"
#include "platform/winsync.h"
#include "platform/winsysinfo.h"
#include "psmem.h"

namespace {

bool NoFile(HANDLE h) { return h == INVALID_HANDLE_VALUE || h == nullptr; }

int64_t Seek(HANDLE file, int64_t distance, DWORD method) {
  if (NoFile(file)) return -1;
  LONG high = static_cast<LONG>(distance >> 32);
  SetLastError(ERROR_SUCCESS);
  const DWORD low = SetFilePointer(file, static_cast<LONG>(distance & 0xFFFFFFFF), &high, method);
  if (low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS) return -1;
  return static_cast<int64_t>(static_cast<uint64_t>(static_cast<DWORD>(high)) << 32 | low);
}

}  // namespace

HANDLE DrvIO_UseJobHandle(HANDLE job, const WCHAR*) { return job; }

HANDLE DrvIO_OpenRawJob(HANDLE job, const WCHAR* documentName) {
  if (!job) return nullptr;
  DWORD needed = 0;
  GetPrinterW(job, 1, nullptr, 0, &needed);
  if (needed == 0) return nullptr;
  auto* info = static_cast<BYTE*>(psmem_memalloc(needed, __FILE__, __LINE__));
  if (!info) return nullptr;
  HANDLE raw = nullptr;
  if (GetPrinterW(job, 1, info, needed, &needed)) {
    const WCHAR* name = reinterpret_cast<PRINTER_INFO_1W*>(info)->pName;
    if (!name || !OpenPrinterW(name, &raw, nullptr)) raw = nullptr;
  }
  psmem_memfree(info, __FILE__, __LINE__);
  if (!raw) return nullptr;
  WCHAR datatype[] = u"RAW";
  DOC_INFO_1W doc{const_cast<WCHAR*>(documentName), nullptr, datatype};
  if (StartDocPrinterW(raw, 1, reinterpret_cast<BYTE*>(&doc)) == 0) {
    ClosePrinter(raw);
    return nullptr;
  }
  if (!StartPagePrinter(raw)) {
    EndDocPrinter(raw);
    ClosePrinter(raw);
    return nullptr;
  }
  return raw;
}

int DrvIO_WritePrinter(HANDLE printer, const void* buffer, DWORD n, DWORD* done) {
  if (!printer) return 0;
  if (n == 0) {
    if (done) *done = 0;
    return 1;
  }
  if (!buffer) return 0;
  DWORD written = 0;
  const BOOL ok = WritePrinter(printer, const_cast<void*>(buffer), n, &written);
  if (done) *done = ok ? written : 0;
  return ok ? 1 : 0;
}

int DrvIO_ReleaseJobHandle(HANDLE job) { return job ? 1 : 0; }

int DrvIO_CloseRawJob(HANDLE rawJob) {
  if (!rawJob) return 0;
  const BOOL page = EndPagePrinter(rawJob);
  const BOOL doc = EndDocPrinter(rawJob);
  const BOOL closed = ClosePrinter(rawJob);
  return page && doc && closed ? 1 : 0;
}

HANDLE DrvIO_CreateFile(const WCHAR* name, DWORD mode) {
  if (!name) return INVALID_HANDLE_VALUE;
  const DWORD access = (mode & 2) ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  const DWORD disposition = (mode & 1) ? CREATE_ALWAYS : OPEN_ALWAYS;
  HANDLE h = CreateFileW(name, access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  return h ? h : INVALID_HANDLE_VALUE;
}

int DrvIO_CloseFile(HANDLE file) {
  if (NoFile(file)) return 0;
  return CloseHandle(file) ? 1 : 0;
}

int DrvIO_DeleteFile(const WCHAR* name) { return name && DeleteFileW(name) ? 1 : 0; }

int DrvIO_ReadFile(HANDLE file, void* buffer, DWORD n, DWORD* done) {
  if (NoFile(file)) return 0;
  if (n == 0) {
    if (done) *done = 0;
    return 1;
  }
  if (!buffer) return 0;
  DWORD got = 0;
  const BOOL ok = ReadFile(file, buffer, n, &got, nullptr);
  if (done) *done = ok ? got : 0;
  return ok ? 1 : 0;
}

int DrvIO_WriteFile(HANDLE file, const void* buffer, DWORD n, DWORD* done) {
  if (NoFile(file)) return 0;
  if (n == 0) {
    if (done) *done = 0;
    return 1;
  }
  if (!buffer) return 0;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, buffer, n, &written, nullptr);
  if (done) *done = ok ? written : 0;
  return ok ? 1 : 0;
}

int64_t DrvIO_SeekFromStart(HANDLE file, int64_t position) { return Seek(file, position, FILE_BEGIN); }

int64_t DrvIO_SeekFromEnd(HANDLE file, int64_t distance) { return Seek(file, distance, FILE_END); }

int DrvIO_MakeTempFileName(WCHAR* out) {
  if (!out) return 0;
  WCHAR folder[MAX_PATH];
  for (int step = 0; step < 4; ++step) {
    folder[0] = 0;
    DWORD n = 0;
    switch (step) {
      case 0: n = GetTempPathW(MAX_PATH, folder); break;
      case 1: n = GetWindowsDirectoryW(folder, MAX_PATH); break;
      case 2: n = GetSystemDirectoryW(folder, MAX_PATH); break;
      default: folder[0] = u'.', folder[1] = 0, n = 1; break;
    }
    if (n == 0 || n >= MAX_PATH) continue;
    // GetTempFileNameW makes the file exclusively: the name is ours alone.
    if (GetTempFileNameW(folder, u"TZP", 0, out)) return 1;
  }
  out[0] = 0;
  return 0;
}
