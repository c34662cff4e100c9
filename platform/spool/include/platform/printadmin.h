// Printer administration beyond what printing needs: the attributes a
// printer keeps and each user's default printer.
#pragma once
#include "platform/spoolerror.h"
#include "platform/winspool.h"

constexpr DWORD PRINTER_ATTRIBUTE_SHARED = 0x00000008;
constexpr DWORD PRINTER_ATTRIBUTE_NETWORK = 0x00000010;
constexpr DWORD PRINTER_ATTRIBUTE_DO_COMPLETE_FIRST = 0x00000200;
constexpr DWORD PRINTER_ATTRIBUTE_ENABLE_BIDI = 0x00000800;

// The calling user's default printer, kept in the user's hive as Windows
// keeps it ("Device" of Software\Microsoft\Windows NT\CurrentVersion\Windows:
// "NAME,winspool,PORT"). A null or empty name makes the first printer the
// default. FALSE with ERROR_INVALID_PRINTER_NAME for a printer not there.
PEL_SPOOL_API BOOL SetDefaultPrinterW(LPCWSTR pszPrinter);
// *pcchBuffer in characters, NUL included; too small: FALSE with
// ERROR_INSUFFICIENT_BUFFER and the size needed; none (or one since deleted):
// FALSE with ERROR_FILE_NOT_FOUND.
PEL_SPOOL_API BOOL GetDefaultPrinterW(LPWSTR pszBuffer, DWORD* pcchBuffer);
