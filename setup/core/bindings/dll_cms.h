// The colour management library ("MSCMS.DLL"), bound by name. A missing
// library or function leaves its address null, and a call through it fails.
#pragma once
#include "bindings/dll.h"
#include "platform/wintypes.h"

namespace setupcore {

class CDllCms : public CDll {
 public:
  CDllCms();

  BOOL GetColorDirectoryW(const WCHAR* machine, WCHAR* buffer, DWORD* size) const;
  BOOL InstallColorProfileW(const WCHAR* machine, const WCHAR* profile) const;
  BOOL UninstallColorProfileW(const WCHAR* machine, const WCHAR* profile, BOOL deleteFile) const;
  BOOL AssociateColorProfileWithDeviceW(const WCHAR* machine, const WCHAR* profile, const WCHAR* device) const;
  BOOL DisassociateColorProfileFromDeviceW(const WCHAR* machine, const WCHAR* profile, const WCHAR* device) const;

 private:
  using DirectoryFn = BOOL (*)(const WCHAR*, WCHAR*, DWORD*);
  using InstallFn = BOOL (*)(const WCHAR*, const WCHAR*);
  using UninstallFn = BOOL (*)(const WCHAR*, const WCHAR*, BOOL);
  using AssociateFn = BOOL (*)(const WCHAR*, const WCHAR*, const WCHAR*);
  DirectoryFn getColorDirectory_ = nullptr;
  InstallFn installColorProfile_ = nullptr;
  UninstallFn uninstallColorProfile_ = nullptr;
  AssociateFn associate_ = nullptr;
  AssociateFn disassociate_ = nullptr;
};

}  // namespace setupcore
