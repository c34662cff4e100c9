// Stand-ins for the libraries the installer core binds by path: the
// device-data library (all ten functions, or all but SaveDataForUser) and a
// management library with only two functions.
#include <cstdint>

#include "platform/export.h"
#include "platform/wintypes.h"

#ifdef FAKE_DEVDATA
// The two ways to initialize return different handles, 0x10 and 0x11, so a caller can tell which
// one was used. Neither points to memory, so a handle may be compared and passed on but not
// followed.
PEL_EXPORT HANDLE DevdataDLL_InitializeExW(const WCHAR*, int) { return reinterpret_cast<HANDLE>(0x10); }
PEL_EXPORT HANDLE DevdataDLL_InitializeExWSpecialOne(const WCHAR*, int, DWORD*) {
  return reinterpret_cast<HANDLE>(0x11);
}
// The answer depends on the item, so a mixed-up item number shows: item 4 gives 5.
PEL_EXPORT BOOL DevdataDLL_GetValue(HANDLE, DWORD item, DWORD* value) {
  *value = item + 1;
  return TRUE;
}
PEL_EXPORT BOOL DevdataDLL_SetValue(HANDLE, DWORD, DWORD) { return TRUE; }
// Reports success without writing to the buffer, so the caller finds there whatever it put in
// before.
PEL_EXPORT BOOL DevdataDLL_GetStringData(HANDLE, DWORD, char*, DWORD) { return TRUE; }
PEL_EXPORT BOOL DevdataDLL_SetStringData(HANDLE, DWORD, const char*, DWORD) { return TRUE; }
PEL_EXPORT BOOL DevdataDLL_SaveData(HANDLE) { return TRUE; }
#ifdef FAKE_SAVE_FOR_USER
// Under a switch of its own, so that the same source also builds a library that lacks just this
// function.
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
// Accepts only the handle VDMInit gave out; any other gets -2, which shows whether the caller
// passes the handle through.
PEL_EXPORT int32_t VDMRefreshOptions(void* handle) { return handle == reinterpret_cast<void*>(0x42) ? 0 : -2; }
#endif

#ifdef FAKE_VDM_FULL
// A device that answers FAXType 2 (an integer), HardDisk on (a boolean) and
// MinPasswordLength 12 (unsigned) and lacks every other option; 192.0.2.99
// never answers. Each device set-up is appended to $PEL_FAKE_VDM_LOG.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pelmgmt/pelmgmt.h"

namespace {
// Differs from the 0x42 of the small management library, so the handles of the two cannot be
// confused.
void* const kHandle = reinterpret_cast<void*>(0x43);
// The string, integer and boolean getters refuse with the first code and the unsigned getter with
// the second. A caller that tries the types in this order learns only from the last that the
// option is missing.
constexpr int32_t kNotThisType = -5, kNoOption = -11;
}  // namespace

PEL_EXPORT int32_t VDMInit(VDMHANDLE* out) {
  *out = kHandle;
  return 0;
}
PEL_EXPORT void VDMUnInit(VDMHANDLE) {}
PEL_EXPORT int32_t VDMCommandString(VDMHANDLE h, const char*, const char*, void*) { return h == kHandle ? 0 : -2; }
PEL_EXPORT int32_t VDMInitDeviceEx(VDMHANDLE, const char* address, int32_t protocol, int32_t version, VDMUSMData,
                                   uint32_t timeout, uint32_t retries) {
  // Without the variable nothing is logged. The file is opened for appending and closed in each
  // call, so the lines of several set-ups add up and can be read as soon as the call returns.
  if (const char* log = std::getenv("PEL_FAKE_VDM_LOG")) {
    if (FILE* f = std::fopen(log, "a")) {
      std::fprintf(f, "InitDeviceEx %s %d %d %u %u\n", address, protocol, version, timeout, retries);
      std::fclose(f);
    }
  }
  // Decided after the logging, so an attempt on the device that never answers leaves its line too.
  return std::strcmp(address, "192.0.2.99") == 0 ? -3 : 0;
}
PEL_EXPORT int32_t VDMRefreshOptions(VDMHANDLE h) { return h == kHandle ? 0 : -2; }
PEL_EXPORT int32_t VDMGetOptionValueString(VDMHANDLE, const char*, uint16_t, char*) { return kNotThisType; }
PEL_EXPORT int32_t VDMGetOptionValueInteger(VDMHANDLE, const char* key, uint16_t, int32_t* value) {
  // Leaves *value alone when it refuses, as the boolean and unsigned getters do.
  if (std::strcmp(key, "FAXType") != 0) return kNotThisType;
  *value = 2;
  return 0;
}
PEL_EXPORT int32_t VDMGetOptionValueBoolean(VDMHANDLE, const char* key, uint16_t, int16_t* value) {
  if (std::strcmp(key, "HardDisk") != 0) return kNotThisType;
  *value = 1;
  return 0;
}
PEL_EXPORT int32_t VDMGetOptionValueUInteger(VDMHANDLE, const char* key, uint16_t, uint32_t* value) {
  if (std::strcmp(key, "MinPasswordLength") != 0) return kNoOption;
  *value = 12;
  return 0;
}
#endif
