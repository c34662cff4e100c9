// How a PJL line is formed: ANSI text of a bounded buffer, cut at a
// character boundary with its closing quote and line feed kept, and values
// between quotes that can neither end the line nor start a command.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PjlLine.h"
#include "item_device.h"
#include "pjl_capture.h"
#include "platform/codepage.h"

namespace {

// The bytes decode whole in the ANSI code page: no character was split.
bool WholeCharacters(const std::string& bytes) {
  if (bytes.empty()) return true;
  return MultiByteToWideChar(GetACP(), MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), nullptr,
                             0) > 0;
}

TEST(PjlLine, ValuesLongerThanTheBufferAreCutKeepingTheTail) {
  struct Row {
    std::u16string value;
    int bytes;
  };
  const std::vector<Row> rows = {
      {u"short", 64},
      {std::u16string(100, u'x'), 64},
      {std::u16string(100, u'x'), 128},
      // Double-byte characters in the ANSI code page, cut on odd and even room.
      {std::u16string(60, u'\u3042'), 64},
      {u"x" + std::u16string(60, u'\u3042'), 64},
      {std::u16string(600, u'\u6f22'), 1024},
  };
  for (const Row& r : rows) {
    PDEV* none = nullptr;
    PjlCapture capture;
    ASSERT_EQ(PjlLine_WriteWide(none, r.bytes, u"@PJL JOB NAME = \"%s\"\n", r.value.c_str()), 1);
    ASSERT_EQ(capture.lines.size(), 1u);
    const std::string& line = capture.lines[0];
    EXPECT_LE(line.size() + 1, static_cast<size_t>(r.bytes));
    ASSERT_GE(line.size(), 20u);
    EXPECT_EQ(line.substr(0, 17), "@PJL JOB NAME = \"");
    EXPECT_EQ(line.substr(line.size() - 2), "\"\n");
    const std::string value = line.substr(17, line.size() - 19);
    EXPECT_TRUE(WholeCharacters(value));
    std::string whole;
    ASSERT_TRUE(pel::wide_to_multibyte(GetACP(), r.value, whole));
    EXPECT_EQ(whole.compare(0, value.size(), value), 0);
    // Cut only as far as a whole character needs.
    EXPECT_GE(value.size() + 19 + 2, std::min(whole.size() + 19 + 1, static_cast<size_t>(r.bytes)));
  }
}

TEST(PjlLine, NarrowLinesAndFixedLines) {
  PDEV* none = nullptr;
  PjlCapture capture;
  EXPECT_EQ(PjlLine_WriteNarrow(none, 64, "@PJL DEFAULT %s = %d\n", "COPIES", 3), 1);
  EXPECT_EQ(PjlLine_Write(none, "@PJL DEFAULT SCALE = OFF\n"), 1);
  EXPECT_EQ(PjlLine_Write(none, ""), 0);
  // A template that does not match its arguments writes nothing.
  EXPECT_EQ(PjlLine_WriteNarrow(none, 64, "@PJL DEFAULT COPIES = %d\n", "three"), 0);
  EXPECT_EQ(capture.lines, (std::vector<std::string>{"@PJL DEFAULT COPIES = 3\n", "@PJL DEFAULT SCALE = OFF\n"}));
}

TEST(PjlLine, FitCutsTheHeadAtACharacterBoundary) {
  struct Row {
    std::string line;
    size_t tail;
    int bytes;
    std::string expected;
  };
  // 0x82 0xA0 is one character of code page 932.
  const std::vector<Row> rows = {
      {"abcdef\"\n", 2, 9, "abcdef\"\n"},
      {"abcdef\"\n", 2, 8, "abcde\"\n"},
      {"ab\x82\xA0\x82\xA0\"\n", 2, 8, "ab\x82\xA0\"\n"},
      {"ab\x82\xA0\x82\xA0\"\n", 2, 7, "ab\x82\xA0\"\n"},
      {"ab\x82\xA0\x82\xA0\"\n", 2, 6, "ab\"\n"},
      {"abc", 0, 1, ""},
  };
  ASSERT_EQ(GetACP(), 932u);
  for (const Row& r : rows) EXPECT_EQ(PjlLine_Fit(r.line, r.tail, r.bytes), r.expected) << r.line;
}

TEST(PjlLine, CleanQuotedDropsQuotesAndControls) {
  std::u16string wide = u"a\"b\nc\x1b%-12345X\x7f\x01\u3042z";
  PjlLine_CleanQuoted(wide.data());
  EXPECT_EQ(std::u16string(wide.c_str()), u"abc%-12345X\u3042z");
  // A trail byte stays with its character; single bytes are cleaned.
  char narrow[] = "a\"\x82\xA0\n\x1b" "b";
  PjlLine_CleanQuoted(narrow);
  EXPECT_STREQ(narrow, "a\x82\xA0" "b");
  char out[8] = {};
  EXPECT_EQ(PjlLine_ToAnsi(u"\u3042\u3042\u3042\u3042", out, sizeof out), 1);
  EXPECT_EQ(std::string(out), "\x82\xA0\x82\xA0\x82\xA0");
}

}  // namespace
