// A fresh PEL_ROOT (created unless asked not to) for one test.
#pragma once
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

class TestRoot {
 public:
  explicit TestRoot(bool create = true) {
    const char* base = getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/pel-driver-XXXXXX";
    if (mkdtemp(templ.data())) dir_ = templ;
    root_ = dir_ + "/root";
    if (create) mkdir(root_.c_str(), 0700);
    const char* old = getenv("PEL_ROOT");
    hadOld_ = old != nullptr;
    if (old) old_ = old;
    setenv("PEL_ROOT", root_.c_str(), 1);
  }
  ~TestRoot() {
    if (hadOld_) setenv("PEL_ROOT", old_.c_str(), 1);
    else unsetenv("PEL_ROOT");
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  TestRoot(const TestRoot&) = delete;
  TestRoot& operator=(const TestRoot&) = delete;

  const std::string& root() const { return root_; }
  void setAnsiCodePage(int cp) const {
    std::filesystem::create_directories(root_ + "/config");
    std::ofstream(root_ + "/config/platform.ini") << "[CodePage]\nANSI=" << cp << "\n";
  }

 private:
  std::string dir_, root_, old_;
  bool hadOld_ = false;
};

// A command's standard output, and its exit status (-1 when it did not exit).
inline std::string Shell(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int rc = pclose(p);
  if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}
