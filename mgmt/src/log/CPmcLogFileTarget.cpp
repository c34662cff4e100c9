#include "log/CPmcLogFileTarget.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "log/PmcLogTargetQuery.h"
#include "util/PmcStatus.h"

namespace {
std::string utf8_from_wide(const WCHAR* w) {
  std::string s;
  for (size_t i = 0; w[i]; ++i) {
    uint32_t c = w[i];
    if (c >= 0xD800 && c < 0xDC00 && w[i + 1] >= 0xDC00 && w[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (w[i + 1] - 0xDC00);
      ++i;
    }
    if (c < 0x80) {
      s += char(c);
    } else if (c < 0x800) {
      s += char(0xC0 | (c >> 6));
      s += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      s += char(0xE0 | (c >> 12));
      s += char(0x80 | ((c >> 6) & 0x3F));
      s += char(0x80 | (c & 0x3F));
    } else {
      s += char(0xF0 | (c >> 18));
      s += char(0x80 | ((c >> 12) & 0x3F));
      s += char(0x80 | ((c >> 6) & 0x3F));
      s += char(0x80 | (c & 0x3F));
    }
  }
  return s;
}

bool write_all(int fd, const char* p, size_t n) {
  while (n) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= size_t(w);
  }
  return true;
}
}  // namespace

CPmcLogFileTarget::~CPmcLogFileTarget() {
  if (fd_ >= 0) ::close(fd_);
}

int32_t CPmcLogFileTarget::query_interface(const char* id, void** out) {
  return pmc_log_target_answer(id, out, static_cast<IPmcLogTarget*>(this), static_cast<IPmcLogFileTarget*>(this));
}

int32_t CPmcLogFileTarget::set_size_limit(uint32_t bytes) {
  std::lock_guard<std::mutex> hold(lock_);
  limit_ = bytes;
  return 0;
}

int32_t CPmcLogFileTarget::set_output_path(const char* path) {
  if (!path) return pmc::kBadArgument;
  // Through the wide form, as callers on other systems pass it.
  std::u16string wide;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(path); *p;) {
    uint32_t c = *p++;
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (more) c &= 0x3F >> more;
    for (; more && (*p & 0xC0) == 0x80; --more) c = (c << 6) | (*p++ & 0x3F);
    if (c >= 0x10000) {
      wide += char16_t(0xD800 + ((c - 0x10000) >> 10));
      wide += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      wide += char16_t(c);
    }
  }
  return set_output_path_wide(wide.c_str());
}

int32_t CPmcLogFileTarget::set_output_path_wide(const WCHAR* path) {
  if (!path) return pmc::kBadArgument;
  std::lock_guard<std::mutex> hold(lock_);
  path_ = utf8_from_wide(path);
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  return 0;
}

// The file is never reached through a symbolic link and is private to its owner.
int CPmcLogFileTarget::open_append() {
  if (path_.empty()) return -1;
  return ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
}

int CPmcLogFileTarget::rotate_and_open() {
  struct stat st;
  if (::lstat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    std::string bak = path_ + ".bak";
    ::unlink(bak.c_str());
    ::rename(path_.c_str(), bak.c_str());
  }
  return ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
}

int32_t CPmcLogFileTarget::write(const char* line) {
  if (!line) line = "";
  std::lock_guard<std::mutex> hold(lock_);
  if (fd_ < 0) {
    fd_ = open_append();
    if (fd_ < 0) return pmc::kSystemCall;
    struct stat st;
    size_ = ::fstat(fd_, &st) == 0 ? uint64_t(st.st_size) : 0;
  }
  uint64_t n = std::strlen(line) + 2;  // the line and its end of line
  if (n > limit_) return pmc::kNotFound;
  if (size_ + n > limit_) {
    ::close(fd_);
    fd_ = rotate_and_open();
    if (fd_ < 0) return pmc::kSystemCall;
    size_ = 0;
  }
  // Counted as two bytes, as the limit has always been reckoned; written as one.
  if (!write_all(fd_, line, n - 2) || !write_all(fd_, "\n", 1)) return pmc::kSystemCall;
  size_ += n;
  return 0;
}
