#include "netlink_dump.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <linux/rtnetlink.h>

#include <algorithm>
#include <cstring>
#include <vector>

bool pel_netlink_dump(uint16_t type, const void* body, size_t length, size_t buffer,
                      const std::function<bool(const nlmsghdr&)>& each) {
  // Family headers are a few bytes; anything larger is a caller's mistake.
  alignas(nlmsghdr) char request[NLMSG_SPACE(64)] = {};
  if (length > 64) return false;
  const int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
  if (fd < 0) return false;
  auto* header = reinterpret_cast<nlmsghdr*>(request);
  header->nlmsg_len = static_cast<uint32_t>(NLMSG_LENGTH(length));
  header->nlmsg_type = type;
  header->nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
  header->nlmsg_seq = 1;
  std::memcpy(NLMSG_DATA(header), body, length);
  bool done = false;
  if (send(fd, request, header->nlmsg_len, 0) == static_cast<ssize_t>(header->nlmsg_len)) {
    std::vector<char> storage(buffer);
    char* data = storage.data();
    bool stop = false;
    while (!done && !stop) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 1000) != 1) break;
      const ssize_t n = recv(fd, data, storage.size(), 0);
      if (n <= 0) break;
      // The messages one after another, each length checked against what is left.
      size_t left = static_cast<size_t>(n);
      for (auto* h = reinterpret_cast<nlmsghdr*>(data);
           left >= sizeof(nlmsghdr) && h->nlmsg_len >= sizeof(nlmsghdr) && h->nlmsg_len <= left;
           left -= std::min<size_t>(left, NLMSG_ALIGN(h->nlmsg_len)),
                h = reinterpret_cast<nlmsghdr*>(reinterpret_cast<char*>(h) + NLMSG_ALIGN(h->nlmsg_len))) {
        if (h->nlmsg_type == NLMSG_DONE) {
          done = true;
          break;
        }
        if (h->nlmsg_type == NLMSG_ERROR || !each(*h)) {
          stop = true;
          break;
        }
      }
    }
  }
  close(fd);
  return done;
}
