// The printer's wireless settings in PJL: the capability inquiry, the full
// settings text sent before a reboot and the pre-wireless trial text.
#pragma once
#include <cstdint>
#include <string>

#include "device/records.h"
#include "device/services.h"

namespace probe {

// "@PJL INFO IWAOPTIONS" answered with a line holding "WLAN".
bool IsWirelessCapableUsb(IUsbConnection& usb, const std::u16string& devicePath);
bool IsWirelessCapableNetwork(INetConnection& net, const std::u16string& address);

// The key text of the WEP forms: the size marker ("5" or "D") and the key
// as hexadecimal digits; false for another length, a 10- or 26-character key
// that is not hexadecimal or a 5- or 13-character one that is not printable
// ASCII. `sizeWord` gets "64BIT" or "128BIT".
bool WepKeyText(const std::u16string& key, std::u16string* keyText, std::u16string* sizeWord);

// Appends "@PJL DEFAULT IWAWIRELESS=ON" and the "SETWLPARAMS" lines. 1 built,
// 0 refused with nothing appended: a WEP key that has no form, a stack or
// IPv4 mode without a word, or an SSID or pass phrase that cannot stand
// between quotes.
int32_t BuildWirelessSettingsCommands(std::u16string* text, const WirelessSettings& wireless,
                                      const IpSettings& ip);
// Replaces the text with the "SETPREWLPARAMS" lines and the start command;
// 0 with the text untouched for what the full build refuses.
int32_t BuildPreWirelessCommands(std::u16string* text, const WirelessSettings& wireless);

}  // namespace probe
