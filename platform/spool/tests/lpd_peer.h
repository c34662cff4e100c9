// A line printer daemon on a loopback port of its own that takes one
// connection and checks it strictly by RFC 1179's "receive a printer job":
// every command line and file answered with one byte, each file's count
// exact and followed by a zero byte. What it got, and the first breach.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

// Plays the receiving side of one print job on a thread of its own, so that a test can send to it
// and then look at what arrived. The constructor binds and listens before it starts serve(), which
// checks the queue name and then takes the control file and the data file. The thread fills the
// public members without a lock, so a test must call finish() before it reads them.
class LpdPeer {
 public:
  // Port 0: any free one.
  explicit LpdPeer(std::string queue, uint16_t port = 0) : queue_(std::move(queue)) {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    socklen_t len = sizeof a;
    // On failure no thread is started and port() stays 0, which a test can check.
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listen_, 1) != 0 ||
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      return;
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~LpdPeer() { finish(); if (listen_ >= 0) ::close(listen_); }
  void finish() {
    // Wakes a thread still blocked in accept4, which would otherwise never be joined. A connection
    // already accepted is not cut: the join waits until the sender closes it.
    if (listen_ >= 0) ::shutdown(listen_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
  }
  int port() const { return port_; }

  std::string asked_queue, control_name, control, data_name, data, breach;
  bool ended_well = false;

 private:
  // Reads byte by byte so that nothing of the file behind the command is swallowed. False on a
  // closed connection or a line of more than 1024 bytes.
  bool line(int fd, std::string* out) {
    out->clear();
    char c;
    while (::recv(fd, &c, 1, 0) == 1) {
      if (c == '\n') return true;
      out->push_back(c);
      if (out->size() > 1024) return false;
    }
    return false;
  }
  bool exact(int fd, size_t n, std::string* out) {
    out->assign(n, '\0');
    size_t got = 0;
    while (got < n) {
      ssize_t r = ::recv(fd, out->data() + got, n - got, 0);
      if (r <= 0) return false;
      got += size_t(r);
    }
    char zero = 1;
    return ::recv(fd, &zero, 1, 0) == 1 && zero == 0;
  }
  void ack(int fd, char c) { (void)!::send(fd, &c, 1, MSG_NOSIGNAL); }
  // The count lies between the command byte and the space: in "\x03" followed by "70002 dfA" the
  // space is at index 6, so the 5 characters from index 1 are the count. One answer follows the
  // command and a second the file.
  bool file(int fd, const std::string& cmd, std::string* name, std::string* bytes) {
    auto sp = cmd.find(' ');
    if (sp == std::string::npos || sp < 2) return breach = "no count in \"" + cmd + "\"", false;
    const size_t n = std::stoul(cmd.substr(1, sp - 1));
    *name = cmd.substr(sp + 1);
    ack(fd, 0);
    if (!exact(fd, n, bytes)) return breach = "file " + *name + " not of its count or not ended by a zero byte", false;
    ack(fd, 0);
    return true;
  }
  void serve() {
    int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    std::string cmd;
    if (!line(fd, &cmd) || cmd.empty() || cmd[0] != '\x02') {
      breach = "no receive-job command";
    } else if ((asked_queue = cmd.substr(1)) != queue_) {
      // A nonzero answer refuses the queue; this is not recorded as a breach.
      ack(fd, 1);
    } else {
      ack(fd, 0);
      // A data file is accepted only after a control file, and a control file only while there is
      // no data file.
      while (breach.empty() && line(fd, &cmd)) {
        if (!cmd.empty() && cmd[0] == '\x02' && data_name.empty()) {
          file(fd, cmd, &control_name, &control);
        } else if (!cmd.empty() && cmd[0] == '\x03' && !control_name.empty()) {
          file(fd, cmd, &data_name, &data);
        } else {
          breach = "unexpected command \"" + cmd + "\"";
        }
      }
      ended_well = breach.empty() && !data_name.empty();
    }
    ::close(fd);
  }

  std::string queue_;
  int listen_ = -1;
  int port_ = 0;
  std::thread thread_;
};
