// Windows Connect Now set-up: does the computer keep a profile of the
// wireless network it is connected to, find the WCN printer of a model and
// read it, hand that printer the profile with the PIN. One state for the
// whole plug-in, used on the caller's thread one operation at a time.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "config/trace_log.h"
#include "platform/wintypes.h"
#include "search/wcn_connect_notification.h"
#include "search/wcn_discovery_notify.h"
#include "search/wcn_interfaces.h"

namespace probe::wcn {

struct WcnDeviceInfo {
  WCHAR deviceName[65];
  WCHAR manufacturer[129];
  WCHAR modelName[129];
  WCHAR macAddress[65];
  uint32_t configMethods;
};
static_assert(sizeof(WcnDeviceInfo) == 780, "WcnDeviceInfo is 780 bytes");

struct WcnConfiguration {
  int32_t passwordType = WCN_PASSWORD_TYPE_PIN;
  char pin[50] = {};
  int32_t softApConstraint = 1;
  // The profile the check found; none until then.
  bool hasProfileName = false;
  std::u16string profileName;
};

// The plug-in's one set-up state.
struct WcnState {
  WcnConfiguration config;
  std::u16string wcnProfileName;
  std::u16string wcnModelName;
  std::u16string wcnMacAddress;
  WcnDeviceInfo deviceInfo{};
  std::shared_ptr<WcnDevice> device;
  std::shared_ptr<CWcnFdDiscoveryNotify> discoveryNotify;
  std::shared_ptr<WcnConnectNotification> connectNotify;
  HANDLE client = nullptr;
  bool clientOpen = false;
  // The profile with its key in plain text: only ever handed to the device.
  std::u16string profileXml;
  char password[50] = {};
  const CTraceLog* log = nullptr;
};

WcnState& State();
// Back to the state of a freshly loaded module (the profile text wiped).
void ResetState();
void SetTraceLog(const CTraceLog* log);

BOOL CheckWirelessProfile();
// 0 when a printer of `wcnModelName` was found and read; 1 or the failing
// call's HRESULT otherwise. Each search starts without the device of an
// earlier one, so a configuration only ever reaches the printer this
// search reported.
int32_t SearchWcnDevice(const char* pin);
int32_t ConfigureWcnDevice();
int32_t ReadWcnDeviceInfo(WcnDevice& device);

// Limits of the waits and the profile reads.
constexpr DWORD kSearchWaitMs = 120000;
constexpr DWORD kConnectWaitMs = 180000;
constexpr int kProfileAttempts = 20;
constexpr DWORD kProfilePauseMs = 200;

}  // namespace probe::wcn
