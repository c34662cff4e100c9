#include "app/moduledir.h"

#include "platform/winmodule.h"

std::u16string GetModulePath() {
  WCHAR buffer[4096];
  DWORD n = GetModuleFileNameW(nullptr, buffer, sizeof buffer / sizeof buffer[0]);
  if (n == 0 || n >= sizeof buffer / sizeof buffer[0]) return {};
  return std::u16string(buffer, n);
}

std::u16string GetModuleDirectory() {
  std::u16string path = GetModulePath();
  size_t slash = path.find_last_of(u"/\\");
  if (slash == std::u16string::npos) return {};
  return path.substr(0, slash + 1);
}
