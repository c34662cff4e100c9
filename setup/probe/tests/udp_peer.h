// A UDP socket of a test's own on loopback, standing in for an SNMP agent or
// a listener that never answers.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace probe::testutil {

class UdpPeer {
 public:
  UdpPeer() {
    fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n) == 0)
      port_ = ntohs(a.sin_port);
  }
  ~UdpPeer() {
    if (fd_ >= 0) ::close(fd_);
  }
  UdpPeer(const UdpPeer&) = delete;
  UdpPeer& operator=(const UdpPeer&) = delete;
  uint16_t Port() const { return port_; }

  // One datagram, waiting as long as the other side needs to send it (-1:
  // without end; the test's peer always sends first).
  bool Receive(std::vector<uint8_t>* data, sockaddr_in* from, int waitMs = -1) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, waitMs) != 1) return false;
    data->resize(65536);
    socklen_t n = sizeof *from;
    const ssize_t got = ::recvfrom(fd_, data->data(), data->size(), 0, reinterpret_cast<sockaddr*>(from), &n);
    if (got < 0) return false;
    data->resize(static_cast<size_t>(got));
    return true;
  }
  bool SendTo(const std::vector<uint8_t>& data, const sockaddr_in& to) {
    return ::sendto(fd_, data.data(), data.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) ==
           static_cast<ssize_t>(data.size());
  }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};

}  // namespace probe::testutil
