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

// Reads the file once for `keys`: each one's first line in `section`.
void read_values(const char* section, std::initializer_list<const char*> keys, std::vector<std::string>& out,
                 std::vector<bool>& found) {
  out.assign(keys.size(), std::string());
  found.assign(keys.size(), false);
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
    const std::string name = trim(line.substr(0, eq));
    size_t i = 0;
    for (const char* key : keys) {
      if (!found[i] && strcasecmp(name.c_str(), key) == 0) {
        out[i] = trim(line.substr(eq + 1));
        found[i] = true;
      }
      ++i;
    }
  }
}

}  // namespace

std::string platform_value(const char* section, const char* key, const std::string& fallback) {
  std::vector<std::string> out;
  std::vector<bool> found;
  read_values(section, {key}, out, found);
  return found[0] ? out[0] : fallback;
}

std::vector<std::string> platform_values(const char* section, std::initializer_list<const char*> keys) {
  std::vector<std::string> out;
  std::vector<bool> found;
  read_values(section, keys, out, found);
  return out;
}

}  // namespace pel::settings
