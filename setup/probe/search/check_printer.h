// The network search of an installation: the supported printers on the
// local network, through the printer management library (pelmgmt) when its
// file exists, else through the plug-in's own UDP SNMP discovery. A hit is
// kept when its system object identifier names a model of the model file.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/printer_info.h"
#include "device/services.h"
#include "documents/param_deserializer.h"
#include "printers/printer_list_steps.h"

namespace probe {

class CTraceLog;
class CTvqDll;

class CCheckPrinter : public INetworkPrinterSearch {
 public:
  // Hits kept at most; more are counted.
  static constexpr size_t kMaxDevices = 256;

  // What the search asks the machine; each may be replaced by a test.
  struct Environment {
    // The management library's path (default: the host's parent folder
    // joined with the first model's DLLPATH).
    std::function<std::u16string(const CPrinterInfo&)> libraryPath;
    std::function<std::vector<std::u16string>()> broadcastAddresses;
    std::function<std::vector<std::u16string>()> scopeIds;
    // The number of the PC's own IPv4 and IPv6 addresses.
    std::function<size_t()> ownAddressCount;
    std::function<std::unique_ptr<ISnmpDiscovery>()> discovery;
  };

  explicit CCheckPrinter(std::u16string hostProgram = {});
  ~CCheckPrinter() override;

  void SetEnvironment(Environment environment) { env_ = std::move(environment); }
  void SetTraceLog(const CTraceLog* log, std::u16string traceFolder = {}) {
    log_ = log;
    traceFolder_ = std::move(traceFolder);
  }

  // The models, and from them the supported identifiers: per model in map
  // order OID_PRINTER, then OID_PRINTER_2 and _3 when set.
  void SetModelData(const CPrinterInfo& info) override;
  void SetRequestOptions(const SearchRequestOptions& options) override { requestOptions_ = options; }
  // Protocol 1 IPv4, 2 IPv6; hits are stored from `start` on. The number
  // of supported devices this call found, those past the table included.
  uint32_t EnumNetworkPrinter_Protocol(int32_t protocol, uint32_t start) override;
  void SetDeviceCount(uint32_t count) override { deviceCount_ = count; }
  uint32_t DeviceCount() const override { return deviceCount_; }
  const std::vector<FoundNetworkDevice>& Devices() const override { return devices_; }

  // A configured identifier ending in "." is a prefix (exact case), any
  // other must equal the device's without regard to case.
  BOOL IsSupportPrinter(const SnmpAnswer& answer) const;
  const std::vector<std::u16string>& SupportedObjectIds() const { return supportedObjectIds_; }

 private:
  struct Pass;
  void store(const FoundNetworkDevice& entry, uint32_t& index, uint32_t& found);
  void getSNMPDeviceInfo(std::vector<std::string>& seen, CTvqDll& dll, uintptr_t handle, int32_t protocol,
                         int32_t snmpVersion, const std::string& community, uint32_t& found, uint32_t& index);
  uint32_t ownDiscovery(int32_t protocol, uint32_t start);

  std::u16string hostProgram_;
  Environment env_;
  std::vector<FoundNetworkDevice> devices_;
  uint32_t deviceCount_ = 0;
  CPrinterInfo printerInfo_;
  SearchRequestOptions requestOptions_;
  std::u16string deviceInitTimeout_;
  std::vector<std::u16string> supportedObjectIds_;
  const CTraceLog* log_ = nullptr;
  std::u16string traceFolder_;
};

}  // namespace probe
