// The one lexer of INF and profile files: bytes decoded into physical lines,
// each kept with the bytes it came from and told apart as blank, comment,
// section header or content. What a line means beyond that is the reader's:
// the profile functions and the SetupAPI reader each keep their own rules.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace pel::setup {

enum class TextEncoding { Utf8, Utf16Le, Utf16Be, Ansi };

// How bytes become text. Profile: a byte-order mark decides, else UTF-8
// when the bytes read as UTF-8, else the ANSI code page; nothing fails.
// Inf: UTF-16LE after its byte-order mark, else the ANSI code page; bytes
// that do not decode fail the file.
enum class TextRule { Profile, Inf };

enum class LineKind { Blank, Comment, Section, Content };

struct LexLine {
  std::u16string text;  // without its line end
  std::u16string end;   // "\n", "\r\n", or "" for a last line without one
  std::string raw;      // the bytes of text and end as read
  LineKind kind = LineKind::Blank;
  // Section: the text between '[' and the first ']' (to the line's end when
  // there is none), untrimmed; closed tells which.
  std::u16string section;
  bool closed = false;
};

struct LexedText {
  TextEncoding encoding = TextEncoding::Utf8;
  bool bom = false;
  std::u16string newline = u"\n";  // "\r\n" when any line ends so
  std::vector<LexLine> lines;
  std::string tail;  // an odd last byte of a UTF-16 file (profile rule only)
};

bool is_inf_blank(char16_t c);
// Blank, comment or section header, from the line's first non-blank character.
void classify_line(LexLine& line);
// False (with *why) when the rule refuses the bytes; `out` is then incomplete.
bool lex_text(std::string_view bytes, TextRule rule, LexedText& out, std::string* why = nullptr);

}  // namespace pel::setup
