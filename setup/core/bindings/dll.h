// A library bound at run time: loaded by name or path, functions looked up
// by name.
#pragma once
#include <string>

#include "platform/winmodule.h"

namespace setupcore {

class CDll {
 public:
  CDll() = default;
  virtual ~CDll();
  CDll(const CDll&) = delete;
  CDll& operator=(const CDll&) = delete;

  HMODULE Load(const std::u16string& path);
  // Null when nothing is loaded or the library lacks it.
  FARPROC GetFunction(const char* name) const;
  bool IsLoaded() const { return module_ != nullptr; }
  void Free();

 protected:
  HMODULE module_ = nullptr;
  std::u16string path_;
};

}  // namespace setupcore
