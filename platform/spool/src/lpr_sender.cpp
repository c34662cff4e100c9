#include "lpr_sender.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "port_sender.h"

namespace pel::spool {

namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

bool fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

// Control-file fields are single lines of printable ASCII; the RFC's limits.
std::string field(const std::string& text, size_t limit) {
  std::string out;
  for (unsigned char c : text) {
    if (out.size() == limit) break;
    out.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '_');
  }
  return out;
}

// Host names inside file names: letters, digits, '-' and '.'.
std::string host_part(const std::string& host) {
  std::string out;
  for (char c : host) {
    if (out.size() == 31) break;
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
    out.push_back(ok ? c : '-');
  }
  return out.empty() ? "localhost" : out;
}

class Session {
 public:
  Session(int fd, int timeout, std::string where) : fd_(fd), timeout_(timeout), where_(std::move(where)) {}

  bool put(const char* p, size_t n, std::string* error) {
    while (n > 0) {
      ssize_t w = ::send(fd_, p, n, MSG_NOSIGNAL);
      if (w < 0 && errno == EINTR) continue;
      if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        if (!wait(POLLOUT)) return fail(error, "sending to " + where_ + ": the daemon takes nothing");
        continue;
      }
      if (w <= 0) return fail(error, "sending to " + where_ + ": " + std::strerror(errno));
      p += w;
      n -= static_cast<size_t>(w);
    }
    return true;
  }
  bool put(const std::string& s, std::string* error) { return put(s.data(), s.size(), error); }

  // The daemon's one-byte answer: 0 is yes.
  bool acknowledged(const std::string& step, std::string* error) {
    for (;;) {
      char c = 1;
      ssize_t r = ::recv(fd_, &c, 1, 0);
      if (r == 1) {
        if (c == 0) return true;
        return fail(error, where_ + " refused " + step);
      }
      if (r == 0) return fail(error, where_ + " closed the connection at " + step);
      if (errno == EINTR) continue;
      if ((errno == EAGAIN || errno == EWOULDBLOCK) && wait(POLLIN)) continue;
      return fail(error, where_ + " did not answer " + step);
    }
  }

 private:
  bool wait(short events) {
    pollfd p{fd_, events, 0};
    for (;;) {
      int r = ::poll(&p, 1, timeout_ * 1000);
      if (r < 0 && errno == EINTR) continue;
      return r > 0;
    }
  }
  int fd_;
  int timeout_;
  std::string where_;
};

}  // namespace

std::string LprSender::file_name(const char* prefix, const LprJob& job) {
  char number[4];
  std::snprintf(number, sizeof number, "%03u", job.id % 1000);
  return std::string(prefix) + number + host_part(job.host);
}

std::string LprSender::control_file(const LprJob& job, const std::string& data_file_name) {
  const std::string document = field(job.document.empty() ? "document" : job.document, 99);
  std::string text;
  text += "H" + field(host_part(job.host), 31) + "\n";
  text += "P" + field(job.user.empty() ? "unknown" : job.user, 31) + "\n";
  text += "J" + document + "\n";
  text += "N" + document + "\n";
  text += "l" + data_file_name + "\n";  // the bytes as they are, control characters too
  text += "U" + data_file_name + "\n";
  return text;
}

bool LprSender::send(const std::string& bytes_path, const std::string& host, int port, const std::string& queue,
                     const LprJob& job, int timeout_seconds, std::string* error) {
  if (timeout_seconds <= 0) timeout_seconds = 30;
  if (queue.empty() || queue.size() > 32 || queue.find_first_of(" \t\r\n") != std::string::npos)
    return fail(error, "bad LPR queue \"" + queue + "\"");
  Fd in(::open(bytes_path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st;
  if (in.get() < 0 || ::fstat(in.get(), &st) != 0) return fail(error, "cannot read the job's bytes");
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  Fd s(PortSender::connect_tcp(host, port, timeout_seconds, error));
  if (s.get() < 0) return false;
  Session lpd(s.get(), timeout_seconds, host + ":" + std::to_string(port));
  const std::string data_name = file_name("dfA", job);
  const std::string control = control_file(job, data_name);
  const std::string nul(1, '\0');
  if (!lpd.put("\x02" + queue + "\n", error) || !lpd.acknowledged("the queue \"" + queue + "\"", error)) return false;
  if (!lpd.put("\x02" + std::to_string(control.size()) + " " + file_name("cfA", job) + "\n", error) ||
      !lpd.acknowledged("the control file", error) || !lpd.put(control + nul, error) ||
      !lpd.acknowledged("the control file's bytes", error))
    return false;
  if (!lpd.put("\x03" + std::to_string(size) + " " + data_name + "\n", error) ||
      !lpd.acknowledged("the data file", error))
    return false;
  std::vector<char> buf(1 << 16);
  uint64_t sent = 0;
  while (sent < size) {
    ssize_t r = ::read(in.get(), buf.data(), static_cast<size_t>(std::min<uint64_t>(buf.size(), size - sent)));
    if (r < 0 && errno == EINTR) continue;
    // The count was announced: a file that shrank cannot be sent whole.
    if (r <= 0) return fail(error, "the job's bytes changed while being sent");
    if (!lpd.put(buf.data(), static_cast<size_t>(r), error)) return false;
    sent += static_cast<uint64_t>(r);
  }
  if (!lpd.put(nul, error) || !lpd.acknowledged("the data file's bytes", error)) return false;
  return true;
}

}  // namespace pel::spool
