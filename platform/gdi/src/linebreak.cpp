#include "platform/linebreak.h"


namespace pel::linebreak {

namespace {

bool blank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\u3000'; }

// Scripts written without blanks between words: each character may stand at
// a line's end.
bool unspaced(char16_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) ||  // radicals, CJK punctuation, kana, ideographs
         (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
         (c >= 0xFF00 && c <= 0xFFEF) ||  // full and half width forms
         (c >= 0xD840 && c <= 0xD87F);    // high surrogates of the ideograph planes
}

// Characters that never begin a line.
bool closing(char16_t c) {
  static constexpr std::u16string_view kClosing =
      u")]}>,.:;!?%\u2019\u201D\u2026\u2025\u3001\u3002\u3009\u300B\u300D\u300F\u3011\u3015\u3017\u3019\u301B"
      u"\u301E\u301F\u3005\u309D\u309E\u30FD\u30FE\u30FB\u30FC\u3041\u3043\u3045\u3047\u3049\u3063\u3083\u3085"
      u"\u3087\u308E\u3095\u3096\u30A1\u30A3\u30A5\u30A7\u30A9\u30C3\u30E3\u30E5\u30E7\u30EE\u30F5\u30F6\uFF09"
      u"\uFF3D\uFF5D\uFF0C\uFF0E\uFF1A\uFF1B\uFF01\uFF1F\uFF05\uFF63\uFF64\uFF61\uFF70";
  return kClosing.find(c) != std::u16string_view::npos;
}

// Characters that never end a line.
bool opening(char16_t c) {
  static constexpr std::u16string_view kOpening =
      u"([{<\u2018\u201C\u3008\u300A\u300C\u300E\u3010\u3014\u3016\u3018\u301A\u301D\uFF08\uFF3B\uFF5B\uFF62";
  return kOpening.find(c) != std::u16string_view::npos;
}

}  // namespace

bool may_break_before(std::u16string_view s, size_t i) {
  if (i == 0 || i >= s.size()) return false;
  const char16_t before = s[i - 1], at = s[i];
  if (at >= 0xDC00 && at <= 0xDFFF) return false;
  if (blank(at)) return false;
  if (blank(before)) return true;
  if (!unspaced(before) && !unspaced(at)) return false;
  return !closing(at) && !opening(before);
}

std::vector<std::u16string_view> wrap(std::u16string_view s, int width,
                                      const std::function<int(std::u16string_view)>& measure) {
  std::vector<std::u16string_view> lines;
  auto trimmed = [&](size_t from, size_t to) {
    while (to > from && blank(s[to - 1])) --to;
    return s.substr(from, to - from);
  };
  size_t start = 0, fits = 0;  // the line's start; its furthest break chance that fits (0: none)
  for (size_t i = 1; i <= s.size(); ++i) {
    if (i < s.size() && !may_break_before(s, i)) continue;
    if (measure(trimmed(start, i)) <= width) {
      fits = i;
      continue;
    }
    if (fits > start) {
      lines.push_back(trimmed(start, fits));
      start = fits;
      fits = 0;
      if (measure(trimmed(start, i)) <= width) {
        fits = i;
        continue;
      }
    }
    // A piece wider than the box on its own stays whole.
    lines.push_back(trimmed(start, i));
    start = i;
    fits = 0;
  }
  if (start < s.size() || lines.empty()) lines.push_back(trimmed(start, s.size()));
  return lines;
}

}  // namespace pel::linebreak
