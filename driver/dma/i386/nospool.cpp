#include "platform/winspool.h"

DWORD GetPrinterDataW(HANDLE, LPCWSTR, LPDWORD, LPBYTE, DWORD, LPDWORD needed) {
  if (needed) *needed = 0;
  return ERROR_INVALID_HANDLE;
}
