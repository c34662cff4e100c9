#include "net/CPmcResolver.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "log/CPmcLogManager.h"
#include "util/CPmcByteString.h"
#include "util/PmcStatus.h"

namespace {
constexpr int kNumericHints = ws::kAiPassive | ws::kAiNumericHost;  // 5
constexpr int kHostSize = 1025;
constexpr int kServiceSize = 32;

// Winsock 2.2: the name functions of this form need it.
constexpr uint16_t kSocketVersion = 0x0202;

WS_ADDRINFO hints(int flags, int family) {
  WS_ADDRINFO h{};
  h.ai_flags = flags;
  h.ai_family = family;
  h.ai_socktype = ws::kSockDgram;
  return h;
}

uint16_t port_of(const char* service) {
  unsigned long v = std::strtoul(service, nullptr, 10);
  return v > 0xFFFF ? 0 : uint16_t(v);
}
}  // namespace

int32_t CPmcResolver::host_of(const char* text, int flags, char* host, size_t size) {
  WS_ADDRINFO* res = nullptr;
  int32_t st = numeric(text, &res);
  if (st != 0) return st;
  int r = sockets().getnameinfo(res->ai_addr, int(res->ai_addrlen), host, size, nullptr, 0, flags);
  sockets().freeaddrinfo(res);
  if (r != 0) {
    pmc_log("socket", PMC_LOG_ERROR, "fail getnameinfo(). WSAGetLastError()=%d", sockets().WSAGetLastError());
    return pmc::kSystemCall;
  }
  return 0;
}

int32_t CPmcResolver::numeric(const char* text, WS_ADDRINFO** out) {
  NPmcSocketAPI& api = sockets();
  WS_ADDRINFO h = hints(kNumericHints, ws::kAfUnspec);
  if (api.getaddrinfo(text, nullptr, &h, out) != 0) {
    pmc_log("socket", PMC_LOG_ERROR, "fail getaddrinfo(). WSAGetLastError()=%d", api.WSAGetLastError());
    return pmc::kSystemCall;
  }
  return 0;
}

int32_t CPmcResolver::protocol_of(const char* text, int32_t* protocol) {
  *protocol = 0;
  if (pmc_is_ipx_text(text)) {
    *protocol = IPmcNetworkAddress::kIpx;
    return 0;
  }
  WS_ADDRINFO* res = nullptr;
  int32_t st = numeric(text, &res);
  if (st != 0) return st;
  *protocol = pmc_protocol_from_family(res->ai_family);
  sockets().freeaddrinfo(res);
  return 0;
}

int32_t CPmcResolver::get_protocol(const char* text, int32_t* protocol) {
  if (!text || !protocol) return pmc::kBadArgument;
  Started started(kSocketVersion);
  if (started.status() != 0) return started.status();
  return protocol_of(text, protocol);
}

int32_t CPmcResolver::to_numeric_host(const char* text, IPmcByteString** out) {
  if (!text || !out) return pmc::kBadArgument;
  *out = nullptr;
  Started started(kSocketVersion);
  if (started.status() != 0) return started.status();
  int32_t protocol = 0;
  int32_t st = protocol_of(text, &protocol);
  if (st != 0) return st;
  char host[kHostSize];
  if (protocol == IPmcNetworkAddress::kIpx) {
    std::snprintf(host, sizeof host, "%s", text);
  } else if ((st = host_of(text, ws::kNiNumericHost, host, sizeof host)) != 0) {
    return st;
  }
  return new_text(host, out);
}

int32_t CPmcResolver::resolve_host(const char* text, CPmcAddressList** out) {
  if (!text || !out) return pmc::kBadArgument;
  *out = nullptr;
  Started started(kSocketVersion);
  if (started.status() != 0) return started.status();
  NPmcSocketAPI& api = sockets();
  WS_ADDRINFO h = hints(ws::kAiPassive, ws::kAfUnspec);
  WS_ADDRINFO* res = nullptr;
  if (api.getaddrinfo(text, nullptr, &h, &res) != 0) {
    pmc_log("socket", PMC_LOG_ERROR, "fail getaddrinfo(). WSAGetLastError()=%d", api.WSAGetLastError());
    return pmc::kSystemCall;
  }
  auto* list = new (std::nothrow) CPmcAddressList;
  if (!list) {
    api.freeaddrinfo(res);
    return pmc::kNoMemory;
  }
  int32_t st = 0;
  for (WS_ADDRINFO* p = res; p && st == 0; p = p->ai_next) {
    char host[kHostSize], service[kServiceSize];
    if (api.getnameinfo(p->ai_addr, int(p->ai_addrlen), host, sizeof host, service, sizeof service,
                        ws::kNiNumericHost | ws::kNiNumericServ) != 0)
      continue;
    IPmcNetworkAddress* a = pmc_create_network_address(&st);
    if (!a) break;
    st = a->set_address(host, pmc_protocol_from_family(p->ai_family), port_of(service));
    if (st == 0) st = list->push_back(a);
    if (st != 0) a->destroy();
  }
  api.freeaddrinfo(res);
  if (st != 0) {
    list->destroy();
    return st;
  }
  *out = list;
  return 0;
}

int32_t CPmcResolver::get_host_name(const char* text, IPmcByteString** out) {
  if (!text || !out) return pmc::kBadArgument;
  *out = nullptr;
  Started started(kSocketVersion);
  if (started.status() != 0) return started.status();
  char host[kHostSize];
  int32_t st = host_of(text, ws::kNiNameReqd, host, sizeof host);
  if (st != 0) return st;
  return new_text(host, out);
}

int32_t CPmcResolver::get_local_address(int32_t protocol, IPmcNetworkAddress** out) {
  if (!out) return pmc::kBadArgument;
  *out = nullptr;
  if (protocol == IPmcNetworkAddress::kIpx) return pmc::kNotSupported;
  Started started(kSocketVersion);
  if (started.status() != 0) return started.status();
  NPmcSocketAPI& api = sockets();
  char name[kHostSize];
  if (api.gethostname(name, sizeof name) != 0) {
    pmc_log("socket", PMC_LOG_ERROR, "fail gethostname(). WSAGetLastError()=%d", api.WSAGetLastError());
    return pmc::kSystemCall;
  }
  WS_ADDRINFO h = hints(ws::kAiPassive, pmc_family_from_protocol(protocol));
  WS_ADDRINFO* res = nullptr;
  if (api.getaddrinfo(name, nullptr, &h, &res) != 0) {
    pmc_log("socket", PMC_LOG_ERROR, "fail getaddrinfo(). WSAGetLastError()=%d", api.WSAGetLastError());
    return pmc::kSystemCall;
  }
  char host[kHostSize], service[kServiceSize];
  int r = api.getnameinfo(res->ai_addr, int(res->ai_addrlen), host, sizeof host, service, sizeof service,
                          ws::kNiNumericHost | ws::kNiNumericServ);
  int family = res->ai_family;
  api.freeaddrinfo(res);
  if (r != 0) {
    pmc_log("socket", PMC_LOG_ERROR, "fail getnameinfo(). WSAGetLastError()=%d", api.WSAGetLastError());
    return pmc::kSystemCall;
  }
  int32_t st = 0;
  IPmcNetworkAddress* a = pmc_create_network_address(&st);
  if (!a) return st;
  if ((st = a->set_address(host, pmc_protocol_from_family(family), port_of(service))) != 0) {
    a->destroy();
    return st;
  }
  *out = a;
  return 0;
}

int32_t CPmcResolver::get_service_port(const char* service, int32_t protocol, uint16_t* port) {
  if (!service || !port) return pmc::kBadArgument;
  Started started(kSocketVersion);
  if (started.status() != 0) return started.status();
  NPmcSocketAPI& api = sockets();
  WS_ADDRINFO h = hints(ws::kAiPassive, pmc_family_from_protocol(protocol));
  WS_ADDRINFO* res = nullptr;
  if (api.getaddrinfo(nullptr, service, &h, &res) != 0) {
    pmc_log("socket", PMC_LOG_ERROR, "fail getaddrinfo(). WSAGetLastError()=%d", api.WSAGetLastError());
    return pmc::kSystemCall;
  }
  char text[kServiceSize];
  int r = api.getnameinfo(res->ai_addr, int(res->ai_addrlen), nullptr, 0, text, sizeof text, ws::kNiNumericServ);
  api.freeaddrinfo(res);
  if (r != 0) {
    pmc_log("socket", PMC_LOG_ERROR, "fail getnameinfo(). WSAGetLastError()=%d", api.WSAGetLastError());
    return pmc::kSystemCall;
  }
  *port = port_of(text);
  return 0;
}
