#include "config/profile_section.h"

#include <limits>
#include <vector>

#include "platform/winprofile.h"

namespace probe {

namespace {

std::u16string decimal(int32_t v) {
  std::string s = std::to_string(v);
  return std::u16string(s.begin(), s.end());
}

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f'; }

}  // namespace

ProfileSection::ProfileSection(std::u16string file, std::u16string section)
    : file_(std::move(file)), section_(std::move(section)) {}

int32_t ProfileSection::GetInt(const std::u16string& key, int32_t defaultValue) const {
  constexpr DWORD kSize = 256;
  const std::u16string def = decimal(defaultValue);
  WCHAR buffer[kSize];
  DWORD n = GetPrivateProfileStringW(section_.c_str(), key.c_str(), def.c_str(), buffer, kSize, file_.c_str());
  std::u16string text(buffer, n);
  if (n == kSize - 1 || text == def) return defaultValue;
  size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i] - u'0');
    if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) return defaultValue;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min())
    return defaultValue;
  return static_cast<int32_t>(value);
}

std::u16string ProfileSection::GetText(const std::u16string& key, const std::u16string& defaultValue) const {
  // A profile value is one line of the file; past this it is no setting.
  constexpr DWORD kLimit = 1u << 24;
  std::vector<WCHAR> buffer(1024);
  DWORD n;
  for (;;) {
    n = GetPrivateProfileStringW(section_.c_str(), key.c_str(), defaultValue.c_str(), buffer.data(),
                                 static_cast<DWORD>(buffer.size()), file_.c_str());
    if (n + 1 < buffer.size()) break;
    if (buffer.size() >= kLimit) return defaultValue;
    buffer.resize(buffer.size() * 2);
  }
  std::u16string text(buffer.data(), n);
  return text == defaultValue ? defaultValue : text;
}

}  // namespace probe
