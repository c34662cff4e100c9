// Bytes into classified lines for both views of INF and profile files.
#include "platform/inf_lexer.h"

#include "platform/codepage.h"
#include "platform/utf.h"

namespace pel::setup {

namespace {

// One line's text; false when the rule's decoder refuses it.
bool decode_line(TextEncoding encoding, std::string_view bytes, std::u16string& text) {
  text.clear();
  switch (encoding) {
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be:
      text.reserve(bytes.size() / 2);
      for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        unsigned a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        text += static_cast<char16_t>(encoding == TextEncoding::Utf16Le ? (a | b << 8) : (a << 8 | b));
      }
      return true;
    case TextEncoding::Utf8:
    case TextEncoding::Ansi:
      // ASCII reads the same in UTF-8 and every ANSI code page we offer;
      // most setup files are only that, and iconv is the slow part.
      if (pel::is_ascii(bytes)) {
        text.assign(bytes.begin(), bytes.end());
        return true;
      }
      return pel::multibyte_to_wide(encoding == TextEncoding::Utf8 ? CP_UTF8 : CP_ACP, bytes, text);
  }
  return false;
}

}  // namespace

bool is_inf_blank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\f' || c == u'\v'; }

void classify_line(LexLine& line) {
  const std::u16string& t = line.text;
  size_t i = 0;
  while (i < t.size() && is_inf_blank(t[i])) ++i;
  line.section.clear();
  line.closed = false;
  if (i == t.size()) {
    line.kind = LineKind::Blank;
  } else if (t[i] == u';') {
    line.kind = LineKind::Comment;
  } else if (t[i] == u'[') {
    line.kind = LineKind::Section;
    const size_t close = t.find(u']', i + 1);
    line.closed = close != std::u16string::npos;
    line.section = t.substr(i + 1, line.closed ? close - i - 1 : std::u16string::npos);
  } else {
    line.kind = LineKind::Content;
  }
}

bool lex_text(std::string_view bytes, TextRule rule, LexedText& out, std::string* why) {
  out = LexedText{};
  size_t start = 0;
  const auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
  if (starts("\xFF\xFE")) {
    out.encoding = TextEncoding::Utf16Le, out.bom = true, start = 2;
  } else if (rule == TextRule::Profile && starts("\xFE\xFF")) {
    out.encoding = TextEncoding::Utf16Be, out.bom = true, start = 2;
  } else if (rule == TextRule::Profile && starts("\xEF\xBB\xBF")) {
    out.encoding = TextEncoding::Utf8, out.bom = true, start = 3;
  } else if (rule == TextRule::Profile) {
    std::u16string whole;
    out.encoding = pel::is_ascii(bytes) || pel::utf8_to_utf16(bytes, whole) ? TextEncoding::Utf8 : TextEncoding::Ansi;
  } else {
    out.encoding = TextEncoding::Ansi;
  }
  const bool wide = out.encoding == TextEncoding::Utf16Le || out.encoding == TextEncoding::Utf16Be;
  size_t stop = bytes.size();
  if (wide && (stop - start) % 2) {
    if (rule == TextRule::Inf) {
      if (why) *why = "the text is not in the INF file's encoding";
      return false;
    }
    out.tail = std::string(bytes.substr(--stop));
  }
  // Lines end at a line feed unit: a byte 0x0A in UTF-8 and the ANSI code
  // pages (never a trail byte), the unit 0x000A in UTF-16.
  const size_t unit = wide ? 2 : 1;
  const auto is_feed = [&](size_t i) {
    if (!wide) return bytes[i] == '\n';
    return i + 1 < stop && (out.encoding == TextEncoding::Utf16Le ? bytes[i] == '\n' && bytes[i + 1] == 0
                                                                  : bytes[i] == 0 && bytes[i + 1] == '\n');
  };
  for (size_t pos = start; pos < stop;) {
    size_t next = pos;
    bool fed = false;
    if (!wide) {
      const size_t feed = bytes.find('\n', pos);
      fed = feed != std::string_view::npos && feed < stop;
      next = fed ? feed + 1 : stop;
    } else {
      while (next < stop && !fed) {
        fed = is_feed(next);
        next += unit;
      }
    }
    LexLine l;
    l.raw = std::string(bytes.substr(pos, next - pos));
    // The text without its line feed, so no undecodable byte can take the feed.
    if (!decode_line(out.encoding, std::string_view(l.raw).substr(0, l.raw.size() - (fed ? unit : 0)), l.text) &&
        rule == TextRule::Inf) {
      if (why) *why = "line " + std::to_string(out.lines.size() + 1) + ": the text is not in the INF file's encoding";
      return false;
    }
    if (fed) {
      l.end.assign(1, u'\n');
      if (!l.text.empty() && l.text.back() == u'\r') {
        l.text.pop_back();
        l.end = u"\r\n";
        out.newline = u"\r\n";
      }
    }
    classify_line(l);
    out.lines.push_back(std::move(l));
    pos = next;
  }
  return true;
}

}  // namespace pel::setup
