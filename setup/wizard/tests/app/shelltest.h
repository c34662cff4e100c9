// What a shell command prints, for the tests that check pictures and files
// with outside tools (ImageMagick, Python).
#pragma once
#include <cstdio>
#include <string>

namespace shelltest {

inline std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    ::pclose(p);
  }
  return out;
}

}  // namespace shelltest
