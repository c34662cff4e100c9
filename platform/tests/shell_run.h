// Runs an outside checking tool (openssl, python3) and collects its output.
#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <string>

struct ToolResult {
  int status = -1;
  std::string out;
};

// `command` is built by the test from fixed text and mkdtemp paths only.
inline ToolResult run_tool(const std::string& command) {
  ToolResult r;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int st = ::pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

inline std::string hex_of(const unsigned char* p, size_t n) {
  static const char d[] = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += d[p[i] >> 4];
    s += d[p[i] & 15];
  }
  return s;
}
