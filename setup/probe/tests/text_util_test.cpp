// Address and text helpers. IPv6 answers are checked against python's
// ipaddress module, which knows nothing of ours.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "config/reply_value_map.h"
#include "config/text_util.h"
#include "probe_test_util.h"

namespace {

using namespace probe;
using namespace probe::testutil;

// python's view of each text: "1 <exploded>" or "0".
std::vector<std::string> pythonIpv6(const std::vector<std::string>& texts) {
  std::string script =
      "import ipaddress,sys\n"
      "for t in sys.argv[1:]:\n"
      "  try: print('1', ipaddress.IPv6Address(t).exploded)\n"
      "  except ValueError: print('0')\n";
  std::string cmd = "python3 -c " + shellWord(script);
  for (const std::string& t : texts) cmd += " " + shellWord(t);
  bool ok = false;
  std::istringstream out(run(cmd, &ok));
  EXPECT_TRUE(ok);
  std::vector<std::string> lines;
  for (std::string line; std::getline(out, line);) lines.push_back(line);
  return lines;
}

TEST(Ipv6Text, ValidityAndFormsAgreeWithPython) {
  struct Case {
    const char* text;
    BOOL valid;
    const char* expanded;  // upper case, "::" written out
  } cases[] = {
      {"FE80::1", TRUE, "FE80:0:0:0:0:0:0:1"},
      {"::1", TRUE, "0:0:0:0:0:0:0:1"},
      {"::", TRUE, "0:0:0:0:0:0:0:0"},
      {"1::", TRUE, "1:0:0:0:0:0:0:0"},
      {"2001:db8:0:0:1:0:0:1", TRUE, "2001:DB8:0:0:1:0:0:1"},
      {"::1:2:3:4:5:6:7", TRUE, "0:1:2:3:4:5:6:7"},
      {"1:2:3:4:5:6:7::", TRUE, "1:2:3:4:5:6:7:0"},
      {"1:2:3::4:5:6:7", TRUE, "1:2:3:0:4:5:6:7"},
      {"fe80::1::2", FALSE, nullptr},
      {"12345::1", FALSE, nullptr},
      {"1:2:3:4:5:6:7", FALSE, nullptr},
      {"1:2:3:4:5:6:7:8:9", FALSE, nullptr},
      {":1:2:3:4:5:6:7", FALSE, nullptr},
      {"1:2:3:4:5:6:7:", FALSE, nullptr},
      {":::", FALSE, nullptr},
      {"1:::2", FALSE, nullptr},
      {"1::2:3:4:5:6:7:8", FALSE, nullptr},
      {"g::1", FALSE, nullptr},
      {"", FALSE, nullptr},
  };
  std::vector<std::string> texts;
  for (const Case& c : cases) texts.push_back(c.text);
  std::vector<std::string> theirs = pythonIpv6(texts);
  ASSERT_EQ(theirs.size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsValidIPv6Text(u16(c.text)), c.valid);
    EXPECT_EQ(theirs[i][0] == '1', c.valid != FALSE);
    std::u16string expanded, normal;
    EXPECT_EQ(ExpandIPv6Text(u16(c.text), &expanded), c.valid);
    if (!c.valid) {
      EXPECT_EQ(u8(expanded), c.text);
      continue;
    }
    EXPECT_EQ(u8(expanded), c.expanded);
    EXPECT_TRUE(NormalizeIPv6Text(u16(c.text), &normal));
    EXPECT_EQ("1 " + u8(normal), theirs[i]);
  }
}

TEST(Ipv6Text, SameAddressAgreesWithPython) {
  struct Case {
    const char *a, *b;
  } cases[] = {
      {"fe80::1", "FE80:0:0:0:0:0:0:0001"},
      {"fe80::1", "fe80::2"},
      {"::", "0:0:0:0:0:0:0:0"},
      {"2001:db8::1:0", "2001:db8:0:0:0:0:1:0"},
      {"2001:db8::1:0", "2001:db8:0:0:0:1:0:0"},
  };
  std::vector<std::string> texts;
  for (const Case& c : cases) {
    texts.push_back(c.a);
    texts.push_back(c.b);
  }
  std::vector<std::string> theirs = pythonIpv6(texts);
  ASSERT_EQ(theirs.size(), texts.size());
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(std::string(cases[i].a) + " " + cases[i].b);
    EXPECT_EQ(IsSameIPv6Address(u16(cases[i].a), u16(cases[i].b)) != FALSE, theirs[2 * i] == theirs[2 * i + 1]);
  }
  // A text that is no address equals nothing, not even itself.
  EXPECT_FALSE(IsSameIPv6Address(u"fe80::1%4", u"fe80::1%4"));
}

TEST(TextHelpers, SplitAndQuotes) {
  struct SplitCase {
    const char16_t* text;
    BOOL ok;
    const char16_t *key, *value;
  } splits[] = {
      {u"=A", FALSE, u"", u""},        {u"KEY=", FALSE, u"", u""},     {u"KEY", FALSE, u"", u""},
      {u"KEY=A=B", TRUE, u"KEY", u"A=B"}, {u"", FALSE, u"", u""},
  };
  for (const SplitCase& c : splits) {
    std::u16string k, v;
    EXPECT_EQ(SplitKeyValue(c.text, u'=', &k, &v), c.ok) << u8(c.text);
    EXPECT_EQ(k, c.key);
    EXPECT_EQ(v, c.value);
  }
  struct QuoteCase {
    const char16_t *in, *out;
  } quotes[] = {
      {u"\"a b\"", u"a b"}, {u"\"", u"\""}, {u"\"\"", u""}, {u"\"a", u"\"a"}, {u"a\"", u"a\""}, {u"x", u"x"},
  };
  for (const QuoteCase& c : quotes) {
    std::u16string t = c.in;
    StripQuotes(&t);
    EXPECT_EQ(t, c.out) << u8(c.in);
  }
}

TEST(TextHelpers, AnsiBufferNeverOverruns) {
  char buffer[6];
  struct Case {
    const char16_t* text;
    size_t size, written;
  } cases[] = {{u"abcde", 6, 6}, {u"abcdef", 6, 0}, {u"", 6, 0}, {u"ab", 3, 3}};
  for (const Case& c : cases) {
    std::fill(std::begin(buffer), std::end(buffer), 'z');
    EXPECT_EQ(WideToAnsiBuffer(buffer, c.size, c.text), c.written) << u8(c.text);
    if (c.written) {
      EXPECT_EQ(std::string(buffer), u8(c.text));
    }
  }
  EXPECT_EQ(WideToAnsiBuffer(nullptr, 6, u"a"), 0u);
}

TEST(ReplyValueMap, LinesKeysAndNumbers) {
  ReplyValueMap m;
  struct LineCase {
    const char16_t* line;
    BOOL added;
  } lines[] = {
      {u"IPADDRESS=\"192.168.0.7\"", TRUE}, {u"IPADDRESS=10.0.0.1", TRUE}, {u"MASK=0xFFFFFF00", TRUE},
      {u"PORT=9100abc", TRUE},             {u"PAIR=a:b", TRUE},           {u"Big=FFFFFFFFF", TRUE},
      {u"QUOTE=\"", TRUE},                 {u"NOVALUE=", FALSE},           {u"", FALSE},
  };
  for (const LineCase& c : lines) EXPECT_EQ(m.AddLine(c.line, u'='), c.added) << u8(c.line);
  EXPECT_FALSE(m.AddLine(u"A=B", 0));

  std::u16string v;
  EXPECT_TRUE(m.GetValue(u"IPADDRESS", &v));
  EXPECT_EQ(v, u"192.168.0.7");  // the first value stays, quotes gone
  EXPECT_TRUE(m.GetValue(u"QUOTE", &v));
  EXPECT_EQ(v, u"\"");
  EXPECT_FALSE(m.GetValue(u"ipaddress", &v));
  EXPECT_FALSE(m.GetValue(u"", &v));

  struct NumberCase {
    const char16_t* key;
    int base;
    BOOL ok;
    uint32_t value;
  } numbers[] = {
      {u"MASK", 16, TRUE, 0xFFFFFF00u}, {u"PORT", 10, TRUE, 9100},      {u"Big", 16, TRUE, 0xFFFFFFFFu},
      {u"PORT", 1, FALSE, 0},           {u"PORT", 37, FALSE, 0},         {u"ABSENT", 10, FALSE, 0},
  };
  for (const NumberCase& c : numbers) {
    uint32_t n = 0;
    EXPECT_EQ(m.GetNumber(c.key, &n, c.base), c.ok) << u8(c.key) << " base " << c.base;
    EXPECT_EQ(n, c.value) << u8(c.key);
  }
  std::u16string a, b;
  EXPECT_TRUE(m.GetKeyValue(u"PAIR", u':', &a, &b));
  EXPECT_EQ(a + u"|" + b, u"a|b");
}

}  // namespace
