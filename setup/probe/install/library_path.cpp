#include "install/library_path.h"

#include <vector>

#include "platform/moduletrust.h"

namespace probe {

std::u16string InstallLibraryPath(const std::u16string& hostProgram, const std::u16string& fileName) {
  std::u16string program = hostProgram;
  if (program.empty()) {
    // Windows reads the name into 260 characters; a longer one cannot be cut
    // into a real folder, so it is read whole.
    std::vector<WCHAR> buffer(4096);
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n > 0 && n < buffer.size()) program.assign(buffer.data(), n);
  }
  const size_t cut = program.find_last_of(u"\\/");
  const std::u16string folder = cut == std::u16string::npos ? std::u16string() : program.substr(0, cut + 1);
  return folder + u"ComDLL\\SubDLL\\" + fileName;
}

HMODULE LoadTrustedLibrary(const std::u16string& path) {
  if (path.empty() || !PelIsTrustedModuleFileW(path.c_str())) return nullptr;
  return LoadLibraryW(path.c_str());
}

std::u16string PluginString(const std::u16string& pluginModule, unsigned id, const std::u16string& fallback) {
  if (pluginModule.empty()) return fallback;
  HMODULE strings = LoadLibraryExW(pluginModule.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!strings) return fallback;
  WCHAR buffer[261];
  const int n = LoadStringW(strings, id, buffer, 261);
  FreeLibrary(strings);
  return n > 0 ? std::u16string(buffer, static_cast<size_t>(n)) : fallback;
}

}  // namespace probe
