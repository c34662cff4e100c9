// SNMP secrets of the library as settings, read from "<root>/pelmgmt.ini".
// Without a file (or with one we do not trust) the built-in defaults hold.
//
//   [Snmp]
//   ReadCommunity=walnut
//   [User1]            ; and [User2]: the two built-in SNMPv3 users
//   Name=Driver
//   AuthPassPhrase=...
//   PrivPassPhrase=...
//
// The file must be a regular file owned by root or by us and not writable
// by group or others, since it holds keys a root installer will use. The
// community and the pass phrases may stand sealed under the machine's key
// (pelplat keys seal); clear values of older files still read.
#pragma once
#include <cstdint>
#include <string>

struct PmcBuiltInUser {
  std::string name;
  std::string auth_pass_phrase;
  std::string priv_pass_phrase;
};

class CPmcSnmpSettings {
 public:
  CPmcSnmpSettings();
  ~CPmcSnmpSettings();
  CPmcSnmpSettings(const CPmcSnmpSettings&) = default;
  CPmcSnmpSettings& operator=(const CPmcSnmpSettings&) = default;

  std::string read_community;
  PmcBuiltInUser users[2];

  // 0 when read; -7 without a file; -2 when untrusted (why in reason); -10
  // when it cannot be read. The defaults stay for what the file lacks.
  int32_t read(const std::string& path, std::string* reason = nullptr);
  // The settings of the default file, read once per process.
  static const CPmcSnmpSettings& get();
};
