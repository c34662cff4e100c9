#include "port_sender.h"

#include <fcntl.h>
#include <netdb.h>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/lowio.h"

namespace pel::spool {

namespace {

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() {
    int f = fd_;
    fd_ = -1;
    return f;
  }

 private:
  int fd_;
};

bool fail(std::string* error, const std::string& what, int err) {
  if (error) *error = what + ": " + std::strerror(err);
  return false;
}

bool wait_for(int fd, short events, int timeout_seconds) {
  pollfd p{fd, events, 0};
  for (;;) {
    int r = ::poll(&p, 1, timeout_seconds * 1000);
    if (r < 0 && errno == EINTR) continue;
    if (r == 0) errno = ETIMEDOUT;
    return r > 0;
  }
}

// The peer has ended its side (or the connection is gone): bytes sent from
// now on would not be read.
bool peer_ended(int fd) {
  pollfd p{fd, POLLRDHUP, 0};
  int r;
  do r = ::poll(&p, 1, 0);
  while (r < 0 && errno == EINTR);
  return r > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

int connect_to(const std::string& host, int port, int timeout_seconds, std::string* error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  const std::string service = std::to_string(port);
  int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
  if (rc != 0) {
    if (error) *error = "cannot resolve " + host + ": " + ::gai_strerror(rc);
    return -1;
  }
  int last = ECONNREFUSED;
  for (addrinfo* a = list; a; a = a->ai_next) {
    Fd s(::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol));
    if (s.get() < 0) {
      last = errno;
      continue;
    }
    if (::connect(s.get(), a->ai_addr, a->ai_addrlen) != 0) {
      if (errno != EINPROGRESS) {
        last = errno;
        continue;
      }
      if (!wait_for(s.get(), POLLOUT, timeout_seconds)) {
        last = errno;
        continue;
      }
      int err = 0;
      socklen_t len = sizeof err;
      ::getsockopt(s.get(), SOL_SOCKET, SO_ERROR, &err, &len);
      if (err != 0) {
        last = err;
        continue;
      }
    }
    ::freeaddrinfo(list);
    return s.release();
  }
  ::freeaddrinfo(list);
  fail(error, "cannot connect to " + host + ":" + service, last);
  return -1;
}

// The job's bytes from `in` to `out`; `writing` names a failed write.
bool copy_all(int in, int out, const std::string& writing, std::string* error) {
  std::vector<char> buf(1 << 16);
  for (;;) {
    ssize_t r = ::read(in, buf.data(), buf.size());
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return fail(error, "cannot read the job's bytes", errno);
    if (r == 0) return true;
    if (_write(out, buf.data(), static_cast<size_t>(r)) != r) return fail(error, writing, errno);
  }
}

}  // namespace

int PortSender::connect_tcp(const std::string& host, int port, int timeout_seconds, std::string* error) {
  if (port <= 0 || port > 65535) return fail(error, "bad port number", EINVAL), -1;
  return connect_to(host, port, timeout_seconds > 0 ? timeout_seconds : 30, error);
}

bool PortSender::to_device(const std::string& bytes_path, const std::string& device, std::string* error) {
  Fd in(::open(bytes_path.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return fail(error, "cannot read the job's bytes", errno);
  Fd out(::open(device.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
  if (out.get() < 0) return fail(error, "cannot open " + device, errno);
  struct stat st;
  if (::fstat(out.get(), &st) != 0 || S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode))
    return fail(error, device + " is no device", EINVAL);
  return copy_all(in.get(), out.get(), "writing to " + device, error);
}

bool PortSender::to_file(const std::string& bytes_path, const std::string& path, std::string* error) {
  Fd in(::open(bytes_path.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return fail(error, "cannot read the job's bytes", errno);
  // Something there that is no file (a device, a pipe) gets the bytes
  // itself: putting a file in its place would replace, say, /dev/null for
  // everyone. A pipe nobody reads is refused, not waited for.
  struct stat there;
  if (::lstat(path.c_str(), &there) == 0 && !S_ISREG(there.st_mode) && !S_ISLNK(there.st_mode)) {
    if (S_ISDIR(there.st_mode)) return fail(error, "cannot write " + path, EISDIR);
    Fd out(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (out.get() < 0) return fail(error, "cannot write " + path, errno);
    const int flags = ::fcntl(out.get(), F_GETFL);
    if (flags < 0 || ::fcntl(out.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
      return fail(error, "cannot write " + path, errno);
    if (!copy_all(in.get(), out.get(), "cannot write " + path, error)) return false;
    if (::close(out.release()) != 0) return fail(error, "cannot write " + path, errno);
    return true;
  }
  std::string temp = path + ".pel-XXXXXX";
  Fd out(::mkstemp(temp.data()));
  if (out.get() < 0) return fail(error, "cannot write " + path, errno);
  std::vector<char> buf(1 << 16);
  bool ok = true;
  int err = 0;
  for (;;) {
    ssize_t r = ::read(in.get(), buf.data(), buf.size());
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      ok = false;
      err = errno;
      break;
    }
    if (r == 0) break;
    if (_write(out.get(), buf.data(), static_cast<size_t>(r)) != r) {
      ok = false;
      err = errno;
      break;
    }
  }
  // mkstemp makes the file private; the output gets the usual mode.
  mode_t mask = ::umask(0);
  ::umask(mask);
  if (ok && ::fchmod(out.get(), 0666 & ~mask) != 0) ok = false, err = errno;
  if (ok && ::fsync(out.get()) != 0) ok = false, err = errno;
  if (::close(out.release()) != 0 && ok) ok = false, err = errno;
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false, err = errno;
  if (!ok) {
    ::unlink(temp.c_str());
    return fail(error, "cannot write " + path, err);
  }
  return true;
}

bool PortSender::to_tcp(const std::string& bytes_path, const std::string& host, int port, int timeout_seconds,
                        std::string* error) {
  if (port <= 0 || port > 65535) return fail(error, "bad port number", EINVAL);
  if (timeout_seconds <= 0) timeout_seconds = 30;
  Fd in(::open(bytes_path.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return fail(error, "cannot read the job's bytes", errno);
  Fd s(connect_to(host, port, timeout_seconds, error));
  if (s.get() < 0) return false;
  const std::string where = host + ":" + std::to_string(port);
  std::vector<char> buf(1 << 16);
  for (;;) {
    ssize_t r = ::read(in.get(), buf.data(), buf.size());
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return fail(error, "cannot read the job's bytes", errno);
    if (r == 0) break;
    const char* p = buf.data();
    size_t n = static_cast<size_t>(r);
    while (n > 0) {
      // A printer that ends its side before our last byte has not taken the
      // whole job, even if it reads on.
      if (peer_ended(s.get())) {
        if (error) *error = "sending to " + where + ": the printer closed the connection before the whole job was sent";
        return false;
      }
      ssize_t w = ::send(s.get(), p, n, MSG_NOSIGNAL);
      if (w < 0 && errno == EINTR) continue;
      if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        if (!wait_for(s.get(), POLLOUT | POLLRDHUP, timeout_seconds))
          return fail(error, "sending to " + where + " (the printer takes nothing)", errno);
        continue;
      }
      if (w <= 0) return fail(error, "sending to " + where, errno);
      p += w;
      n -= static_cast<size_t>(w);
    }
  }
  if (::shutdown(s.get(), SHUT_WR) != 0) return fail(error, "sending to " + where, errno);
  // The peer has everything once it closes its side after taking our end of
  // the job; what it says is dropped. A send only queues the bytes: a peer
  // that ends its side while some of them (or our end) wait unacknowledged
  // in the queue stopped reading part way.
  for (;;) {
    ssize_t r = ::recv(s.get(), buf.data(), buf.size(), 0);
    if (r == 0) {
      int unacknowledged = 0;
      if (::ioctl(s.get(), SIOCOUTQ, &unacknowledged) != 0) return fail(error, "sending to " + where, errno);
      if (unacknowledged > 0) {
        if (error) *error = "sending to " + where + ": the printer closed the connection before the whole job was sent";
        return false;
      }
      return true;
    }
    if (r > 0) continue;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (!wait_for(s.get(), POLLIN, timeout_seconds)) return fail(error, "waiting for " + where + " to close", errno);
      continue;
    }
    return fail(error, "waiting for " + where + " to close", errno);
  }
}

}  // namespace pel::spool
