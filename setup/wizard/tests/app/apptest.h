// What the application's tests share: whole files and logs without their stamps.
#pragma once
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The stamps vary from run to run.
inline std::string Unstamped(const std::string& log) {
  return std::regex_replace(log, std::regex(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d)"), "YYYY/MM/DD hh:mm:ss");
}
