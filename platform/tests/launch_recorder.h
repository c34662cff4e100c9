// A stand-in for xdg-open, named by PEL_LAUNCHER: a script that writes its
// arguments, each ended by a NUL, into a FIFO and starts nothing. Reading
// blocks until the script ran, so no waiting by the clock is needed.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "root_env.h"
#include "temp_dir.h"

class LaunchRecorder {
 public:
  LaunchRecorder() {
    fifo_ = dir_ / "launched";
    ::mkfifo(fifo_.c_str(), 0600);
    std::string quotedFifo = "'" + fifo_ + "'";  // mkdtemp names carry no quote
    write_file(dir_ / "launcher", "#!/bin/sh\nprintf '%s\\0' \"$@\" > " + quotedFifo + "\n");
    ::chmod((dir_ / "launcher").c_str(), 0755);
    const char* old = std::getenv("PEL_LAUNCHER");
    hadOld_ = old != nullptr;
    if (old) old_ = old;
    setenv("PEL_LAUNCHER", (dir_ / "launcher").c_str(), 1);
  }
  ~LaunchRecorder() {
    if (hadOld_) setenv("PEL_LAUNCHER", old_.c_str(), 1);
    else unsetenv("PEL_LAUNCHER");
  }
  LaunchRecorder(const LaunchRecorder&) = delete;
  LaunchRecorder& operator=(const LaunchRecorder&) = delete;

  // The arguments of the next start (call only once a start was reported).
  std::vector<std::string> next() {
    std::vector<std::string> args;
    int fd = ::open(fifo_.c_str(), O_RDONLY);
    if (fd < 0) return args;
    std::string bytes;
    char buf[4096];
    ssize_t got;
    while ((got = ::read(fd, buf, sizeof buf)) > 0) bytes.append(buf, static_cast<size_t>(got));
    ::close(fd);
    size_t start = 0, end;
    while ((end = bytes.find('\0', start)) != std::string::npos) {
      args.push_back(bytes.substr(start, end - start));
      start = end + 1;
    }
    return args;
  }

 private:
  TempDir dir_;
  std::string fifo_;
  bool hadOld_ = false;
  std::string old_;
};
