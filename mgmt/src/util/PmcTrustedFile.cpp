#include "util/PmcTrustedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "util/PmcStatus.h"

int32_t pmc_read_trusted_file(const std::string& path, std::string& content, std::string* reason) {
  content.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return pmc::kNotFound;
    if (reason) *reason = std::string("cannot open: ") + std::strerror(errno);
    return errno == ELOOP ? pmc::kBadArgument : pmc::kSystemCall;
  }
  struct stat st;
  const char* why = nullptr;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) why = "not a regular file";
  else if (st.st_uid != 0 && st.st_uid != ::geteuid()) why = "owned by another user";
  else if (st.st_mode & (S_IWGRP | S_IWOTH)) why = "writable by group or others";
  if (why) {
    ::close(fd);
    if (reason) *reason = why;
    return pmc::kBadArgument;
  }
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    content.append(buf, size_t(n));
    if (content.size() > (1u << 20)) break;  // a settings file is small
  }
  // It may hold pass phrases.
  explicit_bzero(buf, sizeof buf);
  ::close(fd);
  return 0;
}
