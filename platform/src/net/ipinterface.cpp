// GetIpInterfaceTable over the kernel's link dump (RTM_GETLINK): each link
// with its per-family settings (IFLA_AF_SPEC), and the neighbour timers from
// the namespace's own /proc/sys/net.
#include "ipinterface.h"

// The C library's network headers before the kernel's, whose guards then
// leave out what the former define.
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <linux/if_arp.h>
#include <linux/if_link.h>
#include <linux/ip.h>
#include <linux/ipv6.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "netlink_dump.h"
#include "platform/winerror.h"

namespace {

struct Link {
  unsigned index = 0;
  unsigned flags = 0;
  unsigned type = 0;
  std::string name;
  unsigned mtu = 0;
  bool inet = false;
  bool inet6 = false;
  std::vector<uint32_t> conf4;  // IPV4_DEVCONF_x at x - 1
  std::vector<int32_t> conf6;   // DEVCONF_x at x
  ifla_cacheinfo cache6{};
};

// The nested per-family block of one link.
void ReadFamilies(const rtattr* spec, Link& link) {
  int left = static_cast<int>(RTA_PAYLOAD(spec));
  for (auto* f = static_cast<const rtattr*>(RTA_DATA(spec)); RTA_OK(f, left); f = RTA_NEXT(f, left)) {
    int inner = static_cast<int>(RTA_PAYLOAD(f));
    if (f->rta_type == AF_INET) {
      link.inet = true;
      for (auto* a = static_cast<const rtattr*>(RTA_DATA(f)); RTA_OK(a, inner); a = RTA_NEXT(a, inner))
        if (a->rta_type == IFLA_INET_CONF) {
          link.conf4.resize(RTA_PAYLOAD(a) / sizeof(uint32_t));
          std::memcpy(link.conf4.data(), RTA_DATA(a), link.conf4.size() * sizeof(uint32_t));
        }
    } else if (f->rta_type == AF_INET6) {
      link.inet6 = true;
      for (auto* a = static_cast<const rtattr*>(RTA_DATA(f)); RTA_OK(a, inner); a = RTA_NEXT(a, inner)) {
        if (a->rta_type == IFLA_INET6_CONF) {
          link.conf6.resize(RTA_PAYLOAD(a) / sizeof(int32_t));
          std::memcpy(link.conf6.data(), RTA_DATA(a), link.conf6.size() * sizeof(int32_t));
        } else if (a->rta_type == IFLA_INET6_CACHEINFO && RTA_PAYLOAD(a) >= sizeof(ifla_cacheinfo)) {
          std::memcpy(&link.cache6, RTA_DATA(a), sizeof link.cache6);
        }
      }
    }
  }
}

// Every link of the namespace, in the kernel's order; false when the dump
// could not be read to its end.
bool DumpLinks(std::vector<Link>& links) {
  ifinfomsg request{};
  request.ifi_family = AF_UNSPEC;
  // A link's message with its statistics and settings runs to a few KiB.
  return pel_netlink_dump(RTM_GETLINK, &request, sizeof request, 65536, [&](const nlmsghdr& m) {
    const nlmsghdr* h = &m;
    if (h->nlmsg_type != RTM_NEWLINK || h->nlmsg_len < NLMSG_LENGTH(sizeof(ifinfomsg))) return true;
    const auto* info = static_cast<const ifinfomsg*>(NLMSG_DATA(h));
    Link link;
    link.index = static_cast<unsigned>(info->ifi_index);
    link.flags = info->ifi_flags;
    link.type = info->ifi_type;
    int attrLeft = static_cast<int>(h->nlmsg_len - NLMSG_LENGTH(sizeof(ifinfomsg)));
    for (auto* a = reinterpret_cast<const rtattr*>(IFLA_RTA(info)); RTA_OK(a, attrLeft); a = RTA_NEXT(a, attrLeft)) {
      if (a->rta_type == IFLA_IFNAME)
        link.name.assign(static_cast<const char*>(RTA_DATA(a)),
                         strnlen(static_cast<const char*>(RTA_DATA(a)), RTA_PAYLOAD(a)));
      else if (a->rta_type == IFLA_MTU && RTA_PAYLOAD(a) >= sizeof(uint32_t))
        std::memcpy(&link.mtu, RTA_DATA(a), sizeof(uint32_t));
      else if (a->rta_type == IFLA_AF_SPEC)
        ReadFamilies(a, link);
    }
    links.push_back(std::move(link));
    return true;
  });
}

// A number from the namespace's settings; the fallback when it is missing.
unsigned long Setting(const std::string& path, unsigned long fallback) {
  FILE* f = std::fopen(("/proc/sys/net/" + path).c_str(), "re");
  if (!f) return fallback;
  unsigned long value = fallback;
  if (std::fscanf(f, "%lu", &value) != 1) value = fallback;
  std::fclose(f);
  return value;
}

DWORD IfType(const Link& l) {
  if (l.flags & IFF_LOOPBACK) return iph::kIfTypeLoopback;
  switch (l.type) {
    case ARPHRD_ETHER: return iph::kIfTypeEthernet;
    case ARPHRD_TUNNEL: case ARPHRD_TUNNEL6: case ARPHRD_SIT: case ARPHRD_IPGRE: case ARPHRD_NONE:
      return iph::kIfTypeTunnel;
    default: return iph::kIfTypeOther;
  }
}

MIB_IPINTERFACE_ROW RowOf(const Link& l, bool v6) {
  MIB_IPINTERFACE_ROW r{};
  r.Family = static_cast<USHORT>(v6 ? ws::kAfInet6 : ws::kAfInet);
  r.InterfaceLuid = (uint64_t{IfType(l)} << 48) | (uint64_t{l.index & 0xFFFFFF} << 24);
  r.InterfaceIndex = l.index;
  r.WeakHostSend = r.WeakHostReceive = 1;  // Linux answers and sends on any of its addresses
  r.UseAutomaticMetric = 1;
  r.UseNeighborUnreachabilityDetection = 1;
  r.ZoneIndices[iph::kScopeLevelInterface] = l.index;
  r.ZoneIndices[iph::kScopeLevelLink] = l.index;
  // Connected is the medium's state: up, with carrier (IFF_LOWER_UP).
  constexpr unsigned kLowerUp = 1u << 16;
  r.Connected = (l.flags & IFF_UP) && (l.flags & kLowerUp);
  const bool arp = !(l.flags & (IFF_NOARP | IFF_LOOPBACK));
  r.SupportsNeighborDiscovery = arp;
  const std::string family = v6 ? "ipv6/" : "ipv4/";
  r.BaseReachableTime = static_cast<ULONG>(Setting(family + "neigh/" + l.name + "/base_reachable_time_ms", 30000));
  r.RetransmitTime = static_cast<ULONG>(Setting(family + "neigh/" + l.name + "/retrans_time_ms", 1000));
  r.PathMtuDiscoveryTimeout = static_cast<ULONG>(Setting(family + "route/mtu_expires", 600) * 1000);
  if (v6) {
    auto conf = [&](size_t i) { return i < l.conf6.size() ? l.conf6[i] : 0; };
    r.ForwardingEnabled = conf(DEVCONF_FORWARDING) != 0;
    r.NlMtu = conf(DEVCONF_MTU6) > 0 ? static_cast<ULONG>(conf(DEVCONF_MTU6)) : l.mtu;
    r.DadTransmits = static_cast<ULONG>(std::max(0, conf(DEVCONF_DAD_TRANSMITS)));
    r.RouterDiscoveryBehavior = conf(DEVCONF_ACCEPT_RA) ? iph::kRouterDiscoveryEnabled : iph::kRouterDiscoveryDisabled;
    r.SupportsRouterDiscovery = arp;
    r.LinkLocalAddressBehavior = conf(DEVCONF_ADDR_GEN_MODE) == IN6_ADDR_GEN_MODE_NONE ? iph::kLinkLocalAlwaysOff
                                                                                          : iph::kLinkLocalAlwaysOn;
    r.MaxReassemblySize = l.cache6.max_reasm_len;
    r.ReachableTime = l.cache6.reachable_time ? l.cache6.reachable_time : r.BaseReachableTime;
    if (l.cache6.retrans_time) r.RetransmitTime = l.cache6.retrans_time;
  } else {
    r.ForwardingEnabled = IPV4_DEVCONF_FORWARDING - 1 < static_cast<int>(l.conf4.size()) &&
                          l.conf4[IPV4_DEVCONF_FORWARDING - 1] != 0;
    r.NlMtu = l.mtu;
    r.RouterDiscoveryBehavior = iph::kRouterDiscoveryDisabled;
    r.LinkLocalAddressBehavior = iph::kLinkLocalAlwaysOff;
    r.MaxReassemblySize = 0xFFFF;
    r.ReachableTime = r.BaseReachableTime;
  }
  return r;
}

bool Ipv6Enabled(const Link& l) {
  return l.inet6 && !(DEVCONF_DISABLE_IPV6 < l.conf6.size() && l.conf6[DEVCONF_DISABLE_IPV6] != 0);
}

}  // namespace

DWORD pel_get_ip_interface_table(USHORT family, MIB_IPINTERFACE_TABLE** table) {
  if (!table || (family != ws::kAfUnspec && family != ws::kAfInet && family != ws::kAfInet6))
    return ERROR_INVALID_PARAMETER;
  *table = nullptr;
  std::vector<Link> links;
  if (!DumpLinks(links)) return ERROR_CAN_NOT_COMPLETE;
  std::sort(links.begin(), links.end(), [](const Link& a, const Link& b) { return a.index < b.index; });
  std::vector<MIB_IPINTERFACE_ROW> rows;
  if (family != ws::kAfInet6)
    for (const Link& l : links)
      if (l.inet) rows.push_back(RowOf(l, false));
  if (family != ws::kAfInet)
    for (const Link& l : links)
      if (Ipv6Enabled(l)) rows.push_back(RowOf(l, true));
  if (rows.empty()) return ERROR_NOT_FOUND;
  const size_t bytes = offsetof(MIB_IPINTERFACE_TABLE, Table) + rows.size() * sizeof(MIB_IPINTERFACE_ROW);
  auto* out = static_cast<MIB_IPINTERFACE_TABLE*>(std::calloc(1, bytes));
  if (!out) return ERROR_NOT_ENOUGH_MEMORY;
  out->NumEntries = static_cast<ULONG>(rows.size());
  std::memcpy(out->Table, rows.data(), rows.size() * sizeof(MIB_IPINTERFACE_ROW));
  *table = out;
  return ERROR_SUCCESS;
}

void pel_free_mib_table(void* memory) { std::free(memory); }
