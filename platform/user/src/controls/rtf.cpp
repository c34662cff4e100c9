// Reads rich text one token at a time. Text bytes wait in a buffer until
// something else comes, so a double-byte character split over two \'hh
// escapes is decoded whole in the code page of the font it is set in.
#include "rtf.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <unordered_map>

#include "platform/hex.h"
#include "platform/utf.h"
#include "platform/codepage.h"

namespace pel::user::rtf {

namespace {

// Where the current group sends its text bytes: shown text, font names, colour table separators,
// or nowhere. It lives in Group, so the closing brace brings back the outer destination.
enum class Dest { text, fonttbl, colortbl, skip };

// The state that '{' saves and '}' restores. The font number is kept beside the style because a
// face name alone does not tell which code page to decode with.
struct Group {
  CharStyle style;
  // -1 means no \f has been seen yet; text_code_page() then uses the \deff font.
  int font = -1;
  int uc = 1;
  Dest dest = Dest::text;
};

struct Font {
  std::u16string face;
  UINT codePage = 0;  // 0: the document's
};

// The code page a \fcharset stands for; 0 for the document's own.
UINT charset_code_page(int charset) {
  // A charset of -1, meaning the entry had no \fcharset, lands in the default case along with
  // numbers not listed.
  switch (charset) {
    case 0: return 1252;  // ANSI_CHARSET, whatever the document's code page
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return 0;
  }
}

// Tests the four double-byte code pages only; \ansicpg checks the single-byte ones itself.
bool charset_code_page_known(int cp) { return cp == 932 || cp == 936 || cp == 949 || cp == 950; }

// The control words this reader acts on, looked up once each.
enum class Word : uint8_t {
  unknown, bin, fonttbl, colortbl, skip, ansicpg, ansi, mac, pc, pca, deff, uc, f, fcharset,
  red, green, blue, u, par, line, tab, b, i, ul, ulnone, plain, fs, cf, symbol
};

struct WordInfo {
  Word kind = Word::unknown;
  char16_t ch = 0;  // Word::symbol: the character
};

// The table is built on the first call and kept for the life of the process. Its keys are views of
// string literals, so they stay valid. The match is case-sensitive, and a word not in the table
// comes back as Word::unknown.
WordInfo look_up(std::string_view w) {
  static const auto* table = [] {
    auto* t = new std::unordered_map<std::string_view, WordInfo>;
    // Destinations whose text is not shown.
    for (const char* n : {"info", "stylesheet", "pict", "header", "headerl", "headerr", "headerf", "footer",
                          "footerl", "footerr", "footerf", "fldinst", "object", "listtable", "listoverridetable",
                          "revtbl", "rsidtbl", "generator", "xmlnstbl", "themedata", "colorschememapping",
                          "latentstyles", "datastore", "filetbl", "footnote", "annotation", "atnid", "atnauthor",
                          "bkmkstart", "bkmkend", "nonshppict", "pntext", "pntxta", "pntxtb", "private",
                          "userprops", "docvar", "template", "objdata", "fchars", "lchars"})
      (*t)[n] = {Word::skip};
    // Several words share one kind: section and page breaks become paragraph ends, and the
    // underline variants listed become a plain underline.
    const std::pair<const char*, Word> words[] = {
        {"bin", Word::bin},     {"fonttbl", Word::fonttbl}, {"colortbl", Word::colortbl}, {"ansicpg", Word::ansicpg},
        {"ansi", Word::ansi},   {"mac", Word::mac},         {"pc", Word::pc},             {"pca", Word::pca},
        {"deff", Word::deff},   {"uc", Word::uc},           {"f", Word::f},               {"fcharset", Word::fcharset},
        {"red", Word::red},     {"green", Word::green},     {"blue", Word::blue},         {"u", Word::u},
        {"par", Word::par},     {"sect", Word::par},        {"page", Word::par},          {"line", Word::line},
        {"tab", Word::tab},     {"b", Word::b},             {"i", Word::i},               {"ul", Word::ul},
        {"uld", Word::ul},      {"uldb", Word::ul},         {"ulw", Word::ul},            {"uldash", Word::ul},
        {"ulth", Word::ul},     {"ulnone", Word::ulnone},   {"plain", Word::plain},       {"fs", Word::fs},
        {"cf", Word::cf}};
    for (const auto& [n, k] : words) (*t)[n] = {k};
    const std::pair<const char*, char16_t> symbols[] = {
        {"emdash", u'\x2014'},  {"endash", u'\x2013'},    {"bullet", u'\x2022'},    {"lquote", u'\x2018'},
        {"rquote", u'\x2019'},  {"ldblquote", u'\x201C'}, {"rdblquote", u'\x201D'}, {"emspace", u'\x2003'},
        {"enspace", u'\x2002'}, {"qmspace", u'\x2005'},   {"zwj", u'\x200D'},       {"zwnj", u'\x200C'},
        {"ltrmark", u'\x200E'}, {"rtlmark", u'\x200F'}};
    for (const auto& [n, c] : symbols) (*t)[n] = {Word::symbol, c};
    return t;
  }();
  auto it = table->find(w);
  return it == table->end() ? WordInfo{} : it->second;
}

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

class Reader {
 public:
  // Holds a view, not a copy, so the caller's bytes must outlive the reader.
  explicit Reader(std::string_view in) : in_(in) {}

  // Steps until the outermost group closes, an error is set or the input ends. After an error the
  // runs read so far are still returned beside the status. The document is moved out at the end,
  // so a Reader serves for one run.
  Document run() {
    if (in_.size() > kMaxStream) return fail(Status::too_large, kMaxStream);
    // Only looks at the prefix and consumes nothing: step() reads the same '{' again and pushes
    // the first group. Input shorter than five bytes simply fails the comparison.
    if (in_.substr(0, 5) != "{\\rtf") return fail(Status::not_rtf, 0);
    while (pos_ < in_.size() && doc_.status == Status::ok && !closed_) step();
    if (doc_.status == Status::ok) {
      flush();
      if (!closed_) fail(Status::unbalanced, in_.size());
    }
    return std::move(doc_);
  }

 private:
  // Does nothing once a status is set. The flush comes first so that text waiting before the error
  // still reaches the runs.
  Document& fail(Status s, size_t at) {
    if (doc_.status == Status::ok) {
      flush();
      doc_.status = s;
      doc_.offset = at;
    }
    return doc_;
  }

  void step() {
    const char c = in_[pos_];
    if (c == '{') {
      // The waiting bytes belong to the style and font before the brace, so they must be decoded
      // before cur_ can change.
      flush();
      if (stack_.size() >= static_cast<size_t>(kMaxDepth)) {
        fail(Status::too_deep, pos_);
        return;
      }
      // cur_ is left as it is, so the inner group starts with everything the outer one had set.
      stack_.push_back(cur_);
      // A count of fallback characters does not carry over a brace.
      skip_ = 0;
      ++pos_;
    } else if (c == '}') {
      flush();
      if (stack_.empty()) {
        fail(Status::unbalanced, pos_);
        return;
      }
      // An entry may end with its group instead of a ';'.
      if (cur_.dest == Dest::fonttbl && !name_.empty()) end_font();
      cur_ = stack_.back();
      stack_.pop_back();
      dirty_ = true;
      skip_ = 0;
      ++pos_;
      // Whatever follows the outermost group is not part of the document.
      if (stack_.empty()) closed_ = true;
    } else if (c == '\\') {
      control();
    } else if (c == '\r' || c == '\n') {
      // Bare line ends only lay out the file. They do not flush, so a double-byte character whose
      // two escapes stand on different lines still joins up.
      ++pos_;
    } else {
      ++pos_;
      byte(static_cast<unsigned char>(c));
    }
  }

  // \uN's fallback characters are dropped; answers whether this one was.
  bool skipped() {
    if (skip_ <= 0) return false;
    --skip_;
    return true;
  }

  void control() {
    // Keeps the position of the backslash, which is the offset reported for errors in this token.
    const size_t start = pos_++;
    if (pos_ >= in_.size()) {
      fail(Status::bad_escape, start);
      return;
    }
    const char c = in_[pos_];
    if (is_letter(c)) {
      size_t end = pos_;
      while (end < in_.size() && is_letter(in_[end])) {
        if (end - pos_ >= kMaxWord) {
          fail(Status::word_too_long, start);
          return;
        }
        ++end;
      }
      const std::string_view name = in_.substr(pos_, end - pos_);
      pos_ = end;
      bool has = false, negative = false;
      int64_t value = 0;
      // A '-' is a sign only when a digit follows; otherwise it is left in the stream as text.
      if (pos_ + 1 < in_.size() && in_[pos_] == '-' && is_digit(in_[pos_ + 1])) {
        negative = true;
        ++pos_;
      }
      while (pos_ < in_.size() && is_digit(in_[pos_])) {
        value = value * 10 + (in_[pos_] - '0');
        // Checked after each digit, so the 64-bit value cannot overflow however many digits come.
        // 2147483648 passes here because -2147483648 fits an int; the test after the sign is
        // applied rejects the positive one.
        if (value > INT32_MAX + int64_t{1}) {
          fail(Status::bad_number, start);
          return;
        }
        has = true;
        ++pos_;
      }
      if (negative) value = -value;
      if (value > INT32_MAX) {
        fail(Status::bad_number, start);
        return;
      }
      // One space ends the control word and is swallowed; a second one is text.
      if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
      word(name, has, static_cast<int>(value), start);
      return;
    }
    ++pos_;
    switch (c) {
      case '\'': {
        if (pos_ + 2 > in_.size() || pel::hex_digit(in_[pos_]) < 0 || pel::hex_digit(in_[pos_ + 1]) < 0) {
          fail(Status::bad_escape, start);
          return;
        }
        // For example \'e9 gives 14 * 16 + 9 = 233.
        const int b = pel::hex_digit(in_[pos_]) * 16 + pel::hex_digit(in_[pos_ + 1]);
        pos_ += 2;
        byte(static_cast<unsigned char>(b));
        return;
      }
      case '{':
      case '}':
      case '\\':
        byte(static_cast<unsigned char>(c));
        return;
      case '*':
        // An ignorable destination: none of those this reader shows.
        flush();
        cur_.dest = Dest::skip;
        return;
      case '\r':
      case '\n':
        // A backslash before a line end counts as \par. With a CR LF pair the CR makes the
        // paragraph and step() then drops the LF.
        character(u'\r');
        return;
      case '~':
        character(u'\x00A0');
        return;
      case '_':
        character(u'\x2011');
        return;
      case '-':
        // An optional hyphen: shown only where a line breaks, so not kept.
        flush();
        skipped();
        return;
      default:
        flush();
        skipped();
        return;
    }
  }

  // The order of the tests matters: binary data and destinations first, then document settings,
  // then the words of the font and colour tables, and last those that affect shown text. has tells
  // a missing number from a zero.
  void word(std::string_view w, bool has, int value, size_t start) {
    // Every word may change the font, style or code page, so the waiting bytes are decoded under
    // the old ones first.
    flush();
    const WordInfo info = look_up(w);
    const Word k = info.kind;
    if (k == Word::bin) {
      // Binary data: its length must lie inside the stream.
      if (!has || value < 0 || static_cast<size_t>(value) > in_.size() - pos_) {
        fail(Status::bad_number, start);
        return;
      }
      // The raw bytes may contain braces or backslashes, so they are jumped over, not parsed. The
      // whole block counts as one fallback character.
      pos_ += static_cast<size_t>(value);
      skipped();
      return;
    }
    if (k == Word::fonttbl) {
      cur_.dest = Dest::fonttbl;
      return;
    }
    if (k == Word::colortbl) {
      cur_.dest = Dest::colortbl;
      // A later colour table replaces the earlier one. Styles already set keep their colour, as
      // \cf copies the value and not the index.
      colors_.clear();
      return;
    }
    if (k == Word::skip) {
      cur_.dest = Dest::skip;
      return;
    }
    // Document settings count wherever they stand.
    if (k == Word::ansicpg) {
      // Only the Windows code pages documents name: an outside number never
      // reaches the converter's tables.
      if (has && (value == 437 || value == 850 || value == 874 || value == 10000 ||
                  (value >= 1250 && value <= 1258) || charset_code_page_known(value)))
        codePage_ = static_cast<UINT>(value);
      return;
    }
    if (k == Word::ansi) { codePage_ = 1252; return; }
    if (k == Word::mac) { codePage_ = 10000; return; }
    if (k == Word::pc) { codePage_ = 437; return; }
    if (k == Word::pca) { codePage_ = 850; return; }
    if (k == Word::deff) {
      // Only the number is kept, since the font table may not have been read yet; append() looks
      // up the face when text arrives.
      if (has) deff_ = value;
      return;
    }
    if (k == Word::uc) {
      if (has && value >= 0 && value <= 16) cur_.uc = value;
      return;
    }
    if (cur_.dest == Dest::fonttbl) {
      // Inside the font table \f starts an entry; in text the same word chooses a font. The
      // charset and name are reset so nothing leaks in from an unfinished entry.
      if (k == Word::f && has) {
        font_ = value;
        charset_ = -1;
        name_.clear();
      } else if (k == Word::fcharset && has) {
        charset_ = value;
      }
      return;
    }
    if (cur_.dest == Dest::colortbl) {
      // Clamped so that one component cannot spill into the bits of its neighbour.
      const int v = has ? std::max(0, std::min(255, value)) : 0;
      // COLORREF keeps red in the low byte: \red255\green128\blue0 gives 0x0080FF. rgbSet_ tells
      // an explicit black from an entry with no components.
      if (k == Word::red) rgb_ = (rgb_ & 0xFFFF00) | static_cast<COLORREF>(v), rgbSet_ = true;
      else if (k == Word::green) rgb_ = (rgb_ & 0xFF00FF) | static_cast<COLORREF>(v) << 8, rgbSet_ = true;
      else if (k == Word::blue) rgb_ = (rgb_ & 0x00FFFF) | static_cast<COLORREF>(v) << 16, rgbSet_ = true;
      return;
    }
    if (cur_.dest == Dest::skip) return;
    if (k == Word::u) {
      if (!has) return;
      character(static_cast<char16_t>(value < 0 ? value + 65536 : value));
      // Set after character(), which would otherwise drop the character itself as its own
      // fallback.
      skip_ = cur_.uc;
      return;
    }
    // A control word among the fallback characters counts as one of them and has no effect, even
    // if it is unknown.
    if (skipped()) return;
    // \b and \b1 switch on, \b0 switches off.
    const bool on = !has || value != 0;
    if (k == Word::par) {
      character(u'\r');
    } else if (k == Word::line) {
      character(u'\v');
    } else if (k == Word::tab) {
      character(u'\t');
    } else if (k == Word::b) {
      set([&](CharStyle& s) { s.bold = on; });
    } else if (k == Word::i) {
      set([&](CharStyle& s) { s.italic = on; });
    } else if (k == Word::ul) {
      set([&](CharStyle& s) { s.underline = on; });
    } else if (k == Word::ulnone) {
      set([&](CharStyle& s) { s.underline = false; });
    } else if (k == Word::plain) {
      set([&](CharStyle& s) {
        s = CharStyle{};
        s.face = face_of(deff_);
      });
      // The font number must follow the face, or later bytes would be decoded in the code page of
      // the former font.
      cur_.font = deff_;
    } else if (k == Word::fs) {
      // The size is in half points, so \fs24 is 12 points. A number out of range leaves the size
      // as it was.
      if (has && value > 0 && value <= 3276) set([&](CharStyle& s) { s.halfPoints = value; });
    } else if (k == Word::cf) {
      if (!has) return;
      set([&](CharStyle& s) {
        // With the table ";\red255\green0\blue0;" entry 0 has no components, so \cf0 is automatic
        // and \cf1 is red. The bounds are tested before the entry is read.
        const bool known = value > 0 && static_cast<size_t>(value) < colors_.size() && colors_[value].set;
        s.autoColor = !known;
        s.color = known ? colors_[value].rgb : 0;
      });
    } else if (k == Word::f) {
      if (!has) return;
      cur_.font = value;
      set([&](CharStyle& s) { s.face = face_of(value); });
    } else if (k == Word::symbol) {
      character(info.ch);
    }
  }

  template <class F>
  void set(F change) {
    // Only marks the style as possibly changed; append() decides whether a new run is needed.
    change(cur_.style);
    dirty_ = true;
  }

  std::u16string face_of(int font) const {
    auto it = fonts_.find(font);
    return it == fonts_.end() ? std::u16string() : it->second.face;
  }

  UINT text_code_page() const {
    // The chosen font decides, or the \deff font when none is chosen. If that font is not in the
    // table or names no code page, the document's applies.
    auto it = fonts_.find(cur_.font < 0 ? deff_ : cur_.font);
    return it != fonts_.end() && it->second.codePage ? it->second.codePage : codePage_;
  }

  // Plain bytes, \'hh escapes and escaped braces all come through here, so each destination treats
  // them alike.
  void byte(unsigned char b) {
    switch (cur_.dest) {
      case Dest::skip:
        return;
      case Dest::fonttbl:
        if (b == ';') end_font();
        else if (name_.size() < 256) name_.push_back(static_cast<char>(b));
        return;
      case Dest::colortbl:
        if (b == ';') {
          // Each ';' closes an entry, even an empty one, which keeps the indexes in step with
          // \cfN.
          colors_.push_back({rgbSet_, rgb_});
          rgb_ = 0;
          rgbSet_ = false;
        }
        return;
      case Dest::text:
        break;
    }
    if (skipped()) return;
    const UINT cp = text_code_page();
    // bytes_ has a single code page, so bytes in another one must wait until these are decoded.
    if (!bytes_.empty() && cp != bytesCp_) flush();
    bytesCp_ = cp;
    bytes_.push_back(static_cast<char>(b));
  }

  void end_font() {
    // Without a font number there is no key to store under; the next \f clears the name gathered
    // so far.
    if (font_ < 0) return;
    const UINT cp = charset_code_page(charset_);
    std::string name = name_;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    std::u16string face;
    decode(cp ? cp : codePage_, name, face);
    // Stores cp as 0 when the charset names none, so text in this font follows the document's code
    // page. A repeated font number replaces the earlier entry.
    fonts_[font_] = Font{face, cp};
    // A font chosen before its entry was read takes the face now.
    font_ = -1;
    name_.clear();
    charset_ = -1;
  }

  // If the conversion fails, each byte becomes the character of the same value, so text is kept
  // rather than lost.
  static void decode(UINT cp, std::string_view bytes, std::u16string& out) {
    if (pel::multibyte_to_wide(cp, bytes, out)) return;
    out.clear();
    for (unsigned char b : bytes) out.push_back(static_cast<char16_t>(b));
  }

  // Decodes the waiting text bytes into the current run.
  void flush() {
    if (bytes_.empty()) return;
    if (pel::is_ascii(bytes_)) {
      scratch_.assign(bytes_.begin(), bytes_.end());
    } else {
      decode(bytesCp_, bytes_, scratch_);
    }
    // Cleared before append(), which may call fail() and so flush() again; an empty buffer ends
    // that recursion.
    bytes_.clear();
    append(scratch_);
  }

  void character(char16_t c) {
    // Text bytes read earlier must land in the run before this character does.
    flush();
    if (cur_.dest != Dest::text) return;
    if (skipped()) return;
    append(std::u16string_view(&c, 1));
  }

  void append(std::u16string_view s) {
    if (s.empty()) return;
    // Text before any \f is in the default font.
    if (cur_.font < 0 && cur_.style.face.empty() && fonts_.count(deff_)) {
      cur_.style.face = face_of(deff_);
      dirty_ = true;
    }
    auto& runs = doc_.runs;
    // dirty_ spares the comparison when nothing was touched. Text split only by "\b\b0" stays in
    // one run, because the style ends up equal.
    if (runs.empty() || (dirty_ && !(runs.back().style == cur_.style))) {
      if (runs.size() >= kMaxRuns) {
        fail(Status::too_many_runs, pos_);
        return;
      }
      runs.push_back(Run{cur_.style, {}});
    }
    dirty_ = false;
    runs.back().text.append(s);
  }

  struct Colour {
    bool set = false;
    COLORREF rgb = 0;
  };

  // The caller's bytes; pos_ is the next one to read.
  std::string_view in_;
  size_t pos_ = 0;
  bool closed_ = false;
  Document doc_;
  // The states of the enclosing groups, outermost first; cur_ is the one in force and is not on
  // the stack.
  std::vector<Group> stack_;
  Group cur_;
  bool dirty_ = true;
  int skip_ = 0;
  UINT codePage_ = 1252;
  int deff_ = 0;
  std::map<int, Font> fonts_;
  std::vector<Colour> colors_;
  // The font table entry being read.
  int font_ = -1, charset_ = -1;
  std::string name_;
  // The colour table entry being read.
  COLORREF rgb_ = 0;
  bool rgbSet_ = false;
  std::string bytes_;
  UINT bytesCp_ = 0;
  // Reused by each flush to save allocations.
  std::u16string scratch_;
};

}  // namespace

Document read(std::string_view data) { return Reader(data).run(); }

// The limits are spelled out in these strings, so they must be changed together with the constants
// they describe.
const char* describe(Status s) {
  switch (s) {
    case Status::ok: return "read";
    case Status::not_rtf: return "not rich text";
    case Status::too_large: return "rich text larger than 4 MiB";
    case Status::too_deep: return "rich text groups nested deeper than 64";
    case Status::unbalanced: return "rich text braces do not match";
    case Status::bad_escape: return "bad \\' escape in rich text";
    case Status::word_too_long: return "rich text control word longer than 32 letters";
    case Status::bad_number: return "rich text number out of range";
    case Status::too_many_runs: return "rich text has too many runs";
  }
  return "?";
}

// Replaces one code unit by one, so the result is as long as the runs together and offsets match.
std::u16string plain_text(const std::vector<Run>& runs) {
  std::u16string out;
  for (const Run& r : runs)
    for (char16_t c : r.text) out.push_back(c == u'\r' || c == u'\v' ? u'\n' : c);
  return out;
}

}  // namespace pel::user::rtf
