#include "device/device_commands.h"

#include "device/fax_settings.h"
#include "device/ip_settings.h"
#include "device/wireless_setup.h"

namespace probe {

void CDeviceCommands::SetCurrentDevice(const DeviceEntry& device) {
  current_ = device;
  check_.SetExpected(device);
}

int32_t CDeviceCommands::QueryIwaTcpip(const std::u16string& devicePath) {
  return check_.GetIpInfoUsb(usb_, devicePath);
}

int32_t CDeviceCommands::CheckPrinterIPAddress(bool wireless, bool gatewayCheck) {
  return check_.CheckPrinterIPAddress(wireless, gatewayCheck);
}

int32_t CDeviceCommands::QueryWlanOptionOverNetwork(const std::u16string& address) {
  int32_t result = -1;
  return QueryIwaOptionsNet(net_, address, &result) ? result : -1;
}

int32_t CDeviceCommands::QueryWlanOptionOverUsb(const std::u16string& devicePath) {
  int32_t result = -1;
  return QueryIwaOptionsUsb(usb_, devicePath, &result) ? result : -1;
}

bool CDeviceCommands::BuildPreWirelessCommand(const WirelessSettings& settings, std::u16string* command) {
  return BuildPreWirelessCommands(command, settings) == 1;
}

int32_t CDeviceCommands::SendPreWirelessCommand(const std::u16string& devicePath, const std::u16string& command,
                                                uint8_t* answer) {
  return PreWireless().SendPreWirelessSettings(devicePath, command, answer);
}

int32_t CDeviceCommands::QueryPreWirelessStatus(const std::u16string& devicePath, uint8_t* connect,
                                                uint8_t* error) {
  return PreWireless().GetPreWirelessStatus(devicePath, connect, error);
}

int32_t CDeviceCommands::ClearPreWirelessStatus(const std::u16string& devicePath, uint8_t* answer) {
  return PreWireless().ClearPreWirelessStatus(devicePath, answer);
}

bool CDeviceCommands::BuildWirelessCommand(const DeviceEntry& device, std::u16string* command) {
  return BuildWirelessSettingsCommands(command, device.wireless, device.ip) == 1;
}

bool CDeviceCommands::BuildTcpipCommand(const IpSettings& ip, int32_t networkKind, std::u16string* command) {
  return BuildIpSettingsCommands(command, ip, networkKind == 1 ? 1 : 0) == 1;
}

bool CDeviceCommands::BuildFaxCommand(const FaxSettings& fax, std::u16string* command) {
  return BuildFaxSettingsCommands(command, fax, current_.fax.drpdPatternCode) == 1;
}

}  // namespace probe
