// The remote-install library, loaded for the life of its owner; nothing of
// it is called.
#pragma once
#include <string>

#include "platform/winmodule.h"

namespace probe {

class CDriverRemoteInstall {
 public:
  explicit CDriverRemoteInstall(std::u16string hostProgram = {});
  virtual ~CDriverRemoteInstall();
  CDriverRemoteInstall(const CDriverRemoteInstall&) = delete;
  CDriverRemoteInstall& operator=(const CDriverRemoteInstall&) = delete;

  HMODULE Module() const { return m_hModule; }

 private:
  HMODULE m_hModule = nullptr;
};

}  // namespace probe
