// WsdBridge.so ("WsdBridge.dll"): the WSD component as a library, over the
// same client as the programs. A search keeps its records until the next
// one; GetFirstWSDData and GetNextWSDData walk them.
#include <mutex>
#include <string>
#include <vector>

#include "platform/export.h"
#include "platform/utf.h"
#include "wsd/wsd_arguments.h"
#include "wsd/wsd_client.h"
#include "wsd/wsd_install.h"

namespace {

std::mutex g_lock;
std::string g_manufacturer;
std::vector<wsd::WsdRecord> g_records;
size_t g_next = 0;

std::string narrow(const char16_t* text) {
  std::string out;
  if (text) pel::utf16_to_utf8(std::u16string(text), out);
  return out;
}

uint32_t waitOf(int wait) {
  if (wait < 0) return 0;
  return static_cast<uint32_t>(wait) > wsd::kMaxWaitMs ? wsd::kMaxWaitMs : static_cast<uint32_t>(wait);
}

}  // namespace

PEL_EXPORT void SetSearchWSDManufacturer(const char16_t* manufacturer) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_manufacturer = narrow(manufacturer);
}

// Nonzero when the search ran; the records found wait for GetFirstWSDData.
PEL_EXPORT int EnumWSDPrinter(int wait) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_records = wsd::SearchPrinters(g_manufacturer, waitOf(wait));
  g_next = 0;
  return 1;
}

PEL_EXPORT const wsd::WsdRecord* GetFirstWSDData() {
  std::lock_guard<std::mutex> hold(g_lock);
  g_next = 0;
  return g_records.empty() ? nullptr : &g_records[g_next++];
}

PEL_EXPORT const wsd::WsdRecord* GetNextWSDData() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_next < g_records.size() ? &g_records[g_next++] : nullptr;
}

// Nonzero when the device's port was made (and its printer, when a staged
// package has its driver).
PEL_EXPORT int InstallWSDPrinter(const char16_t* uuid, int wait) {
  const std::string id = narrow(uuid);
  if (!wsd::ValidEndpoint(id)) return 0;
  std::string note;
  return wsd::Succeeded(wsd::InstallDevice(id, waitOf(wait), &note)) ? 1 : 0;
}
