#include "Ctrl_Bnd.h"

#include <cstring>

#include "platform/winmodule.h"
#include "platform/winmsgbox.h"
#include "platform/wsprintf.h"

namespace {

constexpr UINT kDiskFullText = 5;     // format with the drive letter
constexpr UINT kDiskFullCaption = 6;
constexpr int kMessageChars = 512;
const char16_t kNoMessage[] = u"not use message";

}  // namespace

int JobOut_DiskFullPrompt(HMODULE module, const WCHAR* path) {
  if (!path) return IDCANCEL;
  WCHAR drive = u' ';
  if (path[0] && path[1] == u':') {
    drive = path[0];
    if (drive >= u'a' && drive <= u'z') drive = static_cast<WCHAR>(drive - u'a' + u'A');
  }
  WCHAR caption[kMessageChars];
  std::memcpy(caption, kNoMessage, sizeof kNoMessage);
  if (module) LoadStringW(module, kDiskFullCaption, caption, kMessageChars);
  WCHAR format[kMessageChars] = {};
  WCHAR text[kMessageChars];
  if (module && LoadStringW(module, kDiskFullText, format, kMessageChars) > 0) {
    // The text names the drive with %c.
    wnsprintfW(text, kMessageChars, format, static_cast<int>(drive));
  } else {
    std::memcpy(text, kNoMessage, sizeof kNoMessage);
  }
  // Cancel is the default so that an unattended job gives up instead of
  // retrying a full disk for ever.
  return MessageBoxW(nullptr, text, caption, MB_OKCANCEL | MB_ICONINFORMATION | MB_SETFOREGROUND | MB_DEFBUTTON2);
}
