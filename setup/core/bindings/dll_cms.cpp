#include "bindings/dll_cms.h"

namespace setupcore {

CDllCms::CDllCms() {
  Load(u"MSCMS.DLL");
  getColorDirectory_ = reinterpret_cast<DirectoryFn>(GetFunction("GetColorDirectoryW"));
  installColorProfile_ = reinterpret_cast<InstallFn>(GetFunction("InstallColorProfileW"));
  uninstallColorProfile_ = reinterpret_cast<UninstallFn>(GetFunction("UninstallColorProfileW"));
  associate_ = reinterpret_cast<AssociateFn>(GetFunction("AssociateColorProfileWithDeviceW"));
  disassociate_ = reinterpret_cast<AssociateFn>(GetFunction("DisassociateColorProfileFromDeviceW"));
}

BOOL CDllCms::GetColorDirectoryW(const WCHAR* machine, WCHAR* buffer, DWORD* size) const {
  return getColorDirectory_ ? getColorDirectory_(machine, buffer, size) : FALSE;
}

BOOL CDllCms::InstallColorProfileW(const WCHAR* machine, const WCHAR* profile) const {
  return installColorProfile_ ? installColorProfile_(machine, profile) : FALSE;
}

BOOL CDllCms::UninstallColorProfileW(const WCHAR* machine, const WCHAR* profile, BOOL deleteFile) const {
  return uninstallColorProfile_ ? uninstallColorProfile_(machine, profile, deleteFile) : FALSE;
}

BOOL CDllCms::AssociateColorProfileWithDeviceW(const WCHAR* machine, const WCHAR* profile, const WCHAR* device) const {
  return associate_ ? associate_(machine, profile, device) : FALSE;
}

BOOL CDllCms::DisassociateColorProfileFromDeviceW(const WCHAR* machine, const WCHAR* profile,
                                                  const WCHAR* device) const {
  return disassociate_ ? disassociate_(machine, profile, device) : FALSE;
}

}  // namespace setupcore
