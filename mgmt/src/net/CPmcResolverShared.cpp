#include "net/CPmcResolverShared.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "log/CPmcLogManager.h"
#include "net/CPmcLocalTables.h"
#include "net/DataGramSocket.h"
#include "util/CPmcByteString.h"
#include "util/PmcStatus.h"

namespace {
// A zero-filled block owned for the length of one question.
struct Block {
  std::unique_ptr<uint8_t[]> data;
  template <class T>
  T* as() {
    return reinterpret_cast<T*>(data.get());
  }
  bool alloc(ULONG size) {
    if (size == 0) return false;
    data.reset(new (std::nothrow) uint8_t[size]());
    return data != nullptr;
  }
};

bool equal_ci(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  return *a == *b;
}

std::string mac_text(const BYTE* b) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%02X-%02X-%02X-%02X-%02X-%02X", b[0], b[1], b[2], b[3], b[4], b[5]);
  return buf;
}

bool all_zero(const BYTE* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (p[i]) return false;
  return true;
}

const WS_SOCKADDR_IN6* ipv6_of(const PEL_UNICAST_ADDRESS* u) {
  if (!u->Address.lpSockaddr || u->Address.lpSockaddr->sa_family != ws::kAfInet6) return nullptr;
  return reinterpret_cast<const WS_SOCKADDR_IN6*>(u->Address.lpSockaddr);
}

// Reads the IPv4 adapter table; -10, -7 or -3 as the table helper answers.
int32_t read_adapters_info(NPmcIpHelpAPI* ip, Block* block) {
  if (!ip) return pmc::kSystemCall;
  if (!ip->GetAdaptersInfo) {
    pmc_log("socket", PMC_LOG_ERROR, "GetAdaptersInfo() is not loaded.");
    return pmc::kSystemCall;
  }
  ULONG size = 0;
  ULONG r = ip->GetAdaptersInfo(nullptr, &size);
  if (r == ERROR_NO_DATA) {
    pmc_log("socket", PMC_LOG_ERROR, "fail 1st GetAdaptersInfo(). result=%ld", long(r));
    return pmc::kNotFound;
  }
  if (r != ERROR_BUFFER_OVERFLOW) return pmc::kNotFound;
  if (!block->alloc(size)) return pmc::kNoMemory;
  r = ip->GetAdaptersInfo(block->as<PEL_ADAPTER_INFO>(), &size);
  if (r != 0) {
    pmc_log("socket", PMC_LOG_ERROR, "fail 2nd GetAdaptersInfo(). result=%ld", long(r));
    return pmc::kNotFound;
  }
  return 0;
}

int32_t read_adapters_v6(NPmcIpHelpAPI* ip, Block* block) {
  if (!ip) return pmc::kSystemCall;
  if (!ip->GetAdaptersAddresses) {
    pmc_log("socket", PMC_LOG_ERROR, "GetAdaptersAddresses() is not loaded.");
    return pmc::kSystemCall;
  }
  ULONG size = 0;
  ULONG r = ip->GetAdaptersAddresses(ws::kAfInet6, 0x1E, nullptr, nullptr, &size);
  if (r != ERROR_BUFFER_OVERFLOW) {
    pmc_log("socket", PMC_LOG_ERROR, "fail 1st GetAdaptersAddresses(). result=%ld", long(r));
    return pmc::kNotFound;
  }
  if (!block->alloc(size)) return pmc::kNoMemory;
  r = ip->GetAdaptersAddresses(ws::kAfInet6, 0x1E, nullptr, block->as<PEL_ADAPTER_ADDRESSES>(), &size);
  if (r != 0) {
    pmc_log("socket", PMC_LOG_ERROR, "fail 2nd GetAdaptersAddresses(). result=%ld", long(r));
    return pmc::kNotFound;
  }
  return 0;
}

bool usable_v6(const PEL_ADAPTER_ADDRESSES* a) {
  return a->FirstUnicastAddress && a->IfType != iph::kIfTypeLoopback && a->IfType != iph::kIfTypeTunnel;
}

int32_t text_object(const std::string& text, IPmcByteString** out) {
  int32_t st = 0;
  IPmcByteString* s = pmc_create_byte_string(&st);
  if (!s) return st;
  if ((st = s->assign(text.data(), uint32_t(text.size()))) != 0) {
    s->destroy();
    return st;
  }
  *out = s;
  return 0;
}
}  // namespace

bool pmc_is_link_local_text(const char* text) {
  if (!text || std::strlen(text) <= 4) return false;
  char head[5] = {text[0], text[1], text[2], text[3], 0};
  char* end = nullptr;
  unsigned long v = std::strtoul(head, &end, 16);
  if (end != head + 4) return false;
  for (int i = 0; i < 4; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(head[i]))) return false;
  return (v >> 8) == 0xFE && (v & 0xC0) == 0x80;
}

namespace {
// Dotted IPv4 text to its 32-bit value; false for anything else.
bool dotted_value(const char* text, uint32_t* out) {
  uint32_t value = 0;
  int parts = 0;
  const char* p = text;
  while (parts < 4) {
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    unsigned long part = 0;
    int digits = 0;
    while (std::isdigit(static_cast<unsigned char>(*p)) && digits < 4) part = part * 10 + unsigned(*p++ - '0'), ++digits;
    if (part > 255 || digits > 3) return false;
    value = value << 8 | uint32_t(part);
    ++parts;
    if (parts < 4 && *p++ != '.') return false;
  }
  if (*p) return false;
  *out = value;
  return true;
}
}  // namespace

bool pmc_is_group_text(const char* text) {
  if (!text || !*text) return false;
  uint32_t v = 0;
  if (dotted_value(text, &v)) {
    // The limited broadcast, a multicast group, a network's broadcast of a
    // /24 or wider (local or routed).
    if (v == 0xFFFFFFFFu || (v >> 28) == 0xE || (v & 0xFF) == 0xFF) return true;
    // A narrower local network's broadcast.
    if (pmc_iphelp_load() != 0) return false;
    Block block;
    if (read_adapters_info(&pmc_iphelp_api(), &block) != 0) return false;
    for (const PEL_ADAPTER_INFO* a = block.as<PEL_ADAPTER_INFO>(); a; a = a->Next)
      for (const PEL_IP_ADDR_STRING* s = &a->IpAddressList; s; s = s->Next) {
        uint32_t address = 0, mask = 0;
        if (dotted_value(s->IpAddress, &address) && dotted_value(s->IpMask, &mask) && mask != 0xFFFFFFFFu &&
            (address | ~mask) == v)
          return true;
      }
    return false;
  }
  // IPv6: ff00::/8 (a first group of four digits "ffXX"), with or without a zone.
  return std::strlen(text) > 5 && std::tolower(static_cast<unsigned char>(text[0])) == 'f' &&
         std::tolower(static_cast<unsigned char>(text[1])) == 'f' && std::isxdigit(static_cast<unsigned char>(text[2])) &&
         std::isxdigit(static_cast<unsigned char>(text[3])) && text[4] == ':';
}

NPmcIpHelpAPI* CPmcResolverShared::iphelp() {
  if (iphelp_) return iphelp_;
  if (pmc_iphelp_load() != 0) return nullptr;
  return &pmc_iphelp_api();
}

int32_t CPmcResolverShared::get_source_address(const IPmcNetworkAddress* destination, IPmcNetworkAddress** out) {
  if (!destination || !out) return pmc::kBadArgument;
  *out = nullptr;
  switch (destination->get_protocol()) {
    case IPmcNetworkAddress::kIpv4:
    case IPmcNetworkAddress::kIpx:
      return pmc_find_route_source(destination, out);
    case IPmcNetworkAddress::kIpv6:
      return source_ipv6(destination, out);
    default:
      return pmc::kBadArgument;
  }
}

int32_t CPmcResolverShared::source_ipv6(const IPmcNetworkAddress* destination, IPmcNetworkAddress** out) {
  int32_t st = pmc_socket_startup(0x0202);
  if (st != 0) return st;
  struct Cleanup {
    ~Cleanup() { pmc_socket_cleanup(); }
  } cleanup;
  NPmcIpHelpAPI* ip = iphelp();
  if (!ip) return pmc::kNotSupported;
  if (!ip->GetBestInterfaceEx) {
    pmc_log("socket", PMC_LOG_ERROR, "GetBestInterfaceEx() is not loaded.");
    return pmc::kNotSupported;
  }
  if (!ip->GetAdaptersAddresses) {
    pmc_log("socket", PMC_LOG_ERROR, "GetAdaptersAddresses() is not loaded.");
    return pmc::kNotSupported;
  }
  NPmcSocketAPI& api = sockets();
  const char* host = destination->get_host();
  if (!host || !api.getaddrinfo) return pmc::kBadArgument;
  WS_ADDRINFO h{};
  h.ai_flags = ws::kAiPassive | ws::kAiNumericHost;
  h.ai_socktype = ws::kSockDgram;
  WS_ADDRINFO* res = nullptr;
  if (api.getaddrinfo(host, nullptr, &h, &res) != 0) {
    pmc_log("socket", PMC_LOG_ERROR, "fail getaddrinfo(). WSAGetLastError()=%d", api.WSAGetLastError());
    return pmc::kSystemCall;
  }
  DWORD best = 0;
  int family = res->ai_family;
  DWORD r = ip->GetBestInterfaceEx(res->ai_addr, &best);
  api.freeaddrinfo(res);
  if (r != 0) {
    pmc_log("socket", PMC_LOG_ERROR, "fail GetBestInterfaceEx(). result=%ld", long(r));
    return pmc::kSystemCall;
  }
  ULONG size = 0;
  r = ip->GetAdaptersAddresses(ULONG(family), 0x1E, nullptr, nullptr, &size);
  if (r != ERROR_BUFFER_OVERFLOW) {
    pmc_log("socket", PMC_LOG_ERROR, "fail 1st GetAdaptersAddresses(). result=%ld", long(r));
    return pmc::kSystemCall;
  }
  Block block;
  if (!block.alloc(size)) return pmc::kNoMemory;
  r = ip->GetAdaptersAddresses(ULONG(family), 0x1E, nullptr, block.as<PEL_ADAPTER_ADDRESSES>(), &size);
  if (r != 0) {
    pmc_log("socket", PMC_LOG_ERROR, "fail 2nd GetAdaptersAddresses(). result=%ld", long(r));
    return pmc::kSystemCall;
  }
  const PEL_ADAPTER_ADDRESSES* adapter = nullptr;
  for (const PEL_ADAPTER_ADDRESSES* a = block.as<PEL_ADAPTER_ADDRESSES>(); a && !adapter; a = a->Next) {
    DWORD index = family == ws::kAfInet6 ? a->Ipv6IfIndex : a->IfIndex;
    if (index != best) continue;
    for (const PEL_UNICAST_ADDRESS* u = a->FirstUnicastAddress; u; u = u->Next)
      if (u->Address.lpSockaddr && u->Address.lpSockaddr->sa_family == family) {
        adapter = a;
        break;
      }
  }
  if (!adapter) return pmc::kSystemCall;
  char text[1025];
  auto to_text = [&](const PEL_UNICAST_ADDRESS* u) {
    if (api.getnameinfo(u->Address.lpSockaddr, u->Address.iSockaddrLength, text, sizeof text, nullptr, 0,
                        ws::kNiNumericHost) != 0) {
      pmc_log("socket", PMC_LOG_ERROR, "fail getnameinfo(). WSAGetLastError()=%d", api.WSAGetLastError());
      return false;
    }
    return true;
  };
  const PEL_UNICAST_ADDRESS* first = adapter->FirstUnicastAddress;
  if (!to_text(first)) return pmc::kSystemCall;
  if (pmc_is_link_local_text(host) && !pmc_is_link_local_text(text)) {
    bool found = false;
    for (const PEL_UNICAST_ADDRESS* u = first->Next; u && !found; u = u->Next) {
      if (!to_text(u)) return pmc::kSystemCall;
      found = pmc_is_link_local_text(text);
    }
    if (!found) {
      pmc_log("socket", PMC_LOG_ERROR, "LinkLocal Address is not found.");
      return pmc::kSystemCall;
    }
  }
  IPmcNetworkAddress* a = pmc_create_network_address(&st);
  if (!a) return st;
  if ((st = a->set_address(text, destination->get_protocol(), destination->get_port())) != 0) {
    a->destroy();
    return st;
  }
  *out = a;
  return 0;
}

bool CPmcResolverShared::socket_opens(int32_t protocol) {
  DataGramSocket* s = nullptr;
  if (pmc_create_datagram_socket_any(protocol, &s) != 0) return false;
  s->destroy();
  return true;
}

bool CPmcResolverShared::ipv4_available() {
  NPmcIpHelpAPI* ip = iphelp();
  if (!ip) return socket_opens(IPmcNetworkAddress::kIpv4);
  if (!ip->GetAdaptersInfo) {
    pmc_log("socket", PMC_LOG_INFO, "GetAdaptersInfo() is not loaded.");
    return socket_opens(IPmcNetworkAddress::kIpv4);
  }
  ULONG size = 0;
  ULONG r = ip->GetAdaptersInfo(nullptr, &size);
  if (r == ERROR_NO_DATA) {
    pmc_log("socket", PMC_LOG_INFO, "1st GetAdaptersInfo(). result=ERROR_NO_DATA");
    return false;
  }
  if (r != ERROR_BUFFER_OVERFLOW) {
    pmc_log("socket", PMC_LOG_INFO, "1st GetAdaptersInfo(). result=%ld", long(r));
    return socket_opens(IPmcNetworkAddress::kIpv4);
  }
  Block block;
  if (!block.alloc(size)) return false;
  r = ip->GetAdaptersInfo(block.as<PEL_ADAPTER_INFO>(), &size);
  if (r != 0) {
    pmc_log("socket", PMC_LOG_INFO, "2nd GetAdaptersInfo(). result=%ld", long(r));
    return socket_opens(IPmcNetworkAddress::kIpv4);
  }
  for (const PEL_ADAPTER_INFO* a = block.as<PEL_ADAPTER_INFO>(); a; a = a->Next)
    if (a->Type != iph::kIfTypeLoopback && std::strcmp(a->IpAddressList.IpAddress, "0.0.0.0") != 0) return true;
  return false;
}

bool CPmcResolverShared::ipv6_available() {
  NPmcIpHelpAPI* ip = iphelp();
  if (!ip) return false;
  if (!ip->GetAdaptersAddresses) {
    pmc_log("socket", PMC_LOG_INFO, "GetAdaptersAddresses() is not loaded.");
    return false;
  }
  ULONG size = 0;
  ULONG r = ip->GetAdaptersAddresses(ws::kAfInet6, 0x1E, nullptr, nullptr, &size);
  if (r != ERROR_BUFFER_OVERFLOW) {
    pmc_log("socket", PMC_LOG_INFO, "1st GetAdaptersAddresses(). result=%ld", long(r));
    return false;
  }
  Block block;
  if (!block.alloc(size)) return false;
  r = ip->GetAdaptersAddresses(ws::kAfInet6, 0x1E, nullptr, block.as<PEL_ADAPTER_ADDRESSES>(), &size);
  if (r != 0) {
    pmc_log("socket", PMC_LOG_INFO, "2nd GetAdaptersAddresses(). result=%ld", long(r));
    return false;
  }
  for (const PEL_ADAPTER_ADDRESSES* a = block.as<PEL_ADAPTER_ADDRESSES>(); a; a = a->Next) {
    if (a->IfType == iph::kIfTypeLoopback || a->IfType == iph::kIfTypeTunnel) continue;
    const WS_SOCKADDR_IN6* s6 = a->FirstUnicastAddress ? ipv6_of(a->FirstUnicastAddress) : nullptr;
    if (s6 && !all_zero(s6->sin6_addr, 16)) return true;
  }
  return false;
}

int32_t CPmcResolverShared::is_transport_available(int32_t protocol, bool* out) {
  if (!out) return pmc::kBadArgument;
  if (protocol == IPmcNetworkAddress::kIpv4)
    *out = ipv4_available();
  else if (protocol == IPmcNetworkAddress::kIpv6)
    *out = ipv6_available();
  else
    *out = socket_opens(protocol);
  return 0;
}

int32_t CPmcResolverShared::get_adapter_count(int32_t protocol, int32_t* count) {
  if (!count) return pmc::kBadArgument;
  *count = 0;
  Block block;
  int32_t st = 0;
  if (protocol == IPmcNetworkAddress::kIpv4) {
    if ((st = read_adapters_info(iphelp(), &block)) != 0) return st;
    for (const PEL_ADAPTER_INFO* a = block.as<PEL_ADAPTER_INFO>(); a; a = a->Next)
      if (a->Type != iph::kIfTypeLoopback) ++*count;
    return 0;
  }
  if (protocol == IPmcNetworkAddress::kIpv6) {
    if ((st = read_adapters_v6(iphelp(), &block)) != 0) return st;
    for (const PEL_ADAPTER_ADDRESSES* a = block.as<PEL_ADAPTER_ADDRESSES>(); a; a = a->Next)
      if (usable_v6(a)) ++*count;
    return 0;
  }
  return pmc::kBadArgument;
}

int32_t CPmcResolverShared::get_mac_address(int32_t protocol, const char* text, IPmcByteString** out) {
  if (!out || !text) return pmc::kBadArgument;
  *out = nullptr;
  Block block;
  int32_t st = 0;
  if (protocol == IPmcNetworkAddress::kIpv4) {
    if ((st = read_adapters_info(iphelp(), &block)) != 0) return st;
    for (const PEL_ADAPTER_INFO* a = block.as<PEL_ADAPTER_INFO>(); a; a = a->Next) {
      if (a->Type == iph::kIfTypeLoopback) continue;
      if (!*text || !std::strcmp(a->IpAddressList.IpAddress, text)) return text_object(mac_text(a->Address), out);
    }
    return pmc::kNotFound;
  }
  if (protocol == IPmcNetworkAddress::kIpv6) {
    if ((st = read_adapters_v6(iphelp(), &block)) != 0) return st;
    for (const PEL_ADAPTER_ADDRESSES* a = block.as<PEL_ADAPTER_ADDRESSES>(); a; a = a->Next) {
      if (!usable_v6(a)) continue;
      for (const PEL_UNICAST_ADDRESS* u = a->FirstUnicastAddress; u; u = u->Next) {
        const WS_SOCKADDR_IN6* s6 = ipv6_of(u);
        if (!s6 || all_zero(s6->sin6_addr, 16)) continue;
        if (!*text) return text_object(mac_text(a->PhysicalAddress), out);
        char groups[48];
        const BYTE* b = s6->sin6_addr;
        std::snprintf(groups, sizeof groups, "%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x",
                      b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13],
                      b[14], b[15]);
        IPmcByteString* numeric = nullptr;
        if (to_numeric_host(groups, &numeric) != 0 || !numeric) continue;
        std::string plain(numeric->data() ? numeric->data() : "", numeric->length());
        numeric->destroy();
        bool match = equal_ci(plain.c_str(), text);
        if (!match && s6->sin6_scope_id != 0) {
          std::string zoned = plain + "%" + std::to_string(s6->sin6_scope_id);
          match = equal_ci(zoned.c_str(), text);
        }
        if (match) return text_object(mac_text(a->PhysicalAddress), out);
      }
    }
    return pmc::kNotFound;
  }
  return pmc::kBadArgument;
}

int32_t CPmcResolverShared::is_local_mac_address(const char* text, bool* out) {
  if (!text || !out) return pmc::kBadArgument;
  *out = false;
  Block block;
  int32_t st = read_adapters_info(iphelp(), &block);
  if (st == 0) {
    for (const PEL_ADAPTER_INFO* a = block.as<PEL_ADAPTER_INFO>(); a; a = a->Next)
      if (a->Type != iph::kIfTypeLoopback && equal_ci(mac_text(a->Address).c_str(), text)) *out = true;
    return 0;
  }
  Block v6;
  if ((st = read_adapters_v6(iphelp(), &v6)) != 0) return st;
  for (const PEL_ADAPTER_ADDRESSES* a = v6.as<PEL_ADAPTER_ADDRESSES>(); a; a = a->Next)
    if (usable_v6(a) && equal_ci(mac_text(a->PhysicalAddress).c_str(), text)) *out = true;
  return 0;
}

int32_t CPmcResolverShared::new_text(const char* text, IPmcByteString** out) {
  int32_t st = 0;
  IPmcByteString* s = pmc_create_byte_string(&st);
  if (!s) return st;
  if ((st = s->assign_text(text)) != 0) {
    s->destroy();
    return st;
  }
  *out = s;
  return 0;
}
