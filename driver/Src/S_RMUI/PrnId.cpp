/*
 * Derives a printer's identity with MD5 from the current time in seconds and the printer's name,
 * and keeps it in the printer data. A new call to PRNID_Create in another second hashes different
 * input, so the identity stays stable only through PRNID_Store, which never replaces an existing
 * value.
 */
#include "PrnId.h"

#include <cstring>

#include "TzMd5.h"
#include "TzRegdat.h"
#include "platform/winerror.h"
#include "platform/winspool.h"
#include "platform/wintime.h"

int PRNID_Create(HANDLE printer, BYTE* id) {
  if (!id) return 0;
  auto* info = static_cast<PRINTER_INFO_1W*>(tzRegdat_GetPrinterInfo(printer, 1));
  if (!info) return 0;
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  const double seconds = now.dwHighDateTime * 429.4967296 + now.dwLowDateTime / 10000000.0 - 11644473600.0;
  const int64_t t = static_cast<int64_t>(seconds);
  BYTE le[8];
  // The time is hashed as eight bytes, lowest first, whatever the byte order of the machine; the
  // name's units below are split the same way.
  for (int i = 0; i < 8; ++i) le[i] = static_cast<BYTE>(static_cast<uint64_t>(t) >> (8 * i));
  // A context of its own per call: two printers may be identified at once.
  TZMD5_CTX md5;
  MD5_Init(&md5);
  MD5_Update(&md5, le, 8);
  size_t n = 0;
  while (info->pName && info->pName[n]) ++n;
  for (size_t i = 0; i < n; ++i) {
    const BYTE unit[2] = {static_cast<BYTE>(info->pName[i]), static_cast<BYTE>(info->pName[i] >> 8)};
    MD5_Update(&md5, unit, 2);
  }
  MD5_Final(&md5, id);
  tzRegdat_FreeBuffer(info);
  return 1;
}

int PRNID_Read(HANDLE printer, BYTE* id) {
  if (!printer || !id) return 0;
  DWORD type = 0, needed = 0;
  // Read into a local buffer first, so that id stays unchanged when the value is absent or not 16
  // bytes long.
  BYTE buffer[16];
  if (GetPrinterDataW(printer, u"PRNID", &type, buffer, 16, &needed) != ERROR_SUCCESS || needed != 16) return 0;
  std::memcpy(id, buffer, 16);
  return 1;
}

int PRNID_Store(HANDLE printer, const BYTE* id) {
  if (!printer || !id) return 0;
  DWORD type = 0, needed = 0;
  BYTE probe = 0;
  // The size of 0 makes this a pure test for existence: ERROR_MORE_DATA says that a value is
  // there.
  if (GetPrinterDataW(printer, u"PRNID", &type, &probe, 0, &needed) == ERROR_MORE_DATA) return 1;
  return SetPrinterDataW(printer, u"PRNID", REG_BINARY, const_cast<BYTE*>(id), 16) == ERROR_SUCCESS ? 1 : 0;
}

int PRNID_ToHex(const BYTE* id, WCHAR* out, size_t maximum) {
  if (!out || maximum == 0 || !id) return 0;
  static const char digits[] = "0123456789ABCDEF";
  size_t w = 0;
  // Stops while one place is left for the terminator. A maximum of 2 gives only the first digit,
  // and a maximum of 1 an empty text.
  for (int i = 0; i < 16 && w + 1 < maximum; ++i) {
    out[w++] = static_cast<WCHAR>(digits[id[i] >> 4]);
    if (w + 1 < maximum) out[w++] = static_cast<WCHAR>(digits[id[i] & 15]);
  }
  out[w] = 0;
  return 1;
}
