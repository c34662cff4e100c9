// The keys and values of a printer's reply lines ("KEY=VALUE"), keys
// compared case-sensitively; the first value of a key is kept.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "platform/wintypes.h"

namespace probe {

class ReplyValueMap {
 public:
  // FALSE when the line or separator is empty or the line does not split.
  BOOL AddLine(const std::u16string& line, char16_t separator);
  BOOL GetValue(const std::u16string& key, std::u16string* value) const;
  // The value as an unsigned number in `base` (2 to 36), read up to the
  // first character that is no digit of the base.
  BOOL GetNumber(const std::u16string& key, uint32_t* number, int base) const;
  // The value split again at `separator`.
  BOOL GetKeyValue(const std::u16string& key, char16_t separator, std::u16string* first,
                   std::u16string* second) const;
  void Clear() { values_.clear(); }
  size_t Size() const { return values_.size(); }

 private:
  std::map<std::u16string, std::u16string> values_;
};

}  // namespace probe
