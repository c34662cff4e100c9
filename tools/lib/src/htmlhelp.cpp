// The tools' help button: a control's context in the help file.
#include "lu/state.h"
#include "platform/htmlhelp.h"
#include "platform/winerror.h"

HWND TzLu_HtmlHelp(const TZLU_HELPID_INFO* table, int index, HWND* owner) {
  if (!table || index < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  WCHAR path[TZLU_MAX_PATH];
  TzLu_GetHelpFilePath(path);
  return HtmlHelpW(owner ? *owner : nullptr, path, HH_HELP_CONTEXT, table[index].HelpId);
}
