// The rich text reader behind the rich edit control: the subset a licence
// text and a summary use, read into runs of styled text.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/wingdi.h"

namespace pel::user::rtf {

// Limits: a stream beyond them is refused, never read past.
constexpr size_t kMaxStream = 4u << 20;  // bytes
constexpr int kMaxDepth = 64;            // nested groups
constexpr size_t kMaxWord = 32;          // letters of a control word
constexpr size_t kMaxRuns = 1u << 18;

struct CharStyle {
  bool bold = false, italic = false, underline = false;
  int halfPoints = 24;  // \fs
  bool autoColor = true;
  COLORREF color = 0;   // when not autoColor
  std::u16string face;  // empty: the reader met no font table entry for it
  bool operator==(const CharStyle&) const = default;
};

// Text uses the rich edit's marks: '\r' ends a paragraph, '\v' is a line
// break inside one, '\t' a tab.
struct Run {
  CharStyle style;
  std::u16string text;
};

enum class Status {
  ok,
  not_rtf,        // does not begin with "{\rtf"
  too_large,      // more than kMaxStream bytes
  too_deep,       // groups nested deeper than kMaxDepth
  unbalanced,     // a group closed that was not open, or left open at the end
  bad_escape,     // \' without two hex digits
  word_too_long,  // a control word longer than kMaxWord
  bad_number,     // a parameter outside 32 bits, or \bin past the end
  too_many_runs,
};

struct Document {
  Status status = Status::ok;
  size_t offset = 0;  // where the fault lies, in bytes
  // On a fault: the runs read before it (the caller decides whether to keep them).
  std::vector<Run> runs;
};

Document read(std::string_view data);
// The fault in words, for logs and errors.
const char* describe(Status s);
// All runs' text, paragraph and line breaks as '\n'.
std::u16string plain_text(const std::vector<Run>& runs);

}  // namespace pel::user::rtf
