#include "syserror.h"

#include "platform/winmessage.h"

namespace lu {

// Empty when the system has no text for the code: the caller then shows nothing.
std::u16string system_error_text(DWORD code) {
  WCHAR text[1024];
  DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                           MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof text / sizeof text[0], nullptr);
  return std::u16string(text, n);
}

}  // namespace lu
