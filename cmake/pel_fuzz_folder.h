// The fuzz run's own folder, made once per process and removed at exit. The
// platform's state (PEL_ROOT: registry, settings, secrets) and the run's
// temporary files (TMPDIR) live inside it, so no run touches another's
// files, the user's, or the checkout.
#pragma once
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace pel_fuzz {

// The run cannot go on; the reason tells a full disk from a finding.
[[noreturn]] inline void fail(const char* what, const std::string& path) {
  std::fprintf(stderr, "pel_fuzz: %s %s: %s\n", what, path.c_str(), std::strerror(errno));
  std::abort();
}

// Held through a pointer so that it outlives the exit handler that removes it.
inline const std::string& folder() {
  static const std::string* dir = [] {
    const char* base = std::getenv("TMPDIR");
    std::string t = std::string(base && *base ? base : "/tmp") + "/pel-" + program_invocation_short_name + "-XXXXXX";
    if (!mkdtemp(t.data())) fail("making", t);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(folder(), ec);
    });
    for (const char* sub : {"/root", "/tmp"})
      if (mkdir((t + sub).c_str(), 0700) != 0) fail("making", t + sub);
    if (setenv("PEL_ROOT", (t + "/root").c_str(), 1) != 0 || setenv("TMPDIR", (t + "/tmp").c_str(), 1) != 0)
      fail("setting the environment for", t);
    return new std::string(t);
  }();
  return *dir;
}

// PEL_ROOT of the run.
inline std::string root() { return folder() + "/root"; }

// Writes a whole file, making its missing folders; files and folders are
// private (secrets are refused where others may read them).
inline void put(const std::string& path, const void* data, size_t size, mode_t mode = 0600) {
  for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
    if (mkdir(path.substr(0, at).c_str(), 0700) != 0 && errno != EEXIST) fail("making", path.substr(0, at));
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0 || fchmod(fd, mode) != 0) fail("opening", path);
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail("writing", path);
    p += n;
    size -= size_t(n);
  }
  close(fd);
}

inline void put(const std::string& path, const std::string& text, mode_t mode = 0600) {
  put(path, text.data(), text.size(), mode);
}

}  // namespace pel_fuzz
