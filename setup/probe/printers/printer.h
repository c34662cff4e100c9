// The printer-list object: the driver model data, the object identifiers
// searches check hits against, and the physical list of devices handed to
// the installer core library (entered by the user, added, found on the
// network).
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "config/printer_info.h"
#include "device/net_utility.h"
#include "device/records.h"
#include "documents/param_deserializer.h"
#include "platform/wintypes.h"
#include "printer_records.h"
#include "printers/printer_list_steps.h"
#include "printers/printer_naming.h"
#include "printers/spooler_ports.h"

namespace probe {

class CTraceLog;

class CPrinter {
 public:
  // Added printers try at most this many numbers for a free name.
  static constexpr int32_t kMaxAddedNameTries = 5000;
  // A search with this many hits or more has failed.
  static constexpr size_t kMaxNetworkHits = 256;

  // `hostProgram`: the host's path (empty: the running program).
  explicit CPrinter(std::u16string hostProgram = {});

  // The log of the traced operations; their settings are read from the
  // trace folder.
  void SetTraceLog(CTraceLog* log);
  // The libraries the plug-in loads lie in the host's "ComDLL\SubDLL\".
  BOOL SetHelperFolder();
  // Reads the driver model file and rebuilds the supported identifiers:
  // per model in map order OID_PRINTER, then OID_PRINTER_2 and _3 when set.
  // `strip`: characters taken off the front of each display name.
  BOOL LoadModelFile(const std::u16string& path, const std::u16string& strip);

  const CPrinterInfo& Info() const { return info_; }
  const std::vector<std::u16string>& SupportedObjectIds() const { return supportedObjectIds_; }
  const std::u16string& HelperFolder() const { return helperFolder_; }
  const std::u16string& HostProgram() const { return hostProgram_; }

  // The Windows version code the address check goes by (taken at
  // construction).
  void SetOSVersion(int32_t version) {
    osVersion_ = version;
    spoolerPorts_.SetOSVersion(version);
  }
  // Where the names of the local printers come from (default: the
  // spooler's local printers).
  void SetLocalPrinterSource(std::function<std::vector<std::u16string>()> source) {
    localPrinters_ = std::move(source);
  }
  void SetTraceFolder(const std::u16string& folder) { traceFolder_ = folder; }
  // The network checker and the installation's list steps (none: no
  // search, no such steps) and the local ports (none: the spooler's).
  void SetNetworkSearch(INetworkPrinterSearch* search) { search_ = search; }
  void SetListSteps(IPrinterListSteps* steps) { steps_ = steps; }
  void SetPortDirectory(IPortDirectory* ports) { ports_ = ports; }
  void SetRequestOptions(const SearchRequestOptions& options) { requestOptions_ = options; }
  // The model being installed and the PnP step's two flags.
  void SetCurrentModel(const std::u16string& section) { currentModel_ = section; }
  void SetPnpRemoval(uint32_t removeMatchingDevices, uint32_t removalStep) {
    pnpRemoveMatchingDevices_ = removeMatchingDevices;
    pnpRemovalStep_ = removalStep;
  }

  // A device the user names; `createPort` 0 uses the port as it is, with
  // one existing printer object. Answers 1.
  int32_t CreatePhysicalList(const std::u16string& model, const std::u16string& port, std::u16string address,
                             uint32_t connectionType, uint32_t createPort, const std::u16string& community);
  // The list builder of the installation flows; bits in the order they
  // run: 0x80 clear, 0x01 network search (0x10: with port names), 0x20 WSD
  // printers, 0x04 added printers, 0x02 the installed-printer step (0x40:
  // with USB ports), whose result is answered. Otherwise the list's size.
  // The model file path is not used: the model data is LoadModelFile's.
  int32_t CreatePhysicalList(uint32_t flags, const std::u16string& modelFile, uint32_t driverType);
  // Searches IPv4 (and IPv6 from version 18 to 21 and 255) and makes the
  // hits physical records; answers the list's size.
  size_t EnumNetworkPrinter(bool assignPortNames);
  // The checker's hits; 0, list untouched, when it counted kMaxNetworkHits
  // or more.
  size_t EnumNetworkPrinterFromList(bool assignPortNames, const INetworkPrinterSearch& checker);
  // The detection step with the current model and the two flags.
  int32_t DevicePnP();
  // A hit's port: its address (an existing port of that address is reused,
  // one of another address gives "ADDRESS(NN)"), "NtwkPortNN" for a
  // link-local device; without `assignPortNames` the address as it is.
  void AssignNetworkPortName(PhysicalPrinterInfo& record, bool assignPortNames);
  // The logical list from the physical list: for each valid new device one
  // printer object per driver type some model has a driver for; for a
  // device that uses existing objects, per object of it and per type, the
  // types in m_dwDriverCopied marked existing. Selected: the types in the
  // mask. Answers the list's size.
  size_t CreateLogicalListEx(uint32_t selectionMask);
  LogicalPrinterInfo& MakeLogicalPrinter(LogicalPrinterInfo& out, uint32_t physicalIndex, uint32_t selectionMask,
                                         PhysicalPrinterInfo record, uint32_t existing, uint32_t driverType) const;
  // Some model has a driver name for the type (PS colour: or a mono one).
  BOOL ModelHasDriver(uint32_t driverType) const;
  // The type's name and share name from the device name when the model is
  // known, else the device name.
  void MakePrinterName(uint32_t driverType, std::u16string& out, const std::u16string& modelName,
                       const std::u16string& deviceName) const;
  void MakeDriverShareName(uint32_t driverType, std::u16string& out, const std::u16string& modelName,
                           const std::u16string& deviceName) const;
  // The driver types of the installed printer found on the device's port.
  void SetDriverCopied(uint32_t driverTypes) { driverCopied_ = driverTypes; }
  uint32_t DriverCopied() const { return driverCopied_; }
  // The ports of the current device, and the addresses of ports by name.
  std::vector<std::u16string>& PortNames() { return portNames_; }
  std::map<std::u16string, std::u16string>& PortAddressMap() { return portAddressMap_; }
  const std::u16string& CurrentModel() const { return currentModel_; }
  int32_t OSVersion() const { return osVersion_; }
  const CTraceLog* TraceLog() const { return log_; }
  const std::u16string& TraceFolder() const { return traceFolder_; }
  // An installed printer's device; answers its index.
  size_t AppendPhysicalData(const PhysicalPrinterInfo& record) {
    physical_.push_back(record);
    return physical_.size() - 1;
  }
  // Drops the devices an earlier object search made.
  void RemoveObjectListDevices();
  void ErasePhysicalData(size_t index) { physical_.erase(physical_.begin() + static_cast<std::ptrdiff_t>(index)); }
  // The word WSD model names get in front (the model's maker).
  void SetWsdModelPrefix(const std::u16string& prefix) { wsdModelPrefix_ = prefix; }
  const std::u16string& WsdModelPrefix() const { return wsdModelPrefix_; }
  std::vector<LogicalPrinterInfo>& ExistingObjects() { return existingObjects_; }
  // Appends an added printer under a name no local printer has.
  void AddPhysicalData(PhysicalPrinterInfo record);
  // The hits of a network search as physical records; 0, list untouched,
  // for kMaxNetworkHits hits or more.
  size_t EnumNetworkPrinterFromList(bool assignPortNames, const std::vector<FoundNetworkDevice>& hits);
  void ConvertNetworkPhysicalPrinterData(PhysicalPrinterInfo& out, const FoundNetworkDevice& hit,
                                         bool assignPortNames);
  // The section of the first model whose identifier matches: a model
  // identifier ending in "." is a prefix (exact case), any other must equal
  // the device's without case. Empty when none.
  std::u16string GetModelNameByOId(const std::u16string& objectId) const;
  std::u16string GetFirstModelName() const;
  size_t EnumAddPrinter();
  void ClearPhysicalList() { physical_.clear(); }
  BOOL GetPhysicalData(size_t index, PhysicalPrinterInfo& out) const;
  BOOL SetPhysicalData(size_t index, const PhysicalPrinterInfo& record);
  BOOL SetLogicalData(size_t index, const LogicalPrinterInfo& record);
  BOOL GetSingleNetworkAddress(std::u16string& address) const;

  // TRUE for an IPv4 address (rewritten in its plain dotted form: each part
  // read as a decimal number, so "010" is ten) or, with version 18, any
  // numeric IPv6 address, which stays as typed.
  static BOOL CheckIPAddress(std::u16string& address, int32_t osVersion);

  const std::vector<PhysicalPrinterInfo>& PhysicalList() const { return physical_; }
  const std::vector<PhysicalPrinterInfo>& AddedPhysicalList() const { return added_; }
  const std::vector<LogicalPrinterInfo>& LogicalList() const { return logical_; }
  const std::vector<LogicalPrinterInfo>& ExistingObjectList() const { return existingObjects_; }

 private:
  const DriverModelEntry* model(const std::u16string& section) const;
  size_t appendHits(bool assignPortNames, const std::vector<FoundNetworkDevice>& hits);
  IPortDirectory& ports() { return ports_ ? *ports_ : spoolerPorts_; }
  bool portInUse(const PhysicalPrinterInfo& record);
  bool isPortOfAddress(const PhysicalPrinterInfo& record);

  std::u16string hostProgram_;
  std::u16string helperFolder_;
  CPrinterInfo info_;
  std::vector<std::u16string> supportedObjectIds_;
  std::vector<PhysicalPrinterInfo> physical_;
  std::vector<PhysicalPrinterInfo> added_;
  std::vector<LogicalPrinterInfo> logical_;
  std::vector<LogicalPrinterInfo> existingObjects_;
  CNetUtilityBinding netUtil_;
  int32_t osVersion_;
  int32_t addedPrinterCounter_ = 0;
  int32_t networkPortCounter_ = 0;
  std::u16string traceFolder_;
  INetworkPrinterSearch* search_ = nullptr;
  IPrinterListSteps* steps_ = nullptr;
  IPortDirectory* ports_ = nullptr;
  CSpoolerPortDirectory spoolerPorts_;
  SearchRequestOptions requestOptions_;
  std::u16string currentModel_;
  uint32_t pnpRemoveMatchingDevices_ = 0;
  uint32_t pnpRemovalStep_ = 1;
  uint32_t driverCopied_ = 1;
  std::vector<std::u16string> portNames_;
  std::u16string wsdModelPrefix_;
  std::map<std::u16string, std::u16string> portAddressMap_;
  const CTraceLog* log_ = nullptr;
  std::function<std::vector<std::u16string>()> localPrinters_;
};

}  // namespace probe
