/*
 * Turns the text of a drawing script into a list of checked commands, one per line, or into a
 * single error message that carries a line number. parse_script cuts the text into lines and hands
 * them in order to one Parser, which splits a line into tokens, looks up the command word and
 * checks the values. The Parser also remembers whether a document, page or path is open, so the
 * order of commands is checked along with their form. Any check that fails throws a ParseError,
 * which parse_script catches, and the caller's Script then stays empty. Pictures named in a script
 * can be loaded during parsing, through a helper program when they are not in a PNM format.
 */
#include "platform/pgs_script.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

// POSIX leaves it to the program to declare this; it is passed on so that the child process gets
// the same environment.
extern char** environ;

namespace pel::pgs {

namespace {

// Bounds coordinates in both directions, from -20000 to 20000, and is also the upper limit for
// paper, patblt and image sizes.
constexpr double kMaxMm = 20000;        // twenty metres: more than the longest roll page, 15 m
constexpr size_t kMaxLine = 1 << 16;
constexpr size_t kMaxPoints = 20000;

// One word or one quoted text of a line. The quoted flag outlives the quotes themselves, so that
// "12" in quotes is not taken for a number, nor "null" in quotes for a keyword.
struct Token {
  std::string text;
  bool quoted = false;
};

// Carries a message without a line number; parse_script adds the number when it catches this.
struct ParseError {
  std::string reason;
};

// Because this never returns, code after a failed check can rely on the check, for example by
// using an iterator just compared with end().
[[noreturn]] void bad(const std::string& reason) { throw ParseError{reason}; }

// Room for the largest image read_pnm takes, written as plain text.
constexpr uintmax_t kMaxImageFileBytes = uintmax_t{1} << 30;

// Looks at the first two bytes only, P1 to P7; whether the rest holds together is left to
// read_pnm. P7 is PAM, the format the converter writes, so both routes end in the same reader.
bool is_netpbm(const std::string& bytes) {
  return bytes.size() >= 2 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '7';
}

// A picture in another format (PNG, JPEG, TIFF, BMP, GIF...) goes through the
// image library's raster front end: the rasterpam program beside the running
// one writes it as a PAM file in a private folder. No shell is involved.
bool read_through_raster_front_end(const std::string& path, std::string* bytes, std::string* why) {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  // The error code is tested first below: if the link could not be read, self is empty and this
  // would be a bare relative name.
  const std::string tool = (self.parent_path() / "rasterpam").string();
  if (ec || ::access(tool.c_str(), X_OK) != 0) {
    *why = "not a PNM image, and no rasterpam beside the program to read other formats";
    return false;
  }
  const char* base = std::getenv("TMPDIR");
  // mkdtemp overwrites the six X in place, which is why dir is a writable string. It creates a
  // folder with a fresh name that only the current user can enter. The returns above this point
  // have nothing to remove.
  std::string dir = std::string(base && *base ? base : "/tmp") + "/pel-image-XXXXXX";
  if (!::mkdtemp(dir.data())) {
    *why = "no folder for the converted image";
    return false;
  }
  const std::string out = dir + "/image.pam";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptors 1 and 2 go to /dev/null, so the converter's output does not mix with that of this
  // program.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // argv needs pointers to writable characters, so the strings are copied into locals that stay
  // alive until the spawn call has returned.
  std::string a0 = tool, a1 = path, a2 = out;
  char* argv[] = {a0.data(), a1.data(), a2.data(), nullptr};
  pid_t pid = 0;
  // Should waitpid fail for a reason other than EINTR, this value remains, and it does not read as
  // a normal exit.
  int status = -1;
  const int rc = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // There is a child to wait for only if the spawn succeeded. The loop repeats a wait that was
  // broken off by a signal, so the output is not read before the child has ended.
  if (rc == 0)
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  bool ok = rc == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  // With an error code, file_size returns the largest possible value on failure, so a missing
  // output file also fails this test.
  if (ok && std::filesystem::file_size(out, ec) > kMaxImageFileBytes) ok = false;
  if (ok) {
    std::ifstream in(out, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    *bytes = ss.str();
    ok = !bytes->empty();
  }
  // Runs on success and on failure alike, after the block above has closed the file. Its error
  // code is ignored: a folder that can't be removed does not spoil a picture already read.
  std::filesystem::remove_all(dir, ec);
  if (!ok) *why = "not a picture the image library reads";
  return ok;
}

// Splits at blanks, tabs and carriage returns, so lines ending in CRLF work too. A line that is
// blank or holds only a comment gives an empty list, and "" gives a token with empty text, which
// still counts as a value.
std::vector<Token> tokenize(const std::string& line) {
  std::vector<Token> out;
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      Token t;
      t.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        // The character after a backslash is consumed here, so an escaped quote does not reach the
        // closing test above.
        if (d == '\\') {
          if (i >= line.size()) bad("a backslash ends the line");
          char e = line[i++];
          if (e != '"' && e != '\\') bad(std::string("unknown escape \\") + e + " (only \\\" and \\\\)");
          t.text.push_back(e);
        } else {
          t.text.push_back(d);
        }
      }
      if (!closed) bad("a quoted text is not closed");
      if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') bad("a blank must follow a quoted text");
      out.push_back(t);
    } else {
      Token t;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
        if (line[i] == '"') bad("a quote inside a word");
        t.text.push_back(line[i++]);
      }
      out.push_back(t);
    }
  }
  return out;
}

// Checks UTF-8 strictly and builds the UTF-16 form on the way. Control characters, tab included,
// are refused as well. On false, wide may hold the part converted so far.
bool valid_utf8(const std::string& s, std::u16string* wide) {
  wide->clear();
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length of the sequence; 0 marks a byte that can't start one, such as
    // a stray continuation byte. The next line also stops a sequence cut off by the end of the
    // text.
    int len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len; ++k) {
      auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Smallest code point that needs each length, indexed by length. It refuses overlong forms: C1
    // 81 decodes to 0x41, which is below 0x80 and belongs in one byte.
    static const uint32_t min_cp[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < min_cp[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    if (cp < 0x20 || cp == 0x7F) return false;
    // Code points above 0xFFFF become a surrogate pair. For U+1F600 the remainder is 0xF600; its
    // upper bits give 0xD83D and its lower ten bits 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      wide->push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      wide->push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      wide->push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return true;
}

// Plain decimals only: no exponents, no hex, no inf or nan.
double number(const Token& t, const char* what, double lo, double hi) {
  const std::string& s = t.text;
  // The form is checked by hand before strtod sees the text, since strtod alone would accept
  // exponents, hex and inf.
  bool ok = !t.quoted && !s.empty() && s.size() <= 32;
  size_t i = 0, digits = 0;
  if (ok && (s[0] == '-' || s[0] == '+')) ++i;
  for (; ok && i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) ++digits;
  if (ok && i < s.size() && s[i] == '.') {
    ++i;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) ++digits;
  }
  // Both conditions are needed: digits rejects "." and "-", while the position rejects trailing
  // characters as in "12mm". "-12.5" ends with three digits and i at 5, the full length; "5." and
  // ".5" pass too.
  if (!ok || digits == 0 || i != s.size()) bad(std::string(what) + " is not a number: \"" + s + "\"");
  double v = std::strtod(s.c_str(), nullptr);
  if (!(v >= lo && v <= hi)) {
    std::ostringstream m;
    m << what << " " << s << " is outside " << lo << " to " << hi;
    bad(m.str());
  }
  return v;
}

int integer(const Token& t, const char* what, int lo, int hi) {
  const std::string& s = t.text;
  // Six digits at most keep the value at or below 999999, so atoi can't overflow. A sign is not a
  // digit, so "-1" and "+1" are refused, while "007" reads as 7.
  bool ok = !t.quoted && !s.empty() && s.size() <= 6;
  for (char c : s) ok = ok && std::isdigit(static_cast<unsigned char>(c));
  if (!ok) bad(std::string(what) + " is not a whole number: \"" + s + "\"");
  int v = std::atoi(s.c_str());
  if (v < lo || v > hi) bad(std::string(what) + " " + s + " is outside " + std::to_string(lo) + " to " + std::to_string(hi));
  return v;
}

// Returns the code that belongs to a word. A quoted token is treated as not found. The error lists
// the permitted words in alphabetical order, because the map is sorted.
int keyword(const Token& t, const char* what, const std::map<std::string, int>& words) {
  auto it = t.quoted ? words.end() : words.find(t.text);
  if (it == words.end()) {
    std::string list;
    for (const auto& [k, v] : words) list += (list.empty() ? "" : ", ") + k;
    bad(std::string("unknown ") + what + " \"" + t.text + "\" (one of " + list + ")");
  }
  return it->second;
}

// One table, built on first use, serves both the parser and op_name. It lives until the program
// ends, so pointers to its names stay valid. "clip" is entered as ClipRect, and build settles the
// exact kind.
const std::map<std::string, Op>& commands() {
  static const std::map<std::string, Op> m = {
      {"paper", Op::Paper},           {"startdoc", Op::StartDoc},     {"startpage", Op::StartPage},
      {"endpage", Op::EndPage},       {"enddoc", Op::EndDoc},         {"abortdoc", Op::AbortDoc},
      {"pen", Op::Pen},               {"brush", Op::Brush},           {"rop2", Op::Rop2},
      {"fillmode", Op::FillMode},     {"bkmode", Op::BkMode},         {"bkcolor", Op::BkColor},
      {"textcolor", Op::TextColor},   {"stretchmode", Op::StretchMode}, {"font", Op::Font},
      {"patblt", Op::PatBlt},         {"moveto", Op::MoveTo},         {"lineto", Op::LineTo},
      {"rectangle", Op::Rectangle},   {"polygon", Op::Polygon},       {"polyline", Op::Polyline},
      {"polybezier", Op::PolyBezier}, {"beginpath", Op::BeginPath},   {"endpath", Op::EndPath},
      {"closefigure", Op::CloseFigure}, {"fillpath", Op::FillPath},   {"strokepath", Op::StrokePath},
      {"strokeandfillpath", Op::StrokeAndFillPath}, {"clip", Op::ClipRect}, {"text", Op::Text},
      {"image", Op::Image}};
  return m;
}

// Keeps its state between lines, so one object must see the lines of one script in order, followed
// by finish. It holds the options by reference, and they must outlive it.
class Parser {
 public:
  explicit Parser(const ParseOptions& o) : options_(o) {}

  void line(const std::string& raw, int number, Script* script) {
    if (raw.size() > kMaxLine) bad("the line is longer than 65536 bytes");
    if (raw.find('\0') != std::string::npos) bad("a NUL byte");
    std::vector<Token> t = tokenize(raw);
    if (t.empty()) return;
    if (t[0].quoted) bad("a line starts with a command");
    auto it = commands().find(t[0].text);
    if (it == commands().end()) bad("unknown command \"" + t[0].text + "\"");
    Command c;
    c.op = it->second;
    c.line = number;
    args_ = std::vector<Token>(t.begin() + 1, t.end());
    build(c, script);
    // Reached only if build did not throw, so a command with bad values is not added.
    script->commands.push_back(std::move(c));
  }

  // Tests from the innermost level outwards: an open path implies an open page and document, and
  // the message names the closing command needed first.
  void finish() {
    if (in_path_) bad("the script ends inside a path (endpath missing)");
    if (in_page_) bad("the script ends inside a page (endpage missing)");
    if (in_doc_) bad("the script ends inside a document (enddoc missing)");
    if (documents_ == 0) bad("the script has no document (startdoc ... enddoc)");
  }

 private:
  // Must run before values are read by index, as the helpers below do not check that args_ is long
  // enough.
  void count(size_t n) {
    if (args_.size() != n)
      bad("takes " + std::to_string(n) + " value" + (n == 1 ? "" : "s") + ", not " + std::to_string(args_.size()));
  }
  Point point(size_t at) { return {number(args_[at], "x", -kMaxMm, kMaxMm), number(args_[at + 1], "y", -kMaxMm, kMaxMm)}; }
  Rgb color(size_t at) {
    return {static_cast<uint8_t>(integer(args_[at], "red", 0, 255)),
            static_cast<uint8_t>(integer(args_[at + 1], "green", 0, 255)),
            static_cast<uint8_t>(integer(args_[at + 2], "blue", 0, 255))};
  }
  // Takes the values from index "from" to the end as pairs. The caller must make sure that at
  // least "from" values exist, or the unsigned subtraction would wrap.
  std::vector<Point> points(size_t from, size_t min_points) {
    const size_t n = args_.size() - from;
    if (n % 2) bad("coordinates come in x y pairs");
    if (n / 2 < min_points) bad("needs at least " + std::to_string(min_points) + " points");
    if (n / 2 > kMaxPoints) bad("more than 20000 points");
    std::vector<Point> out;
    for (size_t i = from; i < args_.size(); i += 2) out.push_back(point(i));
    return out;
  }
  std::string text(size_t at, const char* what) {
    if (!args_[at].quoted) bad(std::string(what) + " is written in double quotes");
    std::u16string w;
    if (!valid_utf8(args_[at].text, &w)) bad(std::string(what) + " is not valid UTF-8 text");
    // The length is counted in UTF-16 units, so a character above U+FFFF counts as two.
    if (w.size() > 4096) bad(std::string(what) + " is longer than 4096 characters");
    return args_[at].text;
  }
  void need_page(const char* what) {
    if (!in_page_) bad(std::string(what) + " outside a page (startpage first)");
  }
  void need_no_path(const char* what) {
    if (in_path_) bad(std::string(what) + " inside a path");
  }

  // Checks the values and the order of one command, fills in c and updates the open or closed
  // state. Pen, brush, font and the mode and colour commands have no state check, so they may
  // stand outside a page or inside a path.
  void build(Command& c, Script* script) {
    switch (c.op) {
      case Op::Paper:
        count(2);
        // documents_ goes up only when a document ends, so in_doc_ is needed to cover the first
        // one while it is still open.
        if (documents_ > 0 || in_doc_) bad("paper comes before the first document");
        c.points = {{number(args_[0], "width", 1, kMaxMm), number(args_[1], "height", 1, kMaxMm)}};
        script->paper_width = c.points[0].x;
        script->paper_height = c.points[0].y;
        break;
      case Op::StartDoc:
        count(1);
        if (in_doc_) bad("a document is already open");
        c.text = text(0, "the document name");
        // text() has already accepted this string, so the result is ignored; the call is made for
        // the UTF-16 form.
        valid_utf8(c.text, &c.wide_text);
        in_doc_ = true;
        break;
      case Op::StartPage:
        count(0);
        if (!in_doc_) bad("startpage outside a document (startdoc first)");
        if (in_page_) bad("a page is already open");
        in_page_ = true;
        break;
      case Op::EndPage:
        count(0);
        if (!in_page_) bad("endpage without startpage");
        need_no_path("endpage");
        in_page_ = false;
        // A finished but undrawn path ends with its page, so the next page can't draw it.
        has_path_ = false;
        break;
      case Op::EndDoc:
        count(0);
        if (!in_doc_) bad("enddoc without startdoc");
        if (in_page_) bad("enddoc inside a page (endpage first)");
        in_doc_ = false;
        ++documents_;
        break;
      case Op::AbortDoc:
        count(0);
        if (!in_doc_) bad("abortdoc without startdoc");
        // Unlike enddoc, this is allowed with a page or path open, so all four flags are cleared
        // together. The document still counts: finish is satisfied, and a later paper command is
        // refused.
        in_doc_ = in_page_ = in_path_ = has_path_ = false;
        ++documents_;
        break;
      case Op::Pen:
        count(5);
        c.code = keyword(args_[0], "pen style",
                         {{"solid", kPenSolid}, {"dash", kPenDash}, {"dot", kPenDot}, {"dashdot", kPenDashDot},
                          {"dashdotdot", kPenDashDotDot}, {"null", kPenNull}});
        c.size = number(args_[1], "pen width", 0, 1000);
        c.color = color(2);
        break;
      case Op::Brush:
        if (args_.empty()) bad("brush solid R G B, brush hatch KIND R G B or brush null");
        c.code = keyword(args_[0], "brush", {{"solid", kBrushSolid}, {"null", kBrushNull}, {"hatch", kBrushHatched}});
        // The number of values depends on the kind, so it is checked only once the keyword is
        // known. The count includes the keyword: 1 for null, 4 for solid and 5 for hatch.
        if (c.code == kBrushNull) {
          count(1);
        } else if (c.code == kBrushSolid) {
          count(4);
          c.color = color(1);
        } else {
          count(5);
          c.hatch = keyword(args_[1], "hatch",
                            {{"horizontal", kHatchHorizontal}, {"vertical", kHatchVertical},
                             {"fdiagonal", kHatchFDiagonal}, {"bdiagonal", kHatchBDiagonal}, {"cross", kHatchCross},
                             {"diagcross", kHatchDiagCross}});
          c.color = color(2);
        }
        break;
      case Op::Rop2:
        count(1);
        c.code = keyword(args_[0], "rop2",
                         {{"black", 1}, {"notmergepen", 2}, {"masknotpen", 3}, {"notcopypen", 4}, {"maskpennot", 5},
                          {"not", 6}, {"xorpen", 7}, {"notmaskpen", 8}, {"maskpen", 9}, {"notxorpen", 10},
                          {"nop", 11}, {"mergenotpen", 12}, {"copypen", 13}, {"mergepennot", 14}, {"mergepen", 15},
                          {"white", 16}});
        break;
      case Op::FillMode:
        count(1);
        c.code = keyword(args_[0], "fill mode", {{"alternate", kAlternate}, {"winding", kWinding}});
        break;
      case Op::BkMode:
        count(1);
        c.code = keyword(args_[0], "background mode", {{"transparent", kTransparent}, {"opaque", kOpaque}});
        break;
      case Op::BkColor:
      case Op::TextColor:
        count(3);
        c.color = color(0);
        break;
      case Op::StretchMode:
        count(1);
        c.code = keyword(args_[0], "stretch mode",
                         {{"blackonwhite", kBlackOnWhite}, {"whiteonblack", kWhiteOnBlack},
                          {"coloroncolor", kColorOnColor}, {"halftone", kHalftone}});
        break;
      case Op::Font: {
        if (args_.size() < 2 || args_.size() > 4) bad("font \"FACE\" HEIGHT [bold] [italic]");
        c.text = text(0, "the font face");
        if (c.text.empty() || c.text.size() > 31) bad("a font face has 1 to 31 characters");
        c.size = number(args_[1], "font height", 0.1, 1000);
        for (size_t i = 2; i < args_.size(); ++i) {
          int k = keyword(args_[i], "font style", {{"bold", 1}, {"italic", 2}});
          if ((k == 1 && c.bold) || (k == 2 && c.italic)) bad("a font style is given twice");
          (k == 1 ? c.bold : c.italic) = true;
        }
        break;
      }
      case Op::PatBlt:
        count(5);
        need_page("patblt");
        need_no_path("patblt");
        // The second entry is a width and a height, not a corner. Either may be negative here,
        // unlike in image, where both must be at least 0.01.
        c.points = {point(0), {number(args_[2], "width", -kMaxMm, kMaxMm), number(args_[3], "height", -kMaxMm, kMaxMm)}};
        // keyword works with int, so the codes are cast to int for the table and back to their
        // unsigned form here.
        c.rop = static_cast<uint32_t>(keyword(args_[4], "patblt operation",
                                              {{"patcopy", static_cast<int>(kPatCopy)},
                                               {"patinvert", static_cast<int>(kPatInvert)},
                                               {"dstinvert", static_cast<int>(kDstInvert)},
                                               {"blackness", static_cast<int>(kBlackness)},
                                               {"whiteness", static_cast<int>(kWhiteness)}}));
        break;
      case Op::MoveTo:
      // Moves and lines are allowed both inside and outside a path, as are rectangle, polygon,
      // polyline and polybezier; there is no path check for them.
      case Op::LineTo:
        count(2);
        need_page(c.op == Op::MoveTo ? "moveto" : "lineto");
        c.points = {point(0)};
        break;
      case Op::Rectangle:
        count(4);
        need_page("rectangle");
        c.points = {point(0), point(2)};
        break;
      case Op::Polygon:
        need_page("polygon");
        c.points = points(0, 3);
        break;
      case Op::Polyline:
        need_page("polyline");
        c.points = points(0, 2);
        break;
      case Op::PolyBezier:
        need_page("polybezier");
        c.points = points(0, 4);
        // Each curve adds three points to the first, so 4, 7 or 10 points fit. With 5 points, (5 -
        // 1) % 3 is 1 and the line is refused.
        if ((c.points.size() - 1) % 3) bad("polybezier takes a start point and three points per curve");
        break;
      case Op::BeginPath:
        count(0);
        need_page("beginpath");
        need_no_path("beginpath");
        in_path_ = true;
        // Starting a new path gives up an earlier one that was finished but not drawn.
        has_path_ = false;
        break;
      case Op::EndPath:
        count(0);
        if (!in_path_) bad("endpath without beginpath");
        in_path_ = false;
        has_path_ = true;
        break;
      case Op::CloseFigure:
        count(0);
        if (!in_path_) bad("closefigure outside a path");
        break;
      case Op::FillPath:
      case Op::StrokePath:
      case Op::StrokeAndFillPath:
        count(0);
        if (in_path_) bad("the path is still open (endpath first)");
        // No page check is needed: has_path_ is set only inside a page, and endpage and abortdoc
        // clear it.
        if (!has_path_) bad("no path to draw (beginpath ... endpath first)");
        // Drawing uses the path up, so a second fillpath or strokepath needs a new beginpath and
        // endpath.
        has_path_ = false;
        break;
      case Op::ClipRect: {
        if (args_.empty()) bad("clip rect L T R B, clip polygon X Y ... or clip none");
        int k = keyword(args_[0], "clip", {{"rect", 0}, {"polygon", 1}, {"none", 2}});
        need_page("clip");
        need_no_path("clip");
        if (k == 0) {
          count(5);
          c.points = {point(1), point(3)};
        } else if (k == 1) {
          // The table gave ClipRect for all three forms; the op is changed here, before line()
          // stores the command. Points start at index 1, after the keyword.
          c.op = Op::ClipPolygon;
          c.points = points(1, 3);
        } else {
          count(1);
          c.op = Op::ClipNone;
        }
        break;
      }
      case Op::Text:
        count(3);
        need_page("text");
        need_no_path("text");
        c.points = {point(0)};
        c.text = text(2, "the text");
        valid_utf8(c.text, &c.wide_text);
        break;
      case Op::Image: {
        count(5);
        need_page("image");
        need_no_path("image");
        c.points = {point(0), {number(args_[2], "width", 0.01, kMaxMm), number(args_[3], "height", 0.01, kMaxMm)}};
        c.text = text(4, "the image file");
        if (c.text.empty()) bad("the image file is empty");
        // With loading off, the command keeps the file name and the image stays unset. A relative
        // name is taken from base_folder, not from the current folder.
        if (options_.load_images) {
          const std::string path = c.text[0] == '/' ? c.text : options_.base_folder + "/" + c.text;
          // A device or a pipe never ends (or never opens): only a regular
          // file no larger than the largest image is read.
          std::error_code ec;
          const auto st = std::filesystem::status(path, ec);
          // A path that does not exist skips both tests and ends in the "cannot read" message
          // below.
          if (std::filesystem::exists(st) && !std::filesystem::is_regular_file(st))
            bad("the image \"" + c.text + "\" is not a file");
          if (std::filesystem::exists(st) && std::filesystem::file_size(path, ec) > kMaxImageFileBytes)
            bad("the image \"" + c.text + "\" is too large");
          std::ifstream in(path, std::ios::binary);
          if (!in) bad("cannot read the image \"" + c.text + "\"");
          std::ostringstream ss;
          ss << in.rdbuf();
          std::string bytes = ss.str();
          auto img = std::make_shared<PnmImage>();
          std::string why;
          if (!is_netpbm(bytes) && !read_through_raster_front_end(path, &bytes, &why))
            bad("the image \"" + c.text + "\": " + why);
          // Parses either the file's own bytes or the converted PAM that has replaced them. The
          // image is attached to the command only after this succeeds.
          if (!read_pnm(bytes, img.get(), &why)) bad("the image \"" + c.text + "\": " + why);
          c.image = img;
        }
        break;
      }
      // No command word maps to these two; they are set in the clip case above, after the switch
      // has already chosen its branch.
      case Op::ClipPolygon:
      case Op::ClipNone:
        break;
    }
  }

  const ParseOptions& options_;
  std::vector<Token> args_;
  bool in_doc_ = false, in_page_ = false, in_path_ = false, has_path_ = false;
  int documents_ = 0;
};

}  // namespace

// Builds into a local Script and moves it out only at the end, so on failure the caller gets an
// empty one, not the commands before the error. error may be null.
bool parse_script(const std::string& text, const ParseOptions& options, Script* script, std::string* error) {
  *script = Script();
  Script out;
  Parser parser(options);
  int number = 0;
  size_t start = 0;
  try {
    // A newline at the end of the text does not start another line. When the last line has no
    // newline, start ends one past the size, so the test must be "less than".
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      ++number;
      parser.line(text.substr(start, end - start), number, &out);
      start = end + 1;
    }
    parser.finish();
  } catch (const ParseError& e) {
    // An error from finish carries the number of the last line. For empty text no line was
    // counted, so 1 is reported instead of 0.
    if (error) *error = "line " + std::to_string(number == 0 ? 1 : number) + ": " + e.reason;
    return false;
  }
  *script = std::move(out);
  return true;
}

// Reads the whole file and parses it with its own folder as the base for image names. A file that
// can't be opened gives a message without a line number.
bool parse_script_file(const std::string& path, Script* script, std::string* error) {
  *script = Script();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read " + path;
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  ParseOptions options;
  auto slash = path.rfind('/');
  // "a/b/c" gives "a/b", a bare "c" gives ".", and "/c" gives "/", where cutting at the slash
  // would leave an empty string.
  options.base_folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  return parse_script(ss.str(), options, script, error);
}

// Goes back from an op to its script word, for use in messages. ClipRect is handled before the
// search because the table would give just "clip"; the other two clip forms are not in the table
// and are named in the switch.
const char* op_name(Op op) {
  if (op == Op::ClipRect) return "clip rect";
  for (const auto& [name, o] : commands())
    if (o == op) return name.c_str();
  switch (op) {
    case Op::ClipPolygon: return "clip polygon";
    case Op::ClipNone: return "clip none";
    default: return "?";
  }
}

}  // namespace pel::pgs
