// The tools library's process-wide state, OS kinds, exit codes, texts by
// number, option tokens and the version-up launcher.
#pragma once
#include "lu/ludll.h"
#include "lu/sutini.h"

struct PelGdiDc;

// OS and environment.
LU_API int TzLu_GetOS();
LU_API BOOL TzLu_IsWinVistaOrLater();
LU_API int TzLu_IsWinVista();
LU_API int TzLu_IsWin7();
LU_API int TzLu_IsWinServer2008();
LU_API int TzLu_IsUserAdministrator();
LU_API int TzLu_CheckNetworkAvailable();
// Deletes a share through SVRAPI.DLL (which only the oldest kinds have):
// 1 when the library could be loaded.
LU_API int TzLu_NetShareDel(const char* server, const char* share, DWORD reserved);
LU_API void TzLu_SetRebootFlag(int flag);
LU_API int TzLu_GetRebootFlag();
// Enables the shutdown privilege (failures ignored) and restarts without
// forcing programs closed; on this platform that carries out the renames put
// off until start-up. FALSE with the last error set when refused.
LU_API BOOL TzLu_RebootWindow();

// Exit code, names and paths.
LU_API void TzLu_SetExitCode(int code);
LU_API int TzLu_GetExitCode();
// A process exit status of the code: its low 8 bits (-1 ends as 255).
LU_API int TzLu_ExitStatus(int code);
LU_API void TzLu_SetAppName(const WCHAR* name);
LU_API void TzLu_GetAppName(WCHAR* out);
LU_API void TzLu_SetHelpFilePath(const WCHAR* path);
LU_API void TzLu_GetHelpFilePath(WCHAR* out);
// One control's help: its context number is the second member.
struct TZLU_HELPID_INFO {
  DWORD ControlId;
  DWORD HelpId;
};
// Opens the help file (TzLu_GetHelpFilePath) at the context of entry `index`
// of `table`, owned by the window `owner` points to (may be null). Answers
// HtmlHelpW's result; the last error tells whether the page was opened.
LU_API HWND TzLu_HtmlHelp(const TZLU_HELPID_INFO* table, int index, HWND* owner);
// Shows the text of the thread's last error captioned with the application
// name; answers the error code.
LU_API DWORD TzLu_LastErrorMessageBox(HWND owner);

// Text `id` of the resource module in `lang`, else in the module's first
// language; cut to 254 characters, in one buffer the next call overwrites.
// Empty when there is none.
LU_API const WCHAR* TzLu_GetResString(HMODULE module, WORD lang, UINT id);

// Draws bitmap `id` of the module at its natural size, centred across the
// window's client area, 10 pixels below its top.
LU_API void TzLu_DrawUtilityBitmap(HWND window, PelGdiDc* dc, HMODULE module, UINT id);

// Option tokens over a copied text (at most 259 characters are kept).
LU_API void TzLu_SetOptionParam(const WCHAR* text);
// The next token into `out` (TZLU_MAX_PATH characters): 1 when not empty.
LU_API int TzLu_GetOptionParam(WCHAR* out);

// The version texts of program `base`: its description appended to the
// caller's (cut at 259 characters), text 287 and its version, its copyright.
// Buffers hold TZLU_MAX_PATH characters. 0 when a text is missing.
LU_API int TzLu_GetVersionInfo(const WCHAR* base, WCHAR* description, WCHAR* version, WCHAR* legal, HMODULE module,
                               WORD lang);

// "Version " (text 287) and the [Common] Version of the program folder's
// SUT.INI.
LU_API BOOL TzLu_GetVersionInfoFromIni(WCHAR* out, HMODULE module, WORD lang);

// Starts the family's version-up command line and waits for it; 1 when it
// ended with 0. Silent: exit code 0 or 4 as it came, 7 for anything else.
LU_API int TzLu_VersionUp(BOOL silent, int family, HMODULE module, WORD lang, ITzLuINIData* data);
