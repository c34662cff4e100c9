// The printer management library bound by the path the driver INI names:
// each function looked up by name on first use. A library that is missing,
// or one that is not safe to load, or a missing function makes the call
// answer -1.
#pragma once
#include <cstdint>
#include <string>

#include "log/trace_log.h"
#include "pelmgmt/pelmgmt.h"
#include "platform/winmodule.h"

namespace setupcore {

class CTvqDll {
 public:
  // A library refused by the trust check is traced in `trace`, when given.
  explicit CTvqDll(std::u16string libraryPath, CTraceLog* trace = nullptr);
  virtual ~CTvqDll();
  CTvqDll(const CTvqDll&) = delete;
  CTvqDll& operator=(const CTvqDll&) = delete;

  virtual void ResetFunctions();
  bool Load();
  void Unload();
  // The library's built-in users: level authPriv, HMAC-MD5-96, CBC-DES, no texts.
  void SetDefaultUsmData();

  int32_t VDMInit(VDMHANDLE* out);
  void VDMUnInit(VDMHANDLE handle);
  int32_t VDMCommandString(VDMHANDLE handle, const char* command, const char* value);
  int32_t VDMInitDeviceEx(VDMHANDLE handle, const char* address, int32_t protocol, int32_t version, uint32_t timeout);
  int32_t VDMRefreshOptions(VDMHANDLE handle);
  int32_t VDMGetOptionValueBoolean(VDMHANDLE handle, const char* key, uint16_t index, int16_t* value);
  int32_t VDMGetOptionValueInteger(VDMHANDLE handle, const char* key, uint16_t index, int32_t* value);
  int32_t VDMGetOptionValueUInteger(VDMHANDLE handle, const char* key, uint16_t index, uint32_t* value);
  int32_t VDMGetOptionValueString(VDMHANDLE handle, const char* key, uint16_t index, char* buffer);

  int32_t LastResult() const { return lastResult_; }
  const VDMUSMData& UsmData() const { return usm_; }
  uint32_t RetryCount() const { return retries_; }

 private:
  enum Slot { kInit, kUnInit, kCommandString, kInitDeviceEx, kRefresh, kBoolean, kInteger, kUInteger, kString, kSlots };
  // The function of a slot, looked up on first use; null when it cannot be had.
  FARPROC function(Slot slot, const char* name);

  int32_t lastResult_ = -1;
  FARPROC functions_[kSlots] = {};
  VDMUSMData usm_{};
  uint32_t retries_ = 0;
  HMODULE module_ = nullptr;
  std::u16string path_;
  CTraceLog* trace_;
};

}  // namespace setupcore
