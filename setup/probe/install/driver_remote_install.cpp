/*
 * Ties one library reference to the object's lifetime: taken in the constructor, given back in the
 * destructor if loading succeeded.
 */
#include "install/driver_remote_install.h"

#include "install/library_path.h"

namespace probe {

CDriverRemoteInstall::CDriverRemoteInstall(std::u16string hostProgram)
    : m_hModule(LoadTrustedLibrary(InstallLibraryPath(hostProgram, u"pelremote.dll"))) {}

CDriverRemoteInstall::~CDriverRemoteInstall() {
  if (m_hModule) FreeLibrary(m_hModule);
  m_hModule = nullptr;
}

}  // namespace probe
