// What the application's tests share: whole files and logs without their stamps.
#pragma once
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>

#include "rcparser.h"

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

// The wizard's art and resource scripts with the tests' pages, compiled once
// a process (compiling them again for each test was a good part of the
// tests' time): whether it compiled, and the resources or the error.
inline const std::pair<bool, std::string>& CompiledTestPages() {
  static const std::pair<bool, std::string> compiled = [] {
    const std::string script = ReadFile(std::string(PEL_WIZ_ART) + "/uxstyle.rc") + "\n" +
                               ReadFile(std::string(PEL_WIZ_APP_RES) + "/pelsetup.rc") + "\n" +
                               ReadFile(std::string(PEL_WIZ_APP_TESTS) + "/data/pagetest.rc");
    auto reader = [](const std::string& name, std::string& out) {
      for (const std::string& at : {std::string(PEL_WIZ_ART), std::string(PEL_WIZ_APP_RES)}) {
        if (!std::filesystem::exists(at + "/" + name)) continue;
        out = ReadFile(at + "/" + name);
        return true;
      }
      return false;
    };
    std::string res, error;
    const bool done = pel::rc::compile(script, reader, res, &error);
    return std::make_pair(done, done ? res : error);
  }();
  return compiled;
}
