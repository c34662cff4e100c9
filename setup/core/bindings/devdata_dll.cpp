#include "bindings/devdata_dll.h"

#include "bindings/trusted_module.h"

namespace setupcore {

namespace {

template <typename F>
bool bind(HMODULE module, const char* name, F* out) {
  *out = reinterpret_cast<F>(GetProcAddress(module, name));
  return *out != nullptr;
}

}  // namespace

bool CDevdataDll::Load(const std::u16string& path) {
  Free();
  if (path.empty() || !TrustedToLoad(path, trace_)) return false;
  module_ = LoadLibraryW(path.c_str());
  if (!module_) return false;
  const bool all = bind(module_, "DevdataDLL_InitializeExW", &initializeExW_) &&
                   bind(module_, "DevdataDLL_InitializeExWSpecialOne", &initializeSpecialOne_) &&
                   bind(module_, "DevdataDLL_GetValue", &getValue_) &&
                   bind(module_, "DevdataDLL_SetValue", &setValue_) &&
                   bind(module_, "DevdataDLL_GetStringData", &getStringData_) &&
                   bind(module_, "DevdataDLL_SetStringData", &setStringData_) &&
                   bind(module_, "DevdataDLL_SaveData", &saveData_) &&
                   bind(module_, "DevdataDLL_SaveDataForUser", &saveDataForUser_) &&
                   bind(module_, "DevdataDLL_Termination", &termination_) &&
                   bind(module_, "DevdataDLL_UpdateDeviceOptions", &updateDeviceOptions_);
  if (!all) Free();
  return all;
}

void CDevdataDll::Free() {
  if (module_) FreeLibrary(module_);
  module_ = nullptr;
  initializeExW_ = nullptr;
  initializeSpecialOne_ = nullptr;
  getValue_ = nullptr;
  setValue_ = nullptr;
  getStringData_ = nullptr;
  setStringData_ = nullptr;
  saveData_ = nullptr;
  saveDataForUser_ = nullptr;
  termination_ = nullptr;
  updateDeviceOptions_ = nullptr;
}

HANDLE CDevdataDll::InitializeExW(const WCHAR* printer, int flag) const {
  return initializeExW_ ? initializeExW_(printer, flag) : nullptr;
}

HANDLE CDevdataDll::InitializeExWSpecialOne(const WCHAR* printer, int flag, DWORD* value) const {
  return initializeSpecialOne_ ? initializeSpecialOne_(printer, flag, value) : nullptr;
}

BOOL CDevdataDll::GetValue(HANDLE handle, DWORD item, DWORD* value) const {
  return getValue_ ? getValue_(handle, item, value) : FALSE;
}

BOOL CDevdataDll::SetValue(HANDLE handle, DWORD item, DWORD value) const {
  return setValue_ ? setValue_(handle, item, value) : FALSE;
}

BOOL CDevdataDll::GetStringData(HANDLE handle, DWORD item, char* buffer, DWORD size) const {
  return getStringData_ ? getStringData_(handle, item, buffer, size) : FALSE;
}

BOOL CDevdataDll::SetStringData(HANDLE handle, DWORD item, const char* text, DWORD length) const {
  return setStringData_ ? setStringData_(handle, item, text, length) : FALSE;
}

BOOL CDevdataDll::SaveData(HANDLE handle) const { return saveData_ ? saveData_(handle) : FALSE; }

BOOL CDevdataDll::SaveDataForUser(HANDLE handle) const { return saveDataForUser_ ? saveDataForUser_(handle) : FALSE; }

BOOL CDevdataDll::Termination(HANDLE handle) const { return termination_ ? termination_(handle) : FALSE; }

BOOL CDevdataDll::UpdateDeviceOptions(HANDLE handle, const WCHAR* text, const char* community) const {
  return updateDeviceOptions_ ? updateDeviceOptions_(handle, text, community) : FALSE;
}

}  // namespace setupcore
