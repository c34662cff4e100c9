// A stand-in management library for the binding's search sequences: each
// call it gets becomes a line of its log, which the test reads back through
// FakeVdmLog. It finds three devices; the community "refuse" is refused and
// only protocols 1 and 5 are usable. Each handle keeps its own search's
// answers, and calls on two handles may come from two threads at once.
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "pelmgmt/pelmgmt.h"
#include "platform/export.h"

namespace {
std::mutex g_lock;
std::string g_log;
using Pending = std::vector<std::pair<std::string, std::string>>;
struct Session {
  Pending pending;
};
std::vector<std::unique_ptr<Session>> g_sessions;
// Scripted hits per SNMP version code: "ADDRESS OID" lines. A search hands
// out those of its protocol (IPv6 addresses hold a colon).
bool g_scripted = false;
std::string g_hits[3];

void Load(Pending& pending, int32_t protocol, int32_t version) {
  pending.clear();
  const std::string& text = g_hits[version == 2 ? 2 : 0];
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    const size_t blank = line.find(' ');
    if (blank == std::string::npos) continue;
    const std::string address = line.substr(0, blank);
    if ((address.find(':') != std::string::npos) == (protocol == 5)) pending.emplace_back(address, line.substr(blank + 1));
  }
}

std::string Line(const char* kind, const char* address, int32_t protocol, int32_t version, const VDMUSMData& usm,
                 uint32_t timeout, uint32_t retries) {
  char line[512];
  std::snprintf(line, sizeof line, "%s %s protocol=%d version=%d level=%d auth=%d priv=%d user=%.64s timeout=%u retries=%u",
                kind, address, protocol, version, usm.security_level, usm.auth_protocol, usm.priv_protocol,
                usm.security_name, timeout, retries);
  return line;
}

Session& SessionOf(VDMHANDLE handle) { return *static_cast<Session*>(handle); }
}  // namespace

PEL_EXPORT const char* FakeVdmLog() { return g_log.c_str(); }
PEL_EXPORT void FakeVdmClear() {
  std::lock_guard<std::mutex> hold(g_lock);
  g_log.clear();
  g_scripted = false;
  for (std::string& h : g_hits) h.clear();
  for (auto& session : g_sessions) session->pending.clear();
}
PEL_EXPORT void FakeVdmSetHits(int32_t version, const char* lines) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_scripted = true;
  g_hits[version == 2 ? 2 : 0] = lines;
}

// Option reading for the web-package search: a device at "...99" cannot be
// opened; "CardifExtPDIInfo3" is 1 for addresses ending in "1", else 0.
std::string g_open;
PEL_EXPORT int32_t VDMInitDeviceGeneric(VDMHANDLE, const char* address, int32_t protocol, int32_t version,
                                        const VDMUSMData*, uint32_t, uint32_t timeout, uint32_t) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_open = address;
  g_log += "InitGeneric " + g_open + " protocol=" + std::to_string(protocol) + " version=" + std::to_string(version) +
           " timeout=" + std::to_string(timeout) + "\n";
  return g_open.size() > 2 && g_open.compare(g_open.size() - 2, 2, "99") == 0 ? 1 : 0;
}
PEL_EXPORT int32_t VDMRefreshOptions(VDMHANDLE) { return 0; }
PEL_EXPORT int32_t VDMGetOptionValueInteger(VDMHANDLE, const char* key, uint16_t, int32_t* value) {
  std::lock_guard<std::mutex> hold(g_lock);
  if (std::strcmp(key, "CardifExtPDIInfo3") != 0) return 1;
  *value = !g_open.empty() && g_open.back() == '1' ? 1 : 0;
  return 0;
}

PEL_EXPORT int16_t VDMGetDeviceNext(VDMHANDLE handle, char* address, char* name, char*, char* object_id) {
  std::lock_guard<std::mutex> hold(g_lock);
  Pending& pending = SessionOf(handle).pending;
  if (pending.empty()) return 0;
  std::snprintf(address, 42, "%s", pending.front().first.c_str());
  std::snprintf(name, 256, "dev-%s", pending.front().first.c_str());
  std::snprintf(object_id, 256, "%s", pending.front().second.c_str());
  pending.erase(pending.begin());
  return 1;
}

PEL_EXPORT int32_t VDMInit(VDMHANDLE* out) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_sessions.push_back(std::make_unique<Session>());
  *out = g_sessions.back().get();
  return 0;
}

PEL_EXPORT void VDMUnInit(VDMHANDLE handle) {
  std::lock_guard<std::mutex> hold(g_lock);
  for (auto at = g_sessions.begin(); at != g_sessions.end(); ++at)
    if (at->get() == handle) {
      g_sessions.erase(at);
      break;
    }
}

PEL_EXPORT int16_t VDMTransportAvailable(int32_t protocol) { return protocol == 1 || protocol == 5 ? 1 : 0; }

PEL_EXPORT int32_t VDMCommandString(VDMHANDLE, const char* command, const char* value, void*) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_log += std::string(command) + "=" + value + "\n";
  return std::strcmp(value, "refuse") == 0 ? 1 : 0;
}

PEL_EXPORT int32_t VDMFindDeviceSNMPEx(VDMHANDLE, const char* address, int32_t protocol, int32_t version,
                                       VDMUSMData usm, uint32_t timeout, uint32_t retries, int* count) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_log += Line("FindEx", address, protocol, version, usm, timeout, retries) + "\n";
  *count = 3;
  return 0;
}

PEL_EXPORT int32_t VDMFindDeviceSNMPGeneric(VDMHANDLE handle, const char* address, int32_t protocol, int32_t version,
                                            VDMUSMData usm, uint32_t timeout, uint32_t retries, int* count,
                                            int selector) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_log += Line("FindGeneric", address, protocol, version, usm, timeout, retries) + " selector=" +
           std::to_string(selector) + "\n";
  *count = 3;
  if (g_scripted) {
    Pending& pending = SessionOf(handle).pending;
    Load(pending, protocol, version);
    *count = static_cast<int>(pending.size());
  }
  return 0;
}
