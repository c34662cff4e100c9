// The buffer protocol of the answering exports, on one canned answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/answer_buffer.h"

namespace {

using probe::ReturnAnswer;

TEST(ReturnAnswer, SizeFirstThenTheTextWithItsNul) {
  const std::u16string answer = u"<root><device>A0</device></root>";
  const DWORD exact = static_cast<DWORD>((answer.size() + 1) * 2);
  struct Case {
    const char* name;
    bool withBuffer;
    DWORD bytes;
    BOOL result;
  } cases[] = {
      {"null buffer", false, 0, FALSE},
      {"null buffer with a size", false, 4096, FALSE},
      {"one byte short", true, exact - 1, FALSE},
      {"exactly the size", true, exact, TRUE},
      {"larger", true, exact + 10, TRUE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<WCHAR> buffer(exact / 2 + 8, u'#');
    DWORD needed = 0;
    EXPECT_EQ(ReturnAnswer(&answer, c.withBuffer ? buffer.data() : nullptr, c.bytes, &needed), c.result);
    EXPECT_EQ(needed, exact);
    if (c.result) {
      EXPECT_EQ(std::u16string(buffer.data(), answer.size() + 1), answer + u'\0');
      // Nothing past the NUL is touched.
      EXPECT_EQ(buffer[answer.size() + 1], u'#');
    } else {
      EXPECT_EQ(buffer[0], u'#');
    }
  }
}

TEST(ReturnAnswer, NoAnswerLeavesTheSizeAlone) {
  WCHAR buffer[8] = {u'#'};
  DWORD needed = 1234;
  EXPECT_FALSE(ReturnAnswer(nullptr, buffer, sizeof buffer, &needed));
  EXPECT_EQ(needed, 1234u);
  EXPECT_EQ(buffer[0], u'#');
  // A caller without a size pointer still gets the text.
  const std::u16string answer = u"ok";
  EXPECT_TRUE(ReturnAnswer(&answer, buffer, sizeof buffer, nullptr));
  EXPECT_EQ(std::u16string(buffer), u"ok");
}

}  // namespace
