/*
 * Searches, slices and edits a UTF-16 string with int positions. The slicing methods clamp
 * out-of-range arguments, while Find and Delete reject a bad start.
 */
#include "classlib/cstring.h"

#include <algorithm>

namespace {
// The sign test comes before the cast, as a negative int would turn into a huge size_t.
size_t clamp_pos(int i, size_t size) { return i < 0 ? 0 : std::min(static_cast<size_t>(i), size); }
}  // namespace

int CString::Find(char16_t c, int start) const {
  if (start < 0 || static_cast<size_t>(start) >= s_.size()) return -1;
  size_t at = s_.find(c, static_cast<size_t>(start));
  return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

// Unlike the character search, start may equal the length, where an empty sub is still found.
int CString::Find(const CString& sub, int start) const {
  if (start < 0 || static_cast<size_t>(start) > s_.size()) return -1;
  size_t at = s_.find(sub.s_, static_cast<size_t>(start));
  return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

CString CString::Left(int count) const { return CString(s_.substr(0, clamp_pos(count, s_.size()))); }

CString CString::Mid(int first) const { return CString(s_.substr(clamp_pos(first, s_.size()))); }

// The count is clamped to what remains after first: Mid(3, 10) of "hello" has 2 left and gives
// "lo".
CString CString::Mid(int first, int count) const {
  size_t at = clamp_pos(first, s_.size());
  return CString(s_.substr(at, clamp_pos(count, s_.size() - at)));
}

CString CString::Right(int count) const {
  size_t n = clamp_pos(count, s_.size());
  return CString(s_.substr(s_.size() - n));
}

// A count past the end removes the rest; the resulting length is returned in any case.
int CString::Delete(int index, int count) {
  if (index >= 0 && count > 0 && static_cast<size_t>(index) < s_.size())
    s_.erase(static_cast<size_t>(index), static_cast<size_t>(count));
  return GetLength();
}

int CString::Replace(const CString& from, const CString& to) {
  // An empty pattern matches everywhere, so the loop would never end.
  if (from.IsEmpty()) return 0;
  int n = 0;
  // The search resumes after the inserted text, so replacements are not replaced again: "a" to
  // "aa" in "aba" gives "aabaa" and 2.
  for (size_t at = s_.find(from.s_); at != std::u16string::npos; at = s_.find(from.s_, at + to.s_.size())) {
    s_.replace(at, from.s_.size(), to.s_);
    ++n;
  }
  return n;
}
