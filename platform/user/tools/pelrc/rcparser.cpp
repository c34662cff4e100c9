/*
 * Turns the text of a resource script into the text of a resource file: plain string lines first,
 * then one line for each resource in script order. The Lexer cuts the script into tokens and
 * handles #define and #include itself, filling a table of names that the Parser owns and looks up
 * in expressions. The Parser is a recursive descent over one current token, and each resource it
 * finishes goes through add(), which refuses duplicates. The first error is thrown as an Error
 * with its line number and ends the compilation; compile() catches it and returns false. compile()
 * also wraps the caller's file reader, so the checks on names hold for includes, images and raw
 * data alike.
 */
#include "rcparser.h"

#include <cstring>
#include <map>
#include <set>
#include <stdexcept>
#include <vector>

#include "platform/commctrl.h"
#include "platform/listview.h"
#include "platform/resitems.h"
#include "platform/treeview.h"
#include "platform/utf.h"
#include "platform/winuser.h"
#include "versionblock.h"

namespace pel::rc {

namespace {

// Carries a complete message of the form "line N: why". It derives from runtime_error, which keeps
// it apart from the logic_error that number conversion catches in the lexer.
struct Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// `text` is filled for identifiers, strings and punctuation, `value` for numbers alone. A string's
// text is already unescaped but still in the script's own encoding.
struct Token {
  enum Kind { End, Ident, Number, String, Punct } kind = End;
  std::string text;
  long long value = 0;
  // The line the token starts on, which error messages quote.
  int line = 0;
};

// Names a script may use without any #define, as system headers are not read. Lookup is
// case-sensitive, and a #define of the same name in the script takes precedence because both
// places that look names up try the defines first.
const std::map<std::string, long long>& constants() {
  static const std::map<std::string, long long> c = {
      {"WS_OVERLAPPED", WS_OVERLAPPED}, {"WS_POPUP", WS_POPUP}, {"WS_CHILD", WS_CHILD}, {"WS_VISIBLE", WS_VISIBLE},
      {"WS_DISABLED", WS_DISABLED}, {"WS_CLIPSIBLINGS", WS_CLIPSIBLINGS}, {"WS_CLIPCHILDREN", WS_CLIPCHILDREN},
      {"WS_CAPTION", WS_CAPTION}, {"WS_BORDER", WS_BORDER}, {"WS_DLGFRAME", WS_DLGFRAME},
      {"WS_VSCROLL", WS_VSCROLL}, {"WS_HSCROLL", WS_HSCROLL}, {"WS_SYSMENU", WS_SYSMENU},
      {"WS_THICKFRAME", WS_THICKFRAME}, {"WS_GROUP", WS_GROUP}, {"WS_TABSTOP", WS_TABSTOP},
      {"WS_MINIMIZEBOX", WS_MINIMIZEBOX}, {"WS_MAXIMIZEBOX", WS_MAXIMIZEBOX},
      {"WS_EX_DLGMODALFRAME", WS_EX_DLGMODALFRAME}, {"WS_EX_NOPARENTNOTIFY", WS_EX_NOPARENTNOTIFY},
      {"WS_EX_TRANSPARENT", WS_EX_TRANSPARENT}, {"WS_EX_CLIENTEDGE", WS_EX_CLIENTEDGE},
      {"WS_EX_STATICEDGE", WS_EX_STATICEDGE}, {"WS_EX_CONTROLPARENT", WS_EX_CONTROLPARENT},
      {"DS_SETFONT", DS_SETFONT}, {"DS_MODALFRAME", DS_MODALFRAME}, {"DS_CONTROL", DS_CONTROL},
      {"DS_CENTER", DS_CENTER}, {"DS_SHELLFONT", DS_SHELLFONT}, {"DS_3DLOOK", 4}, {"DS_FIXEDSYS", 8},
      {"BS_PUSHBUTTON", BS_PUSHBUTTON}, {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON}, {"BS_CHECKBOX", BS_CHECKBOX},
      {"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX}, {"BS_RADIOBUTTON", BS_RADIOBUTTON}, {"BS_3STATE", BS_3STATE},
      {"BS_AUTO3STATE", BS_AUTO3STATE}, {"BS_GROUPBOX", BS_GROUPBOX}, {"BS_AUTORADIOBUTTON", BS_AUTORADIOBUTTON},
      {"BS_OWNERDRAW", BS_OWNERDRAW}, {"BS_LEFTTEXT", BS_LEFTTEXT}, {"BS_NOTIFY", 0x4000},
      {"SS_LEFT", SS_LEFT}, {"SS_CENTER", SS_CENTER}, {"SS_RIGHT", SS_RIGHT}, {"SS_ICON", SS_ICON},
      {"SS_BLACKRECT", SS_BLACKRECT}, {"SS_GRAYRECT", SS_GRAYRECT}, {"SS_WHITERECT", SS_WHITERECT},
      {"SS_BLACKFRAME", SS_BLACKFRAME}, {"SS_GRAYFRAME", SS_GRAYFRAME}, {"SS_WHITEFRAME", SS_WHITEFRAME},
      {"SS_SIMPLE", SS_SIMPLE}, {"SS_LEFTNOWORDWRAP", SS_LEFTNOWORDWRAP}, {"SS_OWNERDRAW", SS_OWNERDRAW},
      {"SS_BITMAP", SS_BITMAP}, {"SS_ETCHEDHORZ", SS_ETCHEDHORZ}, {"SS_ETCHEDVERT", SS_ETCHEDVERT},
      {"SS_ETCHEDFRAME", SS_ETCHEDFRAME}, {"SS_NOTIFY", SS_NOTIFY}, {"SS_CENTERIMAGE", SS_CENTERIMAGE},
      {"SS_NOPREFIX", SS_NOPREFIX}, {"SS_SUNKEN", SS_SUNKEN},
      {"ES_LEFT", ES_LEFT}, {"ES_CENTER", ES_CENTER}, {"ES_RIGHT", ES_RIGHT}, {"ES_MULTILINE", ES_MULTILINE},
      {"ES_UPPERCASE", ES_UPPERCASE}, {"ES_LOWERCASE", ES_LOWERCASE}, {"ES_PASSWORD", ES_PASSWORD},
      {"ES_AUTOVSCROLL", ES_AUTOVSCROLL}, {"ES_AUTOHSCROLL", ES_AUTOHSCROLL}, {"ES_NOHIDESEL", ES_NOHIDESEL},
      {"ES_READONLY", ES_READONLY}, {"ES_WANTRETURN", ES_WANTRETURN}, {"ES_NUMBER", ES_NUMBER},
      {"CBS_SIMPLE", CBS_SIMPLE}, {"CBS_DROPDOWN", CBS_DROPDOWN}, {"CBS_DROPDOWNLIST", CBS_DROPDOWNLIST},
      {"CBS_OWNERDRAWFIXED", CBS_OWNERDRAWFIXED}, {"CBS_OWNERDRAWVARIABLE", CBS_OWNERDRAWVARIABLE},
      {"CBS_AUTOHSCROLL", CBS_AUTOHSCROLL}, {"CBS_SORT", CBS_SORT}, {"CBS_HASSTRINGS", CBS_HASSTRINGS},
      {"LBS_NOTIFY", LBS_NOTIFY}, {"LBS_SORT", LBS_SORT}, {"LBS_OWNERDRAWFIXED", LBS_OWNERDRAWFIXED},
      {"LBS_OWNERDRAWVARIABLE", LBS_OWNERDRAWVARIABLE}, {"LBS_HASSTRINGS", LBS_HASSTRINGS},
      {"LBS_USETABSTOPS", LBS_USETABSTOPS}, {"LBS_WANTKEYBOARDINPUT", LBS_WANTKEYBOARDINPUT},
      {"LBS_NOINTEGRALHEIGHT", 0x100}, {"SBS_HORZ", SBS_HORZ}, {"SBS_VERT", SBS_VERT},
      {"TBS_HORZ", TBS_HORZ}, {"TBS_VERT", TBS_VERT}, {"TBS_NOTICKS", TBS_NOTICKS}, {"TBS_AUTOTICKS", 1},
      {"TVS_HASBUTTONS", TVS_HASBUTTONS}, {"TVS_HASLINES", TVS_HASLINES}, {"TVS_LINESATROOT", TVS_LINESATROOT},
      {"TVS_SHOWSELALWAYS", TVS_SHOWSELALWAYS}, {"TVS_EDITLABELS", TVS_EDITLABELS},
      {"TVS_CHECKBOXES", TVS_CHECKBOXES}, {"TVS_SINGLEEXPAND", TVS_SINGLEEXPAND},
      {"TVS_FULLROWSELECT", TVS_FULLROWSELECT}, {"LVS_ICON", LVS_ICON}, {"LVS_REPORT", LVS_REPORT},
      {"LVS_SMALLICON", LVS_SMALLICON}, {"LVS_LIST", LVS_LIST}, {"LVS_SINGLESEL", LVS_SINGLESEL},
      {"LVS_SHOWSELALWAYS", LVS_SHOWSELALWAYS}, {"LVS_SORTASCENDING", LVS_SORTASCENDING},
      {"LVS_SORTDESCENDING", LVS_SORTDESCENDING}, {"LVS_SHAREIMAGELISTS", LVS_SHAREIMAGELISTS},
      {"LVS_NOLABELWRAP", LVS_NOLABELWRAP}, {"LVS_AUTOARRANGE", LVS_AUTOARRANGE},
      {"LVS_EDITLABELS", LVS_EDITLABELS}, {"LVS_OWNERDRAWFIXED", LVS_OWNERDRAWFIXED},
      {"LVS_NOSCROLL", LVS_NOSCROLL}, {"LVS_NOCOLUMNHEADER", LVS_NOCOLUMNHEADER},
      {"LVS_NOSORTHEADER", LVS_NOSORTHEADER}, {"PBS_SMOOTH", PBS_SMOOTH}, {"PBS_VERTICAL", PBS_VERTICAL},
      {"PBS_MARQUEE", PBS_MARQUEE}, {"LWS_TRANSPARENT", LWS_TRANSPARENT}, {"LWS_IGNORERETURN", LWS_IGNORERETURN},
      {"LWS_NOPREFIX", LWS_NOPREFIX}, {"LWS_RIGHT", LWS_RIGHT}, {"UDS_WRAP", UDS_WRAP}, {"UDS_SETBUDDYINT", UDS_SETBUDDYINT}, {"UDS_ALIGNRIGHT", UDS_ALIGNRIGHT},
      {"UDS_AUTOBUDDY", UDS_AUTOBUDDY}, {"UDS_ARROWKEYS", UDS_ARROWKEYS}, {"UDS_HORZ", UDS_HORZ},
      {"UDS_NOTHOUSANDS", UDS_NOTHOUSANDS}, {"IDOK", IDOK}, {"IDCANCEL", IDCANCEL}, {"IDABORT", IDABORT},
      {"IDRETRY", IDRETRY}, {"IDIGNORE", IDIGNORE}, {"IDYES", IDYES}, {"IDNO", IDNO}, {"IDC_STATIC", -1},
      {"LANG_NEUTRAL", 0}, {"LANG_ENGLISH", 0x09}, {"LANG_JAPANESE", 0x11}, {"LANG_GERMAN", 0x07},
      {"LANG_FRENCH", 0x0C}, {"LANG_ITALIAN", 0x10}, {"LANG_SPANISH", 0x0A}, {"LANG_CHINESE", 0x04},
      {"LANG_KOREAN", 0x12}, {"SUBLANG_NEUTRAL", 0}, {"SUBLANG_DEFAULT", 1}, {"SUBLANG_SYS_DEFAULT", 2},
      {"SUBLANG_ENGLISH_US", 1}, {"SUBLANG_JAPANESE_JAPAN", 1}, {"SUBLANG_GERMAN", 1}, {"SUBLANG_FRENCH", 1},
      {"VK_BACK", VK_BACK}, {"VK_TAB", VK_TAB}, {"VK_RETURN", VK_RETURN}, {"VK_ESCAPE", VK_ESCAPE},
      {"VK_SPACE", VK_SPACE}, {"VK_DELETE", VK_DELETE}, {"VK_F1", 0x70}, {"VK_F4", VK_F4}, {"VK_F5", 0x74},
      {"VK_LEFT", VK_LEFT}, {"VK_RIGHT", VK_RIGHT}, {"VK_UP", VK_UP}, {"VK_DOWN", VK_DOWN},
      {"VK_PRIOR", VK_PRIOR}, {"VK_NEXT", VK_NEXT}, {"VK_HOME", VK_HOME}, {"VK_END", VK_END}, {"VK_F10", VK_F10}};
  return c;
}

// Class names that a CONTROL statement may give as a bare identifier; a quoted class name does not
// pass through this table.
const std::map<std::string, std::u16string>& class_names() {
  static const std::map<std::string, std::u16string> c = {
      {"UPDOWN_CLASS", UPDOWN_CLASSW}, {"TRACKBAR_CLASS", TRACKBAR_CLASSW}, {"WC_BUTTON", WC_BUTTON},
      {"WC_STATIC", WC_STATIC}, {"WC_EDIT", WC_EDIT}, {"WC_COMBOBOX", WC_COMBOBOX}, {"WC_LISTBOX", WC_LISTBOX},
      {"WC_SCROLLBAR", WC_SCROLLBAR}, {"WC_LISTVIEW", WC_LISTVIEWW}, {"WC_TREEVIEW", WC_TREEVIEWW},
      {"PROGRESS_CLASS", PROGRESS_CLASSW}, {"WC_LINK", WC_LINK}};
  return c;
}

// Holds references to the text, the table of defines and the reader, so all three must outlive it.
// Included files and #define values get a Lexer of their own that shares the same table, which is
// how an included #define reaches the parser.
class Lexer {
 public:
  Lexer(const std::string& text, std::map<std::string, long long>& defines, const FileReader& read)
      : s_(text), defines_(defines), read_(read) {}

  // Returns one token and moves past it; at the end of the text each further call returns End
  // again. It loops because a directive yields no token, and the blanks or further directives
  // after it must be handled first.
  Token next() {
    for (;;) {
      skip_space();
      if (pos_ >= s_.size()) return Token{Token::End, "", 0, line_};
      // A '#' starts a directive only as the first thing on its line; elsewhere it becomes an
      // ordinary punctuation token.
      if (at_line_start_ && s_[pos_] == '#') {
        directive();
        continue;
      }
      break;
    }
    at_line_start_ = false;
    Token t;
    t.line = line_;
    char c = s_[pos_];
    if (c == '"') {
      t.kind = Token::String;
      t.text = string_literal();
      return t;
    }
    // L"text" gives the same token as "text"; conversion to UTF-16 happens later, in the parser's
    // wide().
    if ((c == 'L' || c == 'l') && pos_ + 1 < s_.size() && s_[pos_ + 1] == '"') {
      ++pos_;
      t.kind = Token::String;
      t.text = string_literal();
      return t;
    }
    if (std::isdigit(static_cast<unsigned char>(c))) {
      // Takes the whole run of letters and digits, so "0x1F" stays in one piece and "12abc" is
      // reported as a bad number rather than split into two tokens.
      size_t end = pos_;
      while (end < s_.size() && std::isalnum(static_cast<unsigned char>(s_[end]))) ++end;
      std::string num = s_.substr(pos_, end - pos_);
      pos_ = end;
      // Type suffixes are dropped before conversion: "0x10L" becomes "0x10", which is 16. L and U
      // are not hexadecimal digits, so no digit is lost.
      while (!num.empty() && (num.back() == 'L' || num.back() == 'l' || num.back() == 'U' || num.back() == 'u'))
        num.pop_back();
      try {
        size_t used = 0;
        // Base 0 lets the prefix choose: "0x10" is 16, "010" is octal 8 and "10" is ten. stoll
        // throws a logic_error for text that is no number or is out of range; the Error thrown on
        // the next line is not one and passes the catch.
        t.value = std::stoll(num, &used, 0);
        if (used != num.size()) bad("bad number " + num);
      } catch (const std::logic_error&) {
        bad("bad number " + num);
      }
      t.kind = Token::Number;
      return t;
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      size_t end = pos_;
      while (end < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[end])) || s_[end] == '_')) ++end;
      t.kind = Token::Ident;
      t.text = s_.substr(pos_, end - pos_);
      pos_ = end;
      return t;
    }
    // Any other character is a token by itself, so an operator of two characters would arrive as
    // two tokens.
    t.kind = Token::Punct;
    t.text = std::string(1, c);
    ++pos_;
    return t;
  }
  int line() const { return line_; }

 private:
  [[noreturn]] void bad(const std::string& why) { throw Error("line " + std::to_string(line_) + ": " + why); }

  void skip_space() {
    while (pos_ < s_.size()) {
      char c = s_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
        at_line_start_ = true;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++pos_;
      } else if (s_.compare(pos_, 2, "//") == 0) {
        while (pos_ < s_.size() && s_[pos_] != '\n') ++pos_;
      } else if (s_.compare(pos_, 2, "/*") == 0) {
        size_t end = s_.find("*/", pos_ + 2);
        if (end == std::string::npos) bad("comment without an end");
        // Newlines inside the comment are counted, or each later error would name too small a
        // line.
        for (size_t i = pos_; i < end; ++i) line_ += s_[i] == '\n';
        pos_ = end + 2;
      } else {
        break;
      }
    }
  }

  std::string rest_of_line() {
    size_t end = s_.find('\n', pos_);
    if (end == std::string::npos) end = s_.size();
    std::string l = s_.substr(pos_, end - pos_);
    // Stops on the newline without consuming it: skip_space() must still see it to count the line
    // and to allow a directive on the next one.
    pos_ = end;
    size_t cmt = l.find("//");
    if (cmt != std::string::npos) l.resize(cmt);
    while (!l.empty() && (l.back() == '\r' || l.back() == ' ' || l.back() == '\t')) l.pop_back();
    return l;
  }

  void directive() {
    std::string l = rest_of_line();
    // Index 0 is the '#'. Blanks may follow it, so "#  define" is accepted.
    size_t i = 1;
    while (i < l.size() && (l[i] == ' ' || l[i] == '\t')) ++i;
    size_t e = i;
    while (e < l.size() && std::isalpha(static_cast<unsigned char>(l[e]))) ++e;
    std::string word = l.substr(i, e - i);
    std::string arg = l.substr(e);
    while (!arg.empty() && (arg[0] == ' ' || arg[0] == '\t')) arg.erase(0, 1);
    if (word == "define") {
      size_t sp = arg.find_first_of(" \t");
      if (sp == std::string::npos) return;  // a flag without a value
      std::string name = arg.substr(0, sp), value = arg.substr(sp);
      std::map<std::string, long long> none;
      // The value is read by a small Lexer of its own, which gives it the same number forms and
      // comment handling as the script. For "(-5)" the parenthesis is skipped, the minus noted, 5
      // read and -5 stored.
      Lexer sub(value, defines_, read_);
      Token t = sub.next();
      long long v = 0;
      bool neg = false;
      if (t.kind == Token::Punct && t.text == "(") t = sub.next();
      if (t.kind == Token::Punct && t.text == "-") neg = true, t = sub.next();
      if (t.kind == Token::Number) v = t.value;
      else if (t.kind == Token::Ident && defines_.count(t.text)) v = defines_[t.text];
      else if (t.kind == Token::Ident && constants().count(t.text)) v = constants().at(t.text);
      else return;  // not a number: not for us
      // The value is fixed here: a name used in it is resolved now, and a later redefinition of
      // that name does not change this one. Defining the same name again replaces its value.
      defines_[name] = neg ? -v : v;
    } else if (word == "include") {
      if (arg.size() < 2 || (arg[0] != '"' && arg[0] != '<')) bad("bad #include");
      std::string name = arg.substr(1, arg.find_first_of("\">", 1) - 1);
      if (arg[0] == '<') return;  // system headers: their names are built in
      std::string text;
      if (!read_(name, text)) bad("cannot read " + name);
      // Eight levels are allowed and the ninth is an error, which also stops a file that includes
      // itself.
      if (++depth_ > 8) bad("#include nested too deeply");
      Lexer sub(text, defines_, read_);
      // The count goes along with the sub-lexer; starting at 0 there would defeat the limit.
      sub.depth_ = depth_;
      // The tokens are thrown away: an included file contributes its #defines but no resources.
      // Running through them is what makes its directives take effect. Errors found inside carry
      // line numbers of the included file.
      while (sub.next().kind != Token::End) {
      }
      --depth_;
    }
    // #pragma, #if and the like are left alone.
  }

  // Called with pos_ on the opening quote and returns with it behind the closing one. A literal
  // must end on its own line.
  std::string string_literal() {
    ++pos_;
    std::string out;
    for (;;) {
      if (pos_ >= s_.size() || s_[pos_] == '\n') bad("string without an end");
      char c = s_[pos_++];
      if (c == '"') {
        // A doubled quote inside a literal stands for one quote: "a""b" gives a"b.
        if (pos_ < s_.size() && s_[pos_] == '"') {
          out += '"';
          ++pos_;
          continue;
        }
        return out;
      }
      if (c == '\\' && pos_ < s_.size()) {
        char e = s_[pos_++];
        switch (e) {
          case 'n': out += '\n'; break;
          case 't': out += '\t'; break;
          case 'r': out += '\r'; break;
          case '\\': out += '\\'; break;
          case '"': out += '"'; break;
          case '0': out += '\0'; break;
          // An unknown escape keeps its backslash, so "C:\dir" comes through unchanged.
          default: out += '\\', out += e;
        }
        continue;
      }
      out += c;
    }
  }

  const std::string& s_;
  size_t pos_ = 0;
  int line_ = 1;
  // Set by a newline and cleared by the first token after it; a directive is recognised only while
  // it is true.
  bool at_line_start_ = true;
  int depth_ = 0;
  std::map<std::string, long long>& defines_;
  const FileReader& read_;
};

// Each parsing method expects tok_ on the first token of its construct and leaves it on the first
// token after it. An object is good for one script: run() is called once, and version_ is read
// afterwards.
class Parser {
 public:
  // Reading the first token may already run directives that write to defines_, so it happens in
  // the body, when the members are initialised. It can also throw.
  Parser(const std::string& text, const FileReader& read) : lex_(text, defines_, read), read_(read) { advance(); }

  std::string run() {
    while (tok_.kind != Token::End) statement();
    std::string out = "# Written by pelrc from a resource script.\n";
    // The map hands the strings out in order of id. A tab parts id from text and a newline ends
    // the entry, so both are escaped in the text, and the backslash too, to keep the escapes
    // unambiguous. Carriage returns are dropped.
    for (const auto& [id, text] : strings_) {
      out += std::to_string(id) + "\t";
      for (char c : text) {
        if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '\\') out += "\\\\";
        else if (c == '\r') continue;
        else out += c;
      }
      out += "\n";
    }
    out += res_;
    return out;
  }

 private:
  void advance() { tok_ = lex_.next(); }
  [[noreturn]] void fail(const std::string& why) { fail_at(tok_.line, why); }
  [[noreturn]] void fail_at(int line, const std::string& why) {
    throw Error("line " + std::to_string(line) + ": " + why);
  }
  // Strings are left out on purpose: a caption "END" must not be taken for the keyword END. The
  // comparison is case-sensitive.
  bool is(const char* word) const {
    return (tok_.kind == Token::Ident || tok_.kind == Token::Punct) && tok_.text == word;
  }
  void expect(const char* p) {
    if (!is(p)) fail(std::string("expected ") + p + " before \"" + tok_.text + "\"");
    advance();
  }
  // Commas are optional, so "10 20" reads as two values. Before a negative number the comma
  // matters: "10 -5" is taken by expr() as one value, 5.
  void comma() {
    if (is(",")) advance();
  }
  bool begin() {
    if (is("BEGIN") || is("{")) return advance(), true;
    fail("expected BEGIN");
  }
  // A script cut short fails here rather than looping for ever.
  bool end() {
    // Tests for the closing word without consuming it; the caller's loop advances past it when it
    // is done.
    if (tok_.kind == Token::End) fail("expected END");
    return is("END") || is("}");
  }
  // Memory flags and options up to BEGIN.
  void skip_to_begin() {
    while (!is("BEGIN") && !is("{")) {
      if (tok_.kind == Token::End) fail("expected BEGIN");
      advance();
    }
  }

  // Remembers the line of the first string before moving on, because by the time wide() finds the
  // text too long tok_ is already behind it.
  std::string str() {
    if (tok_.kind != Token::String) fail("expected a string");
    strLine_ = tok_.line;
    std::string s = tok_.text;
    advance();
    // Adjacent strings join.
    while (tok_.kind == Token::String) s += tok_.text, advance();
    return s;
  }

  // The length is counted in UTF-16 units, so a character outside the basic plane counts as two
  // towards the limit.
  std::u16string wide(const std::string& s) {
    std::u16string w;
    if (!pel::utf8_to_utf16(s, w)) fail("text is not UTF-8");
    // Lengths are 16-bit in the file, as in Windows resources.
    if (w.size() > kMaxWord)
      fail_at(strLine_, "text of " + std::to_string(w.size()) + " characters is longer than 65535");
    return w;
  }

  // Nesting is bounded so that a hostile script cannot exhaust the stack.
  struct Nest {
    // Counts a level for as long as the object lives, so each way out of primary(), an exception
    // included, gives it back. 200 levels pass and the next one fails.
    Parser& p;
    explicit Nest(Parser& parser) : p(parser) {
      if (++p.nesting_ > kMaxNesting)
        p.fail("expression nested deeper than " + std::to_string(kMaxNesting) + " levels");
    }
    ~Nest() { --p.nesting_; }
  };

  // A parenthesis, a sign or complement with its operand, a number or a name. The prefix operators
  // bind tighter than those in expr(): "-1 + 2" is 1.
  long long primary() {
    if (is("(")) {
      Nest nest(*this);
      advance();
      long long v = expr();
      expect(")");
      return v;
    }
    if (is("-") || is("~") || is("NOT")) {
      Nest nest(*this);
      bool minus = is("-");
      advance();
      long long v = primary();
      // Negation is done unsigned because negating the smallest signed value would overflow, which
      // is undefined. "~" and NOT give the same complement.
      return minus ? wrap(0ULL - static_cast<unsigned long long>(v)) : ~v;
    }
    if (tok_.kind == Token::Number) {
      long long v = tok_.value;
      advance();
      return v;
    }
    if (tok_.kind == Token::Ident) {
      std::string n = tok_.text;
      auto d = defines_.find(n);
      if (d != defines_.end()) return advance(), d->second;
      auto c = constants().find(n);
      if (c != constants().end()) return advance(), c->second;
      fail("unknown name " + n);
    }
    fail("expected a number");
  }

  // All four operators have the same rank and are applied from left to right, unlike in C: "1 | 1
  // + 1" is (1 | 1) + 1, which is 2.
  long long expr() {
    long long v = primary();
    while (is("|") || is("+") || is("-") || is("&")) {
      std::string op = tok_.text;
      advance();
      // Must be asked before primary() consumes the word. primary() returns the complement for
      // NOT, so the bits are removed by AND: 0x50 | NOT 0x10 gives 0x40, where OR would set nearly
      // every bit.
      bool isNot = is("NOT");
      long long r = primary();
      if (op == "|") v = isNot ? (v & r) : (v | r);
      else if (op == "+") v = wrap(static_cast<unsigned long long>(v) + static_cast<unsigned long long>(r));
      else if (op == "-") v = wrap(static_cast<unsigned long long>(v) - static_cast<unsigned long long>(r));
      else v &= r;
    }
    return v;
  }
  // Sums are made in unsigned arithmetic and converted back here, so an overflowing expression
  // wraps around instead of being undefined.
  static long long wrap(unsigned long long v) { return static_cast<long long>(v); }

  // A dialog coordinate or size: a signed 16-bit value in the template.
  SHORT coord(const char* what) {
    // Taken before expr() runs, since afterwards tok_ may be on a later line.
    int line = tok_.line;
    long long v = expr();
    if (v < -32768 || v > 32767)
      fail_at(line, std::string(what) + " " + std::to_string(v) + " is outside -32768..32767");
    return static_cast<SHORT>(v);
  }
  // An unsigned 16-bit field.
  WORD word(const char* what) {
    int line = tok_.line;
    long long v = expr();
    // Unlike id_value(), this refuses -1.
    if (v < 0 || v > static_cast<long long>(kMaxWord))
      fail_at(line, std::string(what) + " " + std::to_string(v) + " is outside 0..65535");
    return static_cast<WORD>(v);
  }
  // Counts are 16-bit in the file.
  template <class V>
  void count_one_more(const V& list, const char* what) {
    // Called before the new element is added, so 65535 elements pass and one more is refused. This
    // keeps the 16-bit count from wrapping to 0.
    if (list.size() >= kMaxWord) fail(std::string("more than 65535 ") + what);
  }

  // Style expressions OR'd with a default; "NOT X" clears X from it.
  DWORD style(DWORD base) {
    // Reads terms joined by "|" and nothing else at this level; other operators need parentheses.
    // With the base WS_CHILD | WS_VISIBLE, "NOT WS_VISIBLE | WS_TABSTOP" gives WS_CHILD |
    // WS_TABSTOP.
    DWORD v = base;
    bool first = true;
    // Starts afresh for each style, so bits cleared for one control do not carry over to the next.
    // tail() reads the result after the call.
    cleared_ = 0;
    for (;;) {
      if (is("NOT")) {
        advance();
        // The NOT has been consumed already, so primary() returns the bits themselves and not
        // their complement.
        DWORD bits = static_cast<DWORD>(primary());
        cleared_ |= bits;
        v &= ~bits;
      } else {
        DWORD p = static_cast<DWORD>(primary());
        v = first && base == 0 ? p : (v | p);
      }
      first = false;
      if (!is("|")) break;
      advance();
    }
    return v;
  }

  WORD language() {
    long long primaryLang = expr();
    comma();
    long long sub = expr();
    // The primary language takes the low 10 bits and the sublanguage those above: LANG_GERMAN 0x07
    // with SUBLANG_GERMAN 1 gives 0x407.
    return static_cast<WORD>((sub << 10) | (primaryLang & 0x3FF));
  }

  // -1 is allowed because IDC_STATIC has that value; the mask turns it into 65535.
  UINT id_value() {
    long long v = expr();
    if (v < -1 || v > 65535) fail("id beyond 65535");
    return static_cast<UINT>(v & 0xFFFF);
  }

  // Handles one top-level statement. LANGUAGE and STRINGTABLE have no id in front; everything else
  // starts with a numeric id followed by the type word.
  void statement() {
    if (is("LANGUAGE")) {
      advance();
      // Stays in force for the resources that follow, until another LANGUAGE is read.
      lang_ = language();
      return;
    }
    if (is("STRINGTABLE")) {
      advance();
      while (!is("BEGIN") && !is("{")) {
        if (tok_.kind == Token::End) fail("expected BEGIN");
        if (is("LANGUAGE")) advance(), lang_ = language();
        else advance();  // memory flags
      }
      stringtable();
      return;
    }
    UINT id = id_value();
    if (tok_.kind != Token::Ident) fail("expected a resource type");
    std::string type = tok_.text;
    const int typeLine = tok_.line;
    advance();
    if (type == "DIALOG" || type == "DIALOGEX") dialog(id);
    else if (type == "BITMAP" || type == "ICON") {
      // Kept before str() moves on, so that a missing file is reported on the line that names it.
      int line = tok_.line;
      std::string name = str();
      add(type == "ICON" ? ResType::Icon : ResType::Bitmap, id, bitmap(name, type == "ICON", line));
    }
    else if (type == "BINARY") {
      // Raw data, taken as it is; never anything that runs.
      const int line = tok_.line;
      const std::string name = str();
      std::string file;
      if (!read_(name, file)) throw Error("line " + std::to_string(line) + ": cannot read " + name);
      // The limit itself is allowed; one byte more is refused.
      if (file.size() > kMaxBinary) throw Error("line " + std::to_string(line) + ": " + name + " is larger than 16 MiB");
      add(ResType::Binary, id, file);
    }
    else if (type == "CURSOR") {
      const int line = tok_.line;
      cursor(id, str(), line);
    }
    else if (type == "MENU" || type == "MENUEX") add(ResType::Menu, id, menu());
    else if (type == "ACCELERATORS") add(ResType::Accelerators, id, accelerators());
    else if (type == "VERSIONINFO") versioninfo(id, typeLine);
    else fail("unknown resource type " + type);
  }

  // One VERSIONINFO, id 1: the fixed fields, then BLOCK and VALUE lines.
  void versioninfo(UINT id, int line) {
    if (id != 1) fail_at(line, "VERSIONINFO must have id 1");
    // The finished block doubles as the mark that a VERSIONINFO has been seen.
    if (!version_.empty()) fail_at(line, "VERSIONINFO given twice");
    VersionFixed f;
    // Reads one to four numbers and packs them in pairs, the earlier one in the high half; missing
    // parts are 0. "1,2,3" gives ms 0x00010002 and ls 0x00030000.
    auto pair = [this](DWORD& ms, DWORD& ls) {
      WORD v[4] = {};
      for (int i = 0; i < 4; ++i) {
        if (i) {
          if (!is(",")) break;
          advance();
        }
        v[i] = word("version part");
      }
      ms = static_cast<DWORD>(v[0]) << 16 | v[1];
      ls = static_cast<DWORD>(v[2]) << 16 | v[3];
    };
    while (!is("BEGIN") && !is("{")) {
      if (tok_.kind == Token::End) fail("expected BEGIN");
      const std::string w = tok_.text;
      advance();
      if (w == "FILEVERSION") pair(f.fileMS, f.fileLS);
      else if (w == "PRODUCTVERSION") pair(f.productMS, f.productLS);
      else if (w == "FILEFLAGSMASK") f.flagsMask = static_cast<DWORD>(expr());
      else if (w == "FILEFLAGS") f.flags = static_cast<DWORD>(expr());
      else if (w == "FILEOS") f.os = static_cast<DWORD>(expr());
      else if (w == "FILETYPE") f.type = static_cast<DWORD>(expr());
      else if (w == "FILESUBTYPE") f.subtype = static_cast<DWORD>(expr());
      else fail("unknown VERSIONINFO field " + w);
    }
    // The header loop stopped on BEGIN, which version_items() consumes along with the matching
    // END. If the builder refuses the result, its reason is reported at the line of the
    // VERSIONINFO word, as tok_ is past the block by then.
    std::vector<VersionNode> children = version_items(0);
    std::string why;
    if (!build_version_block(f, children, version_, &why)) fail_at(line, why);
  }

  // Reads one BEGIN to END list and calls itself for each BLOCK. The outermost list is depth 0, so
  // four BLOCKs may lie inside one another and a fifth fails.
  std::vector<VersionNode> version_items(int depth) {
    if (depth > 4) fail("BLOCKs nested too deep");
    std::vector<VersionNode> items;
    begin();
    while (!end()) {
      VersionNode n;
      if (is("BLOCK")) {
        advance();
        n.key = wide(str());
        n.block = true;
        n.children = version_items(depth + 1);
      } else if (is("VALUE")) {
        advance();
        n.key = wide(str());
        if (is(",")) advance();
        // The first token after the key decides the kind of value: text, or a list of numbers.
        if (tok_.kind == Token::String) {
          n.text = true;
          n.textValue = wide(str());
        } else {
          // Each number becomes two bytes, low byte first: "0x409, 1200" is stored as 09 04 B0 04.
          for (;;) {
            WORD v = word("value");
            n.bytes += static_cast<char>(v & 0xFF);
            n.bytes += static_cast<char>(v >> 8);
            if (!is(",")) break;
            advance();
          }
        }
      } else {
        fail("expected BLOCK or VALUE");
      }
      items.push_back(std::move(n));
    }
    advance();
    return items;
  }

  // Type, id and language together must be unique, so the same id may appear once in each
  // language. It uses the language in force at the moment of the call.
  void add(ResType type, UINT id, const std::string& data) {
    if (!seen_.insert({static_cast<int>(type), id, lang_}).second) fail("resource given twice");
    res_ += ResourceFile::line(type, id, lang_, data);
  }

  void stringtable() {
    begin();
    while (!end()) {
      UINT id = id_value();
      comma();
      std::string text = str();
      std::u16string w = wide(text);
      std::string data;
      // The data are the UTF-16 units, low byte first, without a terminator: "A" is 41 00.
      for (char16_t c : w) data += static_cast<char>(c & 0xFF), data += static_cast<char>(c >> 8);
      // Each string is recorded twice: here under its language, and below as plain text that run()
      // writes at the top.
      add(ResType::String, id, data);
      // Plain string lines carry the first language given for an id.
      strings_.emplace(id, text);
    }
    advance();
  }

  void dialog(UINT id) {
    DialogTemplate d;
    d.x = coord("x");
    comma();
    d.y = coord("y");
    comma();
    d.cx = coord("width");
    comma();
    d.cy = coord("height");
    // The help id is parsed to get past it and then dropped.
    if (is(",")) advance(), expr();  // help id
    // The style of a dialog without a STYLE statement. STYLE replaces this value as a whole
    // instead of adding to it.
    d.style = WS_POPUP | WS_BORDER | WS_SYSMENU;
    bool styled = false;
    while (!is("BEGIN") && !is("{")) {
      if (tok_.kind != Token::Ident) fail("unexpected \"" + tok_.text + "\" in a dialog");
      std::string w = tok_.text;
      advance();
      if (w == "STYLE") {
        d.style = style(0);
        styled = true;
      } else if (w == "EXSTYLE") {
        d.exStyle = static_cast<DWORD>(expr());
      } else if (w == "CAPTION") {
        d.caption = wide(str());
        // A caption brings its title bar along only while no STYLE has been read; after an
        // explicit STYLE the script's own bits stand.
        if (!styled) d.style |= WS_CAPTION;
      } else if (w == "FONT") {
        d.pointSize = word("point size");
        comma();
        d.face = wide(str());
        // Weight and italic are optional and in fixed order; a further number after them is read
        // and dropped.
        if (is(",")) advance(), d.weight = word("weight");
        if (is(",")) advance(), d.italic = static_cast<BYTE>(expr());
        if (is(",")) advance(), expr();
        d.style |= DS_SETFONT;
      } else if (w == "CLASS") {
        d.className = wide(str());
      } else if (w == "MENU") {
        d.menuId = static_cast<WORD>(id_value());
      } else if (w == "LANGUAGE") {
        lang_ = language();
      } else if (w == "CHARACTERISTICS" || w == "VERSION") {
        // Evaluated so that the parser gets past the number; the value is not kept.
        expr();
      } else if (w == "DISCARDABLE" || w == "PRELOAD" || w == "MOVEABLE" || w == "PURE" || w == "IMPURE" ||
                 w == "LOADONCALL" || w == "FIXED") {
      } else {
        fail("unknown dialog statement " + w);
      }
    }
    begin();
    while (!end()) {
      count_one_more(d.items, "controls in a dialog");
      d.items.push_back(control());
    }
    advance();
    // The dialog is added after its END, so a LANGUAGE in its own header applies to it.
    add(ResType::Dialog, id, encode_dialog(d));
  }

  void rect(DialogItem& it) {
    it.x = coord("x");
    comma();
    it.y = coord("y");
    comma();
    it.cx = coord("width");
    comma();
    it.cy = coord("height");
  }

  // An explicit style adds to the statement's default; its control type, when
  // it gives one, replaces the default's.
  void tail(DialogItem& it) {
    // Runs after className and the default style are set, since it works on both.
    if (is(",")) {
      advance();
      DWORD given = style(0);
      // The low bits of these classes are a number, not separate flags, so two types must not be
      // OR'd: COMBOBOX starts as CBS_SIMPLE, 1, and adding CBS_DROPDOWN, 2, would give 3,
      // CBS_DROPDOWNLIST.
      DWORD mask = it.className == u"ComboBox" ? 0x3u : (it.className == u"Button" || it.className == u"Static") ? 0x1Fu : 0u;
      // A given style whose type bits are zero counts as naming no type, and the statement's
      // default type remains.
      if (given & mask) it.style &= ~mask;
      // The NOT bits have to be removed here as well, because style(0) could not clear a default
      // it did not know: PUSHBUTTON with "NOT WS_TABSTOP" loses its tab stop only through
      // cleared_.
      it.style = (it.style | given) & ~cleared_;
    }
    if (is(",")) advance(), it.exStyle = static_cast<DWORD>(expr());
    if (is(",")) advance(), expr();  // help id
  }

  // The keyword selects the order of the fields: the first table's controls begin with a text, the
  // second's with the id, and ICON and CONTROL have layouts of their own.
  DialogItem control() {
    if (tok_.kind != Token::Ident) fail("expected a control");
    std::string kind = tok_.text;
    advance();
    DialogItem it;
    const DWORD base = WS_CHILD | WS_VISIBLE;
    static const std::map<std::string, std::pair<const char16_t*, DWORD>> textual = {
        {"LTEXT", {u"Static", SS_LEFT | WS_GROUP}},
        {"RTEXT", {u"Static", SS_RIGHT | WS_GROUP}},
        {"CTEXT", {u"Static", SS_CENTER | WS_GROUP}},
        {"PUSHBUTTON", {u"Button", BS_PUSHBUTTON | WS_TABSTOP}},
        {"DEFPUSHBUTTON", {u"Button", BS_DEFPUSHBUTTON | WS_TABSTOP}},
        {"CHECKBOX", {u"Button", BS_CHECKBOX | WS_TABSTOP}},
        {"AUTOCHECKBOX", {u"Button", BS_AUTOCHECKBOX | WS_TABSTOP}},
        {"RADIOBUTTON", {u"Button", BS_RADIOBUTTON}},
        {"AUTORADIOBUTTON", {u"Button", BS_AUTORADIOBUTTON}},
        {"GROUPBOX", {u"Button", BS_GROUPBOX}},
        {"STATE3", {u"Button", BS_3STATE | WS_TABSTOP}},
        {"AUTO3STATE", {u"Button", BS_AUTO3STATE | WS_TABSTOP}}};
    static const std::map<std::string, std::pair<const char16_t*, DWORD>> plain = {
        {"EDITTEXT", {u"Edit", ES_LEFT | WS_BORDER | WS_TABSTOP}},
        {"COMBOBOX", {u"ComboBox", CBS_SIMPLE | WS_TABSTOP}},
        {"LISTBOX", {u"ListBox", LBS_NOTIFY | WS_BORDER}},
        {"SCROLLBAR", {u"ScrollBar", SBS_HORZ}}};
    if (auto t = textual.find(kind); t != textual.end()) {
      it.text = wide(str());
      comma();
      // Ids of controls are kept as 32 bits here, so IDC_STATIC, -1, becomes 0xFFFFFFFF rather
      // than 65535.
      it.id = static_cast<DWORD>(expr());
      comma();
      rect(it);
      it.className = t->second.first;
      it.style = base | t->second.second;
      tail(it);
    } else if (auto p = plain.find(kind); p != plain.end()) {
      it.id = static_cast<DWORD>(expr());
      comma();
      rect(it);
      it.className = p->second.first;
      it.style = base | p->second.second;
      tail(it);
    } else if (kind == "ICON") {
      // The image is given either by a string, kept as the control's text, or by a number.
      if (tok_.kind == Token::String) it.text = wide(str());
      else it.imageId = word("image id");
      comma();
      it.id = static_cast<DWORD>(expr());
      comma();
      it.x = coord("x");
      comma();
      it.y = coord("y");
      it.className = u"Static";
      it.style = base | SS_ICON;
      // The size is optional for an icon, but it comes before the style, so a style can be given
      // only after both width and height.
      if (is(",")) advance(), it.cx = coord("width");
      if (is(",")) advance(), it.cy = coord("height");
      tail(it);
    } else if (kind == "CONTROL") {
      if (tok_.kind == Token::String) {
        it.text = wide(str());
      } else {
        it.imageId = word("image id");
      }
      comma();
      it.id = static_cast<DWORD>(expr());
      comma();
      if (tok_.kind == Token::String) {
        it.className = wide(str());
      } else if (tok_.kind == Token::Ident && class_names().count(tok_.text)) {
        it.className = class_names().at(tok_.text);
        advance();
      } else {
        fail("expected a class name");
      }
      comma();
      // In this statement the style stands before the rectangle. Starting from the base lets "NOT
      // WS_VISIBLE" clear the default directly, so tail() is not needed.
      it.style = style(base);
      comma();
      rect(it);
      if (is(",")) advance(), it.exStyle = static_cast<DWORD>(expr());
      if (is(",")) advance(), expr();
    } else {
      fail("unknown control " + kind);
    }
    return it;
  }

  std::string menu() {
    skip_to_begin();
    std::vector<MenuItem> items;
    menu_items(items, 0);
    return encode_menu(items);
  }

  void menu_items(std::vector<MenuItem>& out, int depth) {
    // The menu itself is depth 0, so popups may nest eight deep; the bound also limits the
    // recursion.
    if (depth > 8) fail("menus nested too deeply");
    begin();
    while (!end()) {
      count_one_more(out, "menu items");
      MenuItem m;
      if (is("POPUP")) {
        advance();
        m.text = wide(str());
        m.flags = 0x10;
        while (is(",")) advance(), flags(m);
        menu_items(m.items, depth + 1);
      } else if (is("MENUITEM")) {
        advance();
        // A separator has neither text nor id, so nothing more is read for it.
        if (is("SEPARATOR")) {
          advance();
          m.flags = 0x800;
        } else {
          m.text = wide(str());
          comma();
          m.id = static_cast<WORD>(id_value());
          while (is(",")) advance(), flags(m);
        }
      } else {
        fail("expected POPUP or MENUITEM");
      }
      out.push_back(std::move(m));
    }
    advance();
  }

  // Reads one option after a comma. Anything that is not a known word is evaluated as an
  // expression and ignored; that path returns at once, because expr() has already moved past its
  // tokens.
  void flags(MenuItem& m) {
    if (is("GRAYED")) m.flags |= 0x1;
    else if (is("INACTIVE")) m.flags |= 0x2;
    else if (is("CHECKED")) m.flags |= 0x8;
    else if (is("MENUBREAK")) m.flags |= 0x40;
    else if (is("HELP")) m.flags |= 0x4000;
    else return (void)expr();
    advance();
  }

  std::string accelerators() {
    skip_to_begin();
    begin();
    std::vector<Accelerator> out;
    while (!end()) {
      count_one_more(out, "accelerators");
      Accelerator a;
      if (tok_.kind == Token::String) {
        std::string k = str();
        if (k.size() == 2 && k[0] == '^') {
          // "^C" is the control character: 'C' is 67 and '@' is 64, so the key is 3. "^c" gives
          // the same.
          a.key = static_cast<WORD>(std::toupper(static_cast<unsigned char>(k[1])) - '@');
        } else if (k.size() == 1) {
          // The size is in bytes, so a single character outside ASCII takes more than one and is
          // refused as a bad key.
          a.key = static_cast<unsigned char>(k[0]);
        } else {
          fail("bad accelerator key");
        }
      } else {
        a.key = word("key");
      }
      comma();
      a.cmd = static_cast<WORD>(id_value());
      // Options apply in the order written, so of VIRTKEY and ASCII the later one wins.
      while (is(",")) {
        advance();
        if (is("VIRTKEY")) a.flags |= 1;
        else if (is("ASCII")) a.flags &= ~1;
        else if (is("NOINVERT")) a.flags |= 2;
        else if (is("SHIFT")) a.flags |= 4;
        else if (is("CONTROL")) a.flags |= 8;
        else if (is("ALT")) a.flags |= 16;
        else fail("bad accelerator option");
        advance();
      }
      out.push_back(a);
    }
    advance();
    return encode_accelerators(out);
  }

  // A ".cur" file as resource compilers lay it out: each image a CURSOR of
  // its own (the hot spot, then the image as it lies in the file) under the
  // next free image number, and a GROUP_CURSOR under `id` that lists them.
  void cursor(UINT id, const std::string& name, int line) {
    auto bad = [&](const std::string& why) { throw Error("line " + std::to_string(line) + ": " + name + ": " + why); };
    std::string file;
    if (!read_(name, file)) throw Error("line " + std::to_string(line) + ": cannot read " + name);
    if (file.size() > kMaxBinary) bad("larger than 16 MiB");
    // Neither this nor u32 checks bounds; each use follows a test that the bytes are there.
    auto u16 = [&](size_t at) {
      return static_cast<unsigned>(static_cast<unsigned char>(file[at])) |
             static_cast<unsigned>(static_cast<unsigned char>(file[at + 1])) << 8;
    };
    auto u32 = [&](size_t at) { return static_cast<uint32_t>(u16(at)) | static_cast<uint32_t>(u16(at + 2)) << 16; };
    // The size is tested first, so the header fields are read only when all 6 bytes exist.
    if (file.size() < 6 || u16(0) != 0 || u16(2) != 2) bad("not a cursor file");
    const size_t count = u16(4);
    // The directory has 16 bytes an image behind the 6-byte header: two images need at least 38
    // bytes.
    if (count == 0 || 6 + 16 * count > file.size()) bad("no images or a directory past the file's end");
    auto put16 = [](std::string& to, unsigned v) {
      to += static_cast<char>(v & 0xFF);
      to += static_cast<char>((v >> 8) & 0xFF);
    };
    std::string group;
    put16(group, 0), put16(group, 2), put16(group, static_cast<unsigned>(count));
    size_t total = 0;  // entries may share bytes: the copies are capped together
    for (size_t i = 0; i < count; ++i) {
      const size_t entry = 6 + 16 * i;
      const uint32_t size = u32(entry + 8), offset = u32(entry + 12);
      // The offset is checked first so that the subtraction cannot go below zero; adding offset
      // and size as 32-bit values could wrap and pass. The minimum of 40 bytes covers the image
      // header fields read below.
      if (offset > file.size() || size > file.size() - offset || size < 40) bad("an image past the file's end");
      if ((total += size) > kMaxBinary) bad("images larger than 16 MiB together");
      if (file.compare(offset, 4, "\x89PNG") == 0 || u32(offset) != 40) bad("cursor images must be bitmaps");
      const auto height = static_cast<int32_t>(u32(offset + 8));
      // Image numbers run on across all cursors of the script, so the bound is on their sum. The
      // counter is wider than 16 bits and can reach 65536 to be caught here.
      if (nextImage_ > kMaxWord) fail_at(line, "more than 65535 cursor images");
      const UINT image = nextImage_++;
      std::string data;
      // The hot spot comes from the directory entry, not from the image, and makes the data 4
      // bytes longer than `size`.
      put16(data, u16(entry + 4)), put16(data, u16(entry + 6));  // hot spot
      data += file.substr(offset, size);
      add(ResType::Cursor, image, data);
      // Width, height of image and mask together, planes, bits a pixel, size, image number.
      put16(group, u32(offset + 4) & 0xFFFF), put16(group, static_cast<uint32_t>(height) & 0xFFFF);
      put16(group, u16(offset + 12)), put16(group, u16(offset + 14));
      // The size written is that of the stored resource, hot spot included, split into low and
      // high half.
      put16(group, static_cast<unsigned>(data.size() & 0xFFFF)), put16(group, static_cast<unsigned>(data.size() >> 16));
      put16(group, image);
    }
    add(ResType::GroupCursor, id, group);
  }

  // A ".bmp" (or a ".ico": its first image) as a packed DIB.
  std::string bitmap(const std::string& name, bool icon, int line) {
    std::string file;
    if (!read_(name, file)) throw Error("line " + std::to_string(line) + ": cannot read " + name);
    // Dropping the 14-byte file header leaves the info header, any palette and the pixels.
    if (file.size() >= 14 && file[0] == 'B' && file[1] == 'M') return file.substr(14);
    // An icon needs the 6-byte header and one 16-byte entry, 22 bytes, before size and offset can
    // be read at 14 and 18.
    if (icon && file.size() >= 22 && file[0] == 0 && file[1] == 0 && file[2] == 1 && file[3] == 0) {
      auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<unsigned char>(file[at])) |
               static_cast<uint32_t>(static_cast<unsigned char>(file[at + 1])) << 8 |
               static_cast<uint32_t>(static_cast<unsigned char>(file[at + 2])) << 16 |
               static_cast<uint32_t>(static_cast<unsigned char>(file[at + 3])) << 24;
      };
      uint32_t size = u32(6 + 8), offset = u32(6 + 12);
      if (offset > file.size() || size > file.size() - offset || size < 40) fail("bad icon file " + name);
      std::string dib = file.substr(offset, size);
      if (dib.compare(0, 4, "\x89PNG") == 0 || u32(offset) != 40) fail("icon images must be bitmaps: " + name);
      // The image holds its colour rows and then a mask: keep the colours.
      int32_t h = static_cast<int32_t>(u32(offset + 8)) / 2;
      for (int i = 0; i < 4; ++i) dib[8 + i] = static_cast<char>((static_cast<uint32_t>(h) >> (8 * i)) & 0xFF);
      return dib;
    }
    fail(name + " is not a bitmap file");
  }

  std::map<std::string, long long> defines_;
  Lexer lex_;
  const FileReader& read_;
  Token tok_;
  static constexpr size_t kMaxWord = 65535;
  static constexpr size_t kMaxBinary = size_t{16} << 20;
  static constexpr int kMaxNesting = 200;
  UINT nextImage_ = 1;  // the next cursor image's number
  // How many Nest objects are alive at the moment.
  int nesting_ = 0;
  int strLine_ = 0;
  WORD lang_ = 0;
  DWORD cleared_ = 0;  // bits the last style expression took away with NOT
  std::string res_;
 public:
  std::string version_;  // the VS_VERSIONINFO block, empty without VERSIONINFO
 private:
  // Holds the text as written in the script; the first entry for an id stays, and later languages
  // live in res_ alone.
  std::map<UINT, std::string> strings_;
  std::set<std::tuple<int, UINT, WORD>> seen_;
};

}  // namespace

// `res` and the version block are written only on success and `error` only on failure, so a failed
// call leaves the caller's earlier results in place. Both pointers may be null.
bool compile(const std::string& script, const FileReader& read, std::string& res, std::string* error,
             std::string* versionBlock) {
  // The lexer keeps a reference to this copy, so it has to live as long as the parser. A leading
  // byte order mark is cut off, as it would otherwise be read as tokens.
  std::string text = script;
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  // Only names inside the script's folder are read.
  FileReader safe = [&read](const std::string& name, std::string& out) {
    if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
    std::string n = name;
    for (auto& c : n)
      if (c == '\\') c = '/';
    // Compares whole path segments after backslashes have become slashes: "a/../b" and "a\..\b"
    // are refused while "a..b" passes.
    size_t start = 0;
    while (start <= n.size()) {
      size_t end = n.find('/', start);
      if (n.substr(start, end == std::string::npos ? std::string::npos : end - start) == "..") return false;
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return read(n, out);
  };
  try {
    // The constructor already reads a token and may throw, so it belongs inside the try.
    Parser parser(text, safe);
    res = parser.run();
    if (versionBlock) *versionBlock = parser.version_;
    return true;
  } catch (const Error& e) {
    if (error) *error = e.what();
    return false;
  }
}

}  // namespace pel::rc
