// The local ports as the spooler lists them, and the address a port
// monitor keeps for a port in the machine's registry: where a network hit
// looks for a port it may reuse.
#pragma once
#include <cstdint>
#include <string>

#include "platform/wintypes.h"
#include "printer_records.h"
#include "printers/printer_list_steps.h"

namespace probe {

class CSpoolerPortDirectory : public IPortDirectory {
 public:
  // The Windows version code picks the monitor's key and value.
  explicit CSpoolerPortDirectory(int32_t osVersion) : osVersion_(osVersion) {}
  void SetOSVersion(int32_t osVersion) { osVersion_ = osVersion; }

  bool PortInUse(const std::u16string& name) override;
  // The monitor's value for the port; a value that is no dotted IPv4
  // address is taken as a host name and resolved to IPv4 when it can be.
  bool PortAddress(const std::u16string& name, std::u16string* address) override;

 private:
  int32_t osVersion_;
};

// One port's address as its monitor keeps it.
struct PortAddressEntry {
  WCHAR portName[260];
  uint32_t found;
  WCHAR address[129];
  // The monitor's value for the entry's port under the key of the Windows
  // version code; a value that is no dotted IPv4 address is resolved with
  // getaddrinfo. Sets the found flag and the address; TRUE when read.
  static BOOL ReadRegistryAddress(PortAddressEntry& entry, int32_t osVersion);
};

// A network device's port name is a local port already (names without
// case); FALSE for other connection types.
BOOL IsNetworkPortInUse(const PhysicalPrinterInfo& record, int32_t osVersion);
// The port of that name keeps the device's own address.
BOOL IsPortOfAddress(const PhysicalPrinterInfo& record, int32_t osVersion);

}  // namespace probe
