// A printer on a loopback TCP port of its own that takes one connection
// and behaves as asked: reads everything, ends its side or closes or resets
// after a part, resets at once, or never reads.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

enum class Peer { ReadsAll, EndsItsSideAfterPart, ClosesAfterPart, ResetsAfterPart, ResetsAtOnce, NeverReads };

// A loopback listener on a port of its own; one connection, handled as
// `how` says on a thread. `before_close` runs once the connection is done
// with, before the peer closes it: the sender is still waiting for the close.
class TcpPeer {
 public:
  explicit TcpPeer(Peer how, std::function<void()> before_close = {})
      : how_(how), before_close_(std::move(before_close)) {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listen_, 1) != 0 ||
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      return;
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~TcpPeer() {
    finish();
    if (listen_ >= 0) ::close(listen_);
  }
  // Lets a peer that never reads go, and waits for the thread.
  void finish() {
    done_ = true;
    // Wakes an accept that no sender came to.
    if (listen_ >= 0) ::shutdown(listen_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
  }
  int port() const { return port_; }
  size_t got() const { return got_; }

 private:
  static constexpr size_t kPart = 64 * 1024;
  size_t drain(int fd, size_t most) {
    std::vector<char> buf(1 << 16);
    size_t n = 0;
    while (n < most) {
      ssize_t r = ::recv(fd, buf.data(), std::min(buf.size(), most - n), 0);
      if (r <= 0) break;
      n += size_t(r);
    }
    return n;
  }
  void serve() {
    int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    switch (how_) {
      case Peer::ReadsAll: got_ = drain(fd, SIZE_MAX); break;
      case Peer::EndsItsSideAfterPart:
        // Says it is done, then reads on to the end.
        got_ = drain(fd, kPart);
        ::shutdown(fd, SHUT_WR);
        got_ += drain(fd, SIZE_MAX);
        break;
      case Peer::ClosesAfterPart: got_ = drain(fd, kPart); break;
      case Peer::ResetsAfterPart:
      case Peer::ResetsAtOnce: {
        if (how_ == Peer::ResetsAfterPart) got_ = drain(fd, kPart);
        linger l{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        break;
      }
      case Peer::NeverReads:
        // Holds the connection open, reading nothing, until the test is done.
        while (!done_) ::poll(nullptr, 0, 20);
        break;
    }
    if (before_close_) before_close_();
    ::close(fd);
  }

  Peer how_;
  std::function<void()> before_close_;
  int listen_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> done_{false};
  std::atomic<size_t> got_{0};
};
