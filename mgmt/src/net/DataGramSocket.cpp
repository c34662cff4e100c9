#include "net/DataGramSocket.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "log/CPmcLogManager.h"
#include "util/PmcStatus.h"

namespace {
constexpr int kAddressLength = 128;
constexpr const char* kAnyIpv4 = "0.0.0.0";
constexpr const char* kAnyIpx = "00000000:000000000000";
constexpr const char* kAnyIpv6 = "0000:0000:0000:0000:0000:0000:0000:0000";

// Reads "%2x" fields as the IPX text has them.
bool scan_ipx(const char* text, BYTE out[10]) {
  unsigned v[10];
  int n = std::sscanf(text, "%2x%2x%2x%2x:%2x%2x%2x%2x%2x%2x", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6],
                      &v[7], &v[8], &v[9]);
  if (n != 10) return false;
  for (int i = 0; i < 10; ++i) out[i] = BYTE(v[i]);
  return true;
}
}  // namespace

DataGramSocket::~DataGramSocket() { close(); }

void DataGramSocket::close() {
  if (local_) {
    local_->destroy();
    local_ = nullptr;
  }
  if (handle_ != INVALID_SOCKET) {
    api().closesocket(handle_);
    handle_ = INVALID_SOCKET;
  }
  if (started_) {
    pmc_socket_cleanup();
    started_ = false;
  }
}

int32_t DataGramSocket::start_winsock() {
  return pmc_socket_startup(protocol_ == IPmcNetworkAddress::kIpv6 ? 0x0202 : 0x0101);
}

int32_t DataGramSocket::set_any_address(IPmcNetworkAddress* address) {
  if (!address) return pmc::kBadArgument;
  const char* any = protocol_ == IPmcNetworkAddress::kIpx ? kAnyIpx
                  : protocol_ == IPmcNetworkAddress::kIpv6 ? kAnyIpv6 : kAnyIpv4;
  return address->set_address(any, protocol_, 0);
}

int32_t DataGramSocket::create_socket() {
  NPmcSocketAPI& s = api();
  switch (protocol_) {
    case IPmcNetworkAddress::kIpv4: handle_ = s.socket(ws::kAfInet, ws::kSockDgram, 0); break;
    case IPmcNetworkAddress::kIpx: handle_ = s.socket(ws::kAfIpx, ws::kSockDgram, ws::kNsprotoIpx); break;
    case IPmcNetworkAddress::kIpv6:
      handle_ = s.socket(pmc_family_from_protocol(protocol_), ws::kSockDgram, 0);
      break;
    default: return pmc::kBadArgument;
  }
  return handle_ == INVALID_SOCKET ? pmc::kSocketCreate : 0;
}

int32_t DataGramSocket::to_system_address(WS_SOCKADDR_STORAGE* system, const IPmcNetworkAddress* address) {
  if (!system || !address) return pmc::kBadArgument;
  std::memset(system, 0, sizeof *system);
  NPmcSocketAPI& s = api();
  const char* host = address->get_host();
  if (!host) return pmc::kBadArgument;
  if (protocol_ == IPmcNetworkAddress::kIpv4) {
    auto* in = reinterpret_cast<WS_SOCKADDR_IN*>(system);
    uint32_t a = s.inet_addr(host);
    if (a == ws::kInaddrNone && std::strncmp(host, "255.255.255.255", 15) != 0) {
      pmc_log("socket", PMC_LOG_ERROR, "fail inet_addr(). result=%ld", -1L);
      return pmc::kBadArgument;
    }
    in->sin_family = ws::kAfInet;
    in->sin_addr = a;
    in->sin_port = s.htons(address->get_port());
    return 0;
  }
  if (protocol_ == IPmcNetworkAddress::kIpx) {
    auto* ipx = reinterpret_cast<WS_SOCKADDR_IPX*>(system);
    BYTE b[10];
    if (!scan_ipx(host, b)) return pmc::kBadArgument;
    ipx->sa_family = ws::kAfIpx;
    std::memcpy(ipx->sa_netnum, b, 4);
    std::memcpy(ipx->sa_nodenum, b + 4, 6);
    ipx->sa_socket = s.htons(address->get_port());
    return 0;
  }
  if (protocol_ == IPmcNetworkAddress::kIpv6) {
    if (!s.getaddrinfo) return pmc::kNotSupported;
    char port[16];
    std::snprintf(port, sizeof port, "%d", address->get_port());
    WS_ADDRINFO hints{};
    hints.ai_flags = ws::kAiPassive;
    hints.ai_socktype = ws::kSockDgram;
    WS_ADDRINFO* res = nullptr;
    if (s.getaddrinfo(host, port, &hints, &res) != 0) {
      pmc_log("socket", PMC_LOG_ERROR, "fail getaddrinfo(). WSAGetLastError()=%d", s.WSAGetLastError());
      return pmc::kBadArgument;
    }
    size_t n = res->ai_addrlen < sizeof *system ? res->ai_addrlen : sizeof *system;
    std::memcpy(system, res->ai_addr, n);
    s.freeaddrinfo(res);
    return 0;
  }
  return pmc::kBadArgument;
}

int32_t DataGramSocket::from_system_address(const WS_SOCKADDR_STORAGE* system, IPmcNetworkAddress* address) {
  if (!system || !address) return pmc::kBadArgument;
  NPmcSocketAPI& s = api();
  if (protocol_ == IPmcNetworkAddress::kIpv4) {
    const auto* in = reinterpret_cast<const WS_SOCKADDR_IN*>(system);
    const char* text = s.inet_ntoa(in->sin_addr);
    if (!text) return pmc::kSystemCall;
    return address->set_address(text, IPmcNetworkAddress::kIpv4, s.ntohs(in->sin_port));
  }
  if (protocol_ == IPmcNetworkAddress::kIpx) {
    const auto* ipx = reinterpret_cast<const WS_SOCKADDR_IPX*>(system);
    char text[32];
    const BYTE* n = ipx->sa_netnum;
    const BYTE* d = ipx->sa_nodenum;
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x:%02x%02x%02x%02x%02x%02x", n[0], n[1], n[2], n[3], d[0], d[1],
                  d[2], d[3], d[4], d[5]);
    return address->set_address(text, IPmcNetworkAddress::kIpx, s.ntohs(ipx->sa_socket));
  }
  if (protocol_ == IPmcNetworkAddress::kIpv6) {
    if (!s.getnameinfo) return pmc::kNotSupported;
    int length = system->ss_family == ws::kAfInet ? 16 : system->ss_family == ws::kAfIpx ? 14
               : system->ss_family == ws::kAfInet6 ? 28 : kAddressLength;
    char host[1025], service[32];
    if (s.getnameinfo(reinterpret_cast<const WS_SOCKADDR*>(system), length, host, sizeof host, service,
                      sizeof service, ws::kNiNumericHost | ws::kNiNumericServ) != 0) {
      pmc_log("socket", PMC_LOG_ERROR, "fail getnameinfo(). WSAGetLastError()=%d", s.WSAGetLastError());
      return pmc::kSystemCall;
    }
    return address->set_address(host, pmc_protocol_from_family(system->ss_family),
                                uint16_t(std::strtoul(service, nullptr, 10)));
  }
  return pmc::kBadArgument;
}

int32_t DataGramSocket::open(uint16_t port, const char* bind_address) {
  int32_t st = start_winsock();
  if (st != 0) return st;
  started_ = true;
  local_ = pmc_create_network_address(&st);
  if (!local_) return st;
  st = bind_address ? local_->set_address(bind_address, protocol_, port) : set_any_address(local_);
  if (st != 0) return st;
  local_->set_protocol(protocol_);
  local_->set_port(port);
  NPmcSocketAPI& s = api();
  if (create_socket() != 0) {
    pmc_log("socket", PMC_LOG_ERROR, "fail socket(). WSAGetLastError()=%d", s.WSAGetLastError());
    return pmc::kSocketCreate;
  }
  WS_SOCKADDR_STORAGE system;
  if (to_system_address(&system, local_) != 0) return pmc::kBind;
  if (s.bind(handle_, reinterpret_cast<WS_SOCKADDR*>(&system), kAddressLength) != 0) {
    pmc_log("socket", PMC_LOG_ERROR, "fail bind(). WSAGetLastError()=%d", s.WSAGetLastError());
    return pmc::kBind;
  }
  int length = kAddressLength;
  std::memset(&system, 0, sizeof system);
  if (s.getsockname(handle_, reinterpret_cast<WS_SOCKADDR*>(&system), &length) != 0) {
    pmc_log("socket", PMC_LOG_ERROR, "fail getsockname(). WSAGetLastError()=%d", s.WSAGetLastError());
    return pmc::kSystemCall;
  }
  if (from_system_address(&system, local_) != 0) return pmc::kSystemCall;
  pmc_log("socket", PMC_LOG_DEBUG, "create socket. id:0x%x port:%d(0x%x)", handle_, local_port(), local_port());
  return 0;
}

int32_t DataGramSocket::send(const void* data, uint32_t length, const IPmcNetworkAddress* destination) {
  if (!data || !destination) return pmc::kBadArgument;
  const char* host = destination->get_host();
  pmc_log("socket", PMC_LOG_DEBUG, "[DataGramSocket::send] send packet. port:%d(0x%x) -> %s:%d(0x%x).", local_port(),
          local_port(), host ? host : "(null)", destination->get_port(), destination->get_port());
  WS_SOCKADDR_STORAGE system;
  if (to_system_address(&system, destination) != 0) return pmc::kBadArgument;
  if (length > 0x7FFFFFFF) return pmc::kBadArgument;
  NPmcSocketAPI& s = api();
  int sent = s.sendto(handle_, static_cast<const char*>(data), int(length), 0,
                      reinterpret_cast<const WS_SOCKADDR*>(&system), kAddressLength);
  if (sent == SOCKET_ERROR) {
    pmc_log("socket", PMC_LOG_ERROR, "fail sendto(). WSAGetLastError()=%d", s.WSAGetLastError());
    return pmc::kSend;
  }
  if (uint32_t(sent) != length)
    pmc_log("socket", PMC_LOG_WARN, "sendto(). size of sended bytes is not same that of buffer.");
  return 0;
}

int32_t DataGramSocket::receive(void* buffer, uint32_t capacity, int32_t time_out_ms, uint32_t* received,
                                IPmcNetworkAddress** source) {
  if (!buffer || !received || !source) return pmc::kBadArgument;
  *source = nullptr;
  *received = 0;
  NPmcSocketAPI& s = api();
  WS_POLLFD p{handle_, ws::kPollIn, 0};
  int ready = s.WSAPoll(&p, 1, time_out_ms < 0 ? -1 : time_out_ms);
  if (ready == SOCKET_ERROR) {
    pmc_log("socket", PMC_LOG_ERROR, "fail select(). WSAGetLastError()=%d", s.WSAGetLastError());
    return pmc::kNetwork;
  }
  if (ready == 0) {
    pmc_log("socket", PMC_LOG_TRACE, "select API timeout.");
    return pmc::kTimeout;
  }
  WS_SOCKADDR_STORAGE system{};
  int length = kAddressLength;
  int n = s.recvfrom(handle_, static_cast<char*>(buffer), capacity > 0x7FFFFFFF ? 0x7FFFFFFF : int(capacity), 0,
                     reinterpret_cast<WS_SOCKADDR*>(&system), &length);
  if (n < 0) {
    int e = s.WSAGetLastError();
    pmc_log("socket", PMC_LOG_ERROR, "fail recvfrom(). WSAGetLastError()=%d", e);
    return e == WSAECONNRESET ? pmc::kPortUnreachable : pmc::kNetwork;
  }
  *received = uint32_t(n);
  int32_t st = 0;
  IPmcNetworkAddress* from = pmc_create_network_address(&st);
  if (!from) return pmc::kNoMemory;
  if (from_system_address(&system, from) != 0) {
    from->destroy();
    pmc_log("socket", PMC_LOG_ERROR,
            "[DataGramSocket::receive] fail create CPmcNetworkAddress ( success recvfrom() ).");
    return pmc::kSystemCall;
  }
  const char* host = from->get_host();
  pmc_log("socket", PMC_LOG_DEBUG, "[DataGramSocket::receive] receive packet port:%d(0x%x) <- %s:%d(0x%x).",
          local_port(), local_port(), host ? host : "(null)", from->get_port(), from->get_port());
  *source = from;
  return 0;
}

int32_t DataGramSocket::set_broadcast(bool on) {
  if (protocol_ != IPmcNetworkAddress::kIpv4 && protocol_ != IPmcNetworkAddress::kIpx) return 0;
  int32_t value = on ? 1 : 0;
  NPmcSocketAPI& s = api();
  if (s.setsockopt(handle_, ws::kSolSocket, ws::kSoBroadcast, reinterpret_cast<const char*>(&value), 4) != 0) {
    pmc_log("socket", PMC_LOG_ERROR, "fail setsockopt(). can't set broadcast flag. WSAGetLastError()=%d",
            s.WSAGetLastError());
    return pmc::kSystemCall;
  }
  return 0;
}

int32_t DataGramSocket::parse_ipv6_group(const char* text, uint8_t out[16]) {
  if (!text) return pmc::kBadArgument;
  std::string expanded;
  const char* gap = std::strstr(text, "::");
  if (gap) {
    int colons = 0;
    for (const char* p = text; *p && colons < 8; ++p) colons += *p == ':';
    static const char* const kMiddle[] = {"", "", ":0:0:0:0:0:0:", ":0:0:0:0:0:", ":0:0:0:0:", ":0:0:0:", ":0:0:", ":0:", ":"};
    static const char* const kStart[] = {"", "", "0:0:0:0:0:0:0:", "0:0:0:0:0:0:", "0:0:0:0:0:", "0:0:0:0:", "0:0:0:", "0:0:", "0:"};
    if (colons < 2) return pmc::kBadArgument;
    if (gap == text)
      expanded = kStart[colons];
    else
      expanded = std::string(text, size_t(gap - text)) + kMiddle[colons];
    expanded += gap + 2;
    // The expansion must fit the 43-character form.
    if (expanded.size() > 43) return pmc::kBadArgument;
  } else {
    expanded.assign(text, std::strlen(text) < 43 ? std::strlen(text) : 43);
  }
  const char* p = expanded.c_str();
  for (int i = 0; i < 8; ++i) {
    if (i) {
      if (*p != ':') return pmc::kBadArgument;
      ++p;
    }
    unsigned long v = 0;
    int digits = 0;
    for (; std::isxdigit(static_cast<unsigned char>(*p)); ++p, ++digits) {
      v = v * 16 + unsigned(std::isdigit(static_cast<unsigned char>(*p)) ? *p - '0' : (*p | 0x20) - 'a' + 10);
      if (v > 0xFFFF) return pmc::kBadArgument;
    }
    if (!digits) return pmc::kBadArgument;
    out[2 * i] = uint8_t(v >> 8);
    out[2 * i + 1] = uint8_t(v);
  }
  return 0;
}

int32_t DataGramSocket::join_multicast(const char* group) {
  if (!group) return pmc::kBadArgument;
  NPmcSocketAPI& s = api();
  int r = 0;
  if (protocol_ == IPmcNetworkAddress::kIpv4) {
    WS_IP_MREQ m{};
    m.imr_multiaddr = s.inet_addr(group);
    if (m.imr_multiaddr == ws::kInaddrNone && std::strncmp(group, "255.255.255.255", 15) != 0) {
      pmc_log("socket", PMC_LOG_ERROR, "fail inet_addr(). WSAGetLastError()=%d", s.WSAGetLastError());
      return pmc::kSystemCall;
    }
    m.imr_interface = ws::kInaddrAny;
    r = s.setsockopt(handle_, ws::kIpprotoIp, ws::kIpAddMembership, reinterpret_cast<const char*>(&m), 8);
  } else if (protocol_ == IPmcNetworkAddress::kIpv6) {
    WS_IPV6_MREQ m{};
    int32_t st = parse_ipv6_group(group, m.ipv6mr_multiaddr);
    if (st != 0) return st;
    r = s.setsockopt(handle_, ws::kIpprotoIpv6, ws::kIpv6AddMembership, reinterpret_cast<const char*>(&m), 20);
  } else {
    return pmc::kBadArgument;
  }
  if (r != 0) {
    pmc_log("socket", PMC_LOG_ERROR, "fail setsockopt(). can't set multicast flag. WSAGetLastError()=%d",
            s.WSAGetLastError());
    return pmc::kSystemCall;
  }
  return 0;
}

int32_t pmc_create_datagram_socket(int32_t protocol, uint16_t port, const char* bind_address, DataGramSocket** out) {
  if (!out) return pmc::kBadArgument;
  *out = nullptr;
  if (protocol != IPmcNetworkAddress::kIpv4 && protocol != IPmcNetworkAddress::kIpx &&
      protocol != IPmcNetworkAddress::kIpv6)
    return pmc::kBadArgument;
  auto* s = new (std::nothrow) DataGramSocket(protocol);
  if (!s) return pmc::kNoMemory;
  int32_t st = s->open(port, bind_address);
  if (st != 0) {
    s->destroy();
    return st;
  }
  *out = s;
  return 0;
}

int32_t pmc_create_datagram_socket_any(int32_t protocol, DataGramSocket** out) {
  return pmc_create_datagram_socket(protocol, 0, nullptr, out);
}

int32_t pmc_create_datagram_socket_on_port(int32_t protocol, uint16_t port, DataGramSocket** out) {
  return pmc_create_datagram_socket(protocol, port, nullptr, out);
}
