#include "port_monitor.h"

#include <strings.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>

#include "platform/spool_store.h"
#include "platform/tcpxcv.h"
#include "service_gate.h"
#include "text_codec.h"
#include "wsd_port_monitor.h"

namespace pel::spool {

namespace {

constexpr uint32_t kMonitorMagic = 0x50454C58;  // "PELX"

enum class Target { kTcpMonitor, kLocalMonitor, kLprMonitor, kWsdMonitor, kPort };

struct MonitorHandle {
  uint32_t magic = kMonitorMagic;
  Target target = Target::kPort;
  std::string port;
};

std::mutex g_mutex;
std::unordered_set<MonitorHandle*>& handles() {
  static auto* set = new std::unordered_set<MonitorHandle*>();
  return *set;
}

MonitorHandle* lookup(HANDLE h) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto* m = static_cast<MonitorHandle*>(h);
  if (!m || handles().count(m) == 0 || m->magic != kMonitorMagic) return nullptr;
  return m;
}

bool starts_with(const std::string& s, const char* prefix) {
  return strncasecmp(s.c_str(), prefix, std::strlen(prefix)) == 0;
}

// A text field of a fixed record: it must end inside its array.
bool field_text(const WCHAR* field, size_t count, std::string* out) {
  const WCHAR* end = std::char_traits<char16_t>::find(field, count, u'\0');
  if (!end) return false;
  *out = to_utf8(std::u16string(field, static_cast<size_t>(end - field)));
  return true;
}

// A name given as input: UTF-16 ending with its NUL inside the bytes given.
bool input_name(const BYTE* input, DWORD size, std::string* out) {
  if (!input || size < 2 || size % 2 != 0) return false;
  std::u16string w(size / 2, u'\0');
  std::memcpy(w.data(), input, size);
  auto nul = w.find(u'\0');
  if (nul == std::u16string::npos) return false;
  w.resize(nul);
  *out = to_utf8(w);
  return !out->empty();
}

DWORD add_tcp_port(const BYTE* input, DWORD size) {
  if (!input || size < sizeof(PORT_DATA_2)) return ERROR_INVALID_PARAMETER;
  PORT_DATA_2 d;
  std::memcpy(&d, input, sizeof d);
  if (d.dwVersion != 2 || d.cbSize != sizeof(PORT_DATA_2)) return ERROR_INVALID_LEVEL;
  SpoolPort p;
  if (!field_text(d.sztPortName, 64, &p.name) || !field_text(d.sztHostAddress, 128, &p.host) ||
      !field_text(d.sztSNMPCommunity, 33, &p.snmp_community) || !field_text(d.sztQueue, 33, &p.queue))
    return ERROR_INVALID_PARAMETER;
  if (d.dwProtocol == PROTOCOL_RAWTCP_TYPE) {
    p.kind = "tcp";
  } else if (d.dwProtocol == PROTOCOL_LPR_TYPE) {
    p.kind = "lpr";
    if (p.queue.empty()) p.queue = "lp";
  } else {
    return ERROR_INVALID_PARAMETER;
  }
  if (d.dwPortNumber == 0 || d.dwPortNumber > 65535) return ERROR_INVALID_PARAMETER;
  p.port = static_cast<int>(d.dwPortNumber);
  p.byte_counting = d.dwDoubleSpool != 0;
  p.snmp_enabled = d.dwSNMPEnabled != 0;
  p.snmp_index = d.dwSNMPDevIndex;
  return SpoolStore::add_monitor_port(p);
}

DWORD ip_address(const std::string& name, BYTE* output, DWORD size, DWORD* needed) {
  auto p = SpoolStore::port(name);
  if (!p) return ERROR_UNKNOWN_PORT;
  if (p->kind != "tcp" && p->kind != "lpr") return ERROR_NOT_SUPPORTED;
  const std::u16string text = to_utf16(p->host);
  const DWORD bytes = static_cast<DWORD>((text.size() + 1) * sizeof(char16_t));
  if (needed) *needed = bytes;
  if (!output || size < bytes) return ERROR_INSUFFICIENT_BUFFER;
  std::memcpy(output, text.c_str(), bytes);
  return ERROR_SUCCESS;
}

}  // namespace

BOOL PortMonitor::open(LPCWSTR name, HANDLE* handle) {
  *handle = nullptr;
  const std::string text = to_utf8(name);
  auto m = std::make_unique<MonitorHandle>();
  if (strcasecmp(text.c_str(), ",XcvMonitor Standard TCP/IP Port") == 0) {
    m->target = Target::kTcpMonitor;
  } else if (strcasecmp(text.c_str(), ",XcvMonitor Local Port") == 0) {
    m->target = Target::kLocalMonitor;
  } else if (strcasecmp(text.c_str(), ",XcvMonitor WSD Port") == 0) {
    m->target = Target::kWsdMonitor;
  } else if (strcasecmp(text.c_str(), ",XcvMonitor LPR Port") == 0) {
    m->target = Target::kLprMonitor;
  } else if (starts_with(text, ",XcvPort ")) {
    m->port = text.substr(9);
    auto p = SpoolStore::port(m->port);
    if (!p) {
      SetLastError(ERROR_UNKNOWN_PORT);
      return FALSE;
    }
    m->port = p->name;
  } else {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(g_mutex);
  handles().insert(m.get());
  *handle = m.release();
  return TRUE;
}

bool PortMonitor::close(HANDLE handle) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto* m = static_cast<MonitorHandle*>(handle);
  if (!m || handles().erase(m) == 0) return false;
  m->magic = 0;
  delete m;
  return true;
}

BOOL PortMonitor::data(HANDLE handle, LPCWSTR command, const BYTE* input, DWORD input_size, BYTE* output,
                       DWORD output_size, DWORD* needed, DWORD* status) {
  MonitorHandle* m = lookup(handle);
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!command || !status) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (needed) *needed = 0;
  const std::string what = to_utf8(command);
  std::string name;
  DWORD answer = ERROR_INVALID_PARAMETER;
  if (m->target == Target::kTcpMonitor && what == "AddPort") {
    answer = add_tcp_port(input, input_size);
  } else if (m->target == Target::kLocalMonitor && what == "AddPort") {
    answer = input_name(input, input_size, &name) ? SpoolStore::add_local_port(name) : ERROR_INVALID_PARAMETER;
  } else if (m->target == Target::kWsdMonitor && what == "AddPort") {
    answer = WsdPortMonitor::add_port(input, input_size, output, output_size, needed);
  } else if (m->target == Target::kWsdMonitor && what == "DeletePort") {
    answer = input_name(input, input_size, &name) ? WsdPortMonitor::delete_port(name) : ERROR_INVALID_PARAMETER;
  } else if (m->target == Target::kLprMonitor && what == "AddPort") {
    answer = input_name(input, input_size, &name) ? SpoolStore::add_lpr_port(name) : ERROR_INVALID_PARAMETER;
  } else if (m->target != Target::kPort && what == "DeletePort") {
    auto p = input_name(input, input_size, &name) ? SpoolStore::port(name) : std::nullopt;
    // Each monitor deletes only its own ports; WSD ports are kept in the TCP/IP form.
    const Target owner = !p                                     ? Target::kPort
                         : WsdPortMonitor::is_wsd_port(p->name) ? Target::kWsdMonitor
                         : p->monitor == "LPR Port"             ? Target::kLprMonitor
                         : p->monitor == "Standard TCP/IP Port" ? Target::kTcpMonitor
                                                                : Target::kLocalMonitor;
    if (owner != m->target) answer = ERROR_UNKNOWN_PORT;
    else answer = SpoolStore::delete_port(p->name);
  } else if (m->target == Target::kPort && what == "IPAddress") {
    answer = ip_address(m->port, output, output_size, needed);
  } else if (m->target == Target::kPort && what == "PnPXID") {
    answer = WsdPortMonitor::pnpx_id(m->port, output, output_size, needed);
  }
  *status = answer;
  return TRUE;
}

}  // namespace pel::spool

BOOL XcvDataW(HANDLE hXcv, LPCWSTR pszDataName, BYTE* pInputData, DWORD cbInputData, BYTE* pOutputData,
              DWORD cbOutputData, DWORD* pcbOutputNeeded, DWORD* pdwStatus) {
  if (!pel::spool::spooler_up()) return FALSE;
  return pel::spool::PortMonitor::data(hXcv, pszDataName, pInputData, cbInputData, pOutputData, cbOutputData,
                                       pcbOutputNeeded, pdwStatus);
}
