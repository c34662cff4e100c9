#include "settings.h"

#include <strings.h>

#include <fstream>

#include "platform/root.h"

namespace pel::settings {

namespace {

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

}  // namespace

std::string platform_value(const char* section, const char* key, const std::string& fallback) {
  std::ifstream f(pel::root_folder() + "/config/platform.ini");
  std::string line, current;
  // A settings file is a few lines; a longer one is not read past this.
  for (int n = 0; n < 10000 && std::getline(f, line); ++n) {
    line = trim(line);
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      current = trim(line.substr(1, line.size() - 2));
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string::npos || strcasecmp(current.c_str(), section) != 0) continue;
    if (strcasecmp(trim(line.substr(0, eq)).c_str(), key) == 0) return trim(line.substr(eq + 1));
  }
  return fallback;
}

}  // namespace pel::settings
