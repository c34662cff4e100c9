#include "util/PmcIniText.h"

#include <cstring>

std::string pmc_ini_trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

void pmc_ini_wipe(std::string& s) {
  if (!s.empty()) explicit_bzero(s.data(), s.size());
  s.clear();
}

void pmc_each_ini_entry(const std::string& content, const std::function<void(const std::string& name)>& on_section,
                        const std::function<void(const std::string& key, const std::string& value)>& on_entry) {
  size_t pos = 0;
  while (pos <= content.size()) {
    size_t end = content.find('\n', pos);
    if (end == std::string::npos) end = content.size();
    std::string raw = content.substr(pos, end - pos);
    std::string line = pmc_ini_trim(raw);
    pmc_ini_wipe(raw);
    pos = end + 1;
    if (line.empty() || line[0] == ';' || line[0] == '#') {
      pmc_ini_wipe(line);
      continue;
    }
    if (line[0] == '[') {
      size_t close = line.find(']');
      on_section(close == std::string::npos ? std::string() : pmc_ini_trim(line.substr(1, close - 1)));
      continue;
    }
    size_t eq = line.find('=');
    if (eq != std::string::npos) {
      std::string value_raw = line.substr(eq + 1);
      std::string value = pmc_ini_trim(value_raw);
      pmc_ini_wipe(value_raw);
      on_entry(pmc_ini_trim(line.substr(0, eq)), value);
      pmc_ini_wipe(value);
    }
    pmc_ini_wipe(line);
  }
}
