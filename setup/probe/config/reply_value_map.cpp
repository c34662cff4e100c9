#include "config/reply_value_map.h"

#include <limits>

#include "config/text_util.h"

namespace probe {

BOOL ReplyValueMap::AddLine(const std::u16string& line, char16_t separator) {
  std::u16string key, value;
  if (!SplitKeyValue(line, separator, &key, &value)) return FALSE;
  StripQuotes(&value);
  values_.emplace(std::move(key), std::move(value));
  return TRUE;
}

BOOL ReplyValueMap::GetValue(const std::u16string& key, std::u16string* value) const {
  if (key.empty() || !value) return FALSE;
  auto it = values_.find(key);
  if (it == values_.end()) return FALSE;
  *value = it->second;
  return TRUE;
}

BOOL ReplyValueMap::GetNumber(const std::u16string& key, uint32_t* number, int base) const {
  if (base < 2 || base > 36 || !number) return FALSE;
  std::u16string text;
  if (!GetValue(key, &text)) return FALSE;
  // wcstoul: leading blanks, a sign, "0x" in base 16; too large saturates.
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r' ||
                             text[i] == u'\v' || text[i] == u'\f'))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  auto digit = [base](char16_t c) -> int {
    int d = c >= u'0' && c <= u'9' ? c - u'0'
            : c >= u'a' && c <= u'z' ? c - u'a' + 10
            : c >= u'A' && c <= u'Z' ? c - u'A' + 10
                                     : 99;
    return d < base ? d : -1;
  };
  if (base == 16 && i + 2 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X') &&
      digit(text[i + 2]) >= 0)
    i += 2;
  uint64_t v = 0;
  bool over = false;
  for (; i < text.size() && digit(text[i]) >= 0; ++i) {
    v = v * static_cast<unsigned>(base) + static_cast<unsigned>(digit(text[i]));
    if (v > std::numeric_limits<uint32_t>::max()) {
      over = true;
      v = std::numeric_limits<uint32_t>::max();
    }
  }
  uint32_t r = over ? std::numeric_limits<uint32_t>::max() : static_cast<uint32_t>(v);
  *number = negative && !over ? static_cast<uint32_t>(0u - r) : r;
  return TRUE;
}

BOOL ReplyValueMap::GetKeyValue(const std::u16string& key, char16_t separator, std::u16string* first,
                                std::u16string* second) const {
  std::u16string value;
  return GetValue(key, &value) && SplitKeyValue(value, separator, first, second);
}

}  // namespace probe
