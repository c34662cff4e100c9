// Error codes of port and printer administration that only spooler callers
// meet. When the platform's winerror.h gains one of them, it leaves here.
#pragma once
#include "platform/winerror.h"

constexpr DWORD ERROR_BUSY = 170;
constexpr DWORD ERROR_INVALID_SHARENAME = 1215;
constexpr DWORD ERROR_UNKNOWN_PORT = 1796;
constexpr DWORD ERROR_PRINTER_ALREADY_EXISTS = 1802;
