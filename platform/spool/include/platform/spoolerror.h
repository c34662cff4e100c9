// Error codes of port and printer administration that only spooler callers
// meet. When the platform's winerror.h gains one of them, it leaves here.
#pragma once
#include "platform/winerror.h"

constexpr DWORD ERROR_BUSY = 170;
constexpr DWORD ERROR_INVALID_SHARENAME = 1215;
constexpr DWORD ERROR_UNKNOWN_PORT = 1796;
constexpr DWORD ERROR_PRINTER_ALREADY_EXISTS = 1802;
constexpr DWORD ERROR_UNKNOWN_PRINT_MONITOR = 3000;
constexpr DWORD ERROR_PRINTER_DRIVER_IN_USE = 3001;
constexpr DWORD ERROR_PRINT_MONITOR_ALREADY_INSTALLED = 3006;
constexpr DWORD ERROR_PRINT_MONITOR_IN_USE = 3008;
