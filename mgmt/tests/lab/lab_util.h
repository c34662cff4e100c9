// Helpers of the tests that run inside a namespace made by scripts/netlab.sh.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

inline bool in_netlab() {
  const char* v = std::getenv("PEL_NETLAB");
  return v && std::string(v) == "1";
}

#define REQUIRE_NETLAB() \
  if (!in_netlab()) GTEST_SKIP() << "runs only inside scripts/netlab.sh"

// Runs a command; its standard output.
inline std::string run(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[512];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int rc = pclose(p);
  if (status) *status = rc;
  return out;
}
