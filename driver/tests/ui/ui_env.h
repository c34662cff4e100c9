// The user-interface module as the printing system loads it: copied with
// its string table into the fixture's driver folder, its exports looked up
// by name.
#pragma once
#include <filesystem>
#include <string>

#include "ddd_env.h"
#include "platform/winddiui.h"
#include "platform/winmodule.h"

class UiModule {
 public:
  explicit UiModule(const DddFixture& f) {
    const std::filesystem::path built(PEL_UI_MODULE);
    std::error_code ec;
    for (const char* ext : {".so", ".res"}) {
      std::filesystem::path from = built;
      from.replace_extension(ext);
      std::filesystem::copy_file(from, f.dir() + "/pelui" + ext, std::filesystem::copy_options::overwrite_existing,
                                 ec);
    }
    module_ = LoadLibraryA((f.dir() + "/pelui.so").c_str());
  }
  ~UiModule() {
    if (module_) FreeLibrary(module_);
  }
  UiModule(const UiModule&) = delete;
  UiModule& operator=(const UiModule&) = delete;
  bool ok() const { return module_ != nullptr; }
  template <class F>
  F get(const char* name) const {
    return reinterpret_cast<F>(GetProcAddress(module_, name));
  }

 private:
  HMODULE module_ = nullptr;
};
