// The wizard's printer searches: the network searches with and without the
// WSD-port filter, the WSD search, and the support checks and sorting they
// share. Each appends the supported printers it finds to the caller's list
// and answers the number of entries in it.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/support_setting.h"
#include "device/records.h"
#include "device/services.h"
#include "documents/param_deserializer.h"
#include "search/device_setting.h"

namespace probe {

class CPrinter;
class CTvqDll;

// What the searches ask of the machine; a test replaces any of them.
struct NetworkSearchEnvironment {
  // The management library's path (default: the host's parent folder
  // joined with the first model's DLLPATH); a missing file means the own
  // discovery.
  std::function<std::u16string(const CPrinter&)> libraryPath;
  std::function<bool()> hasIpv6;
  std::function<std::vector<std::u16string>()> broadcastAddresses;
  std::function<std::vector<std::u16string>()> scopeIds;
  std::function<BOOL()> networkDiscoveryAllowed;
  // The MAC text of a library hit; family 2 IPv4, 23 IPv6.
  std::function<std::u16string(CTvqDll&, const std::u16string&, int32_t)> macAddress;
  // The own discovery and the PJL exchanges of the own path.
  std::function<std::unique_ptr<INetConnection>()> connection;
  // Switches bidirectional support off (mode 0 the port of that name, 1 the
  // TCP/IP ports of an address); the changed queues' names are added.
  std::function<void(const std::u16string&, uint32_t mode, std::vector<std::u16string>*)> disableBidi;
  // USB connections of the USB search and the device commands.
  std::function<std::unique_ptr<IUsbConnection>()> usb;
  // The operating system's major version, 0 when it cannot be read.
  std::function<uint32_t()> majorVersion;
  // The own SNMP engine's queries of one device.
  std::function<std::unique_ptr<ISnmpDiscovery>()> snmp;
  // The device-command object of the device checks.
  std::function<std::unique_ptr<IDeviceCommands>()> deviceCommands;
  std::function<std::unique_ptr<IWsdSupport>(const CPrinter&)> wsdSupport;
};

// The environment the searches use (the machine's unless a test set one).
NetworkSearchEnvironment& SearchEnvironment();

uint32_t SearchNetworkPrinter(std::vector<DeviceEntry>& list, const std::u16string& targetAddress,
                              CDeviceSetting& setting, const SupportSetting& support, CPrinter& printer,
                              int32_t webPackage, SearchRequestOptions options);
uint32_t SearchNetworkPrinterIncludeWSD(std::vector<DeviceEntry>& list, int32_t webPackage, CDeviceSetting& setting,
                                        const SupportSetting& support, CPrinter& printer,
                                        const std::u16string& targetAddress, SearchRequestOptions options);
uint32_t SearchWSDPrinter(CDeviceSetting& setting, CPrinter& printer, const std::u16string& manufacturer,
                          std::vector<DeviceEntry>& list);

void GetSNMPDeviceInfo(std::vector<std::string>& foundAddresses, const SupportSetting& support,
                       CDeviceSetting& setting, std::vector<DeviceEntry>& list, CTvqDll* binding, uintptr_t handle,
                       CPrinter& printer, int32_t version, int32_t protocol, const std::string& community);
void GetSNMPDeviceInfoIncludeWSD(std::vector<std::string>& foundAddresses, std::map<std::u16string, int32_t>& wsdMacs,
                                 CDeviceSetting& setting, std::vector<DeviceEntry>& list, CTvqDll* binding,
                                 uintptr_t handle, const SupportSetting& support, CPrinter& printer, int32_t version,
                                 int32_t protocol, const std::string& community);

// 1 when the hit's sysObjectID names no supported model: an entry ending in
// '.' is a prefix, any other must equal it without case.
int32_t IsUnlistedObjectId(const NetSearchHit& hit, const SupportSetting& support);
// The MODEL_NAME entry beside the first SYSOBJECTID entry equal to the hit's.
std::u16string GetModelNameFromObjectId(const NetSearchHit& hit, const SupportSetting& support);
// By MAC text without case; equal texts keep their order.
void SortDeviceList(std::vector<DeviceEntry>& list);

}  // namespace probe
