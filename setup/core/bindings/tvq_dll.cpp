#include "bindings/tvq_dll.h"

#include <utility>

#include "bindings/trusted_module.h"

namespace setupcore {

CTvqDll::CTvqDll(std::u16string libraryPath, CTraceLog* trace) : path_(std::move(libraryPath)), trace_(trace) {}

CTvqDll::~CTvqDll() { Unload(); }

void CTvqDll::ResetFunctions() {
  for (FARPROC& f : functions_) f = nullptr;
}

bool CTvqDll::Load() {
  if (module_) return true;
  // The path comes from a settings file: only a library no one else could
  // have replaced is loaded into the process.
  if (!TrustedToLoad(path_, trace_)) return false;
  module_ = LoadLibraryExW(path_.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  ResetFunctions();
  return module_ != nullptr;
}

void CTvqDll::Unload() {
  if (!module_) return;
  ResetFunctions();
  FreeLibrary(module_);
  module_ = nullptr;
}

void CTvqDll::SetDefaultUsmData() {
  usm_ = VDMUSMData{};
  usm_.security_level = 2;
  usm_.auth_protocol = 1;
  usm_.priv_protocol = 1;
}

FARPROC CTvqDll::function(Slot slot, const char* name) {
  if (!Load()) return nullptr;
  if (!functions_[slot]) functions_[slot] = GetProcAddress(module_, name);
  return functions_[slot];
}

int32_t CTvqDll::VDMInit(VDMHANDLE* out) {
  lastResult_ = -1;
  auto fn = reinterpret_cast<int32_t (*)(VDMHANDLE*)>(function(kInit, "VDMInit"));
  return fn ? lastResult_ = fn(out) : -1;
}

void CTvqDll::VDMUnInit(VDMHANDLE handle) {
  auto fn = reinterpret_cast<void (*)(VDMHANDLE)>(function(kUnInit, "VDMUnInit"));
  if (fn) fn(handle);
}

int32_t CTvqDll::VDMCommandString(VDMHANDLE handle, const char* command, const char* value) {
  lastResult_ = -1;
  auto fn = reinterpret_cast<int32_t (*)(VDMHANDLE, const char*, const char*, void*)>(
      function(kCommandString, "VDMCommandString"));
  return fn ? lastResult_ = fn(handle, command, value, nullptr) : -1;
}

int32_t CTvqDll::VDMInitDeviceEx(VDMHANDLE handle, const char* address, int32_t protocol, int32_t version,
                                 uint32_t timeout) {
  lastResult_ = -1;
  auto fn = reinterpret_cast<int32_t (*)(VDMHANDLE, const char*, int32_t, int32_t, VDMUSMData, uint32_t, uint32_t)>(
      function(kInitDeviceEx, "VDMInitDeviceEx"));
  return fn ? lastResult_ = fn(handle, address, protocol, version, usm_, timeout, retries_) : -1;
}

int32_t CTvqDll::VDMRefreshOptions(VDMHANDLE handle) {
  lastResult_ = -1;
  auto fn = reinterpret_cast<int32_t (*)(VDMHANDLE)>(function(kRefresh, "VDMRefreshOptions"));
  return fn ? lastResult_ = fn(handle) : -1;
}

int32_t CTvqDll::VDMGetOptionValueBoolean(VDMHANDLE handle, const char* key, uint16_t index, int16_t* value) {
  lastResult_ = -1;
  auto fn = reinterpret_cast<int32_t (*)(VDMHANDLE, const char*, uint16_t, int16_t*)>(
      function(kBoolean, "VDMGetOptionValueBoolean"));
  return fn ? lastResult_ = fn(handle, key, index, value) : -1;
}

int32_t CTvqDll::VDMGetOptionValueInteger(VDMHANDLE handle, const char* key, uint16_t index, int32_t* value) {
  lastResult_ = -1;
  auto fn = reinterpret_cast<int32_t (*)(VDMHANDLE, const char*, uint16_t, int32_t*)>(
      function(kInteger, "VDMGetOptionValueInteger"));
  return fn ? lastResult_ = fn(handle, key, index, value) : -1;
}

int32_t CTvqDll::VDMGetOptionValueUInteger(VDMHANDLE handle, const char* key, uint16_t index, uint32_t* value) {
  lastResult_ = -1;
  auto fn = reinterpret_cast<int32_t (*)(VDMHANDLE, const char*, uint16_t, uint32_t*)>(
      function(kUInteger, "VDMGetOptionValueUInteger"));
  return fn ? lastResult_ = fn(handle, key, index, value) : -1;
}

int32_t CTvqDll::VDMGetOptionValueString(VDMHANDLE handle, const char* key, uint16_t index, char* buffer) {
  lastResult_ = -1;
  auto fn = reinterpret_cast<int32_t (*)(VDMHANDLE, const char*, uint16_t, char*)>(
      function(kString, "VDMGetOptionValueString"));
  return fn ? lastResult_ = fn(handle, key, index, buffer) : -1;
}

}  // namespace setupcore
