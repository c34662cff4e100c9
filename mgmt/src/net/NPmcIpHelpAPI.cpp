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
  const char* const names[] = {"GetBestInterfaceEx", "GetAdaptersInfo", "GetAdaptersAddresses"};
  FARPROC found[3] = {};
  for (int i = 0; i < 3; ++i) {
    found[i] = source ? source(names[i]) : nullptr;
    if (!found[i])
      pmc_log("socket", PMC_LOG_ERROR, "[NPmcIpHelpAPI::set_api] fail GetProcAddress \"%s\": GetLastError()=%d",
              names[i], int(GetLastError()));
  }
  GetBestInterfaceEx = reinterpret_cast<PFN_GetBestInterfaceEx>(found[0]);
  GetAdaptersInfo = reinterpret_cast<PFN_GetAdaptersInfo>(found[1]);
  GetAdaptersAddresses = reinterpret_cast<PFN_GetAdaptersAddresses>(found[2]);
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
