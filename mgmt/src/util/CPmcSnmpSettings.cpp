#include "util/CPmcSnmpSettings.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/root.h"
#include "util/PmcStatus.h"
#include "util/PmcTrustedFile.h"

namespace {
std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return std::string();
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

void wipe(std::string& s) {
  if (!s.empty()) explicit_bzero(s.data(), s.size());
  s.clear();
}
}  // namespace

CPmcSnmpSettings::CPmcSnmpSettings()
    : read_community("walnut"),
      users{{"Driver", "Kq7mWz2vRt9bXn4cLp8s", "Hv3jTy6nQe1wZa5uMd0g"},
            {"Vdrivers", "Rb8kNf2xVc6qJm9tWs3h", "Gz4pLw7dYe0rTn5vBk1q"}} {}

CPmcSnmpSettings::~CPmcSnmpSettings() {
  wipe(read_community);
  for (PmcBuiltInUser& u : users) {
    wipe(u.auth_pass_phrase);
    wipe(u.priv_pass_phrase);
  }
}

int32_t CPmcSnmpSettings::read(const std::string& path, std::string* reason) {
  std::string content;
  if (int32_t status = pmc_read_trusted_file(path, content, reason); status != 0) return status;

  enum { kOther, kSnmp, kUser1, kUser2 } section = kOther;
  size_t pos = 0;
  while (pos <= content.size()) {
    size_t end = content.find('\n', pos);
    if (end == std::string::npos) end = content.size();
    std::string line = trim(content.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      std::string name = trim(line.substr(1, line.find(']') - 1));
      section = !strcasecmp(name.c_str(), "Snmp")    ? kSnmp
                : !strcasecmp(name.c_str(), "User1") ? kUser1
                : !strcasecmp(name.c_str(), "User2") ? kUser2
                                                     : kOther;
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string::npos || section == kOther) {
      wipe(line);
      continue;
    }
    std::string key = trim(line.substr(0, eq));
    std::string value = trim(line.substr(eq + 1));
    if (section == kSnmp && !strcasecmp(key.c_str(), "ReadCommunity")) {
      wipe(read_community);
      read_community = value;
    } else if (section != kSnmp) {
      PmcBuiltInUser& u = users[section == kUser1 ? 0 : 1];
      if (!strcasecmp(key.c_str(), "Name")) u.name = value;
      else if (!strcasecmp(key.c_str(), "AuthPassPhrase")) wipe(u.auth_pass_phrase), u.auth_pass_phrase = value;
      else if (!strcasecmp(key.c_str(), "PrivPassPhrase")) wipe(u.priv_pass_phrase), u.priv_pass_phrase = value;
    }
    wipe(value);
    wipe(line);
  }
  explicit_bzero(content.data(), content.size());
  return 0;
}

const CPmcSnmpSettings& CPmcSnmpSettings::get() {
  static const CPmcSnmpSettings settings = [] {
    CPmcSnmpSettings s;
    CPmcSnmpSettings file;
    if (file.read(pel::root_folder() + "/pelmgmt.ini") == 0) s = file;
    return s;
  }();
  return settings;
}
