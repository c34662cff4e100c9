/*
 * Splits, joins, checks and converts paths written with either separator. Most of the work is on
 * the text alone; only FileExists and PathExists ask the file system, and they refuse paths of
 * kMaxPath characters or more before doing so. JoinPath keeps the same limit for its result, while
 * AppendRelativePath sets none. Paths keep the separators they came with until NativePath makes
 * UTF-8 with forward slashes.
 */
#include "system/paths.h"

#include "platform/utf.h"
#include "platform/winfile.h"

namespace setupcore {

namespace {

bool isLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

bool hasDrive(const std::u16string& s) { return s.size() >= 2 && isLetter(s[0]) && s[1] == u':'; }

// Folds A to Z only; other letters must match exactly.
char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool equalNoCase(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

size_t lastSeparator(const std::u16string& s) { return s.find_last_of(u"\\/"); }

std::u16string withoutTrailingSeparator(std::u16string s) {
  if (!s.empty() && IsSeparator(s.back())) s.pop_back();
  return s;
}

// A final ".." with no separator after it does not count as a step up.
bool startsWithParent(const std::u16string& s, size_t at) {
  return s.size() >= at + 3 && s[at] == u'.' && s[at + 1] == u'.' && IsSeparator(s[at + 2]);
}

}  // namespace

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// "C:\a\b.ini" gives "C:\a" and "b.ini", and "/b" gives an empty folder and "b". Without a
// separator the answer is false and the outputs stay untouched.
bool SplitPath(const std::u16string& path, std::u16string* folder, std::u16string* name) {
  const size_t start = hasDrive(path) ? 2 : 0;
  const size_t cut = lastSeparator(path);
  if (cut == std::u16string::npos || cut < start) return false;
  if (folder) *folder = path.substr(0, cut);
  if (name) *name = path.substr(cut + 1);
  return true;
}

// "C:\a\b" with "..\c.inf": the step up cuts the base to "C:\a", and the result is "C:\a\c.inf".
std::optional<std::u16string> JoinPath(const std::u16string& folder, const std::u16string& relative) {
  const std::u16string base = withoutTrailingSeparator(folder);
  // An empty folder would make the relative path one from the root.
  if (base.empty()) return std::nullopt;
  std::u16string out = base;
  size_t at = 0;
  if (at < relative.size() && IsSeparator(relative[at])) ++at;
  if (relative.size() >= at + 2 && relative[at] == u'.' && IsSeparator(relative[at + 1])) at += 2;
  while (relative.size() >= at + 2 && relative[at] == u'.' && relative[at + 1] == u'.') {
    const size_t cut = lastSeparator(out);
    if (cut == std::u16string::npos) {
      // Nothing left to climb: the relative path is kept whole.
      out = base + u"\\" + relative;
      return out.size() < kMaxPath ? std::optional(out) : std::nullopt;
    }
    out.erase(cut);
    // Skips the two dots and a separator. After a final ".." this lies past the end of the text,
    // which is why the length is tested before substr, which would throw.
    at += 3;
  }
  out += u"\\";
  if (at < relative.size()) out += relative.substr(at);
  // The result must be shorter than kMaxPath, which leaves room for the terminating null.
  if (out.size() >= kMaxPath) return std::nullopt;
  return out;
}

std::u16string AppendRelativePath(const std::u16string& base, const std::u16string& value) {
  // A value with a drive or a leading slash stands by itself and ignores the base.
  if (hasDrive(value) || (!value.empty() && value[0] == u'/')) return value;
  std::u16string out = withoutTrailingSeparator(base);
  size_t at = 0;
  while (startsWithParent(value, at)) {
    const size_t cut = lastSeparator(out);
    // Climbing past the top empties the base, where JoinPath keeps the relative path whole: "C:\a"
    // with "..\..\x" gives "\x".
    out.erase(cut == std::u16string::npos ? 0 : cut);
    at += 3;
  }
  return out + u"\\" + value.substr(at);
}

bool IsValidPath(const std::u16string& path) {
  if (path.size() < 3) return false;
  const bool unc = path[0] == u'\\' && path[1] == u'\\';
  const bool drive = hasDrive(path) && IsSeparator(path[2]);
  const bool rooted = path[0] == u'/';
  if (!unc && !drive && !rooted) return false;
  // Every part between two separators needs more than blanks.
  size_t from = path.find_first_of(u"\\/");
  while (from != std::u16string::npos) {
    const size_t to = path.find_first_of(u"\\/", from + 1);
    if (to == std::u16string::npos) break;
    const std::u16string part = path.substr(from + 1, to - from - 1);
    if (!part.empty() && part.find_first_not_of(u' ') == std::u16string::npos) return false;
    from = to;
  }
  return true;
}

bool FileExists(const std::u16string& path) {
  if (path.empty() || path.size() >= kMaxPath) return false;
  std::u16string name;
  if (!SplitPath(path, nullptr, &name)) name = path;
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(path.c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  // The search accepts wildcards, so the found name must equal the one asked for: "*.inf" may find
  // "a.inf" but still gives false.
  return !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && equalNoCase(found.cFileName, name);
}

bool PathExists(const std::u16string& path) {
  // IsValidPath wants at least three characters, so the root is answered before it.
  if (path == u"/") return true;
  if (path.empty() || path.size() >= kMaxPath || !IsValidPath(path)) return false;
  if (path.size() == 3 && hasDrive(path) && IsSeparator(path[2])) return true;
  std::u16string pattern = path;
  if (!IsSeparator(pattern.back())) pattern += u"\\";
  // The search looks inside the path, so a plain file does not count as an existing path here.
  pattern += u"*.*";
  if (pattern.size() >= kMaxPath) return false;
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(pattern.c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return true;
}

size_t FindLastChar(const std::u16string& text, char16_t c) { return text.rfind(c); }

std::string NativePath(const std::u16string& path) {
  std::string out;
  // Text that cannot be converted gives an empty string, which callers have to expect.
  if (!pel::utf16_to_utf8(path, out)) return {};
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

}  // namespace setupcore
