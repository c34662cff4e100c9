#include "net/NPmcSocketAPI.h"

#include <atomic>

#include "log/CPmcLogManager.h"
#include "platform/winerror.h"
#include "util/PmcStatus.h"

namespace {
template <class T>
bool bind_one(PmcProcSource source, const char* name, T* slot) {
  FARPROC p = source(name);
  *slot = reinterpret_cast<T>(p);
  return p != nullptr;
}

std::atomic<bool> g_loaded{false};
std::mutex g_lock;
}  // namespace

int32_t NPmcSocketAPI::set_api(PmcProcSource source) {
  PmcTraceScope trace("NPmcSocketAPI::set_api", "socket");
  if (!source) return pmc::kBadArgument;
#define PMC_REQUIRE(field, name)                                                                  \
  if (!bind_one(source, name, &field)) {                                                         \
    pmc_log("socket", PMC_LOG_ERROR, "[NPmcSocketAPI::set_api] fail GetProcAddress \"%s\": GetLastError()=%d", \
            name, int(GetLastError()));                                                          \
    return pmc::kSystemCall;                                                                     \
  }
  PMC_REQUIRE(WSAStartup, "WSAStartup")
  PMC_REQUIRE(WSACleanup, "WSACleanup")
  PMC_REQUIRE(WSAGetLastError, "WSAGetLastError")
  PMC_REQUIRE(socket, "socket")
  PMC_REQUIRE(bind, "bind")
  PMC_REQUIRE(htons, "htons")
  PMC_REQUIRE(ntohs, "ntohs")
  PMC_REQUIRE(getsockname, "getsockname")
  PMC_REQUIRE(gethostname, "gethostname")
  PMC_REQUIRE(gethostbyname, "gethostbyname")
  PMC_REQUIRE(getsockopt, "getsockopt")
  PMC_REQUIRE(setsockopt, "setsockopt")
  PMC_REQUIRE(inet_addr, "inet_addr")
  PMC_REQUIRE(inet_ntoa, "inet_ntoa")
  PMC_REQUIRE(sendto, "sendto")
  PMC_REQUIRE(recvfrom, "recvfrom")
  PMC_REQUIRE(select, "select")
  PMC_REQUIRE(closesocket, "closesocket")
  PMC_REQUIRE(gethostbyaddr, "gethostbyaddr")
  PMC_REQUIRE(getservbyname, "getservbyname")
  PMC_REQUIRE(htonl, "htonl")
  PMC_REQUIRE(ntohl, "ntohl")
  PMC_REQUIRE(connect, "connect")
  PMC_REQUIRE(listen, "listen")
  PMC_REQUIRE(ioctlsocket, "ioctlsocket")
  PMC_REQUIRE(recv, "recv")
  PMC_REQUIRE(send, "send")
  PMC_REQUIRE(accept, "accept")
  PMC_REQUIRE(WSAFDIsSet, "__WSAFDIsSet")
  PMC_REQUIRE(WSAPoll, "WSAPoll")
#undef PMC_REQUIRE
  has_getaddrinfo = false;
  // Looked up in this order; the first one missing ends the search.
  getaddrinfo = nullptr;
  getnameinfo = nullptr;
  freeaddrinfo = nullptr;
  const char* const optional[] = {"getaddrinfo", "getnameinfo", "freeaddrinfo"};
  FARPROC found[3] = {};
  for (int i = 0; i < 3; ++i) {
    found[i] = source(optional[i]);
    if (!found[i]) {
      DWORD e = GetLastError();
      if (e == ERROR_MOD_NOT_FOUND || e == ERROR_PROC_NOT_FOUND) return 0;
      pmc_log("socket", PMC_LOG_ERROR, "[NPmcSocketAPI::set_api] fail GetProcAddress \"%s\": GetLastError()=%d",
              optional[i], int(e));
      return pmc::kSystemCall;
    }
  }
  getaddrinfo = reinterpret_cast<PFN_getaddrinfo>(found[0]);
  getnameinfo = reinterpret_cast<PFN_getnameinfo>(found[1]);
  freeaddrinfo = reinterpret_cast<PFN_freeaddrinfo>(found[2]);
  has_getaddrinfo = true;
  return 0;
}

NPmcSocketAPI& pmc_socket_api() {
  static NPmcSocketAPI api;
  return api;
}

int32_t pmc_socket_load() {
  if (g_loaded.load(std::memory_order_acquire)) return 0;
  std::lock_guard<std::mutex> hold(g_lock);
  if (g_loaded.load(std::memory_order_relaxed)) return 0;
  int32_t r = pmc_socket_api().set_api(&pel_winsock_proc);
  if (r != 0) return r;
  g_loaded.store(true, std::memory_order_release);
  return 0;
}

bool pmc_socket_is_loaded() { return g_loaded.load(std::memory_order_acquire); }

bool pmc_socket_has_getaddrinfo() {
  if (pmc_socket_load() != 0) return false;
  return pmc_socket_api().has_getaddrinfo;
}

int32_t pmc_socket_startup(uint16_t version) {
  int32_t r = pmc_socket_load();
  if (r != 0) return r;
  NPmcSocketAPI& api = pmc_socket_api();
  WSADATA data;
  if (api.WSAStartup(version, &data) != 0) {
    pmc_log("socket", PMC_LOG_ERROR,
            version == 0x0101 ? "fail WSAStartup(1.1). WSAGetLastError()=%d" : "fail WSAStartup(2.2). WSAGetLastError()=%d",
            api.WSAGetLastError());
    return pmc::kSystemCall;
  }
  return 0;
}

void pmc_socket_cleanup() {
  if (pmc_socket_is_loaded()) pmc_socket_api().WSACleanup();
}
