// Stand-ins for the libraries the installer core binds by path: the
// device-data library (all ten functions, or all but SaveDataForUser) and a
// management library with only two functions.
#include <cstdint>

#include "platform/export.h"
#include "platform/wintypes.h"

#ifdef FAKE_DEVDATA
PEL_EXPORT HANDLE DevdataDLL_InitializeExW(const WCHAR*, int) { return reinterpret_cast<HANDLE>(0x10); }
PEL_EXPORT HANDLE DevdataDLL_InitializeExWSpecialOne(const WCHAR*, int, DWORD*) {
  return reinterpret_cast<HANDLE>(0x11);
}
PEL_EXPORT BOOL DevdataDLL_GetValue(HANDLE, DWORD item, DWORD* value) {
  *value = item + 1;
  return TRUE;
}
PEL_EXPORT BOOL DevdataDLL_SetValue(HANDLE, DWORD, DWORD) { return TRUE; }
PEL_EXPORT BOOL DevdataDLL_GetStringData(HANDLE, DWORD, char*, DWORD) { return TRUE; }
PEL_EXPORT BOOL DevdataDLL_SetStringData(HANDLE, DWORD, const char*, DWORD) { return TRUE; }
PEL_EXPORT BOOL DevdataDLL_SaveData(HANDLE) { return TRUE; }
#ifdef FAKE_SAVE_FOR_USER
PEL_EXPORT BOOL DevdataDLL_SaveDataForUser(HANDLE) { return TRUE; }
#endif
PEL_EXPORT BOOL DevdataDLL_Termination(HANDLE) { return TRUE; }
PEL_EXPORT BOOL DevdataDLL_UpdateDeviceOptions(HANDLE, const WCHAR*, const char*) { return TRUE; }
#endif

#ifdef FAKE_VDM
PEL_EXPORT int32_t VDMInit(void** out) {
  *out = reinterpret_cast<void*>(0x42);
  return 0;
}
PEL_EXPORT int32_t VDMRefreshOptions(void* handle) { return handle == reinterpret_cast<void*>(0x42) ? 0 : -2; }
#endif
