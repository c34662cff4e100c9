// A stand-in management library for the binding's search sequences: each
// call it gets becomes a line of its log, which the test reads back through
// FakeVdmLog. It finds three devices; the community "refuse" is refused and
// only protocols 1 and 5 are usable.
#include <cstdio>
#include <cstring>
#include <string>

#include "pelmgmt/pelmgmt.h"
#include "platform/export.h"

namespace {
std::string g_log;
int g_session;

void Log(const char* kind, const char* address, int32_t protocol, int32_t version, const VDMUSMData& usm,
         uint32_t timeout, uint32_t retries) {
  char line[512];
  std::snprintf(line, sizeof line, "%s %s protocol=%d version=%d level=%d auth=%d priv=%d user=%.64s timeout=%u retries=%u",
                kind, address, protocol, version, usm.security_level, usm.auth_protocol, usm.priv_protocol,
                usm.security_name, timeout, retries);
  g_log += line;
}
}  // namespace

PEL_EXPORT const char* FakeVdmLog() { return g_log.c_str(); }
PEL_EXPORT void FakeVdmClear() { g_log.clear(); }

PEL_EXPORT int32_t VDMInit(VDMHANDLE* out) {
  *out = &g_session;
  return 0;
}

PEL_EXPORT void VDMUnInit(VDMHANDLE) {}

PEL_EXPORT int16_t VDMTransportAvailable(int32_t protocol) { return protocol == 1 || protocol == 5 ? 1 : 0; }

PEL_EXPORT int32_t VDMCommandString(VDMHANDLE, const char* command, const char* value, void*) {
  g_log += std::string(command) + "=" + value + "\n";
  return std::strcmp(value, "refuse") == 0 ? 1 : 0;
}

PEL_EXPORT int32_t VDMFindDeviceSNMPEx(VDMHANDLE, const char* address, int32_t protocol, int32_t version,
                                       VDMUSMData usm, uint32_t timeout, uint32_t retries, int* count) {
  Log("FindEx", address, protocol, version, usm, timeout, retries);
  g_log += "\n";
  *count = 3;
  return 0;
}

PEL_EXPORT int32_t VDMFindDeviceSNMPGeneric(VDMHANDLE, const char* address, int32_t protocol, int32_t version,
                                            VDMUSMData usm, uint32_t timeout, uint32_t retries, int* count,
                                            int selector) {
  Log("FindGeneric", address, protocol, version, usm, timeout, retries);
  g_log += " selector=" + std::to_string(selector) + "\n";
  *count = 3;
  return 0;
}
