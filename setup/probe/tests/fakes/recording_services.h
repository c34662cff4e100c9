// Recording fakes of the device side's services: each call is written to a
// shared call list (in call order, with its arguments) and answered from
// fields the test sets.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "device/services.h"

namespace probe::fakes {

inline std::string narrow(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

using CallList = std::vector<std::string>;

class RecordingManagementBinding : public IManagementBinding {
 public:
  explicit RecordingManagementBinding(CallList* calls) : calls_(calls) {}
  bool loaded = true;
  int32_t initResult = 0;
  bool transport[6] = {false, true, false, false, false, true};
  std::vector<std::string> addresses, oids, descrs;
  std::string mac;

  bool Loaded() const override { return loaded; }
  int32_t Init(uintptr_t* handle) override {
    calls_->push_back("Init");
    if (initResult == 0) *handle = 1;
    return initResult;
  }
  void UnInit(uintptr_t handle) override { calls_->push_back("UnInit(" + std::to_string(handle) + ")"); }
  bool TransportAvailable(int32_t protocol) override {
    calls_->push_back("TransportAvailable(" + std::to_string(protocol) + ")");
    return protocol >= 0 && protocol < 6 && transport[protocol];
  }
  int32_t SetCommunity(uintptr_t, const std::string& community) override {
    calls_->push_back("SetCommunity(" + community + ")");
    return 0;
  }
  int32_t FindDevices(uintptr_t, int32_t protocol, int32_t snmpVersion, const std::string& target,
                      uint32_t waitMs, uint32_t retries, uint32_t* count) override {
    calls_->push_back("FindDevices(" + std::to_string(protocol) + "," + std::to_string(snmpVersion) + "," +
                      target + "," + std::to_string(waitMs) + "," + std::to_string(retries) + ")");
    *count = static_cast<uint32_t>(addresses.size());
    return 0;
  }
  int32_t GetDeviceAddress(uintptr_t, uint32_t index, std::string* address) override {
    return pick(addresses, index, address);
  }
  int32_t GetSysObjectId(uintptr_t, uint32_t index, std::string* oid) override { return pick(oids, index, oid); }
  int32_t GetSysDescr(uintptr_t, uint32_t index, std::string* descr) override { return pick(descrs, index, descr); }
  std::string GetMacAddrFromIP(const std::string& address, int32_t family) override {
    calls_->push_back("GetMacAddrFromIP(" + address + "," + std::to_string(family) + ")");
    return mac;
  }

 private:
  static int32_t pick(const std::vector<std::string>& from, uint32_t index, std::string* out) {
    if (index >= from.size()) return 1;
    *out = from[index];
    return 0;
  }
  CallList* calls_;
};

class RecordingSnmpDiscovery : public ISnmpDiscovery {
 public:
  explicit RecordingSnmpDiscovery(CallList* calls) : calls_(calls) {}
  int32_t runResult = 0;
  std::vector<SnmpAnswer> answers;

  bool Setup(const std::string& target, const std::string& oid, int32_t valueType) override {
    calls_->push_back("Setup(" + target + "," + oid + "," + std::to_string(valueType) + ")");
    return true;
  }
  int32_t Run() override {
    calls_->push_back("Run");
    return runResult < 0 ? runResult : static_cast<int32_t>(answers.size());
  }
  const std::vector<SnmpAnswer>& Answers() const override { return answers; }

 private:
  CallList* calls_;
};

class RecordingNetConnection : public INetConnection {
 public:
  explicit RecordingNetConnection(CallList* calls) : calls_(calls) {}
  bool answer = true;
  std::vector<std::u16string> replies;
  int32_t connection = 0;
  std::vector<NetSearchHit> hits;

  bool SendCommand(const std::u16string& address, const std::u16string& command,
                   std::vector<std::u16string>* out) override {
    calls_->push_back("SendCommand(" + narrow(address) + "," + narrow(command) + ")");
    if (answer) *out = replies;
    return answer;
  }
  bool SendCommands(const std::u16string& address, PjlCommandBatch* batch) override {
    std::string joined;
    for (const PjlBatchEntry& e : *batch) joined += narrow(e.command);
    calls_->push_back("SendCommands(" + narrow(address) + "," + joined + ")");
    if (answer)
      for (PjlBatchEntry& e : *batch) e.replies = replies;
    return answer;
  }
  bool SendOnly(const std::u16string& address, const std::u16string& command) override {
    calls_->push_back("SendOnly(" + narrow(address) + "," + narrow(command) + ")");
    return answer;
  }
  int32_t CheckConnection(const std::u16string& address) override {
    calls_->push_back("CheckConnection(" + narrow(address) + ")");
    return connection;
  }
  int32_t Discover(int32_t kind, std::vector<NetSearchHit>* out) override {
    calls_->push_back("Discover(" + std::to_string(kind) + ")");
    *out = hits;
    return static_cast<int32_t>(hits.size());
  }

 private:
  CallList* calls_;
};

class RecordingUsbConnection : public IUsbConnection {
 public:
  explicit RecordingUsbConnection(CallList* calls) : calls_(calls) {}
  std::vector<UsbDeviceRecord> devices;
  std::u16string model;
  bool answer = true;
  std::vector<std::u16string> replies;

  bool Enumerate(std::vector<UsbDeviceRecord>* out) override {
    calls_->push_back("Enumerate");
    *out = devices;
    return !devices.empty();
  }
  std::u16string GetModelName(const std::u16string& path) override {
    calls_->push_back("GetModelName(" + narrow(path) + ")");
    return model;
  }
  std::u16string deviceId;
  bool GetDeviceId(const std::u16string& path, std::u16string* out) override {
    calls_->push_back("GetDeviceId(" + narrow(path) + ")");
    *out = deviceId;
    return !deviceId.empty();
  }
  bool SendCommand(const std::u16string& path, const std::u16string& command, PjlCommandBatch* batch,
                   uint32_t delayMs, uint32_t attempts, std::vector<std::u16string>* out) override {
    calls_->push_back("SendCommand(" + narrow(path) + "," + narrow(command) + "," + std::to_string(delayMs) +
                      "," + std::to_string(attempts) + ")");
    if (answer && batch)
      for (PjlBatchEntry& e : *batch) e.replies = replies;
    if (answer && out) *out = replies;
    return answer;
  }
  bool SendOnly(const std::u16string& path, const std::u16string& command) override {
    calls_->push_back("SendOnly(" + narrow(path) + "," + narrow(command) + ")");
    return answer;
  }

 private:
  CallList* calls_;
};

class RecordingDeviceCommands : public IDeviceCommands {
 public:
  explicit RecordingDeviceCommands(CallList* calls) : calls_(calls) {}
  int32_t result = 0;
  uint32_t ipv4 = 0;
  std::u16string ipv6;
  uint8_t digit = 0;

  void SetCurrentDevice(const DeviceEntry& device) override {
    calls_->push_back("SetCurrentDevice(" + narrow(device.modelName) + ")");
  }
  int32_t QueryIwaTcpip(const std::u16string& path) override { return log("QueryIwaTcpip(" + narrow(path) + ")"); }
  int32_t CheckPrinterIPAddress(bool wireless, bool infrastructure) override {
    return log("CheckPrinterIPAddress(" + std::to_string(wireless) + "," + std::to_string(infrastructure) + ")");
  }
  uint32_t ReportedIpv4() const override { return ipv4; }
  std::u16string ReportedIpv6() const override { return ipv6; }
  int32_t QueryWlanOptionOverNetwork(const std::u16string& address) override {
    return log("QueryWlanOptionOverNetwork(" + narrow(address) + ")");
  }
  int32_t QueryWlanOptionOverUsb(const std::u16string& path) override {
    return log("QueryWlanOptionOverUsb(" + narrow(path) + ")");
  }
  // The key and pass phrase are left out of the record, as from a log.
  bool BuildPreWirelessCommand(const WirelessSettings& s, std::u16string* command) override {
    log("BuildPreWirelessCommand(" + narrow(s.ssid) + ")");
    if (command) *command = u"@PJL SETPREWLPARAMSSTART\r\n";
    return command != nullptr;
  }
  int32_t SendPreWirelessCommand(const std::u16string& path, const std::u16string&, uint8_t* answer) override {
    int32_t r = log("SendPreWirelessCommand(" + narrow(path) + ")");
    if (r == 0 && answer) *answer = digit;
    return r;
  }
  int32_t QueryPreWirelessStatus(const std::u16string& path, uint8_t* connect, uint8_t* error) override {
    int32_t r = log("QueryPreWirelessStatus(" + narrow(path) + ")");
    if (r == 0) *connect = *error = digit;
    return r;
  }
  int32_t ClearPreWirelessStatus(const std::u16string& path, uint8_t* answer) override {
    int32_t r = log("ClearPreWirelessStatus(" + narrow(path) + ")");
    if (r == 0 && answer) *answer = digit;
    return r;
  }
  bool BuildWirelessCommand(const DeviceEntry& device, std::u16string* command) override {
    log("BuildWirelessCommand(" + narrow(device.wireless.ssid) + ")");
    return command != nullptr;
  }
  bool BuildTcpipCommand(const IpSettings& ip, int32_t kind, std::u16string* command) override {
    log("BuildTcpipCommand(" + std::to_string(ip.stackMode) + "," + std::to_string(kind) + ")");
    return command != nullptr;
  }
  bool BuildFaxCommand(const FaxSettings& fax, std::u16string* command) override {
    log("BuildFaxCommand(" + std::to_string(fax.countryCode) + ")");
    return command != nullptr;
  }

 private:
  int32_t log(std::string call) {
    calls_->push_back(std::move(call));
    return result;
  }
  CallList* calls_;
};

class RecordingWsdSupport : public IWsdSupport {
 public:
  explicit RecordingWsdSupport(CallList* calls) : calls_(calls) {}
  bool searchResult = true;
  std::vector<WsdDataRecord> results;
  int32_t installResult = 1;
  std::u16string port;

  void Load(const std::u16string& folder) override { calls_->push_back("Load(" + narrow(folder) + ")"); }
  void SetManufacturer(const std::u16string& m) override { calls_->push_back("SetManufacturer(" + narrow(m) + ")"); }
  bool Search(uint32_t timeoutMs, std::vector<WsdDataRecord>* out) override {
    calls_->push_back("Search(" + std::to_string(timeoutMs) + ")");
    *out = results;
    return searchResult;
  }
  int32_t Install(const std::u16string& id, uint32_t timeoutMs) override {
    calls_->push_back("Install(" + narrow(id) + "," + std::to_string(timeoutMs) + ")");
    return installResult;
  }
  bool FindPort(const std::u16string& id, std::u16string* out) override {
    calls_->push_back("FindPort(" + narrow(id) + ")");
    if (port.empty()) return false;
    *out = port;
    return true;
  }
  void Release() override { calls_->push_back("Release"); }

 private:
  CallList* calls_;
};

class RecordingNetworkUtility : public INetworkUtility {
 public:
  explicit RecordingNetworkUtility(CallList* calls) : calls_(calls) {}
  bool loaded = true;
  std::map<std::u16string, std::u16string> info;

  bool Loaded() const override { return loaded; }
  bool GetIPInfo(const std::u16string& host, std::map<std::u16string, std::u16string>* out) override {
    calls_->push_back("GetIPInfo(" + narrow(host) + ")");
    if (!loaded) return false;
    *out = info;
    return true;
  }

 private:
  CallList* calls_;
};

class RecordingPnpDetector : public IPnpDetector {
 public:
  explicit RecordingPnpDetector(CallList* calls) : calls_(calls) {}
  bool detected = true;

  void SetTargetInfo(const PnpModelData& model, bool removal, bool removalStep) override {
    calls_->push_back("SetTargetInfo(" + narrow(model.modelName) + "," + std::to_string(removal) + "," +
                      std::to_string(removalStep) + ")");
  }
  bool Detect() override {
    calls_->push_back("Detect");
    return detected;
  }

 private:
  CallList* calls_;
};

class RecordingWirelessConnectNow : public IWirelessConnectNow {
 public:
  explicit RecordingWirelessConnectNow(CallList* calls) : calls_(calls) {}
  std::vector<WcnDeviceInfo> devices;
  bool connects = true;

  bool Search(uint32_t timeoutMs, std::vector<WcnDeviceInfo>* out) override {
    calls_->push_back("Search(" + std::to_string(timeoutMs) + ")");
    *out = devices;
    return !devices.empty();
  }
  // The PIN is a secret: recorded only as present or absent.
  bool Connect(const WcnDeviceInfo& device, const std::u16string& pin, uint32_t timeoutMs) override {
    calls_->push_back("Connect(" + narrow(device.name) + "," + (pin.empty() ? "" : "pin") + "," +
                      std::to_string(timeoutMs) + ")");
    return connects;
  }

 private:
  CallList* calls_;
};

}  // namespace probe::fakes
