// A fresh machine root and per-user temporary folder for one test.
#pragma once
#include <stdlib.h>

#include <string>

#include "test_env.h"

class RmEnv {
 public:
  RmEnv() : root_() {
    const char* old = getenv("TMPDIR");
    hadTmp_ = old != nullptr;
    if (old) oldTmp_ = old;
    tmp_ = root_.root() + "/../tmp";
    mkdir(tmp_.c_str(), 0700);
    setenv("TMPDIR", tmp_.c_str(), 1);
  }
  ~RmEnv() {
    if (hadTmp_) setenv("TMPDIR", oldTmp_.c_str(), 1);
    else unsetenv("TMPDIR");
  }
  // The folder beside the temporary one, for files that are not ours.
  std::string outside() const { return root_.root(); }

 private:
  TestRoot root_;
  std::string tmp_, oldTmp_;
  bool hadTmp_ = false;
};
