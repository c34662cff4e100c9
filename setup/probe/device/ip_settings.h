// PJL commands that set a printer's TCP/IP configuration: "IWASETTCPIP"
// for the wired interface, "SETWLPARAMS" when they go with a wireless
// set-up.
#pragma once
#include <cstdint>
#include <string>

#include "device/records.h"

namespace probe {

// Appends the stack-mode command and the IPv4 and IPv6 halves that the
// stack mode asks for. 0 with nothing appended when the stack mode is not
// 1 to 3, a text is missing or an IPv6 text is not an address (so no value
// can end its line or carry a command of its own).
int32_t BuildIpSettingsCommands(std::u16string* text, IpSettings ip, int32_t wireless);
int32_t BuildIpv4Commands(std::u16string* text, const IpSettings& ip, int32_t wireless);
int32_t BuildIpv6Commands(std::u16string* text, const IpSettings& ip, int32_t wireless);

// Eight upper-case hexadecimal digits, leading zeros kept ("%08lX").
std::u16string HexAddress(uint32_t value);

}  // namespace probe
