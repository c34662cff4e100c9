// A PJL printer on a loopback TCP port for the transport's tests, and a
// clock that lets the connection wait on it without real time passing.
//
// The printer reads one framed request per connection, then sends its reply
// chunks one at a time: each chunk only once the client has taken the one
// before and found nothing more to read, so every chunk reaches the client
// as a read of its own. Then it closes or stays silent, as scripted. The
// client's waits for data end at once when the printer has nothing more to
// send; the time they would have lasted goes on the fake clock.
#pragma once
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "device/net_connect.h"

namespace probe::testutil {

struct PrinterScript {
  std::vector<std::string> chunks;
  bool closeAfter = true;
};

class FakePrinter {
 public:
  // A device file's stand-in: one end of a socket pair for the client, the
  // printer on the other.
  struct Usb {};
  FakePrinter(PrinterScript script, Usb) : script_(std::move(script)) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return;
    clientEnd_ = ends[0];
    printerEnd_ = ends[1];
    thread_ = std::thread([this] { ServeOne(printerEnd_); });
  }
  int ClientEnd() const { return clientEnd_; }

  explicit FakePrinter(PrinterScript script) : script_(std::move(script)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(listener_, 4) == 0 &&
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &n) == 0)
      port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~FakePrinter() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    if (listener_ >= 0) ::shutdown(listener_, SHUT_RDWR);
    if (printerEnd_ >= 0) ::shutdown(printerEnd_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    for (int fd : {listener_, printerEnd_, clientEnd_})
      if (fd >= 0) ::close(fd);
  }
  FakePrinter(const FakePrinter&) = delete;
  FakePrinter& operator=(const FakePrinter&) = delete;

  uint16_t Port() const { return port_; }
  // The first connection's request, once the printer has read it whole (or
  // the client went before it was whole).
  std::string Request() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return requests_ > 0 || stopping_; });
    return request_;
  }

  // The client's side of a wait: 1 when data (or the end) is there, 0 when
  // the printer will send nothing more before the time passes.
  int ClientWait(int fd) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 0) == 1) return 1;
      if (done_) {
        if (!closed_) return 0;
        lock.unlock();
        // The end of the connection is on its way.
        ::poll(&p, 1, -1);
        return 1;
      }
      clientIdle_ = true;
      changed_.notify_all();
      const uint64_t seen = sequence_;
      // Data may also come while the printer is still sending a large chunk:
      // look at the socket again now and then.
      changed_.wait_for(lock, std::chrono::milliseconds(10),
                        [&] { return sequence_ != seen || done_ || stopping_; });
      if (stopping_) return -1;
    }
  }

 private:
  static bool HasFramedRequest(const std::string& r) {
    const std::string uel = "\x1b%-12345X";
    const size_t first = r.find(uel);
    return first != std::string::npos && r.find(uel, first + uel.size()) != std::string::npos;
  }
  // Until the client's side holds what was sent (at once on a socket pair).
  static void WaitAcked(int fd) {
    int pending = 0;
    while (ioctl(fd, SIOCOUTQ, &pending) == 0 && pending > 0) {
      sockaddr_storage a{};
      socklen_t n = sizeof a;
      if (::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) == 0 && a.ss_family == AF_UNIX) return;
      ::poll(nullptr, 0, 1);
    }
  }

  void Serve() {
    for (;;) {
      const int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) return;
      const int one = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      ServeOne(fd);
      ::close(fd);
    }
  }

  void ServeOne(int fd) {
    {
      std::string request;
      char buffer[4096];
      ssize_t n = 0;
      while (!HasFramedRequest(request) && (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) request.append(buffer, n);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (requests_++ == 0) request_ = request;
        changed_.notify_all();
      }
      if (HasFramedRequest(request)) Answer(fd);
    }
  }

  void Answer(int fd) {
    for (const std::string& chunk : script_.chunks) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return clientIdle_ || stopping_; });
        if (stopping_) return;
        clientIdle_ = false;
      }
      ::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
      WaitAcked(fd);
      std::lock_guard<std::mutex> lock(mutex_);
      ++sequence_;
      changed_.notify_all();
    }
    if (script_.closeAfter) ::shutdown(fd, SHUT_WR);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
      closed_ = script_.closeAfter;
      changed_.notify_all();
    }
    if (!script_.closeAfter) {
      // Silent but open until the client goes.
      char b[256];
      while (::recv(fd, b, sizeof b, 0) > 0) {
      }
    }
  }

  PrinterScript script_;
  int listener_ = -1;
  int clientEnd_ = -1;
  int printerEnd_ = -1;
  uint16_t port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string request_;
  bool clientIdle_ = false;
  bool done_ = false;
  bool closed_ = false;
  bool stopping_ = false;
  uint64_t sequence_ = 0;
  int requests_ = 0;
};

// The connection with the printer's clock: pauses and waits that run out
// are counted, not slept.
class FakeClockConnection : public CNetConnect {
 public:
  FakeClockConnection(FakePrinter* printer, const CTraceLog* trace = nullptr) : CNetConnect(trace), printer_(printer) {
    SetPort(printer->Port());
  }
  uint64_t FakeMs() const { return fakeMs_; }

 protected:
  int WaitReadable(uint32_t ms) override {
    const int r = printer_->ClientWait(static_cast<int>(Socket()));
    if (r == 0) fakeMs_ += ms;
    return r;
  }
  void Pause(uint32_t ms) override { fakeMs_ += ms; }

 private:
  FakePrinter* printer_;
  uint64_t fakeMs_ = 0;
};

}  // namespace probe::testutil
