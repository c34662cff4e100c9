// Points PEL_ROOT at a fresh temporary folder for one test.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "temp_dir.h"

class RootEnv {
 public:
  RootEnv() {
    const char* old = std::getenv("PEL_ROOT");
    hadOld_ = old != nullptr;
    if (old) old_ = old;
    setenv("PEL_ROOT", (dir_ / "root").c_str(), 1);
  }
  ~RootEnv() {
    if (hadOld_) setenv("PEL_ROOT", old_.c_str(), 1);
    else unsetenv("PEL_ROOT");
  }
  RootEnv(const RootEnv&) = delete;
  RootEnv& operator=(const RootEnv&) = delete;

  bool ok() const { return dir_.ok(); }
  std::string root() const { return dir_ / "root"; }
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
  bool hadOld_ = false;
  std::string old_;
};

inline std::string read_file(const std::string& path) {
  // Through the stream buffer: a character at a time is slow under the sanitizers.
  std::ifstream f(path, std::ios::binary);
  std::ostringstream out;
  if (f) out << f.rdbuf();
  return out.str();
}

inline void write_file(const std::string& path, const std::string& data) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << data;
}

// The folder of the running test program.
inline std::string program_folder() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string exe(buf, n > 0 ? static_cast<size_t>(n) : 0);
  return exe.substr(0, exe.find_last_of('/'));
}
