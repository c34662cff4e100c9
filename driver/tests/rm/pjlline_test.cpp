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
#include "test_env.h"

namespace {

// The bytes decode whole in the ANSI code page: no character was split.
bool WholeCharacters(const std::string& bytes) {
  if (bytes.empty()) return true;
  return MultiByteToWideChar(GetACP(), MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), nullptr,
                             0) > 0;
}

TEST(PjlLine, ValuesLongerThanTheBufferAreCutKeepingTheTail) {
  struct Row {
    UINT codePage;
    std::u16string value;
    int bytes;
  };
  const std::u16string smile = u"\U0001F600";  // four bytes in UTF-8
  std::u16string smiles;
  for (int i = 0; i < 30; ++i) smiles += smile;
  const std::vector<Row> rows = {
      {932, u"short", 64},
      {932, std::u16string(100, u'x'), 64},
      {932, std::u16string(100, u'x'), 128},
      // Double-byte characters in the ANSI code page, cut on odd and even room.
      {932, std::u16string(60, u'\u3042'), 64},
      {932, u"x" + std::u16string(60, u'\u3042'), 64},
      {932, std::u16string(600, u'\u6f22'), 1024},
      // UTF-8: three- and four-byte characters at every offset of the room.
      {65001, std::u16string(60, u'\u3042'), 64},
      {65001, u"x" + std::u16string(60, u'\u3042'), 64},
      {65001, u"xy" + std::u16string(60, u'\u3042'), 64},
      {65001, smiles, 64},
      {65001, u"x" + smiles, 64},
      {65001, u"xy" + smiles, 64},
      {65001, u"xyz" + smiles, 64},
      {65001, u"\u00e9" + std::u16string(400, u'\u6f22'), 1024},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.codePage);
    TestRoot root;
    root.setAnsiCodePage(static_cast<int>(r.codePage));
    ASSERT_EQ(GetACP(), r.codePage);
    CPINFO info{};
    ASSERT_TRUE(GetCPInfo(r.codePage, &info));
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
    EXPECT_GE(value.size() + 19 + info.MaxCharSize, std::min(whole.size() + 19 + 1, static_cast<size_t>(r.bytes)));
    // Outside text formed into the same line is cut the same way.
    EXPECT_EQ(PjlLine_Quoted(r.bytes, "@PJL JOB NAME = \"", r.value.c_str(), "\"\n"), line);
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
    UINT codePage;
    std::string line;
    size_t tail;
    int bytes;
    std::string expected;
  };
  // 0x82 0xA0 is one character of code page 932; E3 81 82 and F0 9F 98 80
  // are one character each in UTF-8.
  const std::vector<Row> rows = {
      {932, "abcdef\"\n", 2, 9, "abcdef\"\n"},
      {932, "abcdef\"\n", 2, 8, "abcde\"\n"},
      {932, "ab\x82\xA0\x82\xA0\"\n", 2, 8, "ab\x82\xA0\"\n"},
      {932, "ab\x82\xA0\x82\xA0\"\n", 2, 7, "ab\x82\xA0\"\n"},
      {932, "ab\x82\xA0\x82\xA0\"\n", 2, 6, "ab\"\n"},
      {932, "abc", 0, 1, ""},
      {65001, "ab\xE3\x81\x82\xE3\x81\x82\"\n", 2, 11, "ab\xE3\x81\x82\xE3\x81\x82\"\n"},
      {65001, "ab\xE3\x81\x82\xE3\x81\x82\"\n", 2, 10, "ab\xE3\x81\x82\"\n"},
      {65001, "ab\xE3\x81\x82\xE3\x81\x82\"\n", 2, 8, "ab\xE3\x81\x82\"\n"},
      {65001, "ab\xE3\x81\x82\xE3\x81\x82\"\n", 2, 7, "ab\"\n"},
      {65001, "a\xF0\x9F\x98\x80\xF0\x9F\x98\x80\"\n", 2, 10, "a\xF0\x9F\x98\x80\"\n"},
      {65001, "a\xF0\x9F\x98\x80\xF0\x9F\x98\x80\"\n", 2, 7, "a\"\n"},
      // Bytes that make no character go one at a time.
      {65001, "ab\xE3\x81z\"\n", 2, 7, "ab\xE3\x81\"\n"},
  };
  for (const Row& r : rows) {
    TestRoot root;
    root.setAnsiCodePage(static_cast<int>(r.codePage));
    ASSERT_EQ(GetACP(), r.codePage);
    EXPECT_EQ(PjlLine_Fit(r.line, r.tail, r.bytes), r.expected) << r.codePage << " " << r.line;
  }
}

TEST(PjlLine, CleanQuotedDropsQuotesAndControls) {
  std::u16string wide = u"a\"b\nc\x1b%-12345X\x7f\x01\u3042z";
  PjlLine_CleanQuoted(wide.data());
  EXPECT_EQ(std::u16string(wide.c_str()), u"abc%-12345X\u3042z");
  struct Row {
    UINT codePage;
    std::string text, cleaned;
    std::u16string value;
    std::string ansi;  // the value in 8 bytes with the terminator
  };
  // A trail byte stays with its character; single bytes are cleaned, and a
  // lead byte before a quote or control byte goes with it.
  const std::vector<Row> rows = {
      {932, "a\"\x82\xA0\n\x1b" "b", "a\x82\xA0" "b", u"\u3042\u3042\u3042\u3042", "\x82\xA0\x82\xA0\x82\xA0"},
      {932, "a\xE0\n@PJL\x82\"b\xEC\x16", "a@PJLb", u"ok", "ok"},
      {936, "\x81\r\n\xB0\xA1", "\xB0\xA1", u"x", "x"},
      {65001, "a\"\xE3\x81\x82\n\x1b" "b", "a\xE3\x81\x82" "b", u"\u3042\u3042\u3042", "\xE3\x81\x82\xE3\x81\x82"},
      {65001, "\x7f\xF0\x9F\x98\x80\"", "\xF0\x9F\x98\x80", u"a\U0001F600\U0001F600", "a\xF0\x9F\x98\x80"},
  };
  for (const Row& r : rows) {
    TestRoot root;
    root.setAnsiCodePage(static_cast<int>(r.codePage));
    std::string narrow = r.text;
    PjlLine_CleanQuoted(narrow.data());
    EXPECT_EQ(std::string(narrow.c_str()), r.cleaned) << r.codePage;
    char out[8] = {};
    EXPECT_EQ(PjlLine_ToAnsi(r.value.c_str(), out, sizeof out), 1);
    EXPECT_EQ(std::string(out), r.ansi) << r.codePage;
  }
}

TEST(PjlLine, QuotedValuesAreCleanedThenCut) {
  struct Row {
    UINT codePage;
    int bytes;
    std::u16string expected;
  };
  // 10 bytes of prefix and 2 of suffix leave 11 for the value.
  const std::u16string value = u"a\"\n\x1b@PJL" + std::u16string(8, u'\u3042');
  const std::vector<Row> rows = {
      {932, 24, u"a@PJL\u3042\u3042\u3042"},
      {65001, 24, u"a@PJL\u3042\u3042"},
      {65001, 64, u"a@PJL" + std::u16string(8, u'\u3042')},
      {932, 12, u""},
  };
  for (const Row& r : rows) {
    TestRoot root;
    root.setAnsiCodePage(static_cast<int>(r.codePage));
    std::string expected;
    ASSERT_TRUE(pel::wide_to_multibyte(r.codePage, r.expected, expected));
    EXPECT_EQ(PjlLine_Quoted(r.bytes, "@PJL X = \"", value.c_str(), "\"\n"), "@PJL X = \"" + expected + "\"\n")
        << r.codePage << " " << r.bytes;
    EXPECT_EQ(PjlLine_QuotedValue(value.c_str(), r.bytes - 12), expected);
  }
  EXPECT_EQ(PjlLine_QuotedValue(nullptr, 64), "");
}

}  // namespace

// A user name either goes into its line whole within the limit or becomes
// "UnknownUser": never a name that a later cut would shorten.
TEST(PjlLine, UserNamesFitWholeOrAreUnknown) {
  const std::u16string kanji(1, u'\x65e5');  // two bytes in the ANSI code page
  struct Row {
    std::u16string name;
    size_t limit;
    std::u16string want;
  } rows[] = {
      {u"alice", 31, u"alice"},
      {std::u16string(31, u'a'), 31, std::u16string(31, u'a')},
      {std::u16string(32, u'a'), 31, u"UnknownUser"},
      // 31 bytes, then a double-byte character just past the limit.
      {std::u16string(31, u'a') + kanji, 31, u"UnknownUser"},
      {std::u16string(30, u'a') + kanji + u"bb", 31, u"UnknownUser"},
      {std::u16string(29, u'a') + kanji, 31, std::u16string(29, u'a') + kanji},
      {u"a\"b\x1b" + std::u16string(40, u'\xffff'), 31, u"UnknownUser"},
  };
  for (const Row& r : rows) {
    const std::u16string got = PjlLine_UserName(r.name.c_str(), r.limit);
    EXPECT_EQ(got, r.want) << r.name.size();
    EXPECT_LE(PjlLine_QuotedValue(got.c_str(), 64).size(), r.limit);
  }
}
