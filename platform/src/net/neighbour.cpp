// Neighbour entries over rtnetlink (RTM_GETNEIGH), for IPv4 and IPv6.
#include "neighbour.h"
#include "netlink_dump.h"

#include <linux/neighbour.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/winerror.h"

namespace {

struct Wanted {
  int family;
  BYTE address[16];
  size_t length;
  unsigned ifindex;
};

// One dump of the family's table; true when the address has a usable entry.
bool Lookup(const Wanted& w, PEL_IPNET_ROW2* row) {
  ndmsg request{};
  request.ndm_family = static_cast<unsigned char>(w.family);
  bool found = false;
  pel_netlink_dump(RTM_GETNEIGH, &request, sizeof request, 16384, [&](const nlmsghdr& m) {
    const nlmsghdr* h = &m;
    if (h->nlmsg_type != RTM_NEWNEIGH) return true;
    const auto* nd = static_cast<const ndmsg*>(NLMSG_DATA(h));
    if (w.ifindex && static_cast<unsigned>(nd->ndm_ifindex) != w.ifindex) return true;
    if (nd->ndm_state & (NUD_INCOMPLETE | NUD_FAILED | NUD_NOARP)) return true;
    if (h->nlmsg_len < NLMSG_LENGTH(sizeof(ndmsg))) return true;
    int attrLeft = static_cast<int>(h->nlmsg_len - NLMSG_LENGTH(sizeof(ndmsg)));
    const BYTE* dst = nullptr;
    size_t dstLength = 0;
    const BYTE* lladdr = nullptr;
    size_t llLength = 0;
    for (auto* a = reinterpret_cast<const rtattr*>(RTM_RTA(nd)); RTA_OK(a, attrLeft); a = RTA_NEXT(a, attrLeft)) {
      if (a->rta_type == NDA_DST) {
        dst = static_cast<const BYTE*>(RTA_DATA(a));
        dstLength = RTA_PAYLOAD(a);
      } else if (a->rta_type == NDA_LLADDR) {
        lladdr = static_cast<const BYTE*>(RTA_DATA(a));
        llLength = RTA_PAYLOAD(a);
      }
    }
    if (!dst || dstLength != w.length || std::memcmp(dst, w.address, w.length) != 0) return true;
    if (!lladdr || llLength == 0 || llLength > sizeof row->PhysicalAddress) return true;
    std::memcpy(row->PhysicalAddress, lladdr, llLength);
    row->PhysicalAddressLength = static_cast<DWORD>(llLength);
    if (!row->InterfaceIndex) row->InterfaceIndex = static_cast<DWORD>(nd->ndm_ifindex);
    row->State = 5;
    found = true;
    return false;
  });
  return found;
}

// One empty datagram to the discard port: the kernel resolves the address
// to send it.
void Nudge(const Wanted& w) {
  const int fd = socket(w.family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  if (w.family == AF_INET) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(9);
    std::memcpy(&a.sin_addr, w.address, 4);
    sendto(fd, "", 0, 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
  } else {
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_port = htons(9);
    a.sin6_scope_id = w.ifindex;
    std::memcpy(&a.sin6_addr, w.address, 16);
    sendto(fd, "", 0, 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
  }
  close(fd);
}

}  // namespace

DWORD pel_resolve_neighbour(PEL_IPNET_ROW2* row, const WS_SOCKADDR_STORAGE*) {
  if (!row) return ERROR_INVALID_PARAMETER;
  Wanted w{};
  w.ifindex = row->InterfaceIndex;
  if (row->Address.ss_family == 2) {
    WS_SOCKADDR_IN a;
    std::memcpy(&a, &row->Address, sizeof a);
    w.family = AF_INET;
    std::memcpy(w.address, &a.sin_addr, 4);
    w.length = 4;
  } else if (row->Address.ss_family == 23) {
    WS_SOCKADDR_IN6 a;
    std::memcpy(&a, &row->Address, sizeof a);
    w.family = AF_INET6;
    std::memcpy(w.address, a.sin6_addr, 16);
    w.length = 16;
    if (!w.ifindex) w.ifindex = a.sin6_scope_id;
  } else {
    return ERROR_INVALID_PARAMETER;
  }
  if (Lookup(w, row)) return ERROR_SUCCESS;
  Nudge(w);
  // Up to a second for the kernel to resolve it.
  for (int i = 0; i < 20; ++i) {
    poll(nullptr, 0, 50);
    if (Lookup(w, row)) return ERROR_SUCCESS;
  }
  return ERROR_NOT_FOUND;
}
