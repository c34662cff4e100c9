// Addresses behind ports and adapters: the address a port answers, a host
// in numeric form, bidirectional support switched off on a device's
// printers, the IPv6 scope identifiers and IPv4 broadcast addresses the
// network searches go out on.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/wintypes.h"

namespace probe {

// The port's "IPAddress" from its monitor; FALSE for an unknown port or a
// name that makes ",XcvPort NAME" longer than 259 characters.
BOOL GetXcvPortAddress(const std::u16string& port, std::u16string* address);
// The first address getaddrinfo gives for the text, in numeric form.
BOOL GetNumericHost(const std::u16string& host, std::u16string* numeric);
// Clears PRINTER_ATTRIBUTE_ENABLE_BIDI on the printers of the device at
// `address`: mode 0 printers whose port is named as the address, mode 1
// printers on a TCP/IP monitor port whose host is that address; other modes
// none. The count changed, their names in `changed`.
int32_t DisableBidiForAddress(const std::u16string& address, uint32_t mode, std::vector<std::u16string>* changed);
// The IPv6 interface indexes of adapters that are up, not loopback, not 0.
size_t GetIPv6ScopeIds(std::vector<std::u16string>* ids);
// Address OR NOT mask of each Ethernet, 802.12, 802.11, 802.3ad or 802.16
// adapter's first IPv4 address (none for "0.0.0.0"), each once.
size_t GetBroadcastAddresses(std::vector<std::u16string>* addresses);

}  // namespace probe
