// Break chances and the greedy wrap over them, with one unit a character.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/linebreak.h"

namespace {

TEST(LineBreak, ChancesFollowBlanksAndJapaneseCharacters) {
  struct Case {
    const char16_t* text;
    const char* chances;  // a '|' before each character a line may start with
  } cases[] = {
      {u"one two  three", "one |two  |three"},
      {u"printer.", "printer."},
      {u"プリンター", "プ|リ|ン|ター"},                    // no line starts with the long vowel mark
      {u"検索中。お待ちください", "検|索|中。|お|待|ち|く|だ|さ|い"},  // nor with a full stop
      {u"「次へ」を押す", "「次|へ」|を|押|す"},            // nor ends with an opening bracket
      {u"PELの設定", "PEL|の|設|定"},
      {u"(はい)", "(は|い)"},
      {u"あ\U00020B9Fい", "あ|\U00020B9F|い"},              // a surrogate pair stays whole
  };
  for (const Case& c : cases) {
    const std::u16string s = c.text;
    std::u16string marked;
    for (size_t i = 0; i < s.size(); ++i) {
      if (pel::linebreak::may_break_before(s, i)) marked += u'|';
      marked += s[i];
    }
    std::u16string want;
    for (const char* p = c.chances; *p;) {
      // The expectation is UTF-8; read it back character by character.
      const unsigned char b = static_cast<unsigned char>(*p);
      char32_t cp = b;
      int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
      if (more) cp = b & (0x3F >> more);
      for (++p; more-- > 0; ++p) cp = (cp << 6) | (static_cast<unsigned char>(*p) & 0x3F);
      if (cp >= 0x10000) {
        want += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
        want += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
      } else {
        want += static_cast<char16_t>(cp);
      }
    }
    EXPECT_TRUE(marked == want) << c.chances;
  }
}

TEST(LineBreak, WrapsGreedilyAndKeepsWidePiecesWhole) {
  auto units = [](std::u16string_view t) { return static_cast<int>(t.size()); };
  struct Case {
    const char16_t* text;
    int width;
    std::vector<std::u16string> lines;
  } cases[] = {
      {u"one two three", 7, {u"one two", u"three"}},
      {u"one two three", 1, {u"one", u"two", u"three"}},
      {u"one  two", 3, {u"one", u"two"}},  // the blanks at a break go
      {u"検索中。お待ちください", 4, {u"検索中。", u"お待ちく", u"ださい"}},
      {u"検索中。お", 3, {u"検索", u"中。お"}},  // the full stop takes its character along
      {u"", 5, {u""}},
      {u"unbreakable", 4, {u"unbreakable"}},
  };
  for (const Case& c : cases) {
    std::vector<std::u16string> got;
    for (std::u16string_view line : pel::linebreak::wrap(c.text, c.width, units)) got.emplace_back(line);
    EXPECT_TRUE(got == c.lines) << c.width << " " << got.size();
  }
}

}  // namespace
