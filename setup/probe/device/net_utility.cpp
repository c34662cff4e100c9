#include "device/net_utility.h"

#include <vector>

#include "platform/moduletrust.h"

namespace probe {

HMODULE LoadNetUtilityLibrary(const std::u16string& hostProgram) {
  std::u16string program = hostProgram;
  if (program.empty()) {
    std::vector<WCHAR> buffer(4096);
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0 || n >= buffer.size()) return nullptr;
    program.assign(reinterpret_cast<const char16_t*>(buffer.data()), n);
  }
  const size_t cut = program.find_last_of(u"\\/");
  if (cut == std::u16string::npos) return nullptr;
  const std::u16string path = program.substr(0, cut + 1) + u"ComDLL\\SubDLL\\NetauxL.dll";
  if (!PelIsTrustedModuleFileW(reinterpret_cast<const WCHAR*>(path.c_str()))) return nullptr;
  return LoadLibraryW(reinterpret_cast<const WCHAR*>(path.c_str()));
}

BOOL FreeModuleCell(HMODULE* cell) {
  if (!cell || !*cell) return 0;
  const BOOL result = FreeLibrary(*cell);
  *cell = nullptr;
  return result;
}

bool CNetUtilityBinding::GetIPInfo(const std::string& address, const std::string& community, int* result) const {
  if (!module_) return false;
  using GetIPInfoFn = int (*)(const char*, const char*);
  FARPROC f = GetProcAddress(module_, "Netaux_GetIPInfo");
  if (!f) return false;
  *result = reinterpret_cast<GetIPInfoFn>(f)(address.c_str(), community.c_str());
  return true;
}

}  // namespace probe
