// The user-interface module as the printing system loads it: copied with
// its string table into the fixture's driver folder, its exports looked up
// by name.
#pragma once
#include <filesystem>
#include <string>

#include "ddd_env.h"
#include "platform/winddiui.h"
#include "platform/winmodule.h"

// Lets another user reach a fixture's root: the tree below its parent
// readable, every folder above it searchable.
inline void OpenRootToOthers(const std::string& root) {
  namespace fs = std::filesystem;
  for (const auto& e : fs::recursive_directory_iterator(root + "/.."))
    fs::permissions(e.path(), e.is_directory() ? fs::perms(0755) : fs::perms(0644));
  for (fs::path p = root; p.has_relative_path() && p != p.root_path(); p = p.parent_path()) {
    fs::permissions(p, fs::perms::others_exec | fs::perms::others_read, fs::perm_options::add);
    if (p.parent_path() == p) break;
  }
}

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
