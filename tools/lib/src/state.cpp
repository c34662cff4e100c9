// Process-wide values of the tools library: one copy per process.
#include <string>

#include "lu/dll.h"
#include "lu/state.h"
#include "platform/winerror.h"
#include "platform/winmsgbox.h"
#include "platform/winnetwk.h"
#include "platform/winreg.h"
#include "platform/winuser.h"
#include "syserror.h"
#include "wide.h"

namespace {

int g_exitCode = 0;
int g_rebootFlag = 0;
WCHAR g_appName[TZLU_MAX_PATH];
WCHAR g_helpPath[TZLU_MAX_PATH];

}  // namespace

void TzLu_SetExitCode(int code) { g_exitCode = code; }
int TzLu_GetExitCode() { return g_exitCode; }
int TzLu_ExitStatus(int code) { return code & 0xFF; }
void TzLu_SetRebootFlag(int flag) { g_rebootFlag = flag; }
int TzLu_GetRebootFlag() { return g_rebootFlag; }
void TzLu_SetAppName(const WCHAR* name) { lu::copy(g_appName, lu::view(name)); }
void TzLu_GetAppName(WCHAR* out) { lu::copy(out, lu::view(g_appName)); }
void TzLu_SetHelpFilePath(const WCHAR* path) { lu::copy(g_helpPath, lu::view(path)); }
void TzLu_GetHelpFilePath(WCHAR* out) { lu::copy(out, lu::view(g_helpPath)); }

int TzLu_IsUserAdministrator() {
  int kind = TzLu_GetOS();
  if (kind < TZLU_OS_NT40) return 1;
  HKEY key = nullptr;
  LONG rc = RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\control\\Print\\Printers", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr);
  if (rc != ERROR_SUCCESS) {
    SetLastError(static_cast<DWORD>(rc));
    return 0;
  }
  RegCloseKey(key);
  return 1;
}

int TzLu_CheckNetworkAvailable() {
  HANDLE e = nullptr;
  if (WNetOpenEnumW(RESOURCE_GLOBALNET, RESOURCETYPE_PRINT, 0, nullptr, &e) != NO_ERROR) return 0;
  WNetCloseEnum(e);
  return 1;
}

int TzLu_NetShareDel(const char* server, const char* share, DWORD reserved) {
  CDllSvrapi svrapi;
  if (!svrapi.IsLoaded()) return 0;
  svrapi.NetShareDel(server, share, static_cast<WORD>(reserved));
  return 1;
}

DWORD TzLu_LastErrorMessageBox(HWND owner) {
  DWORD code = GetLastError();
  std::u16string text = lu::system_error_text(code);
  if (!text.empty()) {
    WCHAR caption[TZLU_MAX_PATH];
    TzLu_GetAppName(caption);
    MessageBoxW(owner ? owner : GetActiveWindow(), text.c_str(), caption, MB_OK | MB_ICONERROR);
  }
  return code;
}
