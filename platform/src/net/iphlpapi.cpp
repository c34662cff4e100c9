// IP Helper entries over getifaddrs, /proc/net/route, the interfaces'
// hardware addresses and the kernel's link and neighbour dumps.
#include "platform/iphlpapi.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ipinterface.h"
#include "neighbour.h"
#include "platform/winerror.h"

namespace {
// One interface, gathered from the separate getifaddrs entries for its link, IPv4 and IPv6
// addresses. The table and adapter calls below are all built from a list of these, made afresh for
// each call.
struct Interface {
  std::string name;
  unsigned index = 0;
  unsigned flags = 0;
  unsigned hatype = 0;
  bool has_link = false;
  std::vector<BYTE> hw;
  struct V4 {
    uint32_t addr, mask, bcast;  // network order
  };
  std::vector<V4> v4;
  struct V6 {
    sockaddr_in6 sa;
    BYTE prefix;
  };
  std::vector<V6> v6;
};

// Counts the one bits in the 16 mask bytes, which is the prefix length because the ones in a mask
// are contiguous: ffff:ffff:ffff:ffff:: gives 64. No mask gives 0.
BYTE prefix_of(const sockaddr* mask) {
  if (!mask) return 0;
  const BYTE* b = reinterpret_cast<const BYTE*>(&reinterpret_cast<const sockaddr_in6*>(mask)->sin6_addr);
  BYTE n = 0;
  for (int i = 0; i < 16; ++i) n = BYTE(n + __builtin_popcount(b[i]));
  return n;
}

std::vector<Interface> interfaces() {
  std::map<unsigned, Interface> by_index;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return {};
  for (ifaddrs* p = list; p; p = p->ifa_next) {
    unsigned index = if_nametoindex(p->ifa_name);
    // Index 0 means the name no longer resolves, for example when the interface went away after
    // the list was taken.
    if (index == 0) continue;
    Interface& i = by_index[index];
    i.name = p->ifa_name;
    i.index = index;
    i.flags = p->ifa_flags;
    // An interface without addresses still gets its entry, because the map slot was filled above.
    if (!p->ifa_addr) continue;
    if (p->ifa_addr->sa_family == AF_PACKET) {
      auto* ll = reinterpret_cast<const sockaddr_ll*>(p->ifa_addr);
      i.has_link = true;
      i.hatype = ll->sll_hatype;
      // sll_addr has room for 8 bytes, while sll_halen can be larger for some link types. The cap
      // also bounds the later copies of hw into the callers' rows.
      i.hw.assign(ll->sll_addr, ll->sll_addr + std::min<unsigned>(ll->sll_halen, 8));
    } else if (p->ifa_addr->sa_family == AF_INET) {
      Interface::V4 v{};
      v.addr = reinterpret_cast<const sockaddr_in*>(p->ifa_addr)->sin_addr.s_addr;
      if (p->ifa_netmask) v.mask = reinterpret_cast<const sockaddr_in*>(p->ifa_netmask)->sin_addr.s_addr;
      // The broadcast pointer shares its storage with the peer address of point-to-point links, so
      // the flag must be tested first.
      if ((p->ifa_flags & IFF_BROADCAST) && p->ifa_broadaddr)
        v.bcast = reinterpret_cast<const sockaddr_in*>(p->ifa_broadaddr)->sin_addr.s_addr;
      i.v4.push_back(v);
    } else if (p->ifa_addr->sa_family == AF_INET6) {
      Interface::V6 v{};
      std::memcpy(&v.sa, p->ifa_addr, sizeof v.sa);
      v.prefix = prefix_of(p->ifa_netmask);
      i.v6.push_back(v);
    }
  }
  freeifaddrs(list);
  std::vector<Interface> out;
  // The map is walked by ascending key, so the result is sorted by interface index.
  for (auto& [index, i] : by_index) out.push_back(std::move(i));
  return out;
}

DWORD type_of(const Interface& i) {
  // Tested before the hardware type, as loopback's own type is not among the cases and would end
  // as "other". An interface with no link entry keeps type 0 and does end there.
  if (i.flags & IFF_LOOPBACK) return iph::kIfTypeLoopback;
  switch (i.hatype) {
    case ARPHRD_ETHER: return iph::kIfTypeEthernet;
    case ARPHRD_TUNNEL: case ARPHRD_TUNNEL6: case ARPHRD_SIT: case ARPHRD_IPGRE: case ARPHRD_NONE:
      return iph::kIfTypeTunnel;
    default: return iph::kIfTypeOther;
  }
}

// Cuts text that is too long and still ends it with a zero byte.
void copy_text(char* out, size_t size, const std::string& s) {
  std::snprintf(out, size, "%s", s.c_str());
}

void ipv4_text(uint32_t a, char out[16]) {
  inet_ntop(AF_INET, &a, out, 16);
}

// One row of the kernel's route table: its text form is one row per route
// with addresses as hexadecimal words in network order.
struct KernelRoute {
  std::string name;
  unsigned dest, gateway, flags, metric, mask;
};

// Every row of the main route table; false when it cannot be read.
bool kernel_routes(std::vector<KernelRoute>& out) {
  // "e" sets close-on-exec, so a child program does not inherit the file.
  FILE* f = std::fopen("/proc/net/route", "re");
  if (!f) return false;
  char line[512];
  bool header = true;
  while (std::fgets(line, sizeof line, f)) {
    if (header) {
      header = false;
      continue;
    }
    char name[64];
    unsigned dest, gateway, flags, refcnt, use, metric, mask;
    if (std::sscanf(line, "%63s %x %x %x %u %u %u %x", name, &dest, &gateway, &flags, &refcnt, &use, &metric,
                    &mask) != 8)
      continue;
    out.push_back({name, dest, gateway, flags, metric, mask});
  }
  std::fclose(f);
  return true;
}

// The gateway of each interface's first default route, by interface name
// (network order).
std::vector<std::pair<std::string, uint32_t>> default_gateways() {
  std::vector<std::pair<std::string, uint32_t>> out;
  std::vector<KernelRoute> routes;
  kernel_routes(routes);
  // Both flag bits are needed: 1 for a route that is up and 2 for one through a gateway. A default
  // route straight onto a link has no gateway to report. Rows stay in table order, which lets
  // GetAdaptersInfo_ stop at the first match.
  for (const KernelRoute& r : routes)
    if ((r.flags & 3) == 3 && r.dest == 0 && r.mask == 0) out.emplace_back(r.name, r.gateway);
  return out;
}

// Adapters with their IPv4 addresses; loopback included, marked by its type.
ULONG GetAdaptersInfo_(PEL_ADAPTER_INFO* info, ULONG* size) {
  if (!size) return ERROR_INVALID_PARAMETER;
  std::vector<Interface> list = interfaces();
  if (list.empty()) return ERROR_NO_DATA;
  size_t extra = 0;
  // Each adapter row embeds its first address, so only further ones need space: adapters with 0, 1
  // and 3 addresses need 0 + 0 + 2 = 2 extra strings.
  for (const Interface& i : list) extra += i.v4.size() > 1 ? i.v4.size() - 1 : 0;
  size_t need = list.size() * sizeof(PEL_ADAPTER_INFO) + extra * sizeof(PEL_IP_ADDR_STRING);
  // Callers may ask with a null buffer to learn the size, then call again. Interfaces can appear
  // in between, so the second call can overflow too.
  if (!info || *size < need) {
    *size = ULONG(need);
    return ERROR_BUFFER_OVERFLOW;
  }
  // Zeroing also ends the lists: a Next pointer that is not set below stays null.
  std::memset(info, 0, need);
  // The extra strings follow the last adapter row in the caller's buffer. The Next pointers lead
  // into that same buffer, so a byte copy of it would still point at the old one.
  auto* strings = reinterpret_cast<PEL_IP_ADDR_STRING*>(info + list.size());
  const auto gateways = default_gateways();
  for (size_t k = 0; k < list.size(); ++k) {
    const Interface& i = list[k];
    PEL_ADAPTER_INFO& a = info[k];
    std::strcpy(a.GatewayList.IpAddress, "0.0.0.0");
    std::strcpy(a.GatewayList.IpMask, "255.255.255.255");
    for (const auto& [name, gateway] : gateways)
      if (name == i.name) {
        ipv4_text(gateway, a.GatewayList.IpAddress);
        break;
      }
    a.Next = k + 1 < list.size() ? &info[k + 1] : nullptr;
    a.Index = i.index;
    copy_text(a.AdapterName, sizeof a.AdapterName, i.name);
    copy_text(a.Description, sizeof a.Description, i.name);
    a.AddressLength = UINT(i.hw.size());
    std::memcpy(a.Address, i.hw.data(), i.hw.size());
    a.Type = type_of(i);
    if (i.v4.empty()) {
      std::strcpy(a.IpAddressList.IpAddress, "0.0.0.0");
      std::strcpy(a.IpAddressList.IpMask, "0.0.0.0");
      continue;
    }
    PEL_IP_ADDR_STRING* s = &a.IpAddressList;
    for (size_t n = 0; n < i.v4.size(); ++n) {
      // The first address fills the embedded string; each later one takes the next spare string
      // and is linked behind it.
      if (n) {
        s->Next = strings++;
        s = s->Next;
      }
      ipv4_text(i.v4[n].addr, s->IpAddress);
      ipv4_text(i.v4[n].mask, s->IpMask);
    }
  }
  return 0;
}

ULONG GetAdaptersAddresses_(ULONG family, ULONG, void*, PEL_ADAPTER_ADDRESSES* out, ULONG* size) {
  if (!size) return ERROR_INVALID_PARAMETER;
  if (family != ws::kAfUnspec && family != ws::kAfInet && family != ws::kAfInet6) return ERROR_INVALID_PARAMETER;
  std::vector<Interface> list = interfaces();
  if (list.empty()) return ERROR_NO_DATA;
  size_t unicast = 0;
  for (const Interface& i : list) {
    if (family != ws::kAfInet6) unicast += i.v4.size();
    if (family != ws::kAfInet) unicast += i.v6.size();
  }
  // The buffer holds the adapter rows, then the unicast rows, then the socket addresses. Every
  // address slot has the IPv6 size, even for IPv4, so that u and sa can advance in step.
  size_t need = list.size() * sizeof(PEL_ADAPTER_ADDRESSES) +
                unicast * (sizeof(PEL_UNICAST_ADDRESS) + sizeof(WS_SOCKADDR_IN6));
  if (!out || *size < need) {
    *size = ULONG(need);
    return ERROR_BUFFER_OVERFLOW;
  }
  std::memset(out, 0, need);
  auto* u = reinterpret_cast<PEL_UNICAST_ADDRESS*>(out + list.size());
  auto* sa = reinterpret_cast<WS_SOCKADDR_IN6*>(u + unicast);
  for (size_t k = 0; k < list.size(); ++k) {
    const Interface& i = list[k];
    PEL_ADAPTER_ADDRESSES& a = out[k];
    a.Next = k + 1 < list.size() ? &out[k + 1] : nullptr;
    // Index 0 says the interface has no address of that family. This looks at all its addresses,
    // whatever family the caller asked for.
    a.IfIndex = i.v4.empty() ? 0 : i.index;
    a.Ipv6IfIndex = i.v6.empty() ? 0 : i.index;
    copy_text(a.AdapterName, sizeof a.AdapterName, i.name);
    a.PhysicalAddressLength = DWORD(i.hw.size());
    std::memcpy(a.PhysicalAddress, i.hw.data(), i.hw.size());
    a.IfType = type_of(i);
    a.OperStatus = (i.flags & IFF_UP) ? 1 : 2;
    // Points at the link to fill next: first the adapter's head, then the Next of the row just
    // added. This keeps the order without a special case for the first row.
    PEL_UNICAST_ADDRESS** tail = &a.FirstUnicastAddress;
    auto add = [&](const void* addr, size_t len, int wsfamily, BYTE prefix) {
      std::memcpy(sa, addr, len);
      // Written after the copy because the family numbers differ: AF_INET6 is 10 on Linux but 23
      // in Winsock.
      reinterpret_cast<WS_SOCKADDR*>(sa)->sa_family = USHORT(wsfamily);
      u->Address.lpSockaddr = reinterpret_cast<WS_SOCKADDR*>(sa);
      u->Address.iSockaddrLength = INT(len);
      u->OnLinkPrefixLength = prefix;
      *tail = u;
      tail = &u->Next;
      ++u;
      ++sa;
    };
    if (family != ws::kAfInet6)
      for (const auto& v : i.v4) {
        sockaddr_in in{};
        in.sin_addr.s_addr = v.addr;
        add(&in, sizeof(WS_SOCKADDR_IN), ws::kAfInet, BYTE(__builtin_popcount(v.mask)));
      }
    if (family != ws::kAfInet)
      for (const auto& v : i.v6) add(&v.sa, sizeof(WS_SOCKADDR_IN6), ws::kAfInet6, v.prefix);
  }
  return 0;
}

// The interface the kernel would send from: connect a datagram socket and
// look at the source address it picked.
DWORD GetBestInterfaceEx_(const WS_SOCKADDR* destination, DWORD* index) {
  if (!destination || !index) return ERROR_INVALID_PARAMETER;
  sockaddr_storage dst{};
  socklen_t len = 0;
  if (destination->sa_family == ws::kAfInet) {
    // The address is copied as it stands and only the family number is replaced by the Linux one.
    std::memcpy(&dst, destination, sizeof(sockaddr_in));
    dst.ss_family = AF_INET;
    len = sizeof(sockaddr_in);
    // A zero port is replaced to give connect() a complete address. Connecting a datagram socket
    // sends no packet, so nothing reaches that port.
    if (reinterpret_cast<sockaddr_in*>(&dst)->sin_port == 0) reinterpret_cast<sockaddr_in*>(&dst)->sin_port = htons(9);
  } else if (destination->sa_family == ws::kAfInet6) {
    std::memcpy(&dst, destination, sizeof(sockaddr_in6));
    dst.ss_family = AF_INET6;
    len = sizeof(sockaddr_in6);
    if (reinterpret_cast<sockaddr_in6*>(&dst)->sin6_port == 0) reinterpret_cast<sockaddr_in6*>(&dst)->sin6_port = htons(9);
  } else {
    return ERROR_INVALID_PARAMETER;
  }
  int fd = socket(dst.ss_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return ERROR_NOT_FOUND;
  sockaddr_storage src{};
  socklen_t slen = sizeof src;
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&dst), len) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&src), &slen) == 0;
  // Closed before the result is looked at, so success and failure both release the descriptor.
  close(fd);
  if (!ok) return ERROR_NETWORK_UNREACHABLE;
  for (const Interface& i : interfaces()) {
    if (src.ss_family == AF_INET) {
      uint32_t a = reinterpret_cast<sockaddr_in*>(&src)->sin_addr.s_addr;
      for (const auto& v : i.v4)
        if (v.addr == a) {
          *index = i.index;
          return 0;
        }
    } else {
      const auto* s6 = reinterpret_cast<sockaddr_in6*>(&src);
      // The same link-local address can exist on several interfaces, so the scope ids must agree
      // when both sides have one. The first match wins, which is the lowest interface index.
      for (const auto& v : i.v6)
        if (!std::memcmp(&v.sa.sin6_addr, &s6->sin6_addr, 16) &&
            (s6->sin6_scope_id == 0 || v.sa.sin6_scope_id == 0 || v.sa.sin6_scope_id == s6->sin6_scope_id)) {
          *index = i.index;
          return 0;
        }
    }
  }
  return ERROR_NOT_FOUND;
}

// The size protocol shared by the table calls: a null or short buffer gets the needed size and
// ERROR_INSUFFICIENT_BUFFER, unlike the adapter calls' ERROR_BUFFER_OVERFLOW. An empty list still
// asks for room for one row. On success *size is left as the caller set it.
template <class Table, class Row>
DWORD fill_table(Table* table, ULONG* size, const std::vector<Row>& rows) {
  if (!size) return ERROR_INVALID_PARAMETER;
  size_t need = offsetof(Table, table) + std::max<size_t>(rows.size(), 1) * sizeof(Row);
  if (!table || *size < need) {
    *size = ULONG(need);
    return ERROR_INSUFFICIENT_BUFFER;
  }
  table->dwNumEntries = DWORD(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) table->table[i] = rows[i];
  return 0;
}

// The main route table of the kernel.
DWORD GetIpForwardTable_(PEL_IPFORWARDTABLE* table, ULONG* size, BOOL order) {
  std::vector<KernelRoute> routes;
  if (!kernel_routes(routes)) return ERROR_NOT_FOUND;
  std::vector<PEL_IPFORWARDROW> rows;
  for (const KernelRoute& k : routes) {
    if (!(k.flags & 1)) continue;  // not up
    PEL_IPFORWARDROW r{};
    r.dwForwardDest = k.dest;
    r.dwForwardMask = k.mask;
    r.dwForwardNextHop = k.gateway;
    r.dwForwardIfIndex = if_nametoindex(k.name.c_str());
    r.dwForwardType = (k.flags & 2) ? iph::kRouteIndirect : iph::kRouteDirect;
    r.dwForwardProto = 3;
    r.dwForwardMetric1 = k.metric;
    rows.push_back(r);
  }
  if (order)
    std::stable_sort(rows.begin(), rows.end(), [](const PEL_IPFORWARDROW& a, const PEL_IPFORWARDROW& b) {
      uint32_t da = ntohl(a.dwForwardDest), db = ntohl(b.dwForwardDest);
      if (da != db) return da < db;
      return ntohl(a.dwForwardMask) < ntohl(b.dwForwardMask);
    });
  return fill_table(table, size, rows);
}

DWORD GetNumberOfInterfaces_(DWORD* count) {
  if (!count) return ERROR_INVALID_PARAMETER;
  *count = DWORD(interfaces().size());
  return 0;
}

// The unnamed order argument needs no handling, since interfaces() already sorts by index.
DWORD GetIfTable_(PEL_IFTABLE* table, ULONG* size, BOOL) {
  std::vector<PEL_IFROW> rows;
  for (const Interface& i : interfaces()) {
    PEL_IFROW r{};
    r.dwIndex = i.index;
    r.dwType = type_of(i);
    r.dwPhysAddrLen = DWORD(i.hw.size());
    std::memcpy(r.bPhysAddr, i.hw.data(), i.hw.size());
    // Long names are cut one byte short of the field; the row starts zeroed, so the text stays
    // terminated.
    r.dwDescrLen = DWORD(std::min<size_t>(i.name.size(), sizeof r.bDescr - 1));
    std::memcpy(r.bDescr, i.name.data(), r.dwDescrLen);
    rows.push_back(r);
  }
  return fill_table(table, size, rows);
}

DWORD GetIpAddrTable_(PEL_IPADDRTABLE* table, ULONG* size, BOOL order) {
  std::vector<PEL_IPADDRROW> rows;
  // One row per address, so an interface with two addresses appears twice and one with none not at
  // all. The last field is a 1 or 0 for broadcast ability, not the broadcast address.
  for (const Interface& i : interfaces())
    for (const auto& v : i.v4) rows.push_back({v.addr, i.index, v.mask, (i.flags & IFF_BROADCAST) ? 1u : 0u});
  if (order)
    std::stable_sort(rows.begin(), rows.end(), [](const PEL_IPADDRROW& a, const PEL_IPADDRROW& b) {
      return ntohl(a.dwAddr) < ntohl(b.dwAddr);
    });
  return fill_table(table, size, rows);
}

// Holds a function under a generic pointer type; the caller must cast it back to the true
// signature before calling.
struct Entry {
  const char* name;
  FARPROC proc;
};
#define PEL_IPH(name, fn) {name, reinterpret_cast<FARPROC>(&fn)}
const Entry kEntries[] = {
    PEL_IPH("GetBestInterfaceEx", GetBestInterfaceEx_),
    PEL_IPH("GetAdaptersInfo", GetAdaptersInfo_),
    PEL_IPH("GetAdaptersAddresses", GetAdaptersAddresses_),
    PEL_IPH("GetIpForwardTable", GetIpForwardTable_),
    PEL_IPH("GetNumberOfInterfaces", GetNumberOfInterfaces_),
    PEL_IPH("GetIfTable", GetIfTable_),
    PEL_IPH("GetIpAddrTable", GetIpAddrTable_),
    PEL_IPH("ResolveIpNetEntry2", pel_resolve_neighbour),
    PEL_IPH("GetIpInterfaceTable", pel_get_ip_interface_table),
    PEL_IPH("FreeMibTable", pel_free_mib_table),
};
#undef PEL_IPH
}  // namespace

// Names match exactly, including case. A null name fails like an unknown one, and a hit leaves the
// last error untouched.
FARPROC pel_iphlpapi_proc(const char* name) {
  if (name)
    for (const Entry& e : kEntries)
      if (!std::strcmp(e.name, name)) return e.proc;
  SetLastError(ERROR_PROC_NOT_FOUND);
  return nullptr;
}
