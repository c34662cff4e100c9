// The USB printer search of the wizard (with the wireless MAC address for a
// Wi-Fi set-up) and the device commands of "Send Settings": the set-up
// state question, the network kind, and the settings sent to each selected
// printer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "config/support_setting.h"
#include "device/records.h"
#include "device/services.h"
#include "search/device_setting.h"

namespace probe {

class CPrinter;

// The set-up state codes of CheckIWASetup.
constexpr int32_t kIwaSetupEnabled = 0;
constexpr int32_t kIwaSetupNoAnswer = 3;
constexpr int32_t kIwaSetupSendFailed = 4;
constexpr int32_t kIwaSetupDisabled = 5;

uint32_t GetWirelessMacAddressFromUSB(CPrinter& printer, int32_t webPackage, CDeviceSetting& setting,
                                      const SupportSetting& support, std::vector<DeviceEntry>& list);
// `devicePath` names the printer the connection talks to.
BOOL GetWirelessMacAddress(IUsbConnection* usb, const std::u16string& devicePath, CDeviceSetting& setting,
                           std::u16string* mac);
int32_t IsUnsupportedUsbPrinter(IUsbConnection& usb, const std::u16string& devicePath, const SupportSetting& support,
                                CDeviceSetting& setting, const std::u16string& location, std::u16string* modelName);
int32_t CheckUsbPrinterName(CDeviceSetting& setting, IUsbConnection& usb, const std::u16string& devicePath,
                            const SupportSetting& support, std::u16string* modelName);
BOOL CheckIWASetup(CDeviceSetting& setting, int32_t* code, std::vector<DeviceEntry> list);
int32_t DetectNetworkKind(std::vector<DeviceEntry>& list, int32_t netType);

}  // namespace probe
