#include "util/CPmcSnmpSettings.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/keys.h"
#include "platform/root.h"
#include "util/PmcIniText.h"
#include "util/PmcStatus.h"
#include "util/PmcTrustedFile.h"

CPmcSnmpSettings::CPmcSnmpSettings()
    : read_community("walnut"),
      users{{"Driver", "Kq7mWz2vRt9bXn4cLp8s", "Hv3jTy6nQe1wZa5uMd0g"},
            {"Vdrivers", "Rb8kNf2xVc6qJm9tWs3h", "Gz4pLw7dYe0rTn5vBk1q"}} {}

CPmcSnmpSettings::~CPmcSnmpSettings() {
  pmc_ini_wipe(read_community);
  for (PmcBuiltInUser& u : users) {
    pmc_ini_wipe(u.auth_pass_phrase);
    pmc_ini_wipe(u.priv_pass_phrase);
  }
}

int32_t CPmcSnmpSettings::read(const std::string& path, std::string* reason) {
  std::string content;
  if (int32_t status = pmc_read_trusted_file(path, content, reason); status != 0) return status;

  enum { kOther, kSnmp, kUser1, kUser2 } section = kOther;
  auto on_section = [&](const std::string& name) {
    section = !strcasecmp(name.c_str(), "Snmp")    ? kSnmp
              : !strcasecmp(name.c_str(), "User1") ? kUser1
              : !strcasecmp(name.c_str(), "User2") ? kUser2
                                                   : kOther;
  };
  // A secret may stand sealed under the machine's key ("sealed:..." as
  // pelplat keys seal makes it) or, as older files have it, in clear.
  std::string refused;
  auto secret = [&](const std::string& key, const std::string& value, std::string* into) {
    std::string plain, why;
    if (!pel::open_secret_text(value, &plain, &why)) {
      if (refused.empty()) refused = key + ": " + why;
      return;
    }
    pmc_ini_wipe(*into);
    *into = std::move(plain);
  };
  pmc_each_ini_entry(content, on_section, [&](const std::string& key, const std::string& value) {
    if (section == kOther) return;
    if (section == kSnmp && !strcasecmp(key.c_str(), "ReadCommunity")) {
      secret(key, value, &read_community);
    } else if (section != kSnmp) {
      PmcBuiltInUser& u = users[section == kUser1 ? 0 : 1];
      if (!strcasecmp(key.c_str(), "Name")) u.name = value;
      else if (!strcasecmp(key.c_str(), "AuthPassPhrase")) secret(key, value, &u.auth_pass_phrase);
      else if (!strcasecmp(key.c_str(), "PrivPassPhrase")) secret(key, value, &u.priv_pass_phrase);
    }
  });
  explicit_bzero(content.data(), content.size());
  // A sealed secret that does not open keeps its default, and says so.
  if (!refused.empty() && reason) *reason = refused;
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
