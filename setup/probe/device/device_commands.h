// The device-command object behind IDeviceCommands: the IP check, the
// options inquiry, the pre-wireless trial and the settings builders over
// the printer's USB and network connections.
#pragma once
#include <cstdint>
#include <string>

#include "device/pre_wireless.h"
#include "device/printer_ip_check.h"
#include "device/services.h"

namespace probe {

class CDeviceCommands : public IDeviceCommands {
 public:
  CDeviceCommands(IUsbConnection& usb, INetConnection& net) : usb_(usb), net_(net) {}

  void SetCurrentDevice(const DeviceEntry& device) override;
  // 1 when the printer's IWATCPIP reply was read.
  int32_t QueryIwaTcpip(const std::u16string& devicePath) override;
  int32_t CheckPrinterIPAddress(bool wireless, bool gatewayCheck) override;
  uint32_t ReportedIpv4() const override { return check_.FoundIpv4(); }
  std::u16string ReportedIpv6() const override { return check_.GetFoundAddressText(); }
  // The IWAOPTIONS answer: 0 "MPC" listed, 1 not, -1 no answer.
  int32_t QueryWlanOptionOverNetwork(const std::u16string& address) override;
  int32_t QueryWlanOptionOverUsb(const std::u16string& devicePath) override;
  bool BuildPreWirelessCommand(const WirelessSettings& settings, std::u16string* command) override;
  int32_t SendPreWirelessCommand(const std::u16string& devicePath, const std::u16string& command,
                                 uint8_t* answer) override;
  int32_t QueryPreWirelessStatus(const std::u16string& devicePath, uint8_t* connect, uint8_t* error) override;
  int32_t ClearPreWirelessStatus(const std::u16string& devicePath, uint8_t* answer) override;
  // The builders append; false (nothing appended) for settings they refuse.
  bool BuildWirelessCommand(const DeviceEntry& device, std::u16string* command) override;
  bool BuildTcpipCommand(const IpSettings& ip, int32_t networkKind, std::u16string* command) override;
  // With receive mode other than DRPD the current device's DRPD pattern goes.
  bool BuildFaxCommand(const FaxSettings& fax, std::u16string* command) override;

 protected:
  // The pre-wireless exchanges; tests put a scripted one in.
  virtual CPreWirelessSetup& PreWireless() { return preWireless_; }

 private:
  IUsbConnection& usb_;
  INetConnection& net_;
  CPrinterIpCheck check_;
  CPreWirelessSetup preWireless_;
  DeviceEntry current_;
};

}  // namespace probe
