/*
 * Gives the job output temporary file names, file handles and raw print jobs through Win32 file
 * and spooler calls. The functions keep no state between calls, so the caller owns each handle it
 * receives. A job from DrvIO_OpenRawJob already has its document and page started and is ended
 * through DrvIO_CloseRawJob.
 */
#include "DrvIOStandIn.h"

#include <cstring>

#include <vector>

#include "platform/winfile.h"
#include "platform/winspool.h"

int DrvIO_GetTempFileName(WCHAR* path) {
  if (!path) return 0;
  WCHAR dir[MAX_PATH] = {};
  const DWORD n = GetTempPathW(MAX_PATH, dir);
  // The unique number 0 makes Windows pick a free name and create the empty file; path needs room
  // for MAX_PATH characters.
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

HANDLE DrvIO_OpenRawJob(HANDLE printer, const WCHAR* docName) {
  if (!printer) return nullptr;
  DWORD needed = 0;
  // This call only asks for the size, because the printer name is stored in the same block as the
  // structure.
  GetPrinterW(printer, 4, nullptr, 0, &needed);
  if (needed == 0) return nullptr;
  std::vector<BYTE> info(needed);
  if (!GetPrinterW(printer, 4, info.data(), needed, &needed)) return nullptr;
  const auto* p4 = reinterpret_cast<const PRINTER_INFO_4W*>(info.data());
  HANDLE job = nullptr;
  if (!p4->pPrinterName || !OpenPrinterW(p4->pPrinterName, &job, nullptr)) return nullptr;
  DOC_INFO_1W doc{const_cast<LPWSTR>(docName ? docName : u""), nullptr, const_cast<LPWSTR>(u"RAW")};
  if (StartDocPrinterW(job, 1, reinterpret_cast<LPBYTE>(&doc)) == 0) {
    ClosePrinter(job);
    return nullptr;
  }
  StartPagePrinter(job);
  return job;
}

int DrvIO_CloseRawJob(HANDLE job) {
  const BOOL page = EndPagePrinter(job);
  const BOOL doc = EndDocPrinter(job);
  const BOOL closed = ClosePrinter(job);
  return page && doc && closed ? 1 : 0;
}
