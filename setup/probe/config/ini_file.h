// The driver model file's reader: every read may be as long as the file, so
// any value of the file fits; a value "error" counts as absent.
#pragma once
#include <string>

#include "platform/wintypes.h"

namespace probe {

class CIniFile {
 public:
  virtual ~CIniFile() = default;
  // Stores the path and takes the file's size; FALSE (size unchanged) when
  // the file cannot be opened.
  BOOL SetFile(const std::u16string& path);
  // TRUE with the value when the key holds a non-empty text other than
  // "error" (case-sensitive); otherwise FALSE with the empty text.
  BOOL GetValue(const std::u16string& section, const std::u16string& key, std::u16string* value) const;
  DWORD Size() const { return size_; }
  const std::u16string& Path() const { return path_; }

 private:
  std::u16string path_;
  DWORD size_ = 0;
};

}  // namespace probe
