// A stand-in WSD library for the support object's library mode: two
// devices after a search, each call a line of its log (FakeWsdLog).
#include <cstring>
#include <string>

#include "device/records.h"
#include "platform/export.h"

namespace {
std::string g_log;
probe::WsdDataRecord g_records[2];
int g_next = 0;
bool g_searched = false;

void put(WCHAR* field, const char16_t* text) { std::memcpy(field, text, (std::char_traits<char16_t>::length(text) + 1) * 2); }

std::string narrow(const char16_t* s) {
  std::string out;
  for (; s && *s; ++s) out += static_cast<char>(*s < 0x80 ? *s : '?');
  return out;
}
}  // namespace

PEL_EXPORT const char* FakeWsdLog() { return g_log.c_str(); }

PEL_EXPORT void SetSearchWSDManufacturer(const char16_t* text) { g_log += "manufacturer " + narrow(text) + "\n"; }

PEL_EXPORT int EnumWSDPrinter(int wait) {
  g_log += "enum " + std::to_string(wait) + "\n";
  put(g_records[0].deviceName, u"PEL Wide 7905");
  put(g_records[0].deviceId, u"urn:uuid:6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ff61");
  put(g_records[0].address, u"192.0.2.61");
  put(g_records[0].macAddress, u"02005E102061");
  put(g_records[1].deviceName, u"PEL Wide 2817");
  put(g_records[1].deviceId, u"urn:uuid:6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ff62");
  put(g_records[1].address, u"192.0.2.62");
  put(g_records[1].macAddress, u"02005E102062");
  g_searched = true;
  return 1;
}

PEL_EXPORT const probe::WsdDataRecord* GetFirstWSDData() {
  g_next = 0;
  return g_searched ? &g_records[g_next++] : nullptr;
}

PEL_EXPORT const probe::WsdDataRecord* GetNextWSDData() { return g_searched && g_next < 2 ? &g_records[g_next++] : nullptr; }

PEL_EXPORT int InstallWSDPrinter(const char16_t* uuid, int wait) {
  g_log += "install " + narrow(uuid) + " " + std::to_string(wait) + "\n";
  return 1;
}
