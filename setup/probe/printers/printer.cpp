#include "printers/printer.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cstring>

#include "config/method_trace.h"
#include "device/detect.h"
#include "platform/winmodule.h"
#include "platform/winspool.h"
#include "printers/name_pattern.h"
#include "search/os_version.h"
#include "config/text_util.h"

namespace probe {

namespace {

// Copies a text into a record field, cut to the field less its terminator
// and never between the halves of a surrogate pair; the rest stays zero.
template <size_t N>
void put(char16_t (&field)[N], const std::u16string& text) {
  size_t n = std::min(text.size(), N - 1);
  if (n > 0 && n < text.size() && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
  std::memset(field, 0, sizeof field);
  std::memcpy(field, text.data(), n * sizeof(char16_t));
}

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

bool isObjectIdMatch(const std::u16string& device, const std::u16string& model) {
  if (model.empty()) return false;
  if (model.back() == u'.') return device.compare(0, model.size(), model) == 0;
  return EqualsNoCase(device, model);
}

std::vector<std::u16string> spoolerLocalPrinters() {
  std::vector<std::u16string> names;
  DWORD needed = 0, count = 0;
  EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, nullptr, 0, &needed, &count);
  if (needed == 0) return names;
  std::vector<BYTE> buffer(needed);
  if (!EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, buffer.data(), needed, &needed, &count)) return names;
  const auto* info = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i)
    if (info[i].pPrinterName) names.emplace_back(reinterpret_cast<const char16_t*>(info[i].pPrinterName));
  return names;
}

// Four decimal parts of 0 to 255; leading zeros do not make a part octal.
bool parseDottedDecimal(const std::u16string& text, uint32_t& address) {
  uint32_t value = 0;
  int parts = 0;
  size_t i = 0;
  while (parts < 4) {
    uint32_t part = 0;
    size_t digitsRead = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9' && digitsRead < 4) {
      part = part * 10 + static_cast<uint32_t>(text[i++] - u'0');
      ++digitsRead;
    }
    if (digitsRead == 0 || digitsRead > 3 || part > 255) return false;
    value = value << 8 | part;
    if (++parts < 4) {
      if (i >= text.size() || text[i] != u'.') return false;
      ++i;
    }
  }
  if (i != text.size()) return false;
  address = value;
  return true;
}

}  // namespace

CPrinter::CPrinter(std::u16string hostProgram)
    : hostProgram_(std::move(hostProgram)), netUtil_(hostProgram_), osVersion_(GetOSVersion()),
      spoolerPorts_(osVersion_), localPrinters_(spoolerLocalPrinters) {}

void CPrinter::SetTraceLog(CTraceLog* log) {
  log_ = log;
  info_.SetTraceLog(log);
}

BOOL CPrinter::SetHelperFolder() {
  std::u16string program = hostProgram_;
  if (program.empty()) {
    WCHAR buffer[4096];
    DWORD n = GetModuleFileNameW(nullptr, buffer, 4096);
    if (n == 0 || n >= 4096) return FALSE;
    program.assign(buffer, n);
  }
  size_t cut = program.find_last_of(u"\\/");
  if (cut == std::u16string::npos) return FALSE;
  helperFolder_ = program.substr(0, cut + 1) + u"ComDLL\\SubDLL\\";
  return TRUE;
}

BOOL CPrinter::LoadModelFile(const std::u16string& path, const std::u16string& strip) {
  if (!SetHelperFolder()) return FALSE;
  info_.SetIniPath(path);
  info_.Load(strip);
  supportedObjectIds_.clear();
  for (const auto& [section, model] : info_.Models()) {
    supportedObjectIds_.push_back(model.oids[0]);
    for (size_t n = 1; n < model.oids.size(); ++n)
      if (!model.oids[n].empty()) supportedObjectIds_.push_back(model.oids[n]);
  }
  return TRUE;
}

const DriverModelEntry* CPrinter::model(const std::u16string& section) const {
  const auto it = info_.Models().find(section);
  return it == info_.Models().end() ? nullptr : &it->second;
}

BOOL CPrinter::CheckIPAddress(std::u16string& address, int32_t osVersion) {
  if (osVersion == 18 && address.find(u':', 1) != std::u16string::npos) {
    std::string narrow;
    for (char16_t c : address) {
      if (c >= 0x80) return FALSE;
      narrow += static_cast<char>(c);
    }
    // Numeric only: a typed address never starts a name lookup.
    addrinfo hints{};
    hints.ai_family = AF_INET6;
    hints.ai_flags = AI_NUMERICHOST;
    addrinfo* result = nullptr;
    if (getaddrinfo(narrow.c_str(), nullptr, &hints, &result) == 0) {
      freeaddrinfo(result);
      return TRUE;
    }
  }
  uint32_t value = 0;
  if (!parseDottedDecimal(address, value) || value == 0 || value == 0xFFFFFFFFu) return FALSE;
  address = wide(std::to_string(value >> 24) + "." + std::to_string(value >> 16 & 255) + "." +
                 std::to_string(value >> 8 & 255) + "." + std::to_string(value & 255));
  return TRUE;
}

int32_t CPrinter::CreatePhysicalList(const std::u16string& modelName, const std::u16string& port,
                                     std::u16string address, uint32_t connectionType, uint32_t createPort,
                                     const std::u16string& community) {
  MethodTrace trace(log_, traceFolder_, u"CPrinter::CreatePhysicalList");
  PhysicalPrinterInfo r;
  std::memset(&r, 0, sizeof r);
  put(r.szDeviceName, modelName);
  put(r.szModelName, modelName);
  put(r.szPortName, port);
  put(r.szCommunityName, community);
  if (CheckIPAddress(address, osVersion_)) put(r.szIPv4Address, address);
  else put(r.szIPv6Address, address);
  r.dwSearchFlags = 1;
  r.dwConnectionType = connectionType;
  r.bManualEntry = createPort;
  r.bValid = 1;
  r.bPortExists = r.bUseObjectList = createPort == 0 ? 1 : 0;
  AddPhysicalData(r);
  if (createPort == 0) {
    LogicalPrinterInfo l;
    std::memset(&l, 0, sizeof l);
    l.dwDriverType = PELSETUP_DRIVER_PCL;
    put(l.szPrinterName, modelName);
    l.dwDeviceDataMode = 1;
    l.bSelected = 1;
    existingObjects_.push_back(l);
  }
  trace.End();
  return 1;
}

BOOL CPrinter::ModelHasDriver(uint32_t type) const {
  PdlSlot slot = kPdlCount;
  switch (type) {
    case PELSETUP_DRIVER_PCL: slot = kPCL; break;
    case PELSETUP_DRIVER_PS_COLOR: slot = kPS_COLOR; break;
    case PELSETUP_DRIVER_FAX: slot = kFAX; break;
    case PELSETUP_DRIVER_PCL_V4: slot = kPCL_V4; break;
    case PELSETUP_DRIVER_ART_EX: slot = kART_EX; break;
    case PELSETUP_DRIVER_HB: slot = kHB; break;
    case PELSETUP_DRIVER_PS_J2: slot = kPS_J2; break;
    case PELSETUP_DRIVER_PS_H2: slot = kPS_H2; break;
    case PELSETUP_DRIVER_VPDL: slot = kVPDL; break;
    case PELSETUP_DRIVER_PS_H3: slot = kPS_H3; break;
    case PELSETUP_DRIVER_TIFF: slot = kTIFF; break;
    case PELSETUP_DRIVER_PS_J5: slot = kPS_J5; break;
    case PELSETUP_DRIVER_UFAX: slot = kUFAX; break;
    default: return FALSE;
  }
  for (const auto& [section, entry] : info_.Models()) {
    const bool mono = slot == kPS_COLOR && entry.drivers[kPS_COLOR].empty() && !entry.drivers[kPS_MONO].empty();
    if (!entry.drivers[slot].empty() || mono) return TRUE;
  }
  return FALSE;
}

void CPrinter::MakePrinterName(uint32_t type, std::u16string& out, const std::u16string& modelName,
                               const std::u16string& deviceName) const {
  out = model(modelName) ? PrinterNameForType(type, deviceName) : deviceName;
}

void CPrinter::MakeDriverShareName(uint32_t type, std::u16string& out, const std::u16string& modelName,
                                   const std::u16string& deviceName) const {
  out = model(modelName) ? ShareNameForType(type, deviceName) : deviceName;
}

LogicalPrinterInfo& CPrinter::MakeLogicalPrinter(LogicalPrinterInfo& out, uint32_t physicalIndex, uint32_t mask,
                                                 PhysicalPrinterInfo record, uint32_t existing, uint32_t type) const {
  std::memset(&out, 0, sizeof out);
  out.dwDriverType = type;
  out.dwPhysicalIndex = physicalIndex;
  out.bExistingObject = existing;
  out.bSelected = (type & mask) == type ? 1 : 0;
  out.dwDeviceDataMode = 1;
  std::u16string name;
  // The PCL printer, and any existing object, is named as the device.
  if (existing || type == PELSETUP_DRIVER_PCL) name = record.szDeviceName;
  else MakePrinterName(type, name, record.szModelName, record.szDeviceName);
  put(out.szPrinterName, name);
  std::u16string share;
  MakeDriverShareName(type, share, record.szModelName, record.szDeviceName);
  put(out.szShareName, share);
  out.bDefault = IsDefaultDriverType(1, mask, type);
  out.bShared = 0;
  return out;
}

size_t CPrinter::CreateLogicalListEx(uint32_t mask) {
  MethodTrace trace(log_, traceFolder_, u"CPrinter::CreateLogicalListEx");
  static constexpr uint32_t kNewDeviceTypes[] = {
      PELSETUP_DRIVER_PCL,  PELSETUP_DRIVER_PS_COLOR, PELSETUP_DRIVER_PS_J2,  PELSETUP_DRIVER_PS_H2,
      PELSETUP_DRIVER_PS_H3, PELSETUP_DRIVER_FAX,     PELSETUP_DRIVER_PS_J5,  PELSETUP_DRIVER_PCL_V4,
      PELSETUP_DRIVER_ART_EX, PELSETUP_DRIVER_VPDL,   PELSETUP_DRIVER_HB,     PELSETUP_DRIVER_TIFF,
      PELSETUP_DRIVER_UFAX};
  static constexpr uint32_t kObjectTypes[] = {
      PELSETUP_DRIVER_PCL,  PELSETUP_DRIVER_PS_COLOR, PELSETUP_DRIVER_PS_J2,  PELSETUP_DRIVER_PS_H2,
      PELSETUP_DRIVER_PS_H3, PELSETUP_DRIVER_FAX,     PELSETUP_DRIVER_PS_J5,  PELSETUP_DRIVER_UFAX,
      PELSETUP_DRIVER_PCL_V4, PELSETUP_DRIVER_ART_EX, PELSETUP_DRIVER_VPDL,   PELSETUP_DRIVER_HB,
      PELSETUP_DRIVER_TIFF};
  logical_.clear();
  trace.Line(u"m_vecPhysicalList size: %d", static_cast<int32_t>(physical_.size()));
  for (size_t i = 0; i < physical_.size(); ++i) {
    const PhysicalPrinterInfo& r = physical_[i];
    trace.Line(u"sModelName: %s", r.szModelName);
    LogicalPrinterInfo l;
    if (r.bValid == 1 && r.bUseObjectList == 0) {
      for (uint32_t type : kNewDeviceTypes)
        if (ModelHasDriver(type)) logical_.push_back(MakeLogicalPrinter(l, static_cast<uint32_t>(i), mask, r, 0, type));
    } else if (r.bUseObjectList == 1) {
      for (const LogicalPrinterInfo& object : existingObjects_) {
        if (object.dwPhysicalIndex != i) continue;
        PhysicalPrinterInfo copy = r;
        std::memcpy(copy.szDeviceName, object.szPrinterName, sizeof copy.szDeviceName);
        for (uint32_t type : kObjectTypes)
          if (ModelHasDriver(type))
            logical_.push_back(MakeLogicalPrinter(l, object.dwPhysicalIndex, mask, copy,
                                                  (driverCopied_ & type) == type ? 1 : 0, type));
      }
    }
  }
  trace.End();
  return logical_.size();
}

void CPrinter::AddPhysicalData(PhysicalPrinterInfo record) {
  MethodTrace trace(log_, traceFolder_, u"CPrinter::AddPhysicalData");
  const std::vector<std::u16string> local = localPrinters_ ? localPrinters_() : std::vector<std::u16string>{};
  const DriverModelEntry* entry = model(record.szModelName);
  std::u16string candidate;
  // A pattern that gives one name for every number never finds a free one:
  // after the last try its name is kept.
  for (int32_t tries = 0; tries < kMaxAddedNameTries; ++tries) {
    candidate = entry ? FormatNamePattern(entry->printerNameAdd, static_cast<long long>(addedPrinterCounter_))
                      : std::u16string();
    ++addedPrinterCounter_;
    bool taken = false;
    for (const std::u16string& name : local) taken = taken || EqualsNoCase(name, candidate);
    if (!taken) break;
  }
  put(record.szDeviceName, candidate);
  put(record.szDeviceId, FormatNamePattern(u"-%.5d", static_cast<long long>(addedPrinterCounter_ - 1)));
  physical_.push_back(record);
  added_.push_back(record);
  trace.End();
}

size_t CPrinter::EnumNetworkPrinterFromList(bool assignPortNames, const std::vector<FoundNetworkDevice>& hits) {
  MethodTrace trace(log_, traceFolder_, u"CPrinter::EnumNetworkPrinterFromList");
  const size_t n = hits.size() >= kMaxNetworkHits ? 0 : appendHits(assignPortNames, hits);
  trace.End();
  return n;
}

size_t CPrinter::EnumNetworkPrinterFromList(bool assignPortNames, const INetworkPrinterSearch& checker) {
  MethodTrace trace(log_, traceFolder_, u"CPrinter::EnumNetworkPrinterFromList");
  const std::vector<FoundNetworkDevice>& hits = checker.Devices();
  const size_t n = checker.DeviceCount() >= kMaxNetworkHits || hits.size() >= kMaxNetworkHits
                       ? 0
                       : appendHits(assignPortNames, hits);
  trace.End();
  return n;
}

size_t CPrinter::appendHits(bool assignPortNames, const std::vector<FoundNetworkDevice>& hits) {
  networkPortCounter_ = 0;
  for (const FoundNetworkDevice& hit : hits) {
    PhysicalPrinterInfo r;
    std::memset(&r, 0, sizeof r);
    ConvertNetworkPhysicalPrinterData(r, hit, assignPortNames);
    physical_.push_back(r);
  }
  return physical_.size();
}

size_t CPrinter::EnumNetworkPrinter(bool assignPortNames) {
  MethodTrace trace(log_, traceFolder_, u"CPrinter::EnumNetworkPrinter");
  const bool withIPv6 = (osVersion_ >= 18 && osVersion_ <= 21) || osVersion_ == 255;
  trace.Line(u"Enum Network Printer start (for enum physical printers)");
  size_t n = physical_.size();
  if (search_) {
    search_->SetModelData(info_);
    search_->SetRequestOptions(requestOptions_);
    uint32_t count = search_->EnumNetworkPrinter_Protocol(1, 0);
    if (withIPv6) count += search_->EnumNetworkPrinter_Protocol(2, count);
    search_->SetDeviceCount(count);
    trace.Line(u"Enum Network Printer end, %u printer(s) was found.", count);
    n = EnumNetworkPrinterFromList(assignPortNames, *search_);
  } else {
    trace.Line(u"Enum Network Printer end, %u printer(s) was found.", 0u);
  }
  trace.End();
  return n;
}

int32_t CPrinter::DevicePnP() {
  MethodTrace trace(log_, traceFolder_, u"CPrinter::DevicePnP");
  CDetect detector;
  // An unknown model hands an empty one; the model map is left as loaded.
  const DriverModelEntry* entry = model(currentModel_);
  detector.SetTargetInfo(entry ? *entry : DriverModelEntry{}, pnpRemoveMatchingDevices_, pnpRemovalStep_);
  const int32_t result = steps_ ? steps_->RunPnpDetection(detector) : 0;
  trace.End();
  return result;
}

int32_t CPrinter::CreatePhysicalList(uint32_t flags, const std::u16string& modelFile, uint32_t driverType) {
  MethodTrace trace(log_, traceFolder_, u"CPrinter::CreatePhysicalList");
  (void)modelFile;
  if (flags & 0x80) ClearPhysicalList();
  if (flags & 0x01) EnumNetworkPrinter((flags & 0x10) != 0);
  if ((flags & 0x20) && steps_) steps_->EnumWsdPrinters(*this);
  if (flags & 0x04) EnumAddPrinter();
  int32_t result = 0;
  if (flags & 0x02) {
    DevicePnP();
    pnpRemoveMatchingDevices_ = 0;
    if ((flags & 0x40) && steps_) steps_->AddUsbPortNames(*this);
    result = steps_ ? steps_->EnumPrinterObject(*this, driverType, flags) : 0;
  } else {
    result = static_cast<int32_t>(physical_.size());
    trace.Line(u"value: %d", result);
  }
  trace.End();
  return result;
}

bool CPrinter::portInUse(const PhysicalPrinterInfo& r) {
  return r.dwConnectionType == 1 && ports().PortInUse(r.szPortName);
}

bool CPrinter::isPortOfAddress(const PhysicalPrinterInfo& r) {
  std::u16string address;
  return ports().PortAddress(r.szPortName, &address) && EqualsNoCase(address, r.szIPv4Address);
}

void CPrinter::AssignNetworkPortName(PhysicalPrinterInfo& r, bool assignPortNames) {
  const std::u16string address = r.szIPv4Address;
  if (!assignPortNames) {
    put(r.szPortName, address);
    return;
  }
  if (r.bPortExists == 1) return;
  if (r.dwLinkLocalAddress != 0) {
    // The last name tried stays when all hundred are taken.
    do {
      put(r.szPortName, FormatNamePattern(u"NtwkPort%.2d", static_cast<long long>(networkPortCounter_)));
      ++networkPortCounter_;
    } while (portInUse(r) && networkPortCounter_ <= 99);
    return;
  }
  put(r.szPortName, address);
  for (int n = 1; portInUse(r); ++n) {
    if (isPortOfAddress(r)) {
      r.bPortExists = 1;
      return;
    }
    if (n > 99) return;
    put(r.szPortName, address + FormatNamePattern(u"(%.2d)", static_cast<long long>(n)));
  }
}

void CPrinter::ConvertNetworkPhysicalPrinterData(PhysicalPrinterInfo& r, const FoundNetworkDevice& hit,
                                                 bool assignPortNames) {
  MethodTrace trace(log_, traceFolder_, u"CPrinter::ConvertNetworkPhysicalPrinterData");
  put(r.szIPv4Address, wide(hit.address));
  int answer = 0;
  in_addr a{};
  if (netUtil_.GetIPInfo(hit.address, "walnut", &answer) && answer == 32 &&
      inet_pton(AF_INET, hit.address.c_str(), &a) == 1 && (ntohl(a.s_addr) & 0xFFFF0000u) == 0xA9FE0000u) {
    put(r.szIPv4Address, u"0.0.0.0");
    r.dwLinkLocalAddress = a.s_addr;
  }
  r.dwConnectionType = 1;
  r.bValid = 1;
  AssignNetworkPortName(r, assignPortNames);
  const std::u16string modelName =
      info_.WebPack() && info_.SingleModel() ? GetFirstModelName() : GetModelNameByOId(wide(hit.sysObjectId));
  std::u16string deviceName;
  if (const DriverModelEntry* entry = model(modelName)) {
    const std::string mac = hit.macAddress.size() > 6 ? hit.macAddress.substr(hit.macAddress.size() - 6) : hit.macAddress;
    deviceName = FormatNamePattern(entry->printerNameNet, wide(mac));
  }
  // The search marks IPv4 hits 1 and IPv6 hits 2 (5 on the device side).
  if (hit.protocol == 1) deviceName += u"-IPv4";
  else if (hit.protocol == 2 || hit.protocol == 5) deviceName += u"-IPv6";
  put(r.szDeviceName, deviceName);
  put(r.szModelName, modelName);
  r.dwSearchFlags = hit.flags;
  put(r.szDeviceId, wide(hit.macAddress));
  r.dwSnmpVersion = static_cast<uint32_t>(hit.snmpVersion);
  put(r.szCommunityName, wide(hit.community));
  trace.End();
}

std::u16string CPrinter::GetModelNameByOId(const std::u16string& objectId) const {
  MethodTrace trace(log_, traceFolder_, u"CPrinter::GetModelNameByOId");
  for (const auto& [section, entry] : info_.Models())
    for (const std::u16string& oid : entry.oids)
      if (isObjectIdMatch(objectId, oid)) {
        trace.End();
        return section;
      }
  trace.End();
  return {};
}

std::u16string CPrinter::GetFirstModelName() const {
  return info_.Models().empty() ? std::u16string() : info_.Models().begin()->second.displayName;
}

void CPrinter::RemoveObjectListDevices() {
  std::erase_if(physical_, [](const PhysicalPrinterInfo& r) { return r.bUseObjectList == 1; });
}

size_t CPrinter::EnumAddPrinter() {
  physical_.insert(physical_.end(), added_.begin(), added_.end());
  return physical_.size();
}

BOOL CPrinter::GetPhysicalData(size_t index, PhysicalPrinterInfo& out) const {
  if (index >= physical_.size()) return FALSE;
  out = physical_[index];
  return TRUE;
}

BOOL CPrinter::SetPhysicalData(size_t index, const PhysicalPrinterInfo& record) {
  if (index >= physical_.size()) return FALSE;
  physical_[index] = record;
  return TRUE;
}

BOOL CPrinter::SetLogicalData(size_t index, const LogicalPrinterInfo& record) {
  if (index >= logical_.size()) return FALSE;
  logical_[index] = record;
  return TRUE;
}

BOOL CPrinter::GetSingleNetworkAddress(std::u16string& address) const {
  const PhysicalPrinterInfo* only = nullptr;
  size_t count = 0;
  for (const PhysicalPrinterInfo& r : physical_)
    if (r.bValid == 1 && r.dwConnectionType == 1) {
      ++count;
      only = &r;
    }
  if (count != 1) {
    address.clear();
    return FALSE;
  }
  address = only->szIPv4Address;
  return TRUE;
}

}  // namespace probe
