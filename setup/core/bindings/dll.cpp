#include "bindings/dll.h"

namespace setupcore {

CDll::~CDll() { Free(); }

HMODULE CDll::Load(const std::u16string& path) {
  Free();
  path_ = path;
  module_ = LoadLibraryW(path.c_str());
  return module_;
}

FARPROC CDll::GetFunction(const char* name) const { return module_ ? GetProcAddress(module_, name) : nullptr; }

void CDll::Free() {
  if (module_) FreeLibrary(module_);
  module_ = nullptr;
}

}  // namespace setupcore
