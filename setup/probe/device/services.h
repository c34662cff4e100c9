// The device side's services as the protocol side calls them. Each is an
// interface so that the protocol side can be tested against a recording
// fake; the transports, searches and wireless set-up put real classes
// behind them.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "device/records.h"

namespace probe {

// The printer management library, bound by name (pelmgmt). Codes: protocol
// 1 IPv4, 5 IPv6; SNMP version 0 community-based, 2 SNMPv3.
class IManagementBinding {
 public:
  virtual ~IManagementBinding() = default;
  virtual bool Loaded() const = 0;
  // 0 and a handle on success.
  virtual int32_t Init(uintptr_t* handle) = 0;
  virtual void UnInit(uintptr_t handle) = 0;
  virtual bool TransportAvailable(int32_t protocol) = 0;
  virtual int32_t SetCommunity(uintptr_t handle, const std::string& community) = 0;
  virtual int32_t FindDevices(uintptr_t handle, int32_t protocol, int32_t snmpVersion,
                              const std::string& target, uint32_t waitMs, uint32_t retries,
                              uint32_t* count) = 0;
  virtual int32_t GetDeviceAddress(uintptr_t handle, uint32_t index, std::string* address) = 0;
  virtual int32_t GetSysObjectId(uintptr_t handle, uint32_t index, std::string* oid) = 0;
  virtual int32_t GetSysDescr(uintptr_t handle, uint32_t index, std::string* descr) = 0;
  // Twelve upper-case hexadecimal digits, "" when the neighbour table has none.
  virtual std::string GetMacAddrFromIP(const std::string& address, int32_t family) = 0;
};

// The plug-in's own UDP SNMP discovery.
class ISnmpDiscovery {
 public:
  virtual ~ISnmpDiscovery() = default;
  // An empty target is the limited broadcast; value type 6 object
  // identifier, 4 octet string.
  virtual bool Setup(const std::string& target, const std::string& oid, int32_t valueType) = 0;
  // -1 on failure, else the number of answers (at most 256).
  virtual int32_t Run() = 0;
  virtual const std::vector<SnmpAnswer>& Answers() const = 0;
};

// The TCP connection to a printer's port 9100.
class INetConnection {
 public:
  virtual ~INetConnection() = default;
  // True when an answering reply came in; its lines are then in `replies`.
  virtual bool SendCommand(const std::u16string& address, const std::u16string& command,
                           std::vector<std::u16string>* replies) = 0;
  virtual bool SendCommands(const std::u16string& address, PjlCommandBatch* batch) = 0;
  virtual bool SendOnly(const std::u16string& address, const std::u16string& command) = 0;
  // 0 connected, 1 networking could not start, 2 no connection.
  virtual int32_t CheckConnection(const std::u16string& address) = 0;
  // Kind 1 IPv4 broadcast, 2 IPv6 multicast; the number of hits or -1.
  virtual int32_t Discover(int32_t kind, std::vector<NetSearchHit>* hits) = 0;
  // Both kinds; a connection that can runs them side by side, so that their
  // waits for silence overlap. Here one after the other.
  virtual void DiscoverBoth(std::vector<NetSearchHit>* ipv4, std::vector<NetSearchHit>* ipv6) {
    if (Discover(1, ipv4) <= 0) ipv4->clear();
    if (Discover(2, ipv6) <= 0) ipv6->clear();
  }
  // DiscoverBoth, telling each hit to `found` once it is complete, so that
  // the caller can ask it more while the searches still wait for silence. A
  // connection that can calls it as the hits come, on threads of its own and
  // several at once; here, after both searches, IPv4 hits first, in order.
  using HitFound = std::function<void(const NetSearchHit&)>;
  virtual void DiscoverBothAsFound(std::vector<NetSearchHit>* ipv4, std::vector<NetSearchHit>* ipv6,
                                   const HitFound& found) {
    DiscoverBoth(ipv4, ipv6);
    if (!found) return;
    for (const NetSearchHit& h : *ipv4) found(h);
    for (const NetSearchHit& h : *ipv6) found(h);
  }
};

// One USB printer-class device as enumeration lists it.
struct UsbDeviceRecord {
  std::u16string location;
  std::u16string devicePath;
  uint32_t port = 0;
};

// USB connections to printers.
class IUsbConnection {
 public:
  virtual ~IUsbConnection() = default;
  virtual bool Enumerate(std::vector<UsbDeviceRecord>* devices) = 0;
  // Manufacturer, one blank and model from the device's IEEE 1284 id (the
  // model alone when it comes first), empty when it cannot be read.
  virtual std::u16string GetModelName(const std::u16string& devicePath) = 0;
  // The device's IEEE 1284 id; false when it cannot be read.
  virtual bool GetDeviceId(const std::u16string& devicePath, std::u16string* id) = 0;
  // Up to `attempts` reads `delayMs` apart; true when a reply was read.
  virtual bool SendCommand(const std::u16string& devicePath, const std::u16string& command,
                           PjlCommandBatch* batch, uint32_t delayMs, uint32_t attempts,
                           std::vector<std::u16string>* replies) = 0;
  virtual bool SendOnly(const std::u16string& devicePath, const std::u16string& command) = 0;
};

// The device-command object: PJL exchanges and command builders that the
// device checks and settings requests use.
class IDeviceCommands {
 public:
  virtual ~IDeviceCommands() = default;
  virtual void SetCurrentDevice(const DeviceEntry& device) = 0;
  virtual int32_t QueryIwaTcpip(const std::u16string& devicePath) = 0;
  // 0 usable address, 2 ask again, other values failed.
  virtual int32_t CheckPrinterIPAddress(bool wireless, bool infrastructure) = 0;
  virtual uint32_t ReportedIpv4() const = 0;
  virtual std::u16string ReportedIpv6() const = 0;
  virtual int32_t QueryWlanOptionOverNetwork(const std::u16string& address) = 0;
  virtual int32_t QueryWlanOptionOverUsb(const std::u16string& devicePath) = 0;
  virtual bool BuildPreWirelessCommand(const WirelessSettings& settings, std::u16string* command) = 0;
  virtual int32_t SendPreWirelessCommand(const std::u16string& devicePath,
                                         const std::u16string& command, uint8_t* answer) = 0;
  virtual int32_t QueryPreWirelessStatus(const std::u16string& devicePath, uint8_t* connect,
                                         uint8_t* error) = 0;
  virtual int32_t ClearPreWirelessStatus(const std::u16string& devicePath, uint8_t* answer) = 0;
  virtual bool BuildWirelessCommand(const DeviceEntry& device, std::u16string* command) = 0;
  virtual bool BuildTcpipCommand(const IpSettings& ip, int32_t networkKind, std::u16string* command) = 0;
  virtual bool BuildFaxCommand(const FaxSettings& fax, std::u16string* command) = 0;
};

// WSD printer search and installation (WsdBridge or its helper programs).
class IWsdSupport {
 public:
  virtual ~IWsdSupport() = default;
  virtual void Load(const std::u16string& helperFolder) = 0;
  virtual void SetManufacturer(const std::u16string& manufacturer) = 0;
  virtual bool Search(uint32_t timeoutMs, std::vector<WsdDataRecord>* results) = 0;
  virtual int32_t Install(const std::u16string& deviceId, uint32_t timeoutMs) = 0;
  virtual bool FindPort(const std::u16string& deviceId, std::u16string* portName) = 0;
  virtual void Release() = 0;
};

// The network utility library (Netaux).
class INetworkUtility {
 public:
  virtual ~INetworkUtility() = default;
  virtual bool Loaded() const = 0;
  // Address information of a host: key to value.
  virtual bool GetIPInfo(const std::u16string& host, std::map<std::u16string, std::u16string>* info) = 0;
};

// The model data that plug-and-play detection watches for.
struct PnpModelData {
  std::u16string pnpKey;
  std::u16string printerName;
  std::u16string modelName;
  std::u16string printerVidPid;
  std::u16string scannerVidPid;
};

// Plug-and-play detection of a newly connected printer.
class IPnpDetector {
 public:
  virtual ~IPnpDetector() = default;
  virtual void SetTargetInfo(const PnpModelData& model, bool removal, bool removalStep) = 0;
  // True when the device appeared (or went, for a removal).
  virtual bool Detect() = 0;
};

// One device that Windows Connect Now offers.
struct WcnDeviceInfo {
  std::u16string name;
  std::u16string uuid;
};

// Wireless set-up through Windows Connect Now.
class IWirelessConnectNow {
 public:
  virtual ~IWirelessConnectNow() = default;
  virtual bool Search(uint32_t timeoutMs, std::vector<WcnDeviceInfo>* devices) = 0;
  virtual bool Connect(const WcnDeviceInfo& device, const std::u16string& pin, uint32_t timeoutMs) = 0;
};

}  // namespace probe
