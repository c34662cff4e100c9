// The INF reader: text into sections, lines and fields.
#include "platform/inf_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <vector>

#include "casefold.h"
#include "kernel_internal.h"
#include "platform/codepage.h"
#include "platform/expand.h"
#include "platform/inf_lexer.h"
#include "platform/parse_cache.h"
#include "platform/winerror.h"
#include "platform/winnls.h"

namespace pel::setup {

namespace {

// A field as read: literal text and %key% references, resolved once [Strings] is known.
struct Piece {
  // When set, `text` is the key without its percent signs. Otherwise it is literal text, which may
  // still hold the NUL marks that unmarked() removes.
  bool reference = false;
  std::u16string text;
};
using RawField = std::vector<Piece>;

// One logical line. `number` is the physical line it starts on, and a stored line has at least one
// field, even if that field is empty.
struct RawLine {
  unsigned number = 0;
  bool has_key = false;
  RawField key;
  std::vector<RawField> fields;
};

// Keeps the spelling of the name's first appearance; later sections of the same name add their
// lines here.
struct RawSection {
  std::u16string name;
  std::vector<RawLine> lines;
};

DWORD fail(DWORD code, unsigned line, unsigned* error_line, std::string* why, const std::string& text) {
  if (error_line) *error_line = line;
  if (why) *why = line ? "line " + std::to_string(line) + ": " + text : text;
  return code;
}

bool is_blank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\f' || c == u'\v'; }

// Builds one field: quoted text keeps its blanks, unquoted blanks at either end go.
class FieldBuilder {
 public:
  // Leading unquoted blanks are dropped only while the field is still empty. A quoted character
  // moves `kept_` past itself, which shields it and what stands before it from the trimming in
  // take().
  void add(char16_t c, bool quoted) {
    if (!quoted && is_blank(c) && text_.empty() && pieces_.empty()) return;
    text_.push_back(c);
    if (quoted) kept_ = text_.size(), kept_pieces_ = pieces_.size();
  }
  // Pending literal text is flushed first to keep the pieces in order. `kept_` restarts at 0
  // because the text after the reference is a new piece whose trailing blanks may go.
  void reference(std::u16string key) {
    flush();
    pieces_.push_back({true, std::move(key)});
    kept_ = 0;
    kept_pieces_ = pieces_.size();
  }
  // Ends the field and resets the builder for the next one. For `"ab " cd` followed by two blanks,
  // `kept_` is 4 (mark, a, b, blank), so trimming removes just the last two and leaves `ab  cd`.
  RawField take() {
    // Trailing unquoted blanks of the last literal piece go.
    if (pieces_.size() == kept_pieces_) {
      size_t end = text_.size();
      while (end > kept_ && is_blank(text_[end - 1])) --end;
      text_.resize(end);
    }
    flush();
    RawField out = std::move(pieces_);
    pieces_.clear();
    kept_ = 0;
    kept_pieces_ = 0;
    return out;
  }
  // A quoted empty string does not count as empty, since its mark is in `text_`.
  bool empty() const { return text_.empty() && pieces_.empty(); }

 private:
  void flush() {
    if (!text_.empty()) pieces_.push_back({false, std::move(text_)});
    // A moved-from string has an unspecified value, so it is cleared before reuse.
    text_.clear();
  }
  std::u16string text_;
  size_t kept_ = 0;  // text_ up to here was quoted or stands before quoted text
  size_t kept_pieces_ = 0;
  RawField pieces_;
};

// Text without the marks FieldBuilder leaves where quoted text starts.
std::u16string unmarked(std::u16string_view t) {
  std::u16string s;
  for (char16_t c : t)
    if (c != u'\0') s.push_back(c);
  return s;
}

// Puts references back as they were written. Names of strings are compared in this form, without
// being resolved themselves.
std::u16string plain(const RawField& f) {
  std::u16string s;
  for (const auto& p : f) s += p.reference ? u"%" + p.text + u"%" : unmarked(p.text);
  return s;
}

}  // namespace

bool same_text(std::u16string_view a, std::u16string_view b) { return pel::detail::same_name(a, b); }

// If the conversion fails, the result is still readable: ASCII stays and any other UTF-16 unit
// becomes '?', so a surrogate pair shows as two.
std::string to_utf8(std::u16string_view s) {
  std::string out;
  if (!pel::utf16_to_utf8(s, out)) {
    out.clear();
    for (char16_t c : s) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  }
  return out;
}

// Text that does not convert yields an empty string, not the part converted so far.
std::u16string to_utf16(std::string_view s) {
  std::u16string out;
  if (!pel::utf8_to_utf16(s, out)) out.clear();
  return out;
}

// Parses through the shared cache. The lambda leaves its parse error in `code`, which is how a
// malformed file is told apart below from one that could not be read.
DWORD InfFile::load(const std::string& path, unsigned* error_line, std::string* why) {
  if (error_line) *error_line = 0;
  DWORD code = ERROR_SUCCESS;
  CacheOpen state;
  auto made = cached_parse(
      path, CacheView::Inf, kInfMaxBytes,
      [&](std::string_view bytes) -> std::shared_ptr<const void> {
        auto f = std::make_shared<InfFile>();
        code = f->parse(bytes, error_line, why);
        return code == ERROR_SUCCESS ? f : nullptr;
      },
      &state);
  if (made) {
    // Takes a copy of the sections, so the cached parse stays untouched by this object.
    sections_ = std::static_pointer_cast<const InfFile>(made)->sections_;
    return ERROR_SUCCESS;
  }
  // A failed load leaves no sections from an earlier one. The parse error is tested first because
  // its message and line have already been filled in.
  sections_.clear();
  if (code != ERROR_SUCCESS) return code;
  if (state.not_regular) return fail(ERROR_FILE_NOT_FOUND, 0, error_line, why, path + " is not a file");
  if (state.too_large)
    return fail(ERROR_FILE_TOO_LARGE, 0, error_line, why, path + " is larger than an INF file may be (16 MiB)");
  return fail(kernel::error_from_errno(state.error), 0, error_line, why, "cannot open " + path);
}

// Works in two passes, because [Strings] may stand after the lines that use it: first raw lines
// with open references, then the string table and the resolved sections. `sections_` is filled
// only at the end, so a syntax error leaves it empty.
DWORD InfFile::parse(std::string_view bytes, unsigned* error_line, std::string* why) {
  sections_.clear();
  if (error_line) *error_line = 0;
  if (bytes.size() > kInfMaxBytes) return fail(ERROR_FILE_TOO_LARGE, 0, error_line, why, "larger than 16 MiB");
  LexedText lexed;
  if (!lex_text(bytes, TextRule::Inf, lexed))
    return fail(ERROR_NO_UNICODE_TRANSLATION, 0, error_line, why, "the text is not in the INF file's encoding");

  std::vector<RawSection> raw;
  std::map<std::u16string, size_t> index;  // folded name -> raw section
  auto fold = [](std::u16string_view s) {
    std::u16string f(s);
    for (auto& c : f) c = static_cast<char16_t>(pel::detail::fold_upper(c));
    return f;
  };

  // SIZE_MAX stands for "no section yet". `physical` advances together with `next_line` and serves
  // as the 1-based number in messages.
  size_t next_line = 0, current = SIZE_MAX;
  unsigned physical = 0;
  while (next_line < lexed.lines.size()) {
    // One logical line: physical lines joined where one ends in '\'.
    const unsigned first = physical + 1;
    RawLine line;
    line.number = first;
    FieldBuilder field;
    bool quoted = false, any = false, section_line = false;
    size_t logical = 0;
    std::u16string section_name;
    for (;;) {
      // A '\' on the last line of the file has nothing to join; the line is kept as read so far.
      if (next_line >= lexed.lines.size()) break;
      ++physical;
      const LexLine& lexeme = lexed.lines[next_line++];
      std::u16string_view row(lexeme.text);
      // The count runs over all joined rows, so continuation cannot get round the limit. A CRLF
      // end adds one: "ab" counts 3 with CRLF and 2 with a bare line feed.
      logical += row.size() + (lexeme.end.size() > 1 ? 1 : 0);
      if (logical > kInfMaxLine)
        return fail(ERROR_GENERAL_SYNTAX, first, error_line, why,
                    "the line is longer than " + std::to_string(kInfMaxLine) + " characters");
      size_t i = 0;
      // A row starting with '[' is a section only if the logical line holds nothing yet. After a
      // continued value it is ordinary text.
      if (!any && lexeme.kind == LineKind::Section) {
        if (!lexeme.closed)
          return fail(ERROR_BAD_SECTION_NAME_LINE, first, error_line, why, "a section name has no ']'");
        section_name = lexeme.section;
        if (section_name.size() > kInfMaxSectionName)
          return fail(ERROR_SECTION_NAME_TOO_LONG, first, error_line, why, "the section name is too long");
        section_line = true;
        break;
      }
      bool continued = false;
      for (; i < row.size(); ++i) {
        const char16_t c = row[i];
        if (quoted) {
          if (c == u'"') {
            if (i + 1 < row.size() && row[i + 1] == u'"') {
              field.add(u'"', true);
              ++i;
            } else {
              quoted = false;
            }
          } else if (c == u'%') {
            size_t close = row.find(u'%', i + 1);
            if (close == std::u16string_view::npos) {
              field.add(c, true);
            } else if (close == i + 1) {
              field.add(u'%', true);
              i = close;
            } else {
              field.reference(std::u16string(row.substr(i + 1, close - i - 1)));
              i = close;
            }
          } else if (c != u'\r') {
            field.add(c, true);
          }
          continue;
        }
        if (c == u';') break;
        if (c == u'"') {
          quoted = true;
          any = true;
          field.add(u'\0', true);  // marks where quoted text starts
          continue;
        }
        if (c == u'\\') {
          size_t j = i + 1;
          while (j < row.size() && is_blank(row[j])) ++j;
          // The '\' joins lines only when nothing but blanks or a comment follows it; in C:\dir it
          // is an ordinary character.
          if (j == row.size() || row[j] == u';') {
            continued = true;
            break;
          }
        }
        // Only the first '=' splits off a key, and only before any comma: `a=b=c` has key a and
        // field b=c, while `a,b=c` has no key and the fields a and b=c.
        if (c == u'=' && !line.has_key && line.fields.empty()) {
          line.has_key = true;
          line.key = field.take();
          any = true;
          continue;
        }
        // Empty fields count, so `a,,b` gives three and `a,` gives two.
        if (c == u',') {
          line.fields.push_back(field.take());
          any = true;
          continue;
        }
        if (c == u'%') {
          size_t close = row.find(u'%', i + 1);
          // A '%' without a partner in the row falls through and is kept as literal text.
          if (close != std::u16string_view::npos) {
            if (close == i + 1) field.add(u'%', false);
            else field.reference(std::u16string(row.substr(i + 1, close - i - 1)));
            any = true;
            i = close;
            continue;
          }
        }
        if (!is_blank(c)) any = true;
        field.add(c, false);
      }
      // Reported at the row itself, not the start of the logical line, as a quote has to close on
      // the row where it opens.
      if (quoted)
        return fail(ERROR_GENERAL_SYNTAX, physical, error_line, why, "a quoted value is not closed on its line");
      // Joining does not end the field, and blanks around the join stay: `ab \` followed by two
      // blanks and `cd` gives ab and cd with three blanks between them.
      if (!continued) break;
    }
    if (section_line) {
      // A section named again gathers its lines with the first one's.
      const std::u16string key = fold(section_name);
      auto found = index.find(key);
      if (found == index.end()) {
        // The index holds positions, not pointers, because `raw` may move its elements as it
        // grows.
        found = index.emplace(key, raw.size()).first;
        raw.push_back({section_name, {}});
      }
      current = found->second;
      continue;
    }
    if (!any && field.empty()) continue;  // blank or comment only
    // The last field has no comma to end it, so it is added here. The section test comes after the
    // blank-line test, which lets comments stand above the first section.
    line.fields.push_back(field.take());
    if (current == SIZE_MAX)
      return fail(ERROR_EXPECTED_SECTION_NAME, first, error_line, why, "a line stands before the first section");
    raw[current].lines.push_back(std::move(line));
  }

  // [Strings.LLLL] of the system's language, then of its primary language,
  // then [Strings]: a key takes the first section that has it, as Windows
  // does. Values are taken as written; one that names itself is an error,
  // since a single pass would leave it unresolved.
  std::map<std::u16string, std::u16string> strings;
  const LANGID language = GetSystemDefaultLangID();
  auto locale_section = [](unsigned id) {
    static const char16_t kHex[] = u"0123456789abcdef";
    std::u16string name = u"strings.";
    for (int shift = 12; shift >= 0; shift -= 4) name += kHex[(id >> shift) & 0xF];
    return name;
  };
  std::vector<std::u16string> tables{locale_section(language)};
  // For language 0x0409 the tables are strings.0409, strings.0009 and strings. A language that is
  // already its own primary one is not listed twice.
  if ((language & 0x3FF) != language) tables.push_back(locale_section(language & 0x3FF));
  tables.push_back(u"strings");
  for (const std::u16string& table : tables) {
    auto it = index.find(fold(table));
    if (it == index.end()) continue;
    for (const auto& l : raw[it->second].lines) {
      if (!l.has_key) continue;
      const std::u16string key = fold(plain(l.key));
      std::u16string value;
      for (size_t f = 0; f < l.fields.size(); ++f) {
        // A string's value is one text, so the commas that split it are put back: `x, y` becomes
        // x,y, without the unquoted blank.
        if (f) value += u',';
        for (const auto& p : l.fields[f]) {
          if (p.reference && fold(p.text) == key)
            return fail(ERROR_GENERAL_SYNTAX, l.number, error_line, why,
                        "the string \"" + to_utf8(plain(l.key)) + "\" refers to itself");
          value += p.reference ? u"%" + p.text + u"%" : unmarked(p.text);
        }
      }
      // The first definition wins, both between tables and for a key repeated within one.
      if (!strings.count(key)) strings[key] = value;
    }
  }
  // An inserted value is not searched for further references, and an unknown key stays visible as
  // %key%. With Mfg defined as Acme, `%Mfg% Inc` becomes Acme Inc.
  auto resolve = [&](const RawField& f) {
    std::u16string s;
    for (const auto& p : f) {
      if (!p.reference) {
        s += unmarked(p.text);
        continue;
      }
      auto found = strings.find(fold(p.text));
      s += found != strings.end() ? found->second : u"%" + p.text + u"%";
    }
    return s;
  };
  // Sections keep the order of their first appearance, the string tables among them. Keys and
  // fields are resolved, section names are not.
  for (auto& rs : raw) {
    InfSection s;
    s.name = rs.name;
    for (auto& rl : rs.lines) {
      InfLine l;
      l.number = rl.number;
      l.has_key = rl.has_key;
      if (rl.has_key) l.key = resolve(rl.key);
      for (const auto& f : rl.fields) l.fields.push_back(resolve(f));
      s.lines.push_back(std::move(l));
    }
    sections_.push_back(std::move(s));
  }
  return ERROR_SUCCESS;
}

// The pointer leads into `sections_`, so it must not be used after the next load() or parse() on
// this object.
const InfSection* InfFile::section(std::u16string_view name) const {
  for (const auto& s : sections_)
    if (same_text(s.name, name)) return &s;
  return nullptr;
}

// Returns the first line with the key. A caller that needs repeated keys or lines without one has
// to walk the section's lines itself.
const InfLine* InfFile::line(std::u16string_view section_name, std::u16string_view key) const {
  const InfSection* s = section(section_name);
  if (!s) return nullptr;
  for (const auto& l : s->lines)
    if (l.has_key && same_text(l.key, key)) return &l;
  return nullptr;
}

// Gives the first field only. A missing section or key and an empty value all yield an empty
// string; use line() to tell them apart.
std::u16string InfFile::value(std::u16string_view section_name, std::u16string_view key) const {
  const InfLine* l = line(section_name, key);
  return l && !l->fields.empty() ? l->fields[0] : std::u16string();
}

}  // namespace pel::setup
