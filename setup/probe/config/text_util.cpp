#include "config/text_util.h"
#include "platform/utf.h"

#include <vector>

#include "platform/codepage.h"

namespace probe {

namespace {

char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }
char16_t upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

int hexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  c = lower(c);
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

std::vector<std::u16string> split(const std::u16string& text, char16_t sep) {
  std::vector<std::u16string> parts;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(sep, start);
    parts.push_back(text.substr(start, at == std::u16string::npos ? std::u16string::npos : at - start));
    if (at == std::u16string::npos) return parts;
    start = at + 1;
  }
}

// The groups of one side of "::" (empty side: none), at most 4 digits each.
bool groups(const std::u16string& side, std::vector<uint16_t>* out) {
  if (side.empty()) return true;
  for (const std::u16string& g : split(side, u':')) {
    if (g.empty() || g.size() > 4) return false;
    unsigned v = 0;
    for (char16_t c : g) v = v * 16 + static_cast<unsigned>(hexDigit(c));
    out->push_back(static_cast<uint16_t>(v));
  }
  return true;
}

// The eight groups of a valid address.
bool parse(const std::u16string& text, uint16_t (&out)[8]) {
  if (!IsValidIPv6Text(text)) return false;
  std::vector<uint16_t> head, tail;
  size_t gap = text.find(u"::");
  if (gap == std::u16string::npos) {
    groups(text, &head);
  } else {
    groups(text.substr(0, gap), &head);
    groups(text.substr(gap + 2), &tail);
  }
  for (uint16_t& g : out) g = 0;
  for (size_t i = 0; i < head.size(); ++i) out[i] = head[i];
  for (size_t i = 0; i < tail.size(); ++i) out[8 - tail.size() + i] = tail[i];
  return true;
}

}  // namespace

std::u16string FromAnsi(const std::string& bytes) {
  std::u16string out;
  pel::multibyte_to_wide(CP_ACP, bytes, out);
  return out;
}

BOOL IsValidIPv6Text(const std::u16string& text) {
  if (text.empty()) return FALSE;
  for (char16_t c : text)
    if (c != u':' && hexDigit(c) < 0) return FALSE;
  size_t gap = text.find(u"::");
  std::vector<uint16_t> head, tail;
  if (gap == std::u16string::npos) {
    if (!groups(text, &head)) return FALSE;
    return head.size() == 8;
  }
  if (text.find(u"::", gap + 1) != std::u16string::npos) return FALSE;
  // Each side of "::" is whole groups: no stray colon at either end.
  if (!groups(text.substr(0, gap), &head) || !groups(text.substr(gap + 2), &tail)) return FALSE;
  return head.size() + tail.size() <= 7;
}

BOOL ExpandIPv6Text(const std::u16string& text, std::u16string* out) {
  *out = text;
  if (!IsValidIPv6Text(text)) return FALSE;
  std::u16string r = text;
  size_t gap = r.find(u"::");
  if (gap != std::u16string::npos) {
    const size_t n = CountColons(r);
    // With "::" at an end the colons number one more than the gaps.
    std::u16string fill = u":";
    for (size_t i = n; i < 8; ++i) fill += u"0:";
    r.replace(gap, 2, fill);
    if (r.back() == u':') r += u'0';
    if (r.front() == u':') r.insert(r.begin(), u'0');
  }
  for (char16_t& c : r) c = upper(c);
  *out = r;
  return TRUE;
}

BOOL NormalizeIPv6Text(const std::u16string& text, std::u16string* out) {
  uint16_t g[8] = {};
  // Left groups up to "::", then the rest from the right.
  size_t gap = text.find(u"::");
  auto value = [](const std::u16string& s) {
    long v = 0;
    for (char16_t c : s) {
      int d = hexDigit(c);
      if (d < 0) break;
      v = (v * 16 + d) & 0xFFFFF;
    }
    return static_cast<uint16_t>(v);
  };
  std::vector<std::u16string> left = split(gap == std::u16string::npos ? text : text.substr(0, gap), u':');
  if (gap != std::u16string::npos && gap == 0) left.clear();
  for (size_t i = 0; i < left.size() && i < 8; ++i) g[i] = value(left[i]);
  if (gap != std::u16string::npos && gap + 2 < text.size()) {
    std::vector<std::u16string> right = split(text.substr(gap + 2), u':');
    for (size_t i = 0; i < right.size() && i < 8; ++i) g[7 - i] = value(right[right.size() - 1 - i]);
  }
  WCHAR buffer[64];
  wnsprintfW(buffer, 64, u"%04x:%04x:%04x:%04x:%04x:%04x:%04x:%04x", g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7]);
  *out = buffer;
  return TRUE;
}

BOOL IsSameIPv6Address(const std::u16string& a, const std::u16string& b) {
  uint16_t x[8], y[8];
  if (!parse(a, x) || !parse(b, y)) return FALSE;
  for (int i = 0; i < 8; ++i)
    if (x[i] != y[i]) return FALSE;
  return TRUE;
}

size_t CountColons(const std::u16string& text) {
  size_t n = 0;
  for (char16_t c : text) n += c == u':';
  return n;
}

BOOL WideToAnsi(const std::u16string& text, std::string* out) {
  if (!out) return FALSE;
  std::string r;
  if (!pel::wide_to_multibyte(CP_ACP, text, r)) return FALSE;
  *out = std::move(r);
  return TRUE;
}

size_t WideToAnsiBuffer(char* buffer, size_t size, const std::u16string& text) {
  if (!buffer || text.empty()) return 0;
  std::string r;
  if (!pel::wide_to_multibyte(CP_ACP, text, r) || r.size() + 1 > size) return 0;
  r.copy(buffer, r.size());
  buffer[r.size()] = '\0';
  return r.size() + 1;
}

BOOL SplitKeyValue(const std::u16string& text, char16_t separator, std::u16string* key, std::u16string* value) {
  if (text.empty() || separator == 0 || !key || !value) return FALSE;
  size_t at = text.find(separator);
  if (at == std::u16string::npos || at == 0 || at + 1 == text.size()) return FALSE;
  *key = text.substr(0, at);
  *value = text.substr(at + 1);
  return TRUE;
}

void StripQuotes(std::u16string* text) {
  if (text->size() >= 2 && text->front() == u'"' && text->back() == u'"') *text = text->substr(1, text->size() - 2);
}

std::u16string AppendBackslash(const std::u16string& text) { return text + u"\\"; }

BOOL IsNullText(const std::u16string& text) { return text == u"NULL"; }

std::string Utf8Of(const std::u16string& text) {
  std::string out;
  pel::utf16_to_utf8(text, out);
  return out;
}

std::u16string Utf16Of(const std::string& text) {
  std::u16string out;
  pel::utf8_to_utf16(text, out);
  return out;
}

bool EqualsNoCase(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
  for (size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

BOOL IsPjlQuotedValue(const std::u16string& text) {
  for (char16_t c : text)
    if (c == u'"' || c < 0x20 || c == 0x7F) return FALSE;
  return TRUE;
}

std::u16string Trimmed(const std::u16string& text) {
  const size_t b = text.find_first_not_of(u" \t\r\n");
  if (b == std::u16string::npos) return {};
  return text.substr(b, text.find_last_not_of(u" \t\r\n") - b + 1);
}

std::u16string FieldText(const WCHAR* field, size_t count) {
  size_t len = 0;
  while (len < count && field[len]) ++len;
  return std::u16string(reinterpret_cast<const char16_t*>(field), len);
}

}  // namespace probe
