/*
 * Turns the raw text of a configuration section into numbers, switches, lists, per-language values
 * and checked paths. The switch and language-list readers take their text from a CIniSectionReader
 * and build on the case-blind compare and number formatting here, while ReadKeyNames asks the
 * profile API directly. The only shared data is a constant table, so the functions can be called
 * in any order.
 */
#include "config/inivalues.h"

#include <climits>
#include <filesystem>
#include <system_error>

#include "platform/utf.h"
#include "platform/winprofile.h"

const int gLangVariantIDs[11] = {1033, 2052, 1028, 1042, 1066, 1054, 1041, 1036, 3082, 1046, 1057};

namespace {
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }
bool IsBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
}  // namespace

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

std::u16string TrimBlanks(std::u16string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return std::u16string(s.substr(b, e - b));
}

std::vector<std::u16string> SplitList(std::u16string_view s) {
  std::vector<std::u16string> out;
  size_t start = 0;
  // "a,,b" yields "a" at 0, nothing at 2 and "b" at 3; start then becomes 5, past the size of 4,
  // and the loop ends. Empty input makes one pass and adds nothing.
  while (start <= s.size()) {
    size_t comma = s.find(u',', start);
    if (comma == std::u16string_view::npos) comma = s.size();
    if (comma > start) out.emplace_back(s.substr(start, comma - start));
    start = comma + 1;
  }
  return out;
}

std::optional<int> ParseDecimal(std::u16string_view s) {
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  if (i >= s.size() || s[i] < u'0' || s[i] > u'9') return std::nullopt;
  long long n = 0;
  for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
    n = n * 10 + (s[i] - u'0');
    // Stopping here keeps a long digit run from overflowing n. The limit is one above INT_MAX
    // because -2147483648 has that magnitude; the same digits without a minus are refused after
    // the sign is applied.
    if (n > static_cast<long long>(INT_MAX) + 1) return std::nullopt;
  }
  if (negative) n = -n;
  if (n > INT_MAX || n < INT_MIN) return std::nullopt;
  return static_cast<int>(n);
}

int DecimalOrZero(std::u16string_view s) { return ParseDecimal(s).value_or(0); }

std::u16string DecimalText(long long n) {
  std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

bool OffUnless(const CIniSectionReader& r, std::u16string_view key, std::u16string_view def) {
  return !EqualsNoCase(r.ReadString(key, def), u"OFF");
}

bool OnOnly(const CIniSectionReader& r, std::u16string_view key, std::u16string_view def) {
  return EqualsNoCase(r.ReadString(key, def), u"ON");
}

LangValueList ReadLangList(const CIniSectionReader& r, std::u16string_view key) {
  // The plain entry gets id 0 and is added even when empty, so the list always has a first
  // element.
  LangValueList list{{0, r.ReadString(key, u"")}};
  for (int id : gLangVariantIDs) {
    std::u16string value = r.ReadString(std::u16string(key) + u"." + DecimalText(id), u"");
    if (!value.empty()) list.push_back({id, std::move(value)});
  }
  return list;
}

std::u16string ResolveBelow(std::u16string_view folder, std::u16string_view relative) {
  std::u16string rel(relative);
  for (char16_t& c : rel)
    if (c == u'\\') c = u'/';
  // Backslashes are already slashes here, so a leading one of either kind is caught, as is a drive
  // such as "C:".
  if (rel.empty() || rel.front() == u'/' || (rel.size() > 1 && rel[1] == u':')) return {};
  // Step-ups anywhere would reach outside the folder.
  size_t start = 0;
  while (start <= rel.size()) {
    size_t slash = rel.find(u'/', start);
    if (slash == std::u16string::npos) slash = rel.size();
    // Whole names are compared: "a/../b" is refused, but "a/..b" passes.
    if (rel.compare(start, slash - start, u"..") == 0) return {};
    start = slash + 1;
  }
  std::u16string joined(folder);
  if (!joined.empty() && joined.back() != u'/') joined += u'/';
  return joined + rel;
}

bool PathExists(const std::u16string& path) {
  if (path.empty()) return false;
  std::string narrow;
  if (!pel::utf16_to_utf8(path, narrow)) return false;
  std::error_code ec;
  return std::filesystem::exists(narrow, ec);
}

std::vector<std::u16string> ReadKeyNames(const std::u16string& file, const std::u16string& section) {
  std::vector<WCHAR> buffer(5200, u'\0');
  // A null key name asks for all key names, each ended by a null, with one more null after the
  // last.
  DWORD n = GetPrivateProfileStringW(section.c_str(), nullptr, u"", buffer.data(),
                                     static_cast<DWORD>(buffer.size()), file.c_str());
  std::vector<std::u16string> names;
  for (DWORD i = 0; i < n;) {
    std::u16string name(buffer.data() + i);
    if (name.empty()) break;
    i += static_cast<DWORD>(name.size()) + 1;
    names.push_back(std::move(name));
  }
  return names;
}
