/*
 * Turns a WSD_PORT_DATA request into a registry record plus a TCP port in SpoolStore, and later
 * answers for that port or removes it. The registry key doubles as the ownership mark: a port
 * belongs here when its key yields a readable PnPXID string, and both deletion and the identifier
 * query rest on that test. Adding writes the registry before the store, while deleting clears the
 * store before the registry, so a listed port has its identifier throughout. The class itself
 * holds no state.
 */
#include "wsd_port_monitor.h"

#include <arpa/inet.h>

#include <cctype>
#include <cstring>

#include "platform/spool_store.h"
#include "platform/winreg.h"
#include "platform/wsdxcv.h"
#include "text_codec.h"

namespace pel::spool {

namespace {

const std::u16string kWsdPorts = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\WSD Port\\Ports\\";
constexpr int kRawPort = 9100;

// The search stays within `count` units, so a field filled to the end without a terminator is
// refused instead of being read past its bounds.
bool field_text(const WCHAR* field, size_t count, std::string* out) {
  const WCHAR* end = std::char_traits<char16_t>::find(field, count, u'\0');
  if (!end) return false;
  *out = to_utf8(std::u16string(field, static_cast<size_t>(end - field)));
  return true;
}

std::u16string key_of(const std::string& port) { return kWsdPorts + to_utf16(port); }

bool read_id(const std::string& port, std::u16string* id) {
  HKEY k = nullptr;
  const std::u16string key = key_of(port);
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  WCHAR buffer[261] = {};
  // One unit is held back: 520 of the 522 bytes are offered, so the zeroed last unit still ends
  // the string when the value was stored without a terminator.
  DWORD bytes = sizeof buffer - sizeof(WCHAR), type = 0;
  const LONG rc = RegQueryValueExW(k, u"PnPXID", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes);
  RegCloseKey(k);
  if (rc != ERROR_SUCCESS || type != REG_SZ) return false;
  id->assign(buffer);
  return true;
}

// The size in bytes goes to `needed` before the buffer is checked, so a failed call tells the
// caller what to allocate. A 40-character port name needs (40 + 1) * 2 = 82 bytes.
DWORD answer_text(const std::u16string& text, BYTE* output, DWORD size, DWORD* needed) {
  const DWORD bytes = static_cast<DWORD>((text.size() + 1) * sizeof(char16_t));
  if (needed) *needed = bytes;
  if (!output || size < bytes) return ERROR_INSUFFICIENT_BUFFER;
  std::memcpy(output, text.c_str(), bytes);
  return ERROR_SUCCESS;
}

}  // namespace

bool WsdPortMonitor::valid_endpoint(const std::string& e) {
  static const char kPrefix[] = "urn:uuid:";
  if (e.size() != 9 + 36 || e.compare(0, 9, kPrefix) != 0) return false;
  for (size_t i = 0; i < 36; ++i) {
    const char c = e[9 + i];
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? c != '-' : !std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

bool WsdPortMonitor::is_wsd_port(const std::string& name) {
  std::u16string id;
  return read_id(name, &id);
}

DWORD WsdPortMonitor::add_port(const BYTE* input, DWORD size, BYTE* output, DWORD output_size, DWORD* needed) {
  if (!input || size < sizeof(WSD_PORT_DATA)) return ERROR_INVALID_PARAMETER;
  WSD_PORT_DATA d;
  std::memcpy(&d, input, sizeof d);
  std::string endpoint, host;
  in_addr a{};
  // A port number of 0 passes and becomes kRawPort below. The address must be dotted IPv4, since
  // inet_pton with AF_INET takes neither host names nor IPv6.
  if (!field_text(d.sztEndpoint, 260, &endpoint) || !field_text(d.sztHostAddress, 128, &host) ||
      !valid_endpoint(endpoint) || inet_pton(AF_INET, host.c_str(), &a) != 1 || d.dwPortNumber > 65535)
    return ERROR_INVALID_PARAMETER;
  SpoolPort p;
  // Dropping the 9-character prefix leaves the 36-character UUID. As valid_endpoint admits only
  // hex digits and dashes there, the name cannot add a further level to the registry path.
  p.name = "WSD-" + endpoint.substr(9);
  p.kind = "tcp";
  p.host = host;
  p.port = d.dwPortNumber == 0 ? kRawPort : static_cast<int>(d.dwPortNumber);
  // The identifier first: a port is never listed without it.
  HKEY k = nullptr;
  const std::u16string key = key_of(p.name), id = to_utf16(endpoint), address = to_utf16(host);
  LONG rc = RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr);
  if (rc != ERROR_SUCCESS) return static_cast<DWORD>(rc);
  rc = RegSetValueExW(k, u"PnPXID", 0, REG_SZ, reinterpret_cast<const BYTE*>(id.c_str()),
                      static_cast<DWORD>((id.size() + 1) * sizeof(char16_t)));
  if (rc == ERROR_SUCCESS)
    rc = RegSetValueExW(k, u"HostName", 0, REG_SZ, reinterpret_cast<const BYTE*>(address.c_str()),
                        static_cast<DWORD>((address.size() + 1) * sizeof(char16_t)));
  RegCloseKey(k);
  const DWORD added = rc == ERROR_SUCCESS ? SpoolStore::add_monitor_port(p) : static_cast<DWORD>(rc);
  if (added != ERROR_SUCCESS) {
    // Another monitor's port of that name keeps its own record.
    if (added != ERROR_ALREADY_EXISTS) RegDeleteKeyW(HKEY_LOCAL_MACHINE, key.c_str());
    return added;
  }
  answer_text(to_utf16(p.name), output, output_size, needed);
  return ERROR_SUCCESS;
}

DWORD WsdPortMonitor::delete_port(const std::string& name) {
  if (!is_wsd_port(name)) return ERROR_UNKNOWN_PORT;
  // A key whose port is absent from the store is still removed, which clears a half-finished
  // deletion. If the store refuses, the key stays and the port remains recognisable.
  const auto p = SpoolStore::port(name);
  const DWORD rc = p ? SpoolStore::delete_port(p->name) : ERROR_SUCCESS;
  if (rc != ERROR_SUCCESS) return rc;
  const std::u16string key = key_of(p ? p->name : name);
  const LONG gone = RegDeleteKeyW(HKEY_LOCAL_MACHINE, key.c_str());
  return gone == ERROR_SUCCESS || gone == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : static_cast<DWORD>(gone);
}

DWORD WsdPortMonitor::pnpx_id(const std::string& port, BYTE* output, DWORD size, DWORD* needed) {
  std::u16string id;
  if (!read_id(port, &id)) return ERROR_NOT_SUPPORTED;
  return answer_text(id, output, size, needed);
}

}  // namespace pel::spool
