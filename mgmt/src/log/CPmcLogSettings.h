// The library's settings file, read once per process from the machine-state
// root: its [Log] section sets the root session's mask, a log file and the
// file's size limit.
#pragma once
#include <cstdint>
#include <string>

class CPmcLogManager;

class CPmcLogSettings {
 public:
  int32_t mask = 0;
  std::string file;
  uint32_t size_limit = 0x400000;
  bool has_size_limit = false;

  // "<root>/pelmgmt.ini".
  static std::string default_path();
  // 0 when read; -7 when there is no file; -2 when its owner or mode makes
  // it untrustworthy (why goes to `reason`); -10 when it cannot be read.
  int32_t read(const std::string& path, std::string* reason = nullptr);
  // Sets the manager's root session from these settings.
  int32_t apply(CPmcLogManager* manager) const;
  // Reads the default file and applies it; an untrusted file is ignored with
  // an Error line on standard error.
  static void apply_default(CPmcLogManager* manager);
};
