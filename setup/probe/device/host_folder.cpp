#include "device/host_folder.h"

#include "config/printer_info.h"
#include "platform/moduletrust.h"
#include "platform/winerror.h"
#include "platform/winmodule.h"

namespace probe {

namespace {

size_t lastSeparator(const std::u16string& path, size_t before) {
  if (before == 0) return std::u16string::npos;
  return path.find_last_of(u"\\/", before - 1);
}

// A path that stays below the folder it is joined to: not absolute, no drive,
// no ".." step.
bool staysBelow(const std::u16string& path) {
  if (path.empty() || path[0] == u'\\' || path[0] == u'/' || path.find(u':') != std::u16string::npos) return false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find_first_of(u"\\/", start);
    if (end == std::u16string::npos) end = path.size();
    if (path.compare(start, end - start, u"..") == 0) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

std::u16string GetHostParentFolder(const std::u16string& hostProgram) {
  std::u16string program = hostProgram;
  if (program.empty()) {
    WCHAR buffer[4096];
    DWORD n = GetModuleFileNameW(nullptr, buffer, 4096);
    if (n == 0 || n >= 4096) return {};
    program.assign(buffer, n);
  }
  size_t folderEnd = lastSeparator(program, program.size());
  if (folderEnd == std::u16string::npos) return {};
  size_t parentEnd = lastSeparator(program, folderEnd);
  if (parentEnd == std::u16string::npos) return {};
  return program.substr(0, parentEnd + 1);
}

std::u16string ManagementLibraryPath(const CPrinterInfo& models, const std::u16string& hostProgram) {
  if (models.Models().empty()) return {};
  // The library is code the plug-in runs: only from below the medium.
  const std::u16string& dllPath = models.Models().begin()->second.dllPath;
  if (!staysBelow(dllPath)) return {};
  const std::u16string base = GetHostParentFolder(hostProgram);
  if (base.empty()) return {};
  return base + dllPath;
}

bool ModuleFileExists(const std::u16string& path) {
  if (path.empty()) return false;
  SetLastError(ERROR_SUCCESS);
  if (PelIsTrustedModuleFileW(reinterpret_cast<const WCHAR*>(path.c_str()))) return true;
  return GetLastError() == ERROR_ACCESS_DENIED;
}

}  // namespace probe
