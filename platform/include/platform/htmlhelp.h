// The help viewer's call. A help "file" here is a folder of HTML pages; a
// page opens in the user's browser through `xdg-open PAGE` (or the program
// the environment variable PEL_LAUNCHER names), started directly, never
// through a shell. Only a regular file that lies inside the folder, after
// links are followed, is handed over.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

constexpr UINT HH_DISPLAY_TOPIC = 0x0000;
constexpr UINT HH_CLOSE_ALL = 0x0012;
constexpr UINT HH_GET_WIN_HANDLE = 0x0020;
constexpr UINT HH_HELP_CONTEXT = 0x000F;

// HH_DISPLAY_TOPIC: `data` is a page name relative to the folder (a wide
// text; null means "index.html"). HH_HELP_CONTEXT: `data` is a context
// number N, which opens "N.html". HH_GET_WIN_HANDLE answers null (there is
// no viewer window); HH_CLOSE_ALL does nothing. Always null: the page is not
// a window of ours; the last error is ERROR_SUCCESS once the launcher was
// started, ERROR_FILE_NOT_FOUND for a missing page, ERROR_ACCESS_DENIED for a
// name leaving the folder or not a regular file, ERROR_NO_ASSOCIATION when
// there is no launcher, ERROR_NOT_SUPPORTED for other commands.
HWND HtmlHelpW(HWND owner, LPCWSTR file, UINT command, uintptr_t data);
