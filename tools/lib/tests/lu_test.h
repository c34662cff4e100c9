// What the tools library's tests share: texts, files, the program folder and
// outside commands.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/utf.h"
#include "root_env.h"
#include "temp_dir.h"

inline std::u16string w(const std::string& s) {
  std::u16string out;
  pel::utf8_to_utf16(s, out);
  return out;
}

inline std::string n(const char16_t* s) {
  std::string out;
  pel::utf16_to_utf8(std::u16string(s, pel::wide_length(s)), out);
  return out;
}

inline void put_file(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The folder of the test program, where the build puts the modules.
inline std::string bin_folder() {
  std::array<char, 4096> buf{};
  ssize_t len = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  std::string p(buf.data(), len > 0 ? static_cast<size_t>(len) : 0);
  return p.substr(0, p.find_last_of('/'));
}

// Runs a command line of fixed words and quoted test paths; its standard
// output, and its exit status in *status.
inline std::string run(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return out;
  std::array<char, 4096> buf;
  size_t got;
  while ((got = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), got);
  int rc = ::pclose(p);
  if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

inline std::string quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// TMPDIR at a fresh folder for one test, so that the per-user temporary
// folder and the message box log in it are the test's alone (the machine's
// own log only grows, and reading it whole took seconds).
class OwnTmpDir {
 public:
  OwnTmpDir() {
    const char* old = std::getenv("TMPDIR");
    hadOld_ = old != nullptr;
    if (old) old_ = old;
    ::setenv("TMPDIR", dir_.path().c_str(), 1);
  }
  ~OwnTmpDir() {
    if (hadOld_) ::setenv("TMPDIR", old_.c_str(), 1);
    else ::unsetenv("TMPDIR");
  }
  OwnTmpDir(const OwnTmpDir&) = delete;
  OwnTmpDir& operator=(const OwnTmpDir&) = delete;

 private:
  TempDir dir_;
  bool hadOld_ = false;
  std::string old_;
};

// Sets [System] Version of the platform for one test (PEL_ROOT of its own).
struct VersionEnv {
  explicit VersionEnv(const std::string& version) {
    std::filesystem::create_directories(env.root() + "/config");
    put_file(env.root() + "/config/platform.ini", "[System]\nVersion=" + version + "\n");
  }
  RootEnv env;
};
