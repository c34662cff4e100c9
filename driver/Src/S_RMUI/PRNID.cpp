/*
 * Makes, reads, stores and prints a printer's identity. PRNID_Create only computes the 16 bytes;
 * they last once PRNID_Store has written them, and PRNID_Store keeps a value that is already
 * there, so a caller gets the lasting identity from PRNID_Read.
 */
#include "PRNID.h"

#include "TzMd5.h"
#include "TzRegdat.h"
#include "platform/winspool.h"
#include "platform/wintime.h"

int PRNID_Create(HANDLE printer, BYTE id[16]) {
  if (!printer || !id) return 0;
  auto* info = static_cast<PRINTER_INFO_1W*>(tzRegdat_GetPrinterInfo(printer, 1));
  if (!info) return 0;
  FILETIME ft{};
  GetSystemTimeAsFileTime(&ft);
  // FILETIME counts 100 ns steps from 1601. One step of the high half is 2^32 * 100 ns =
  // 429.4967296 s, and 11644473600 s lead from 1601 to 1970.
  const double seconds =
      static_cast<double>(ft.dwHighDateTime) * 429.4967296 + static_cast<double>(ft.dwLowDateTime) / 10000000.0 -
      11644473600.0;
  const int64_t now = static_cast<int64_t>(seconds);
  BYTE stamp[8];
  for (int i = 0; i < 8; ++i) stamp[i] = static_cast<BYTE>(static_cast<uint64_t>(now) >> (8 * i));
  size_t len = 0;
  while (info->pName && info->pName[len]) ++len;
  // A context of its own: two printers may be given identities at once.
  TZMD5_CTX md5;
  MD5_Init(&md5);
  MD5_Update(&md5, stamp, sizeof stamp);
  if (len) MD5_Update(&md5, info->pName, len * sizeof(WCHAR));
  MD5_Final(&md5, id);
  tzRegdat_FreeBuffer(info);
  return 1;
}

int PRNID_Read(HANDLE printer, BYTE id[16]) {
  if (!printer || !id) return 0;
  DWORD type = 0, needed = 0;
  return GetPrinterDataW(printer, u"PRNID", &type, id, 16, &needed) == ERROR_SUCCESS && needed == 16;
}

int PRNID_Store(HANDLE printer, const BYTE id[16]) {
  if (!printer || !id) return 0;
  DWORD type = 0, needed = 0;
  // A zero-size query answers ERROR_MORE_DATA when the value exists, so its content need not be
  // read.
  if (GetPrinterDataW(printer, u"PRNID", &type, nullptr, 0, &needed) == ERROR_MORE_DATA) return 1;
  return SetPrinterDataW(printer, u"PRNID", REG_BINARY, const_cast<BYTE*>(id), 16) == ERROR_SUCCESS;
}

int PRNID_ToHex(const BYTE id[16], WCHAR* out, DWORD maxChars) {
  if (!out || maxChars == 0 || !id) return 0;
  static const char digits[] = "0123456789ABCDEF";
  DWORD n = 0;
  // One place stays reserved for the terminator, so a small buffer cuts the text: with maxChars 4
  // and bytes A5 3C the result is "A53".
  for (int i = 0; i < 16 && n + 1 < maxChars; ++i) {
    out[n++] = static_cast<WCHAR>(digits[id[i] >> 4]);
    if (n + 1 < maxChars) out[n++] = static_cast<WCHAR>(digits[id[i] & 15]);
  }
  out[n] = 0;
  return 1;
}
