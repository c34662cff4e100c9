// The communication object's talks with one printer: the check of a printer
// at the address it reported after new settings, the pre-wireless trial,
// and the identity of a printer the user names by its address.
#include <arpa/inet.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "config/text_util.h"
#include "device/device_commands.h"
#include "device/host_folder.h"
#include "device/net_connect.h"
#include "device/snmp_discovery.h"
#include "device/tvq_dll.h"
#include "device/usb_connect_ex.h"
#include "platform/utf.h"
#include "platform/winfile.h"
#include "platform/wintime.h"
#include "printers/port_addresses.h"
#include "protocol/communication.h"
#include "search/network_search.h"

namespace probe {

namespace {

constexpr uint32_t kNoAddress = 0xFE;
constexpr uint32_t kMacMatch = 0x21000000;
constexpr uint32_t kAddressText = 0x21000004;
constexpr uint32_t kNoSnmpAnswer = 0x21000005;
constexpr uint32_t kShortMac = 0x21000006;
constexpr uint32_t kOtherMac = 0x21000007;
constexpr uint32_t kConnectFailed = 0x22000000;
constexpr uint32_t kPreWirelessFailed = 0x4000;

std::u16string macOf(const SnmpAnswer& a) {
  char digits[16] = {};
  const auto* b = reinterpret_cast<const unsigned char*>(a.value);
  std::snprintf(digits, sizeof digits, "%.02X%.02X%.02X%.02X%.02X%.02X", b[0], b[1], b[2], b[3], b[4], b[5]);
  return Utf16Of(digits);
}

std::string field(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// The answer of the device asked: a host that answers first for another
// address cannot pass for the printer.
// Two address texts of one host (zones and the writing of IPv6 aside).
bool sameHost(const std::string& a, const std::string& b) {
  const std::string x = a.substr(0, a.find('%')), y = b.substr(0, b.find('%'));
  unsigned char p[16] = {}, q[16] = {};
  if (inet_pton(AF_INET, x.c_str(), p) == 1) return inet_pton(AF_INET, y.c_str(), q) == 1 && std::memcmp(p, q, 4) == 0;
  if (inet_pton(AF_INET6, x.c_str(), p) == 1) return inet_pton(AF_INET6, y.c_str(), q) == 1 && std::memcmp(p, q, 16) == 0;
  return false;
}

const SnmpAnswer* answerFrom(const ISnmpDiscovery& snmp, const std::string& address) {
  for (const SnmpAnswer& a : snmp.Answers()) {
    std::string from = field(a.address, sizeof a.address);
    if (from == address || from.substr(0, from.find('%')) == address.substr(0, address.find('%'))) return &a;
  }
  return nullptr;
}

std::unique_ptr<ISnmpDiscovery> makeSnmp(const CTraceLog* log) {
  NetworkSearchEnvironment& env = SearchEnvironment();
  return env.snmp ? env.snmp() : std::make_unique<SnmpDiscovery>(log);
}

std::unique_ptr<INetConnection> makeNet(const CTraceLog* log) {
  NetworkSearchEnvironment& env = SearchEnvironment();
  return env.connection ? env.connection() : std::make_unique<CNetConnect>(log);
}

// The real device-command object with the connections it talks over.
class OwnedDeviceCommands : public CDeviceCommands {
 public:
  OwnedDeviceCommands(std::unique_ptr<CUSBConnectEx> usb, std::unique_ptr<CNetConnect> net)
      : CDeviceCommands(*usb, *net), usb_(std::move(usb)), net_(std::move(net)) {}

 private:
  std::unique_ptr<CUSBConnectEx> usb_;
  std::unique_ptr<CNetConnect> net_;
};

std::unique_ptr<IDeviceCommands> makeCommands(const CTraceLog* log) {
  NetworkSearchEnvironment& env = SearchEnvironment();
  if (env.deviceCommands) return env.deviceCommands();
  return std::make_unique<OwnedDeviceCommands>(std::make_unique<CUSBConnectEx>(log), std::make_unique<CNetConnect>(log));
}

}  // namespace

uint32_t CCommunicationIml::DetectDeviceOnNetwork() {
  // Without a selected device nothing can be checked: that is no success.
  const DeviceEntry* device = SelectedDevice();
  if (!device) return kNoAddress;
  // The printer is asked for its new address over USB only: a device found
  // on the network has no USB path, and 61 asks a second apart would all fail.
  if (device->usbDevicePath.empty()) {
    trace(u"DetectDeviceOnNetwork: the selected device is not on USB");
    return kNoAddress;
  }
  const bool wireless = (device_.sendFlags & kSendWireless) != 0;
  const bool infrastructure = wireless && device->wireless.networkType != 1;
  std::unique_ptr<IDeviceCommands> commands = makeCommands(&log_);
  commands->SetCurrentDevice(*device);
  bool exchanged = false;
  int32_t evaluation = -1;
  for (int counter = 60; counter >= 0; --counter) {
    exchanged = commands->QueryIwaTcpip(device->usbDevicePath) == 1;
    if (exchanged) {
      evaluation = commands->CheckPrinterIPAddress(wireless, infrastructure);
      if (evaluation != 2) break;
    }
    if (counter > 0) Sleep(1000);
  }
  if (!exchanged || evaluation != 0) return kNoAddress;
  std::u16string address;
  if (device->ip.stackMode == 3) {
    std::u16string expanded, normalized;
    ExpandIPv6Text(commands->ReportedIpv6(), &expanded);
    NormalizeIPv6Text(expanded, &normalized);
    address = normalized;
  } else {
    const uint32_t v4 = commands->ReportedIpv4();
    char text[32];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", static_cast<int>(v4 >> 24), static_cast<int>((v4 >> 16) & 0xFF),
                  static_cast<int>((v4 >> 8) & 0xFF), static_cast<int>(v4 & 0xFF));
    address = Utf16Of(text);
  }
  if (device->macAddress.empty()) return kNoAddress;
  const uint32_t check = VerifyPrinterAtAddress(device->macAddress, address);
  if (check != kMacMatch) return check;
  const int32_t connected = makeNet(&log_)->CheckConnection(address);
  return connected == 0 ? 0 : kConnectFailed | static_cast<uint32_t>(connected);
}

uint32_t CCommunicationIml::VerifyPrinterAtAddress(const std::u16string& mac, const std::u16string& address) {
  const std::string address8 = Utf8Of(address);
  if (address8.empty() || address8.size() > 255) return kAddressText;
  std::unique_ptr<ISnmpDiscovery> snmp;
  bool ran = false;
  for (int attempt = 0; attempt < 7 && !ran; ++attempt) {
    snmp = makeSnmp(&log_);
    ran = snmp->Setup(address8, "1.3.6.1.2.1.2.2.1.6.1", 4) && snmp->Run() != -1;
    if (!ran) Sleep(static_cast<DWORD>(std::max<int32_t>(support_.connectTestIntervalMs, 0)));
  }
  if (!ran) {
    trace(u"Error: Unable to get printer mac address via SNMP (IP: %s)", address);
    return kNoSnmpAnswer;
  }
  const SnmpAnswer* answer = answerFrom(*snmp, address8);
  if (!answer || answer->valueLength < 6) return kShortMac;
  return EqualsNoCase(macOf(*answer), mac) ? kMacMatch : kOtherMac;
}

BOOL CCommunicationIml::SendPreWLParamsCommandAndCheckResult() {
  static const char16_t kName[] = u"CCommunicationIml::SendPreWLParamsCommandAndCheckResult";
  trace(u"%s start", kName);
  const DeviceEntry* device = SelectedDevice();
  if (!device) return FALSE;
  std::unique_ptr<IDeviceCommands> commands = makeCommands(&log_);
  std::u16string command;
  if (!commands->BuildPreWirelessCommand(device->wireless, &command)) return FALSE;
  const std::u16string path = device->usbDevicePath;
  const DWORD start = GetTickCount();
  uint8_t digit = 2;
  do {
    int32_t r = commands->SendPreWirelessCommand(path, command, &digit);
    if (r == CPreWirelessSetup::kNoDevice) break;
    if (digit == 3) {
      Sleep(2000);
      uint8_t cleared = 255;
      const int32_t c = commands->ClearPreWirelessStatus(path, &cleared);
      if (c != 0 || cleared == 0) r = commands->SendPreWirelessCommand(path, command, &digit);
    }
    if (r == 0 && digit == 0) {
      trace(u"%s end", kName);
      return TRUE;
    }
    Sleep(1000);
  } while (static_cast<int32_t>(GetTickCount() - start) < support_.timeoutSendMs);
  uint8_t ignored = 0;
  commands->ClearPreWirelessStatus(path, &ignored);
  trace(u"%s end", kName);
  return FALSE;
}

uint32_t CCommunicationIml::GetPreWLParamsStatus() {
  static const char16_t kName[] = u"CCommunicationIml::GetPreWLParamsStatus";
  trace(u"%s start", kName);
  const DeviceEntry* device = SelectedDevice();
  if (!device) return 0;
  std::unique_ptr<IDeviceCommands> commands = makeCommands(&log_);
  const DWORD start = GetTickCount();
  const int32_t a = support_.timeoutInitialMs;
  const int32_t b = a + support_.timeoutScanningMs;
  const int32_t c = b + support_.timeoutConnectingMs;
  uint32_t result = kPreWirelessFailed;
  for (;;) {
    uint8_t connect = 255, error = 255;
    const int32_t queried = commands->QueryPreWirelessStatus(device->usbDevicePath, &connect, &error);
    // Nothing on the cable: no status will come however long it is asked.
    if (queried == CPreWirelessSetup::kNoDevice) break;
    if (queried == 0) {
      const int32_t elapsed = static_cast<int32_t>(GetTickCount() - start);
      if (error != 0) break;
      if (connect == 4) {
        result = 0;
        break;
      }
      if (connect == 0 ? elapsed > a : connect == 1 ? elapsed > b : connect == 2 ? elapsed > c : true) break;
    }
    Sleep(500);
    if (static_cast<int32_t>(GetTickCount() - start) >= support_.timeoutTotalMs) break;
  }
  trace(u"%s end", kName);
  return result;
}

int32_t CCommunicationIml::GetPrinterInfoFromIP(const std::u16string& address, int32_t family, TargetInfo* out) {
  trace(u"%s start", u"CCommunicationIml::GetPrinterInfoFromIP");
  if (!out || address.empty() || !printer_) return 0;
  NetworkSearchEnvironment& env = SearchEnvironment();
  DeviceEntry entry;
  std::u16string path;
  if (!printer_->Info().Models().empty())
    path = env.libraryPath ? env.libraryPath(*printer_) : ManagementLibraryPath(printer_->Info(), hostProgram_);
  bool found = false;
  if (!path.empty() && ModuleFileExists(path)) {
    std::string community;
    const auto option = requestOptions_.Options.find(u"ro_community_name");
    if (option != requestOptions_.Options.end() && option->second.size() > 2)
      community = Utf8Of(option->second.substr(1, option->second.size() - 2)).substr(0, 255);
    const int passes = community.empty() ? 2 : 1;
    const int32_t protocol = family == 1 ? 1 : 5;
    CTvqDll binding(path, &log_);
    binding.SetFindTimeout(2000);
    uintptr_t handle = 0;
    if (!binding.Load() || binding.Init(&handle) != 0) return 0;
    for (int k = 0; k < passes && !found; ++k) {
      const int32_t version = k == 0 ? 0 : 2;
      if (binding.FindDeviceSNMPEx(community, handle, protocol, version, Utf8Of(address)) == 0) continue;
      std::string at, name, oid;
      while (!found && binding.GetDeviceNext(handle, &at, &name, &oid) != 0) {
        // Only the printer asked is selected, whoever else answered.
        if (!sameHost(at, Utf8Of(address))) continue;
        NetSearchHit hit;
        std::memset(&hit, 0, sizeof hit);
        std::memcpy(hit.sysObjectId, oid.data(), std::min<size_t>(oid.size(), 255));
        hit.protocol = protocol;
        if (IsUnlistedObjectId(hit, support_)) continue;
        entry = DeviceEntry();
        entry.selected = 0;
        entry.connection = 2;
        entry.useIpv6 = protocol != 1;
        entry.modelName = printer_->GetModelNameByOId(Utf16Of(oid));
        if (entry.modelName.empty()) continue;
        const std::u16string hitAddress = Utf16Of(at);
        const int32_t fam = protocol == 1 ? 2 : 23;
        (protocol == 1 ? entry.ipv4Address : entry.ipv6Address) = hitAddress;
        entry.macAddress = env.macAddress ? env.macAddress(binding, hitAddress, fam)
                                          : binding.GetMacAddrFromIP(hitAddress, fam);
        entry.networkKind = -1;
        entry.snmpVersion = version;
        entry.community = community;
        found = true;
      }
    }
    if (handle) binding.UnInit(handle);
  } else {
    const std::string address8 = Utf8Of(address);
    std::unique_ptr<ISnmpDiscovery> snmp = makeSnmp(&log_);
    if (!snmp->Setup(address8, "1.3.6.1.2.1.1.2.0", 6) || snmp->Run() == -1) return 0;
    const SnmpAnswer* oidAnswer = answerFrom(*snmp, address8);
    if (!oidAnswer) return 0;
    NetSearchHit hit;
    std::memset(&hit, 0, sizeof hit);
    const std::string oid = field(oidAnswer->value, sizeof oidAnswer->value);
    std::memcpy(hit.sysObjectId, oid.data(), std::min<size_t>(oid.size(), 255));
    if (IsUnlistedObjectId(hit, support_)) return 0;
    std::unique_ptr<ISnmpDiscovery> macQuery = makeSnmp(&log_);
    if (!macQuery->Setup(address8, "1.3.6.1.2.1.2.2.1.6.1", 4) || macQuery->Run() == -1) return 0;
    const SnmpAnswer* macAnswer = answerFrom(*macQuery, address8);
    if (!macAnswer || macAnswer->valueLength < 6) return 0;
    if (env.disableBidi) env.disableBidi(address, 1, &device_.disabledBidiPrinters);
    else DisableBidiForAddress(address, 1, &device_.disabledBidiPrinters);
    entry.selected = 0;
    entry.connection = 2;
    entry.useIpv6 = family != 1;
    (family == 1 ? entry.ipv4Address : entry.ipv6Address) = address;
    entry.macAddress = macOf(*macAnswer);
    entry.networkKind = -1;
    std::vector<std::u16string> replies;
    if (makeNet(&log_)->SendCommand(address, u"@PJL INFO ID\r\n", &replies) && !replies.empty()) {
      entry.modelName = replies.front();
      entry.modelName.erase(std::remove(entry.modelName.begin(), entry.modelName.end(), u'"'), entry.modelName.end());
    }
    found = !entry.modelName.empty();
  }
  if (!found) return 0;
  const TargetInfo target = MakeTargetInfo(entry);
  *out = target;
  found_.push_back(entry);
  targets_.push_back(std::make_unique<TargetInfo>(target));
  selected_ = found_.size() - 1;
  return 1;
}

}  // namespace probe
