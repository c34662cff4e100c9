#include "net/NPmcIpHelpAPI.h"

#include <atomic>
#include <mutex>

#include "log/CPmcLogManager.h"
#include "platform/winerror.h"
#include "util/PmcStatus.h"

namespace {
std::atomic<bool> g_loaded{false};
std::mutex g_lock;
}  // namespace

int32_t NPmcIpHelpAPI::set_api(PmcProcSource source) {
  PmcTraceScope trace("NPmcIpHelpAPI::set_api", "socket");
  struct Entry {
    const char* name;
    FARPROC* slot;
  };
  Entry entries[] = {{"GetBestInterfaceEx", reinterpret_cast<FARPROC*>(&GetBestInterfaceEx)},
                     {"GetAdaptersInfo", reinterpret_cast<FARPROC*>(&GetAdaptersInfo)},
                     {"GetAdaptersAddresses", reinterpret_cast<FARPROC*>(&GetAdaptersAddresses)}};
  for (const Entry& e : entries) {
    *e.slot = source ? source(e.name) : nullptr;
    if (!*e.slot)
      pmc_log("socket", PMC_LOG_ERROR, "[NPmcIpHelpAPI::set_api] fail GetProcAddress \"%s\": GetLastError()=%d",
              e.name, int(GetLastError()));
  }
  return 0;
}

NPmcIpHelpAPI& pmc_iphelp_api() {
  static NPmcIpHelpAPI api;
  return api;
}

int32_t pmc_iphelp_load() {
  if (g_loaded.load(std::memory_order_acquire)) return 0;
  std::lock_guard<std::mutex> hold(g_lock);
  if (g_loaded.load(std::memory_order_relaxed)) return 0;
  int32_t r = pmc_iphelp_api().set_api(&pel_iphlpapi_proc);
  if (r != 0) return r;
  g_loaded.store(true, std::memory_order_release);
  return 0;
}
