#include "engine/printer_ports.h"

#include <cstring>
#include <vector>

#include "platform/port_community.h"
#include "platform/tcpxcv.h"
#include "platform/winmodule.h"
#include "platform/winreg.h"
#include "system/registry_values.h"
#include "system/snmp_community.h"
#include "system/spooler_queries.h"
#include "system/spooler_restart.h"

namespace setupcore {

namespace {

using XcvDataFn = BOOL (*)(HANDLE, LPCWSTR, BYTE*, DWORD, BYTE*, DWORD, DWORD*, DWORD*);

// "WinSpool.drv" bound by name with its XcvDataW; released on every path.
class XcvBinding {
 public:
  XcvBinding() {
    module_ = LoadLibraryW(u"WinSpool.drv");
    if (module_) call_ = reinterpret_cast<XcvDataFn>(GetProcAddress(module_, "XcvDataW"));
  }
  ~XcvBinding() {
    if (module_) FreeLibrary(module_);
  }
  XcvBinding(const XcvBinding&) = delete;
  XcvBinding& operator=(const XcvBinding&) = delete;
  XcvDataFn call() const { return call_; }

 private:
  HMODULE module_ = nullptr;
  XcvDataFn call_ = nullptr;
};

// One monitor command with the monitor opened for administration; its status
// through *status, false when no answer came.
bool monitorCommand(XcvDataFn call, const char16_t* monitor, const char16_t* command, const void* input,
                    DWORD size, DWORD* status) {
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
  if (!OpenPrinterW(monitor, &h, &defaults)) return false;
  DWORD needed = 0;
  *status = ~0u;
  const BOOL ok = call(h, command, static_cast<BYTE*>(const_cast<void*>(input)), size, nullptr, 0, &needed, status);
  ClosePrinter(h);
  return ok != FALSE;
}

void copyField(WCHAR* field, size_t capacity, const std::u16string& text) {
  const size_t n = std::min(text.size(), capacity - 1);
  std::memcpy(field, text.data(), n * sizeof(WCHAR));
  field[n] = 0;
}

char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool equalNoCase(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

std::u16string text(const char16_t* field) { return std::u16string(field); }

}  // namespace

CPrinterPorts::CPrinterPorts(int versionCode, int environmentCode, const CModelTables* tables)
    : restartSpooler(&RestartSpooler), versionCode_(versionCode), environmentCode_(environmentCode), tables_(tables) {}

LONG CPrinterPorts::PreparePrinterPort(const PhysicalPrinterInfo& physical, const std::u16string& portName,
                                       const std::u16string& queue, DWORD byteCounting) {
  const bool exists = portName.empty() ? physical.bPortExists != 0 : PortExists(portName);
  if (exists) return 0;
  return CreatePrinterPort(physical, portName, queue, byteCounting) ? 0 : kPortFailed;
}

bool CPrinterPorts::portListedTwice(const std::u16string& name) const {
  // A port just made may show a moment later: one more look at once.
  return PortExists(name) || PortExists(name);
}

BOOL CPrinterPorts::CreatePrinterPort(const PhysicalPrinterInfo& physical, const std::u16string& portName,
                                      const std::u16string& queue, DWORD byteCounting) {
  const std::u16string name = portName.empty() ? text(physical.szPortName) : portName;
  const bool makes = environmentCode_ == 3 || environmentCode_ == 6;
  switch (physical.dwConnectionType) {
    case 1: {
      if (makes) {
        const std::u16string v6 = text(physical.szIPv6Address), v4 = text(physical.szIPv4Address);
        const bool made = versionCode_ >= 60
                              ? AddStandardTcpIpPort(name, v6, v4, queue.empty() ? nullptr : &queue, byteCounting)
                              : WriteTcpIpPortRegistry(name, v6, v4);
        if (!made) return FALSE;
      }
      return portListedTwice(name);
    }
    case 3:
      if (makes && !AddLocalPort(name)) return FALSE;
      return portListedTwice(name);
    case 2:
      if (portName.empty() && !IsValidSharePath(text(physical.szPortName))) return FALSE;
      return makes ? AddLocalPort(name) : TRUE;
    default:
      return FALSE;
  }
}

BOOL CPrinterPorts::AddStandardTcpIpPort(const std::u16string& portName, const std::u16string& ipv6,
                                         const std::u16string& ipv4, const std::u16string* queue,
                                         DWORD byteCounting) {
  if (versionCode_ < 60 || portName.empty() || (ipv4.empty() && ipv6.empty())) return FALSE;
  XcvBinding spooler;
  if (!spooler.call()) return FALSE;
  PORT_DATA_2 record{};
  copyField(record.sztPortName, 64, portName);
  record.dwVersion = 2;
  record.dwProtocol = PROTOCOL_LPR_TYPE;
  record.cbSize = sizeof record;
  copyField(record.sztHostAddress, 128, ipv4.empty() ? ipv6 : ipv4);
  copyField(record.sztSNMPCommunity, 33, SnmpReadCommunity());
  record.dwDoubleSpool = byteCounting;
  copyField(record.sztQueue, 33, queue && !queue->empty() ? *queue : u"lp");
  record.dwPortNumber = 515;
  record.dwSNMPEnabled = 0;
  record.dwSNMPDevIndex = 1;
  DWORD status = 0;
  return monitorCommand(spooler.call(), u",XcvMonitor Standard TCP/IP Port", u"AddPort", &record, sizeof record,
                        &status) &&
         status == 0;
}

BOOL CPrinterPorts::WriteTcpIpPortRegistry(const std::u16string& portName, const std::u16string& ipv6,
                                           const std::u16string& ipv4) {
  const std::u16string key =
      u"System\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports\\" + portName;
  // The key path must fit the design's 260-character buffer.
  if (portName.empty() || key.size() >= 260) return FALSE;
  const HKEY root = HKEY_LOCAL_MACHINE;
  if (!WriteRegistryDword(root, key, u"Protocol", 2) || !WriteRegistryString(root, key, u"HWAddress", u"") ||
      !WriteRegistryDword(root, key, u"PortNumber", 515) ||
      !WriteRegistryString(root, key, u"SNMP Community", pel::port_community_at_rest(SnmpReadCommunity())) ||
      !WriteRegistryDword(root, key, u"SNMP Enabled", 0) || !WriteRegistryDword(root, key, u"SNMP Index", 1) ||
      !WriteRegistryString(root, key, u"Queue", u"lp") || !WriteRegistryDword(root, key, u"Double Spool", 0) ||
      !WriteRegistryDword(root, key, u"Version", 1))
    return FALSE;
  if (ipv4.empty() && ipv6.empty()) return FALSE;
  if (!WriteRegistryString(root, key, u"HostName", ipv4.empty() ? ipv6 : u"") ||
      !WriteRegistryString(root, key, u"IPAddress", ipv4))
    return FALSE;
  return restartSpooler() ? TRUE : FALSE;
}

BOOL CPrinterPorts::AddLocalPort(const std::u16string& portName) {
  if (portName.empty()) return FALSE;
  XcvBinding spooler;
  if (!spooler.call()) return FALSE;
  std::vector<char16_t> buffer(260, u'\0');
  const size_t n = std::min<size_t>(portName.size(), 240);
  std::memcpy(buffer.data(), portName.data(), n * sizeof(char16_t));
  DWORD status = 0;
  if (!monitorCommand(spooler.call(), u",XcvMonitor Local Port", u"AddPort", buffer.data(),
                      static_cast<DWORD>((n + 1) * sizeof(char16_t)), &status))
    return FALSE;
  return status == 0 || status == ERROR_ALREADY_EXISTS;
}

BOOL CPrinterPorts::IsValidSharePath(const std::u16string& t) {
  if (t.size() < 2 || t[0] != u'\\' || t[1] != u'\\') return FALSE;
  if (t.find_first_of(u"=|[;+:*],<>/?") != std::u16string::npos) return FALSE;
  const size_t slash = t.find(u'\\', 2);
  if (slash == std::u16string::npos || slash < 3) return FALSE;
  return t.find(u'\\', slash + 1) == std::u16string::npos;
}

std::u16string CPrinterPorts::MakeNumberedPortName(const std::u16string& name, int n) {
  const size_t close = name.rfind(u')');
  const size_t open = name.rfind(u'(');
  std::u16string base = name;
  if (close != std::u16string::npos && open != std::u16string::npos && close >= 1 && open >= 1)
    base = name.substr(0, open - 1);
  const std::string number = std::to_string(n);
  return base + u" (" + std::u16string(number.begin(), number.end()) + u")";
}

int CPrinterPorts::SelectPortNameForAddress(std::u16string* name, const std::u16string& address,
                                            bool renamingAllowed) {
  if (name->empty()) return 0;
  std::u16string candidate = *name;
  for (int counter = 0;;) {
    if (!PortExists(candidate) || equalNoCase(GetPortIPAddress(candidate), address)) {
      if (renamingAllowed) *name = candidate;
      return 0;
    }
    if (!renamingAllowed) return 1;
    ++counter;
    candidate = MakeNumberedPortName(candidate, counter);
    if (counter == 99) {
      *name = candidate;
      return 1;
    }
  }
}

std::u16string CPrinterPorts::GetPortIPAddress(const std::u16string& portName) {
  if (portName.empty()) return {};
  XcvBinding spooler;
  if (!spooler.call()) return {};
  HANDLE h = nullptr;
  const std::u16string monitor = u",XcvPort " + portName;
  if (!OpenPrinterW(monitor.c_str(), &h, nullptr)) return {};
  DWORD needed = 0, status = 0;
  std::u16string answer;
  if (spooler.call()(h, u"IPAddress", nullptr, 0, nullptr, 0, &needed, &status) &&
      status == ERROR_INSUFFICIENT_BUFFER && needed > 0 && needed <= 4096) {
    std::vector<char16_t> buffer(needed / 2 + 1, u'\0');
    if (spooler.call()(h, u"IPAddress", nullptr, 0, reinterpret_cast<BYTE*>(buffer.data()), needed, &needed,
                       &status) &&
        status == 0)
      answer = buffer.data();
  }
  ClosePrinter(h);
  return answer;
}

std::u16string CPrinterPorts::GetQueueName(const std::u16string& model, uint32_t driverType) const {
  const char16_t* pdl = driverType == PELSETUP_DRIVER_SCAN ? nullptr : PdlName(driverType, false);
  std::u16string value;
  if (!tables_ || !tables_->Read(model, std::u16string(pdl ? pdl : u"") + u"QUEUENAME", &value)) return {};
  return value;
}

DWORD CPrinterPorts::GetLprByteCounting(const std::u16string& model, uint32_t driverType) const {
  const char16_t* pdl = driverType == PELSETUP_DRIVER_SCAN ? nullptr : PdlName(driverType, false);
  std::u16string value;
  if (!tables_ || !tables_->Read(model, std::u16string(pdl ? pdl : u"") + u"LPRBYTECOUNT", &value)) return 0;
  // Read as an integer, as the profile calls read one: its leading digits.
  long number = 0;
  for (char16_t c : value) {
    if (c < u'0' || c > u'9' || number > 1000) break;
    number = number * 10 + (c - u'0');
  }
  return number == 1 ? 1 : 0;
}

}  // namespace setupcore
