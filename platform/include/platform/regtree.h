// One hive read or changed as a whole: a caller that must see or change
// several keys and values at once (the spooler adding a printer with its
// values) does it in one step under the hive's lock instead of one file
// rewrite per value. Paths are '\'-separated below the hive's root; names
// compare without case as in the Reg* calls.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/winreg.h"

namespace pel {

struct RegValue {
  std::string name;  // UTF-8
  DWORD type = REG_NONE;
  std::string data;  // exact bytes
};

class RegTree {
 public:
  virtual ~RegTree() = default;

  virtual bool has_key(const std::string& path) const = 0;
  // Subkey names in creation order; empty when the key is missing.
  virtual std::vector<std::string> subkeys(const std::string& path) const = 0;
  virtual std::vector<RegValue> values(const std::string& path) const = 0;
  virtual std::optional<RegValue> value(const std::string& path, const std::string& name) const = 0;

  // Changes; false for a bad name (or, for deletes, nothing to delete).
  // create_key and set_value make the missing keys on the way.
  virtual bool create_key(const std::string& path) = 0;
  virtual bool set_value(const std::string& path, const std::string& name, DWORD type, const std::string& data) = 0;
  virtual bool delete_value(const std::string& path, const std::string& name) = 0;
  // The key with all its subkeys and values.
  virtual bool delete_tree(const std::string& path) = 0;
};

// Reads HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER once and hands it to `read`.
// Answers the registry's error or what `read` answers.
LONG registry_read(HKEY hive, const std::function<LONG(const RegTree&)>& read);

// Runs `edit` on the hive under its exclusive lock; when it answers
// ERROR_SUCCESS after a change the hive is written once, whole, so another
// process sees all of the changes or none. Any other answer drops them.
LONG registry_edit(HKEY hive, const std::function<LONG(RegTree&)>& edit);

}  // namespace pel
