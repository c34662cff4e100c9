#include "printers/spooler_ports.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/winreg.h"
#include "platform/winspool.h"
#include "config/text_util.h"

namespace probe {

namespace {

const std::u16string kMonitors = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\";

// A string value read into the monitor's 520-byte buffer.
bool readValue(const std::u16string& key, const std::u16string& name, std::u16string* out) {
  HKEY k = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, reinterpret_cast<LPCWSTR>(key.c_str()), 0, KEY_READ | KEY_WOW64_32KEY, &k) !=
      ERROR_SUCCESS)
    return false;
  WCHAR buffer[260] = {};
  DWORD size = sizeof buffer - sizeof(WCHAR);
  DWORD type = 0;
  const LONG rc = RegQueryValueExW(k, reinterpret_cast<LPCWSTR>(name.c_str()), nullptr, &type,
                                   reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(k);
  if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
  out->assign(reinterpret_cast<const char16_t*>(buffer));
  return true;
}

bool isDottedIPv4(const std::u16string& text) {
  std::string narrow;
  for (char16_t c : text) {
    if (c >= 0x80) return false;
    narrow += static_cast<char>(c);
  }
  in_addr a{};
  return inet_pton(AF_INET, narrow.c_str(), &a) == 1 && a.s_addr != 0 && a.s_addr != INADDR_NONE;
}

// The first IPv4 address of a host name, in dotted form.
bool resolveIPv4(const std::u16string& host, std::u16string* out) {
  std::string narrow;
  for (char16_t c : host) {
    if (c == 0 || c >= 0x80) return false;
    narrow += static_cast<char>(c);
  }
  if (narrow.empty()) return false;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* result = nullptr;
  if (getaddrinfo(narrow.c_str(), nullptr, &hints, &result) != 0 || !result) return false;
  char text[INET_ADDRSTRLEN] = {};
  const bool ok = inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(result->ai_addr)->sin_addr, text,
                            sizeof text) != nullptr;
  freeaddrinfo(result);
  if (ok) out->assign(text, text + std::char_traits<char>::length(text));
  return ok;
}

}  // namespace

bool CSpoolerPortDirectory::PortInUse(const std::u16string& name) {
  DWORD needed = 0, count = 0;
  EnumPortsW(nullptr, 1, nullptr, 0, &needed, &count);
  if (needed == 0) return false;
  std::vector<BYTE> buffer(needed);
  if (!EnumPortsW(nullptr, 1, buffer.data(), needed, &needed, &count)) return false;
  const auto* ports = reinterpret_cast<const PORT_INFO_1W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i)
    if (ports[i].pName && EqualsNoCase(reinterpret_cast<const char16_t*>(ports[i].pName), name)) return true;
  return false;
}

bool CSpoolerPortDirectory::PortAddress(const std::u16string& name, std::u16string* address) {
  std::u16string key, value;
  if (osVersion_ >= 1 && osVersion_ <= 3) {
    key = kMonitors + u"Kw TCP/IP Qpu Port\\Ports";
    value = name;
  } else if (osVersion_ == 12) {
    key = kMonitors + u"LPR Port\\Ports\\" + name;
    value = u"Server Name";
  } else if (osVersion_ >= 13) {
    key = kMonitors + u"Standard TCP/IP Port\\Ports\\" + name;
    value = osVersion_ <= 17 ? u"IPAddress" : u"HostName";
  } else {
    return false;
  }
  std::u16string text;
  if (!readValue(key, value, &text)) return false;
  if (!isDottedIPv4(text)) {
    // A port made for a numeric address keeps it under "IPAddress" only;
    // one made for a host name under "HostName".
    std::u16string other;
    if (osVersion_ >= 13 && readValue(key, osVersion_ <= 17 ? u"HostName" : u"IPAddress", &other) &&
        !other.empty())
      text = other;
    std::u16string resolved;
    if (!isDottedIPv4(text) && resolveIPv4(text, &resolved)) text = resolved;
  }
  if (text.size() > 128) text.resize(128);
  *address = text;
  return true;
}

BOOL PortAddressEntry::ReadRegistryAddress(PortAddressEntry& entry, int32_t osVersion) {
  std::u16string address;
  size_t n = 0;
  while (n < 260 && entry.portName[n]) ++n;
  const std::u16string name(entry.portName, n);
  if (!CSpoolerPortDirectory(osVersion).PortAddress(name, &address)) return FALSE;
  entry.found = 1;
  std::memset(entry.address, 0, sizeof entry.address);
  std::memcpy(entry.address, address.data(), std::min<size_t>(address.size(), 128) * sizeof(char16_t));
  return TRUE;
}

BOOL IsNetworkPortInUse(const PhysicalPrinterInfo& record, int32_t osVersion) {
  return record.dwConnectionType == 1 && CSpoolerPortDirectory(osVersion).PortInUse(record.szPortName);
}

BOOL IsPortOfAddress(const PhysicalPrinterInfo& record, int32_t osVersion) {
  PortAddressEntry entry{};
  std::memcpy(entry.portName, record.szPortName, sizeof entry.portName - sizeof(WCHAR));
  return PortAddressEntry::ReadRegistryAddress(entry, osVersion) && entry.found &&
         EqualsNoCase(entry.address, record.szIPv4Address);
}

}  // namespace probe
