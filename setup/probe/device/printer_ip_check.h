// What TCP/IP state a printer reports ("@PJL INFO IWATCPIP") against the
// settings that were sent to it, and the printer's "IWAOPTIONS" inquiry.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "device/records.h"
#include "device/services.h"

namespace probe {

class CPrinterIpCheck {
 public:
  static constexpr uint32_t kUsbPauseMs = 500;
  static constexpr uint32_t kUsbAttempts = 6;

  CPrinterIpCheck() = default;

  // The device entry whose IP settings the check compares with.
  void SetExpected(const DeviceEntry& device) { expected_ = device; }
  // Replace the IP information with the printer's reply; 1 when it was
  // answered and at least one line read, else 0 with the old map kept.
  int32_t GetIpInfoUsb(IUsbConnection& usb, const std::u16string& devicePath);
  int32_t GetIpInfoNet(INetConnection& net, const std::u16string& address);
  // "KEY=value" into the map; a line without "=" (or without a key) is skipped.
  bool AddIpInfoLine(const std::u16string& line);

  // 0 as expected, 1 different or unreadable, 2 the printer has no address yet.
  int32_t CheckPrinterIPAddress(bool wireless, bool gatewayCheck);
  uint32_t FoundIpv4() const { return foundIpv4_; }
  std::u16string GetFoundAddressText() const { return foundText_; }
  // Why the last check did not give 0 (the debugger text of the check).
  const std::u16string& LastNote() const { return note_; }

 private:
  int32_t CheckIpv4();
  int32_t CheckIpv6();
  const std::u16string* Lookup(const std::u16string& key) const;
  bool LookupNumber(const std::u16string& key, uint32_t* value) const;
  std::u16string Key(const char16_t* name) const;
  int32_t Note(const char16_t* text, int32_t result);

  std::map<std::u16string, std::u16string> info_;
  DeviceEntry expected_;
  bool wireless_ = false;
  bool gatewayCheck_ = false;
  uint32_t foundIpv4_ = 0;
  std::u16string foundText_;
  std::u16string note_;
};

// "@PJL INFO IWAOPTIONS": 1 when answered with at least one line, then
// `result` is 0 when a line holds "MPC", 1 when none does.
int32_t QueryIwaOptionsUsb(IUsbConnection& usb, const std::u16string& devicePath, int32_t* result);
int32_t QueryIwaOptionsNet(INetConnection& net, const std::u16string& address, int32_t* result);

}  // namespace probe
