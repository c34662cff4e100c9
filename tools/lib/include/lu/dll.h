// Libraries bound by name at run time: each object loads its library when
// made, looks up a fixed list of functions and unloads it when destroyed.
// A missing library or function makes the forwarding call fail.
#pragma once
#include <string>

#include "lu/ludll.h"

typedef int32_t HRESULT_LU;

class LU_API CDll {
 public:
  CDll() = default;
  CDll(const CDll&) = delete;
  CDll& operator=(const CDll&) = delete;
  virtual ~CDll();

  int Load(const WCHAR* name);
  // As Load, for a library of outside code: only a file owned by root or the
  // caller that neither group nor others may change is loaded.
  int LoadTrusted(const WCHAR* name);
  void* GetProc(const char* name) const;
  int IsLoaded() const { return module_ != nullptr; }
  void Free();

 protected:
  HMODULE module_ = nullptr;
  std::u16string name_;
};

class LU_API CDllCms : public CDll {
 public:
  CDllCms();
  BOOL GetColorDirectoryW(const WCHAR* machine, WCHAR* buffer, DWORD* size);
  BOOL InstallColorProfileW(const WCHAR* machine, const WCHAR* profile);
  BOOL UninstallColorProfileW(const WCHAR* machine, const WCHAR* profile, BOOL deleteFile);
  BOOL AssociateColorProfileWithDeviceW(const WCHAR* machine, const WCHAR* profile, const WCHAR* device);
  BOOL DisassociateColorProfileFromDeviceW(const WCHAR* machine, const WCHAR* profile, const WCHAR* device);

 private:
  void* getColorDirectory_ = nullptr;
  void* install_ = nullptr;
  void* uninstall_ = nullptr;
  void* associate_ = nullptr;
  void* disassociate_ = nullptr;
};

class LU_API CDllPDRecover : public CDll {
 public:
  CDllPDRecover();
  int DeleteBackupReg(DWORD a, DWORD b, DWORD key, const WCHAR* printer);
  int CopyToBackupReg(DWORD a, DWORD b, DWORD c, DWORD key, const WCHAR* printer);
  int CheckAndRecover(DWORD a, DWORD b, DWORD c, DWORD key, const WCHAR* printer);

 private:
  void* deleteBackup_ = nullptr;
  void* copyToBackup_ = nullptr;
  void* checkAndRecover_ = nullptr;
};

class LU_API CDllSpooler : public CDll {
 public:
  CDllSpooler();
  BOOL DeletePrinterDriverExW(const WCHAR* server, const WCHAR* environment, const WCHAR* driver, DWORD flags,
                              DWORD version);
  HRESULT_LU InstallPrinterDriverFromPackageW(const WCHAR* server, const WCHAR* infPath, const WCHAR* driver,
                                              const WCHAR* environment, DWORD flags);
  bool HasInstallFromPackage() const { return installFromPackage_ != nullptr; }

 private:
  void* deleteDriver_ = nullptr;
  void* installFromPackage_ = nullptr;
};

class LU_API CDllSvrapi : public CDll {
 public:
  CDllSvrapi();
  DWORD NetShareDel(const char* server, const char* share, WORD reserved);

 private:
  void* netShareDel_ = nullptr;
};

class LU_API CDllSetupapi : public CDll {
 public:
  CDllSetupapi();
  BOOL SetupCopyOEMInfW(const WCHAR* source, const WCHAR* mediaLocation, DWORD mediaType, DWORD copyStyle,
                        WCHAR* destination, DWORD destinationSize, DWORD* requiredSize, WCHAR** component);
  BOOL SetupUninstallOEMInfW(const WCHAR* inf, DWORD flags);

 private:
  void* copyOemInf_ = nullptr;
  void* uninstallOemInf_ = nullptr;
};

class LU_API CDllSpoolss : public CDll {
 public:
  CDllSpoolss();
  HRESULT_LU InstallPrinterDriverFromPackageW(const WCHAR* server, const WCHAR* infPath, const WCHAR* driver,
                                              const WCHAR* environment, DWORD flags);
  bool HasInstallFromPackage() const { return installFromPackage_ != nullptr; }

 private:
  void* installFromPackage_ = nullptr;
};

class LU_API CDllWow64 : public CDll {
 public:
  CDllWow64();
  ~CDllWow64() override;
  void Disable();
  void Revert();

 private:
  void* disable_ = nullptr;
  void* revert_ = nullptr;
  int32_t disabled_ = 0;
  void* saved_ = nullptr;
};

class LU_API CDllDizev : public CDll {
 public:
  explicit CDllDizev(const WCHAR* path);
  ~CDllDizev() override;
  int Initialize(DWORD a, DWORD b);
  int GetValue(DWORD item, DWORD* out);
  int GetStringData(DWORD item, WCHAR* buffer, DWORD size);
  int SetStringData(DWORD item, const WCHAR* buffer, DWORD size);
  int SaveData();
  int Terminate();
  // The colour-profile names of the device data: `second` picks the second
  // form. 1 with `out` empty when the model keeps none.
  int GetProfileName(bool second, WCHAR* out, DWORD size);
  int SetProfileName(bool second, const WCHAR* name, DWORD size);
  // The library's own forms: the printer name and the texts in the ANSI
  // code page. GetValueAnswer hands out the library's answer itself.
  int InitializeEx(const char* printer, DWORD kind);
  int GetValueAnswer(DWORD item, DWORD* out);
  int GetStringDataA(DWORD item, char* buffer, DWORD size);
  int SetStringDataA(DWORD item, const char* text, DWORD length);

 private:
  void* initialize_ = nullptr;
  void* getValue_ = nullptr;
  void* getString_ = nullptr;
  void* setString_ = nullptr;
  void* save_ = nullptr;
  void* terminate_ = nullptr;
  intptr_t context_ = 0;
};
