#include "uicommon.h"

#include <dlfcn.h>

#include "lu/state.h"
#include "platform/utf.h"
#include "platform/winmodule.h"
#include "platform/winmsgbox.h"

namespace luui {

HMODULE DialogModule() {
  static HMODULE module = [] {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<const void*>(&DialogModule), &info) || !info.dli_fname) return HMODULE{};
    std::string path = info.dli_fname;
    const size_t slash = path.find_last_of('/');
    path = (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/LuUI.dll";
    return LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  }();
  return module;
}

std::u16string Text(HMODULE res, WORD lang, UINT id) {
  const WCHAR* t = TzLu_GetResString(res, lang, id);
  return t ? std::u16string(t) : std::u16string();
}

std::u16string Format(std::u16string_view format, std::u16string_view arg) {
  std::u16string out(format);
  const size_t at = out.find(u"%s");
  if (at != std::u16string::npos) out.replace(at, 2, arg);
  return out;
}

namespace {
std::u16string caption() {
  WCHAR name[TZLU_MAX_PATH] = {};
  TzLu_GetAppName(name);
  return name;
}
}  // namespace

void ErrorBox(HWND owner, const std::u16string& text) {
  MessageBoxW(owner, text.c_str(), caption().c_str(), MB_OK | MB_ICONERROR);
}

void InfoBox(HWND owner, const std::u16string& text) {
  MessageBoxW(owner, text.c_str(), caption().c_str(), MB_OK | MB_ICONINFORMATION);
}

int Ask(HWND owner, const std::u16string& text) {
  return MessageBoxW(owner, text.c_str(), caption().c_str(), MB_YESNO | MB_ICONQUESTION);
}

size_t AnsiBytes(std::u16string_view text) {
  std::string narrow;
  pel::utf16_to_utf8(std::u16string(text), narrow);
  return narrow.size();
}

std::u16string WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::u16string out(static_cast<size_t>(length > 0 ? length : 0) + 1, u'\0');
  const int got = GetWindowTextW(window, out.data(), static_cast<int>(out.size()));
  out.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return out;
}

std::u16string ItemText(HWND dialog, int id) { return WindowText(GetDlgItem(dialog, id)); }

namespace {
bool blank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }
}  // namespace

std::u16string TrimLeft(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && blank(text[i])) ++i;
  return std::u16string(text.substr(i));
}

std::u16string Trim(std::u16string_view text) {
  std::u16string out = TrimLeft(text);
  while (!out.empty() && blank(out.back())) out.pop_back();
  return out;
}

}  // namespace luui
