// The launcher of a family's version-up program, and the version texts of
// the model file.
#include <string>
#include <vector>

#include "lu/files.h"
#include "lu/state.h"
#include "platform/winerror.h"
#include "platform/winmsgbox.h"
#include "platform/winprocess.h"
#include "platform/winprofile.h"
#include "platform/winsync.h"
#include "platform/winuser.h"
#include "wide.h"

namespace {

// Lets the caller's windows go on painting while the program runs.
void pump_messages() {
  MSG msg;
  // Peeking first keeps GetMessageW from blocking when the queue is empty.
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    if (!GetMessageW(&msg, nullptr, 0, 0)) {
      // The quit message has been taken off the queue, so it is posted again for the caller's own
      // loop to see.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void show(HMODULE module, WORD lang, UINT id, UINT icon) {
  WCHAR caption[TZLU_MAX_PATH];
  TzLu_GetAppName(caption);
  MessageBoxW(GetActiveWindow(), TzLu_GetResString(module, lang, id), caption, MB_OK | icon);
}

}  // namespace

BOOL TzLu_GetVersionInfoFromIni(WCHAR* out, HMODULE module, WORD lang) {
  WCHAR dir[TZLU_MAX_PATH], file[TZLU_MAX_PATH], version[TZLU_MAX_PATH];
  if (!out || !TzLu_GetProgramDir(dir) || !TzLu_PathCat(dir, u"SUT.INI", file)) return FALSE;
  GetPrivateProfileStringW(u"Common", u"Version", u"", version, TZLU_MAX_PATH, file);
  // Without a version entry the result is FALSE and out keeps what it had.
  if (!version[0]) return FALSE;
  std::u16string text(lu::view(TzLu_GetResString(module, lang, 287)));
  lu::copy(out, text + version);
  return TRUE;
}

int TzLu_VersionUp(BOOL silent, int family, HMODULE module, WORD lang, ITzLuINIData* data) {
  ITzLuModelFamily* fam = data ? data->GetFamily(family) : nullptr;
  if (!fam) return 0;
  TZLU_FAMILYINFO info{};
  WCHAR command[TZLU_MAX_PATH] = {0};
  // Copied before the family is released, so nothing below depends on it.
  if (fam->GetFamilyInfo(&info)) lu::copy(command, lu::view(info.VersionUp));
  fam->Release();

  std::string line = lu::utf8(lu::view(command));
  // CreateProcessA takes a command line it may write to, so it gets a zero-ended copy of its own.
  std::vector<char> mutableLine(line.begin(), line.end());
  mutableLine.push_back(0);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (line.empty() ||
      !CreateProcessA(nullptr, mutableLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    // Nothing was started, so there is no system error yet; this one gives the message box
    // something to show.
    if (line.empty()) SetLastError(ERROR_FILE_NOT_FOUND);
    if (silent) TzLu_SetExitCode(TZLU_EXIT_VERSIONUP);
    else TzLu_LastErrorMessageBox(nullptr);
    return 0;
  }
  DWORD code = 0;
  bool read = false;
  // A failed query and a finished program both end the loop, and read tells them apart. The wait
  // returns early when the program ends, otherwise the windows are served about every 50
  // milliseconds.
  while ((read = GetExitCodeProcess(pi.hProcess, &code) != FALSE) && code == STILL_ACTIVE) {
    pump_messages();
    WaitForSingleObject(pi.hProcess, 50);
  }
  CloseHandle(pi.hProcess);
  if (pi.hThread) CloseHandle(pi.hThread);
  if (!read) {
    if (silent) TzLu_SetExitCode(TZLU_EXIT_VERSIONUP);
    else show(module, lang, 18, MB_ICONERROR);
    return 0;
  }
  if (silent) {
    // Codes 0 and 4 pass through as they are; any other, such as 2, becomes TZLU_EXIT_VERSIONUP.
    // Only 0 makes the function return 1.
    TzLu_SetExitCode(code == 0 || code == 4 ? static_cast<int>(code) : TZLU_EXIT_VERSIONUP);
  } else if (code == 0) {
    show(module, lang, 20, MB_ICONINFORMATION);
  } else if (code == 2) {
    show(module, lang, 19, MB_ICONERROR);
  } else if (code == 4) {
    int kind = TzLu_GetOS();
    show(module, lang, kind >= TZLU_OS_NT40 && kind <= TZLU_OS_WIN64 ? 9 : 10, MB_ICONERROR);
  } else {
    show(module, lang, 18, MB_ICONERROR);
  }
  return code == 0 ? 1 : 0;
}
