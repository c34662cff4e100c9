#include "app/inisectionreader.h"

#include <climits>
#include <vector>

#include "platform/winprofile.h"

namespace {
constexpr size_t kMaxPath = 260;

bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }
}  // namespace

CIniSectionReader::Read CIniSectionReader::ReadChecked(std::u16string_view key, std::u16string_view defaultValue,
                                                       size_t size, std::u16string& value) const {
  std::vector<WCHAR> buffer(size, u'\0');
  std::u16string keyText(key), defaultText(defaultValue);
  DWORD n = GetPrivateProfileStringW(section_.c_str(), keyText.c_str(), defaultText.c_str(), buffer.data(),
                                     static_cast<DWORD>(size), file_.c_str());
  // A value that filled the buffer may have been cut.
  if (n + 1 == size || n + 2 == size) return Read::kTooLong;
  value.assign(buffer.data());
  if (value == defaultText) return Read::kAbsent;
  return Read::kValue;
}

std::u16string CIniSectionReader::ReadString(std::u16string_view key, std::u16string_view defaultValue) const {
  std::u16string value;
  for (size_t size = 1024; size <= kMaxValueChars; size *= 2) {
    Read r = ReadChecked(key, defaultValue, size, value);
    if (r == Read::kTooLong) continue;
    if (r == Read::kAbsent) return std::u16string(defaultValue);
    return value;
  }
  return std::u16string(defaultValue);
}

int CIniSectionReader::ReadInt(std::u16string_view key, int defaultValue) const {
  std::string digits = std::to_string(defaultValue);
  std::u16string defaultText(digits.begin(), digits.end());
  std::u16string value;
  if (ReadChecked(key, defaultText, 256, value) != Read::kValue) return defaultValue;
  size_t i = 0;
  while (i < value.size() && (value[i] == u' ' || (value[i] >= u'\t' && value[i] <= u'\r'))) ++i;
  bool negative = false;
  if (i < value.size() && (value[i] == u'+' || value[i] == u'-')) negative = value[i++] == u'-';
  long long n = 0;
  for (; i < value.size() && value[i] >= u'0' && value[i] <= u'9'; ++i) {
    n = n * 10 + (value[i] - u'0');
    // A 32-bit long overflows: the default, as a range error gives.
    if (n > static_cast<long long>(INT_MAX) + 1) return defaultValue;
  }
  if (negative) n = -n;
  if (n > INT_MAX || n < INT_MIN) return defaultValue;
  return static_cast<int>(n);
}

std::u16string GetFolderOfPath(std::u16string_view path) {
  size_t last = path.find_last_of(u"/\\");
  if (last == std::u16string_view::npos) return {};
  if (last == 0) return std::u16string(path.substr(0, 1));  // the root stays
  return std::u16string(path.substr(0, last));
}

BOOL AppendPath(std::u16string_view path, std::u16string_view more, std::u16string& joined) {
  std::u16string out(path);
  while (!more.empty() && IsSeparator(more.front())) more.remove_prefix(1);
  if (!out.empty() && !more.empty() && !IsSeparator(out.back())) out += u'/';
  out += more;
  if (out.size() >= kMaxPath) return FALSE;
  joined = std::move(out);
  return TRUE;
}
