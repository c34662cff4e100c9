// The plug-in's device context: one inside the communication object, living
// as long as it. The searches write their flags here, the request handlers
// read them and the device they work on.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/support_setting.h"
#include "device/records.h"
#include "platform/wintypes.h"

namespace probe {

class CTraceLog;

// Send flags: what "Send Settings" sends to a selected printer.
constexpr uint32_t kSendTcpip = 1u << 1;
constexpr uint32_t kSendWireless = 1u << 2;
constexpr uint32_t kSendFax = 1u << 3;
constexpr uint32_t kSendInitialized = 1u << 4;

// Search kinds, the request title codes of the last search.
constexpr int32_t kSearchUsb = 1;
constexpr int32_t kSearchUsbWifi = 5;

struct CDeviceSetting {
  CDeviceSetting() : support(std::make_unique<SupportSetting>()) {}

  // The settings of each selected printer, sent over TCP port 9100 or USB
  // (only traced in log-only mode). FALSE at the first failed send.
  BOOL SendDeviceSettings(std::vector<DeviceEntry> list) const;
  // The wireless, TCP/IP and fax commands the send flags ask for, ended by
  // a REBOOT when there are any.
  BOOL BuildDeviceSettingsCommand(DeviceEntry entry, std::u16string* command) const;

  int32_t state = 1;
  int32_t word2 = 0;
  int32_t word3 = -1;
  uint32_t sendFlags = 0;
  int32_t word5 = 1;
  int32_t word6 = 0;
  std::unique_ptr<SupportSetting> support;
  DeviceIpRecord ipRecord;
  // Printer queues whose bidirectional support was switched off for a found device.
  std::vector<std::u16string> disabledBidiPrinters;
  std::u16string manufacturer;
  int32_t networkDiscoveryAllowed = 0;
  std::u16string deviceInitTimeout;
  // Set once a device was probed generically in web-package single-model mode.
  int32_t genericProbe = 0;
  const CTraceLog* traceLog = nullptr;
  int32_t singleModel = 0;
  int32_t webPackage = 0;
  DeviceEntry currentDevice;
  int32_t searchKind = kSearchUsb;
};

}  // namespace probe
