#include "lu/dll.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "lu/files.h"
#include "platform/winerror.h"
#include "wide.h"

namespace {

constexpr HRESULT_LU kFailed = static_cast<HRESULT_LU>(0x80004005u);  // E_FAIL

template <typename F>
F fn(void* p) {
  return reinterpret_cast<F>(p);
}

// The file a bare or relative library name stands for beside the program.
std::string library_file(const WCHAR* name) {
  std::u16string n(lu::view(name));
  for (auto& c : n)
    if (c == u'\\') c = u'/';
  size_t slash = n.find_last_of(u'/');
  std::u16string folder, file = n;
  if (slash != std::u16string::npos) {
    folder = n.substr(0, slash);
    file = n.substr(slash + 1);
  } else {
    WCHAR dir[TZLU_MAX_PATH];
    if (TzLu_GetProgramDir(dir)) folder = dir;
  }
  return lu::utf8(folder + u"/" + TzLu_MapFileName(file));
}

bool trusted(const std::string& file) {
  struct stat st;
  if (::stat(file.c_str(), &st) != 0) return true;  // not there: the load fails anyway
  return (st.st_uid == 0 || st.st_uid == ::getuid()) && (st.st_mode & 022) == 0;
}

}  // namespace

CDll::~CDll() { Free(); }

int CDll::Load(const WCHAR* name) {
  name_ = lu::view(name);
  module_ = name ? LoadLibraryW(name) : nullptr;
  return module_ ? 1 : 0;
}

int CDll::LoadTrusted(const WCHAR* name) {
  name_ = lu::view(name);
  if (!name || !trusted(library_file(name))) {
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  return Load(name);
}

void* CDll::GetProc(const char* name) const { return module_ && name ? GetProcAddress(module_, name) : nullptr; }

void CDll::Free() {
  if (module_) FreeLibrary(module_);
  module_ = nullptr;
}

CDllCms::CDllCms() {
  Load(u"MSCMS.DLL");
  getColorDirectory_ = GetProc("GetColorDirectoryW");
  install_ = GetProc("InstallColorProfileW");
  uninstall_ = GetProc("UninstallColorProfileW");
  associate_ = GetProc("AssociateColorProfileWithDeviceW");
  disassociate_ = GetProc("DisassociateColorProfileFromDeviceW");
}

BOOL CDllCms::GetColorDirectoryW(const WCHAR* machine, WCHAR* buffer, DWORD* size) {
  using F = BOOL (*)(const WCHAR*, WCHAR*, DWORD*);
  return getColorDirectory_ ? fn<F>(getColorDirectory_)(machine, buffer, size) : FALSE;
}
BOOL CDllCms::InstallColorProfileW(const WCHAR* machine, const WCHAR* profile) {
  using F = BOOL (*)(const WCHAR*, const WCHAR*);
  return install_ ? fn<F>(install_)(machine, profile) : FALSE;
}
BOOL CDllCms::UninstallColorProfileW(const WCHAR* machine, const WCHAR* profile, BOOL deleteFile) {
  using F = BOOL (*)(const WCHAR*, const WCHAR*, BOOL);
  return uninstall_ ? fn<F>(uninstall_)(machine, profile, deleteFile) : FALSE;
}
BOOL CDllCms::AssociateColorProfileWithDeviceW(const WCHAR* machine, const WCHAR* profile, const WCHAR* device) {
  using F = BOOL (*)(const WCHAR*, const WCHAR*, const WCHAR*);
  return associate_ ? fn<F>(associate_)(machine, profile, device) : FALSE;
}
BOOL CDllCms::DisassociateColorProfileFromDeviceW(const WCHAR* machine, const WCHAR* profile, const WCHAR* device) {
  using F = BOOL (*)(const WCHAR*, const WCHAR*, const WCHAR*);
  return disassociate_ ? fn<F>(disassociate_)(machine, profile, device) : FALSE;
}

CDllPDRecover::CDllPDRecover() {
  LoadTrusted(u"Pelrecover32.dll");
  deleteBackup_ = GetProc("PDRecover_DeleteBackupReg");
  copyToBackup_ = GetProc("PDRecover_CopyToBackupReg");
  checkAndRecover_ = GetProc("PDRecover_CheckAndRecover");
}

int CDllPDRecover::DeleteBackupReg(DWORD a, DWORD b, DWORD key, const WCHAR* printer) {
  using F = int (*)(DWORD, DWORD, DWORD, const WCHAR*);
  return deleteBackup_ && fn<F>(deleteBackup_)(a, b, key, printer) == 1 ? 1 : 0;
}
int CDllPDRecover::CopyToBackupReg(DWORD a, DWORD b, DWORD c, DWORD key, const WCHAR* printer) {
  using F = int (*)(DWORD, DWORD, DWORD, DWORD, const WCHAR*);
  return copyToBackup_ && fn<F>(copyToBackup_)(a, b, c, key, printer) == 1 ? 1 : 0;
}
int CDllPDRecover::CheckAndRecover(DWORD a, DWORD b, DWORD c, DWORD key, const WCHAR* printer) {
  using F = int (*)(DWORD, DWORD, DWORD, DWORD, const WCHAR*);
  return checkAndRecover_ && fn<F>(checkAndRecover_)(a, b, c, key, printer) == 1 ? 1 : 0;
}

CDllSpooler::CDllSpooler() {
  Load(u"WINSPOOL.DRV");
  deleteDriver_ = GetProc("DeletePrinterDriverExW");
  installFromPackage_ = GetProc("InstallPrinterDriverFromPackageW");
}

BOOL CDllSpooler::DeletePrinterDriverExW(const WCHAR* server, const WCHAR* environment, const WCHAR* driver,
                                         DWORD flags, DWORD version) {
  using F = BOOL (*)(const WCHAR*, const WCHAR*, const WCHAR*, DWORD, DWORD);
  return deleteDriver_ ? fn<F>(deleteDriver_)(server, environment, driver, flags, version) : FALSE;
}
HRESULT_LU CDllSpooler::InstallPrinterDriverFromPackageW(const WCHAR* server, const WCHAR* infPath,
                                                         const WCHAR* driver, const WCHAR* environment, DWORD flags) {
  using F = HRESULT_LU (*)(const WCHAR*, const WCHAR*, const WCHAR*, const WCHAR*, DWORD);
  return installFromPackage_ ? fn<F>(installFromPackage_)(server, infPath, driver, environment, flags) : kFailed;
}

CDllSvrapi::CDllSvrapi() {
  Load(u"SVRAPI.DLL");
  netShareDel_ = GetProc("NetShareDel");
}

DWORD CDllSvrapi::NetShareDel(const char* server, const char* share, WORD reserved) {
  using F = DWORD (*)(const char*, const char*, WORD);
  return netShareDel_ ? fn<F>(netShareDel_)(server, share, reserved) : ERROR_PROC_NOT_FOUND;
}

CDllSetupapi::CDllSetupapi() {
  Load(u"SETUPAPI.DLL");
  copyOemInf_ = GetProc("SetupCopyOEMInfW");
  uninstallOemInf_ = GetProc("SetupUninstallOEMInfW");
}

BOOL CDllSetupapi::SetupUninstallOEMInfW(const WCHAR* inf, DWORD flags) {
  using F = BOOL (*)(const WCHAR*, DWORD, void*);
  return uninstallOemInf_ ? fn<F>(uninstallOemInf_)(inf, flags, nullptr) : FALSE;
}

BOOL CDllSetupapi::SetupCopyOEMInfW(const WCHAR* source, const WCHAR* mediaLocation, DWORD mediaType,
                                    DWORD copyStyle, WCHAR* destination, DWORD destinationSize, DWORD* requiredSize,
                                    WCHAR** component) {
  using F = BOOL (*)(const WCHAR*, const WCHAR*, DWORD, DWORD, WCHAR*, DWORD, DWORD*, WCHAR**);
  return copyOemInf_ ? fn<F>(copyOemInf_)(source, mediaLocation, mediaType, copyStyle, destination, destinationSize,
                                          requiredSize, component)
                     : FALSE;
}

CDllSpoolss::CDllSpoolss() {
  Load(u"SPOOLSS.DLL");
  installFromPackage_ = GetProc("InstallPrinterDriverFromPackageW");
}

HRESULT_LU CDllSpoolss::InstallPrinterDriverFromPackageW(const WCHAR* server, const WCHAR* infPath,
                                                         const WCHAR* driver, const WCHAR* environment, DWORD flags) {
  using F = HRESULT_LU (*)(const WCHAR*, const WCHAR*, const WCHAR*, const WCHAR*, DWORD);
  return installFromPackage_ ? fn<F>(installFromPackage_)(server, infPath, driver, environment, flags) : kFailed;
}

CDllWow64::CDllWow64() {
  Load(u"Kernel32.dll");
  disable_ = GetProc("Wow64DisableWow64FsRedirection");
  revert_ = GetProc("Wow64RevertWow64FsRedirection");
}

CDllWow64::~CDllWow64() {
  if (disabled_) Revert();
}

void CDllWow64::Disable() {
  using F = BOOL (*)(void**);
  if (!disabled_ && disable_) fn<F>(disable_)(&saved_);
  disabled_ = 1;
}

void CDllWow64::Revert() {
  using F = BOOL (*)(void*);
  if (disabled_ && revert_) fn<F>(revert_)(saved_);
  disabled_ = 0;
}

CDllDizev::CDllDizev(const WCHAR* path) {
  LoadTrusted(path);
  initialize_ = GetProc("DevdataDLL_InitializeEx");
  getValue_ = GetProc("DevdataDLL_GetValue");
  getString_ = GetProc("DevdataDLL_GetStringData");
  setString_ = GetProc("DevdataDLL_SetStringData");
  save_ = GetProc("DevdataDLL_SaveData");
  terminate_ = GetProc("DevdataDLL_Termination");
}

CDllDizev::~CDllDizev() {
  if (context_) Terminate();
}

int CDllDizev::Initialize(DWORD a, DWORD b) {
  using F = intptr_t (*)(DWORD, DWORD);
  context_ = initialize_ ? fn<F>(initialize_)(a, b) : 0;
  return context_ ? 1 : 0;
}

int CDllDizev::GetValue(DWORD item, DWORD* out) {
  using F = int (*)(intptr_t, DWORD, DWORD*);
  return getValue_ && fn<F>(getValue_)(context_, item, out) == 1 ? 1 : 0;
}

int CDllDizev::GetStringData(DWORD item, WCHAR* buffer, DWORD size) {
  using F = int (*)(intptr_t, DWORD, WCHAR*, DWORD);
  return getString_ && fn<F>(getString_)(context_, item, buffer, size) == 1 ? 1 : 0;
}

int CDllDizev::SetStringData(DWORD item, const WCHAR* buffer, DWORD size) {
  using F = int (*)(intptr_t, DWORD, const WCHAR*, DWORD);
  return setString_ && fn<F>(setString_)(context_, item, buffer, size) == 1 ? 1 : 0;
}

int CDllDizev::SaveData() {
  using F = int (*)(intptr_t);
  return save_ && fn<F>(save_)(context_) == 1 ? 1 : 0;
}

int CDllDizev::Terminate() {
  using F = int (*)(intptr_t);
  int ok = terminate_ && fn<F>(terminate_)(context_) == 1 ? 1 : 0;
  context_ = 0;
  return ok;
}

int CDllDizev::GetProfileName(bool second, WCHAR* out, DWORD size) {
  if (out && size) out[0] = 0;
  using F = int (*)(intptr_t, DWORD, DWORD*);
  DWORD kind = 0;
  int r = getValue_ ? fn<F>(getValue_)(context_, 286, &kind) : 0;
  if (r != 1 && r != -1) return 0;
  if (kind != 2) return 1;
  DWORD form = 0;
  if (!GetValue(second ? 472 : 471, &form)) return 0;
  if (form != 1) return 1;
  return GetStringData(second ? 290 : 289, out, size);
}

int CDllDizev::SetProfileName(bool second, const WCHAR* name, DWORD size) {
  return SetStringData(second ? 290 : 289, name, size);
}

int CDllDizev::InitializeEx(const char* printer, DWORD kind) {
  using F = intptr_t (*)(const char*, DWORD);
  if (context_) Terminate();
  context_ = initialize_ && printer ? fn<F>(initialize_)(printer, kind) : 0;
  return context_ ? 1 : 0;
}

int CDllDizev::GetValueAnswer(DWORD item, DWORD* out) {
  using F = int (*)(intptr_t, DWORD, DWORD*);
  return getValue_ && context_ ? fn<F>(getValue_)(context_, item, out) : 0;
}

int CDllDizev::GetStringDataA(DWORD item, char* buffer, DWORD size) {
  using F = int (*)(intptr_t, DWORD, char*, DWORD);
  return getString_ && context_ && buffer && size && fn<F>(getString_)(context_, item, buffer, size) == 1 ? 1 : 0;
}

int CDllDizev::SetStringDataA(DWORD item, const char* text, DWORD length) {
  using F = int (*)(intptr_t, DWORD, const char*, DWORD);
  return setString_ && context_ && fn<F>(setString_)(context_, item, text, length) == 1 ? 1 : 0;
}
