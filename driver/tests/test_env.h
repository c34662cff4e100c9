// A fresh PEL_ROOT (created unless asked not to) for one test.
#pragma once
#include <stdlib.h>
#include <sys/stat.h>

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
