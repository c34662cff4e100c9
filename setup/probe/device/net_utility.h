// The network utility library "NetauxL.dll" in the host's ComDLL\SubDLL\,
// bound by the printer-list object for the whole of its life.
#pragma once
#include <string>

#include "platform/winmodule.h"

namespace probe {

// Loads the library below the host program's folder (`hostProgram` empty:
// the running program) when the file passes the module trust check; null
// when it is missing, untrusted or does not load.
HMODULE LoadNetUtilityLibrary(const std::u16string& hostProgram = {});

// Frees a module kept in a field and clears the field; FreeLibrary's result,
// 0 when there was nothing to free.
BOOL FreeModuleCell(HMODULE* cell);

class CNetUtilityBinding {
 public:
  explicit CNetUtilityBinding(const std::u16string& hostProgram = {})
      : module_(LoadNetUtilityLibrary(hostProgram)) {}
  ~CNetUtilityBinding() { FreeModuleCell(&module_); }
  CNetUtilityBinding(const CNetUtilityBinding&) = delete;
  CNetUtilityBinding& operator=(const CNetUtilityBinding&) = delete;

  bool Loaded() const { return module_ != nullptr; }
  // Netaux_GetIPInfo for an address and read community; false when the
  // library or its export is missing.
  bool GetIPInfo(const std::string& address, const std::string& community, int* result) const;

 private:
  HMODULE module_;
};

}  // namespace probe
