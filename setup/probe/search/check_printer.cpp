#include "search/check_printer.h"
#include "config/text_util.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "config/method_trace.h"
#include "config/trace_log.h"
#include "device/host_folder.h"
#include "device/snmp_discovery.h"
#include "device/tvq_dll.h"
#include "platform/utf.h"
#include "platform/winfile.h"
#include "printers/port_addresses.h"

namespace probe {

namespace {

// The address without an IPv6 scope suffix.
std::string withoutScope(const std::string& address) { return address.substr(0, address.find('%')); }

size_t ownAddresses() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return 0;
  size_t n = 0;
  for (ifaddrs* i = list; i; i = i->ifa_next)
    if (i->ifa_addr && !(i->ifa_flags & IFF_LOOPBACK) &&
        (i->ifa_addr->sa_family == AF_INET || i->ifa_addr->sa_family == AF_INET6))
      ++n;
  freeifaddrs(list);
  return n;
}

std::vector<std::u16string> broadcasts() {
  std::vector<std::u16string> out;
  GetBroadcastAddresses(&out);
  return out;
}

std::vector<std::u16string> scopes() {
  std::vector<std::u16string> out;
  GetIPv6ScopeIds(&out);
  return out;
}

}  // namespace

CCheckPrinter::CCheckPrinter(std::u16string hostProgram) : hostProgram_(std::move(hostProgram)) {}

CCheckPrinter::~CCheckPrinter() = default;

void CCheckPrinter::SetModelData(const CPrinterInfo& info) {
  printerInfo_ = info;
  supportedObjectIds_.clear();
  for (const auto& [section, model] : info.Models()) {
    supportedObjectIds_.push_back(model.oids[0]);
    for (size_t n = 1; n < model.oids.size(); ++n)
      if (!model.oids[n].empty()) supportedObjectIds_.push_back(model.oids[n]);
  }
}

BOOL CCheckPrinter::IsSupportPrinter(const SnmpAnswer& answer) const {
  MethodTrace t(log_, traceFolder_, u"CCheckPrinter::IsSupportPrinter");
  char value[257] = {}, address[257] = {};
  std::memcpy(value, answer.value, 256);
  std::memcpy(address, answer.address, 256);
  const std::u16string oid = Utf16Of(value);
  t.Line(u"Printer Oid: %s", oid.c_str());
  t.Line(u"Printer Ip: %s", Utf16Of(address).c_str());
  BOOL supported = FALSE;
  for (const std::u16string& configured : supportedObjectIds_) {
    if (configured.empty()) continue;
    const bool match = configured.back() == u'.' ? oid.compare(0, configured.size(), configured) == 0
                                                 : EqualsNoCase(oid, configured);
    if (match) {
      t.Line(u"Ini Oid: %s", configured.c_str());
      supported = TRUE;
      break;
    }
  }
  t.End();
  return supported;
}

void CCheckPrinter::store(const FoundNetworkDevice& entry, uint32_t& index, uint32_t& found) {
  // Past the table a device is counted, not kept.
  if (index < kMaxDevices) {
    if (devices_.size() <= index) devices_.resize(index + 1);
    devices_[index] = entry;
  }
  ++index;
  ++found;
}

void CCheckPrinter::getSNMPDeviceInfo(std::vector<std::string>& seen, CTvqDll& dll, uintptr_t handle,
                                      int32_t protocol, int32_t snmpVersion, const std::string& community,
                                      uint32_t& found, uint32_t& index) {
  MethodTrace t(log_, traceFolder_, u"CCheckPrinter::GetSNMPDeviceInfo");
  const int32_t vdmProtocol = protocol == 1 ? 1 : 5;
  const bool webPack = printerInfo_.WebPack() && printerInfo_.SingleModel();
  std::string address, name, oid;
  while (dll.GetDeviceNext(handle, &address, &name, &oid) & 0xFFFF) {
    // An SNMPv3 pass finds again what the community pass found: kept once.
    // Addresses are compared as they are kept: the library may write one
    // device's scope in another form in another pass.
    const std::string kept = withoutScope(address);
    if (snmpVersion == 2 && std::find(seen.begin(), seen.end(), kept) != seen.end()) continue;
    seen.push_back(kept);
    FoundNetworkDevice entry;
    if (webPack) {
      const uint32_t timeout = static_cast<uint32_t>(std::strtoul(Utf8Of(deviceInitTimeout_).c_str(), nullptr, 10));
      if (dll.InitDeviceGeneric(handle, address, vdmProtocol, snmpVersion, timeout, 0) != 0) break;
      if (dll.RefreshOptions(handle) != 0) break;
      int32_t value = 0;
      if (dll.GetCardifExtPDIInfo3(handle, 0, &value) != 0 || value < 1) continue;
    } else {
      SnmpAnswer answer;
      std::memset(&answer, 0, sizeof answer);
      std::memcpy(answer.address, address.data(), std::min<size_t>(address.size(), 42));
      std::memcpy(answer.value, oid.data(), std::min<size_t>(oid.size(), 255));
      t.Line(u"Printer Name: %s", Utf16Of(name).c_str());
      entry.flags |= 0x1;
      if (!IsSupportPrinter(answer)) continue;
      entry.sysObjectId = answer.value;
    }
    entry.address = kept;
    entry.name = name;
    entry.protocol = protocol;
    entry.snmpVersion = snmpVersion;
    entry.community = community.substr(0, 255);
    store(entry, index, found);
  }
  t.End();
}

uint32_t CCheckPrinter::ownDiscovery(int32_t protocol, uint32_t start) {
  auto make = [this]() -> std::unique_ptr<ISnmpDiscovery> {
    return env_.discovery ? env_.discovery() : std::make_unique<SnmpDiscovery>(log_);
  };
  const char* target = protocol == 1 ? "255.255.255.255" : protocol == 2 ? "ff02::1" : nullptr;
  if (!target) return 0;
  std::unique_ptr<ISnmpDiscovery> discovery = make();
  if (!discovery->Setup(target, "1.3.6.1.2.1.1.2.0", 6) || discovery->Run() == -1) return 0;
  uint32_t found = 0, index = start;
  for (const SnmpAnswer& answer : discovery->Answers()) {
    if (!IsSupportPrinter(answer)) continue;
    FoundNetworkDevice entry;
    entry.flags = 0x1 | 0x10000;
    char address[257] = {}, value[257] = {};
    std::memcpy(address, answer.address, 256);
    std::memcpy(value, answer.value, 256);
    entry.address = withoutScope(address);
    entry.sysObjectId = value;
    // The device's MAC from its first interface.
    std::unique_ptr<ISnmpDiscovery> mac = make();
    if (mac->Setup(entry.address, "1.3.6.1.2.1.2.2.1.6.1", 4) && mac->Run() > 0 && !mac->Answers().empty() &&
        mac->Answers().front().valueLength >= 6) {
      char digits[16] = {};
      const auto* b = reinterpret_cast<const unsigned char*>(mac->Answers().front().value);
      std::snprintf(digits, sizeof digits, "%.02X%.02X%.02X%.02X%.02X%.02X", b[0], b[1], b[2], b[3], b[4], b[5]);
      entry.macAddress = digits;
    }
    entry.protocol = protocol;
    store(entry, index, found);
  }
  return found;
}

uint32_t CCheckPrinter::EnumNetworkPrinter_Protocol(int32_t protocol, uint32_t start) {
  MethodTrace t(log_, traceFolder_, u"CCheckPrinter::EnumNetworkPrinter_Protocol");
  // Each call fills the table from its start: what lay beyond is gone.
  if (devices_.size() > start) devices_.resize(start);
  const int32_t vdmProtocol = protocol == 1 ? 1 : 5;
  auto& options = requestOptions_.Options;
  std::u16string community = options[u"ro_community_name"];
  // The request's value comes in quotes.
  community = community.size() >= 2 ? community.substr(1, community.size() - 2) : std::u16string();
  std::string community8 = Utf8Of(community).substr(0, 255);
  // No route is added for link-local devices: the host's routes are not an installer's business.
  const auto& models = printerInfo_.Models();
  std::u16string path;
  bool multiDefault = false;
  if (!models.empty()) {
    path = env_.libraryPath ? env_.libraryPath(printerInfo_) : ManagementLibraryPath(printerInfo_, hostProgram_);
    deviceInitTimeout_ = models.begin()->second.deviceInitTimeout;
    for (const auto& [section, m] : models) multiDefault = multiDefault || m.snmpV3MultiDefault == 1;
  }
  if (models.empty() || path.empty() || !ModuleFileExists(path)) {
    const uint32_t n = ownDiscovery(protocol, start);
    t.End();
    return n;
  }
  CTvqDll dll(path, log_);
  if ((env_.ownAddressCount ? env_.ownAddressCount() : ownAddresses()) == 1) dll.SetFindTimeout(2000);
  uintptr_t handle = 0;
  if (!dll.Load() || dll.Init(&handle) != 0) {
    t.End();
    return 0;
  }
  const std::vector<std::u16string> v4 = env_.broadcastAddresses ? env_.broadcastAddresses() : broadcasts();
  const std::vector<std::u16string> v6 = env_.scopeIds ? env_.scopeIds() : scopes();
  const int passes = multiDefault ? 3 : community8.empty() ? 2 : 1;
  std::vector<std::string> seen;
  uint32_t found = 0, index = start;
  for (int pass = 0; pass < passes; ++pass) {
    const int32_t version = pass == 0 ? 0 : 2;
    const int32_t access = pass == 0 || !multiDefault ? -1 : pass == 1 ? 1 : 0;
    if (protocol == 1) {
      for (const std::u16string& a : v4) {
        t.Line(u"Search SNMPGeneric with snmpVersion = %d, vdmAccessDeviceType = %d and pszIpAddress = %s", version,
               access, a.c_str());
        if (dll.FindDeviceSNMPGeneric(community8, handle, 1, version, access, Utf8Of(a)) != 0)
          getSNMPDeviceInfo(seen, dll, handle, protocol, version, community8, found, index);
      }
    } else {
      for (const std::u16string& s : v6) {
        const std::u16string target = u"ff02::1%" + s;
        const uint16_t n = dll.FindDeviceSNMPGeneric(community8, handle, vdmProtocol, version, access, Utf8Of(target));
        if (n == 0) continue;
        t.Line(u"Found %d printer(s) with snmpVersion = %d and pszIpAddress = %s", static_cast<int32_t>(n), version,
               target.c_str());
        getSNMPDeviceInfo(seen, dll, handle, protocol, version, community8, found, index);
      }
    }
  }
  dll.UnInit(handle);
  t.End();
  return found;
}

}  // namespace probe
