// The driver's device-data library, bound by the path the driver INI names
// ("DEVDATALINK"): all ten functions or none.
#pragma once
#include <string>

#include "log/trace_log.h"
#include "platform/winmodule.h"
#include "platform/wintypes.h"

namespace setupcore {

class CDevdataDll {
 public:
  // A library refused by the trust check is traced in `trace`, when given.
  explicit CDevdataDll(CTraceLog* trace = nullptr) : trace_(trace) {}
  ~CDevdataDll() { Free(); }
  CDevdataDll(const CDevdataDll&) = delete;
  CDevdataDll& operator=(const CDevdataDll&) = delete;

  // Binds the library at `path` (a library bound before is freed first);
  // false, and nothing bound, when it is not safe to load, cannot be loaded
  // or lacks any of the ten functions.
  bool Load(const std::u16string& path);
  void Free();
  bool IsLoaded() const { return module_ != nullptr; }

  HANDLE InitializeExW(const WCHAR* printer, int flag) const;
  HANDLE InitializeExWSpecialOne(const WCHAR* printer, int flag, DWORD* value) const;
  BOOL GetValue(HANDLE handle, DWORD item, DWORD* value) const;
  BOOL SetValue(HANDLE handle, DWORD item, DWORD value) const;
  BOOL GetStringData(HANDLE handle, DWORD item, char* buffer, DWORD size) const;
  BOOL SetStringData(HANDLE handle, DWORD item, const char* text, DWORD length) const;
  BOOL SaveData(HANDLE handle) const;
  BOOL SaveDataForUser(HANDLE handle) const;
  BOOL Termination(HANDLE handle) const;
  BOOL UpdateDeviceOptions(HANDLE handle, const WCHAR* text, const char* community) const;

 private:
  using InitFn = HANDLE (*)(const WCHAR*, int);
  using InitSpecialFn = HANDLE (*)(const WCHAR*, int, DWORD*);
  using GetValueFn = BOOL (*)(HANDLE, DWORD, DWORD*);
  using SetValueFn = BOOL (*)(HANDLE, DWORD, DWORD);
  using GetStringFn = BOOL (*)(HANDLE, DWORD, char*, DWORD);
  using SetStringFn = BOOL (*)(HANDLE, DWORD, const char*, DWORD);
  using HandleFn = BOOL (*)(HANDLE);
  using UpdateFn = BOOL (*)(HANDLE, const WCHAR*, const char*);

  HMODULE module_ = nullptr;
  InitFn initializeExW_ = nullptr;
  InitSpecialFn initializeSpecialOne_ = nullptr;
  GetValueFn getValue_ = nullptr;
  SetValueFn setValue_ = nullptr;
  GetStringFn getStringData_ = nullptr;
  SetStringFn setStringData_ = nullptr;
  HandleFn saveData_ = nullptr;
  HandleFn saveDataForUser_ = nullptr;
  HandleFn termination_ = nullptr;
  UpdateFn updateDeviceOptions_ = nullptr;
  CTraceLog* trace_;
};

}  // namespace setupcore
