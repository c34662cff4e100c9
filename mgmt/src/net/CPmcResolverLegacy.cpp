#include "net/CPmcResolverLegacy.h"

#include <cstdio>
#include <cstring>

#include "log/CPmcLogManager.h"
#include "snmp/PmsTextScan.h"
#include "util/CPmcByteString.h"
#include "util/PmcStatus.h"

namespace {
// Winsock 1.1 is all the older form asks for.
constexpr uint16_t kSocketVersion = 0x0101;
}  // namespace

bool CPmcResolverLegacy::parse_ipv4(const char* text, uint32_t parts[4]) {
  if (!text) return false;
  PmsTextScan scan(text);
  for (int i = 0; i < 4; ++i) {
    uint64_t v = 0;
    if (i && !scan.literal('.')) return false;
    if (!scan.decimal(255, &v)) return false;
    parts[i] = uint32_t(v);
  }
  return scan.at_end();
}

int32_t CPmcResolverLegacy::get_protocol(const char* text, int32_t* protocol) {
  if (!text || !protocol) return pmc::kBadArgument;
  uint32_t parts[4];
  if (parse_ipv4(text, parts)) {
    *protocol = IPmcNetworkAddress::kIpv4;
    return 0;
  }
  if (pmc_is_ipx_text(text)) {
    *protocol = IPmcNetworkAddress::kIpx;
    return 0;
  }
  *protocol = 0;
  return pmc::kNotFound;
}

int32_t CPmcResolverLegacy::to_numeric_host(const char* text, IPmcByteString** out) {
  if (!text || !out) return pmc::kBadArgument;
  *out = nullptr;
  uint32_t p[4];
  if (parse_ipv4(text, p)) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%u.%u.%u.%u", p[0], p[1], p[2], p[3]);
    return new_text(buf, out);
  }
  if (pmc_is_ipx_text(text)) return new_text(text, out);
  return pmc::kNotFound;
}

int32_t CPmcResolverLegacy::resolve_host(const char* text, CPmcAddressList** out) {
  if (!text || !out) return pmc::kBadArgument;
  *out = nullptr;
  Started started(kSocketVersion);
  if (started.status() != 0) return started.status();
  NPmcSocketAPI& api = sockets();
  WS_HOSTENT* h = api.gethostbyname(text);
  if (!h) {
    pmc_log("socket", PMC_LOG_ERROR, "fail gethostbyname(). WSAGetLastError()=%d", api.WSAGetLastError());
    return pmc::kSystemCall;
  }
  auto* list = new (std::nothrow) CPmcAddressList;
  if (!list) return pmc::kNoMemory;
  for (char** p = h->h_addr_list; p && *p; ++p) {
    uint32_t a;
    std::memcpy(&a, *p, 4);
    const char* t = api.inet_ntoa(a);
    if (!t) {
      pmc_log("socket", PMC_LOG_ERROR, "fail inet_ntoa(). result=NULL");
      list->destroy();
      return pmc::kSystemCall;
    }
    int32_t st = 0;
    IPmcNetworkAddress* addr = pmc_create_network_address(&st);
    if (addr) st = addr->set_address(t, pmc_protocol_from_family(h->h_addrtype), 0);
    if (st == 0) st = list->push_back(addr);
    if (st != 0) {
      if (addr) addr->destroy();
      list->destroy();
      return st;
    }
  }
  *out = list;
  return 0;
}

int32_t CPmcResolverLegacy::get_host_name(const char* text, IPmcByteString** out) {
  if (!text || !out) return pmc::kBadArgument;
  *out = nullptr;
  Started started(kSocketVersion);
  if (started.status() != 0) return started.status();
  NPmcSocketAPI& api = sockets();
  uint32_t a = api.inet_addr(text);
  if (a == ws::kInaddrNone && std::strncmp(text, "255.255.255.255", 15) != 0) {
    pmc_log("socket", PMC_LOG_ERROR, "fail inet_addr(). result=%ld", -1L);
    return pmc::kSystemCall;
  }
  WS_HOSTENT* h = api.gethostbyaddr(reinterpret_cast<const char*>(&a), 4, ws::kAfInet);
  if (!h) {
    pmc_log("socket", PMC_LOG_ERROR, "fail gethostbyaddr(). WSAGetLastError()=%d", api.WSAGetLastError());
    return pmc::kSystemCall;
  }
  return new_text(h->h_name, out);
}

int32_t CPmcResolverLegacy::get_local_address(int32_t protocol, IPmcNetworkAddress** out) {
  if (!out) return pmc::kBadArgument;
  *out = nullptr;
  if (protocol == IPmcNetworkAddress::kIpx) return pmc::kNotSupported;
  Started started(kSocketVersion);
  if (started.status() != 0) return started.status();
  NPmcSocketAPI& api = sockets();
  char name[1025];
  if (api.gethostname(name, sizeof name) != 0) {
    pmc_log("socket", PMC_LOG_ERROR, "fail gethostname(). WSAGetLastError()=%d", api.WSAGetLastError());
    return pmc::kSystemCall;
  }
  WS_HOSTENT* h = api.gethostbyname(name);
  if (!h) {
    pmc_log("socket", PMC_LOG_ERROR, "fail gethostbyname(). WSAGetLastError()=%d", api.WSAGetLastError());
    return pmc::kSystemCall;
  }
  if (!h->h_addr_list || !h->h_addr_list[0]) return pmc::kNotFound;
  uint32_t a;
  std::memcpy(&a, h->h_addr_list[0], 4);
  const char* t = api.inet_ntoa(a);
  if (!t) {
    pmc_log("socket", PMC_LOG_ERROR, "fail inet_ntoa(). result=NULL");
    return pmc::kSystemCall;
  }
  int32_t st = 0;
  IPmcNetworkAddress* addr = pmc_create_network_address(&st);
  if (!addr) return st;
  if ((st = addr->set_address(t, pmc_protocol_from_family(h->h_addrtype), 0)) != 0) {
    addr->destroy();
    return st;
  }
  *out = addr;
  return 0;
}

int32_t CPmcResolverLegacy::get_service_port(const char* service, int32_t, uint16_t* port) {
  if (!service || !port) return pmc::kBadArgument;
  Started started(kSocketVersion);
  if (started.status() != 0) return started.status();
  NPmcSocketAPI& api = sockets();
  WS_SERVENT* s = api.getservbyname(service, "udp");
  if (!s) {
    pmc_log("socket", PMC_LOG_ERROR, "fail getservbyname(). WSAGetLastError()=%d", api.WSAGetLastError());
    return pmc::kSystemCall;
  }
  *port = uint16_t(s->s_port);  // as stored: network order
  return 0;
}
