/*
 * Text helpers for the tools: bounded copying, conversion to and from UTF-8, comparison, trimming
 * and error boxes. Null pointers are read as empty text, and a failed conversion gives an empty
 * string. The error boxes build on the other helpers: the resource text gets its argument from
 * format1 and is then shown.
 */
#include "wide.h"

#include "lu/state.h"
#include "platform/utf.h"
#include "platform/winmsgbox.h"
#include "platform/winuser.h"

namespace lu {

size_t len(const WCHAR* s) { return s ? pel::wide_length(s) : 0; }

std::u16string_view view(const WCHAR* s) { return s ? std::u16string_view(s, pel::wide_length(s)) : std::u16string_view(); }

// The capacity includes the closing zero, so 32 keeps at most 31 units and the rest is dropped
// without notice.
void copy(WCHAR* out, std::u16string_view s, size_t cap) {
  if (!out || cap == 0) return;
  size_t n = s.size() < cap - 1 ? s.size() : cap - 1;
  for (size_t i = 0; i < n; ++i) out[i] = s[i];
  out[n] = 0;
}

std::string utf8(std::u16string_view s) {
  std::string out;
  if (!pel::utf16_to_utf8(s, out)) out.clear();
  return out;
}

std::u16string wide(std::string_view s) {
  std::u16string out;
  if (!pel::utf8_to_utf16(s, out)) out.clear();
  return out;
}

// Counts UTF-8 bytes, not characters, so one kana counts as 3.
size_t ansi_length(std::u16string_view s) {
  std::string out;
  if (!pel::utf16_to_utf8(s, out)) return static_cast<size_t>(-1);
  return out.size();
}

namespace {
// Folds a to z only; an accented letter matches just its own case.
char16_t fold(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }
}  // namespace

bool same_nocase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

std::u16string format1(std::u16string_view format, std::u16string_view arg) {
  std::u16string out(format);
  // Only the first %s is replaced, and the argument goes in as it is, so percent signs in it have
  // no effect.
  size_t at = out.find(u"%s");
  if (at != std::u16string::npos) out.replace(at, 2, arg);
  return out;
}

std::u16string number(long long v) {
  std::string s = std::to_string(v);
  // The digits and the minus sign are plain ASCII, so widening each char is enough.
  return std::u16string(s.begin(), s.end());
}

std::u16string trimmed(std::u16string_view s) {
  const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  // In a text of blanks only, b runs up to e, the second loop has nothing to do and the result is
  // empty.
  size_t b = 0, e = s.size();
  while (b < e && blank(s[b])) ++b;
  while (e > b && blank(s[e - 1])) --e;
  return std::u16string(s.substr(b, e - b));
}

std::u16string slashed(std::u16string_view s) {
  std::u16string out(s);
  for (auto& c : out)
    if (c == u'\\') c = u'/';
  return out;
}

std::u16string file_part(const std::u16string& path) {
  // Looks for forward slashes only; a path with backslashes has to go through slashed first, or it
  // comes back whole.
  size_t slash = path.find_last_of(u'/');
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

void error_box(std::u16string_view text) {
  WCHAR caption[TZLU_MAX_PATH];
  TzLu_GetAppName(caption);
  // A view need not end in a zero, which MessageBoxW requires, hence the copy.
  std::u16string t(text);
  MessageBoxW(GetActiveWindow(), t.c_str(), caption, MB_OK | MB_ICONERROR);
}

void error_text_box(HMODULE module, WORD lang, UINT id, std::u16string_view arg) {
  error_box(format1(view(TzLu_GetResString(module, lang, id)), arg));
}

}  // namespace lu
