#include "config/ipv6utl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "testdir.h"

namespace {

TEST(IPv6Text, ChecksAndExpandsTheEdgeCases) {
  struct Case {
    const char16_t* text;
    BOOL valid;
    const char16_t* full;  // null: not checked
  } cases[] = {
      {u"fe80::1", TRUE, u"fe80:0000:0000:0000:0000:0000:0000:0001"},
      {u"::", TRUE, u"0000:0000:0000:0000:0000:0000:0000:0000"},
      {u"::1", TRUE, u"0000:0000:0000:0000:0000:0000:0000:0001"},
      {u"1::", TRUE, u"0001:0000:0000:0000:0000:0000:0000:0000"},
      {u"2001:DB8::1", TRUE, u"2001:0db8:0000:0000:0000:0000:0000:0001"},
      {u"1:2:3:4:5:6:7", FALSE, nullptr},
      {u"1:2:3:4:5:6:7:8", TRUE, u"0001:0002:0003:0004:0005:0006:0007:0008"},
      {u"1::2::3", FALSE, nullptr},
      {u":::1", FALSE, nullptr},
      {u"12345::1", FALSE, nullptr},
      {u"fe80::abcd%12", TRUE, u"fe80:0000:0000:0000:0000:0000:0000:abcd"},
      {u"fe80::abcd%eth0", FALSE, nullptr},
      {u"fe80::1%12", TRUE, u"fe80:0000:0000:0000:0000:0000:0000:0001"},
      {u"fe80::abcd%", FALSE, nullptr},
      {u"::ffff:1.2.3.4", FALSE, nullptr},
      {u"1:2:3:4:5:6:7:", TRUE, u"0001:0002:0003:0004:0005:0006:0007:0000"},
      {u"g::1", FALSE, nullptr},
      {u"fe80::1 ", FALSE, nullptr},
      {u"", FALSE, nullptr},
      {u"1:2:3:4:5:6:7:8:9", FALSE, nullptr},
      {u"1:2::3:4:5:6:7:8", FALSE, nullptr},
  };
  CIPv6Utl utl;
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.text));
    EXPECT_EQ(utl.IsValidIPv6(c.text), c.valid);
    if (c.full) {
      std::u16string full;
      EXPECT_TRUE(utl.GetFullIPv6(c.text, full));
      EXPECT_EQ(full, c.full);
    }
  }
  EXPECT_FALSE(utl.ParseIPv6(u"::1", nullptr));
  EXPECT_FALSE(utl.ParseIPv6Reverse(u":1", nullptr));
  int groups[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  EXPECT_TRUE(utl.ParseIPv6(u"fe80::1", groups));
  EXPECT_EQ(groups[7], 0xfe80);
  EXPECT_EQ(groups[6], 9);  // not named by the text: kept
  EXPECT_EQ(groups[0], 1);
}

std::string RunPython(const std::string& script) {
  std::string out;
  FILE* p = popen(("python3 -c \"" + script + "\"").c_str(), "r");
  if (p == nullptr) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  EXPECT_EQ(pclose(p), 0);
  return out;
}

// Python's ipaddress module expands 2,000 random addresses the same way.
TEST(IPv6Text, FullFormAgreesWithPython) {
  const std::string script =
      "import ipaddress,random\n"
      "r=random.Random(6)\n"
      "n=0\n"
      "while n<2000:\n"
      "  g=[r.choice([0,0,r.randrange(65536),r.randrange(16)]) for i in range(8)]\n"
      "  a=ipaddress.IPv6Address(':'.join('%x'%x for x in g))\n"
      "  t=r.choice([a.compressed,a.exploded,a.compressed.upper(),str(a)])\n"
      "  if '.' in t: continue\n"
      "  print(t, a.exploded)\n"
      "  n+=1\n";
  std::string out = RunPython(script);
  CIPv6Utl utl;
  size_t pos = 0, lines = 0;
  while (pos < out.size()) {
    size_t end = out.find('\n', pos);
    std::string line = out.substr(pos, end - pos);
    pos = end == std::string::npos ? out.size() : end + 1;
    size_t blank = line.find(' ');
    ASSERT_NE(blank, std::string::npos);
    std::u16string text = Wide(line.substr(0, blank)), full;
    SCOPED_TRACE(line);
    EXPECT_TRUE(utl.IsValidIPv6(text));
    utl.GetFullIPv6(text, full);
    EXPECT_EQ(Narrow(full), line.substr(blank + 1));
    ++lines;
  }
  EXPECT_EQ(lines, 2000u);
}

// Texts the check lets through on purpose that a strict parser refuses;
// python confirms each is refused there.
TEST(IPv6Text, LeniencyIsKnown) {
  const char* lenient[] = {"1:2:3:4:5:6:7:", ":1:2:3:4:5:6:7", "1::(", "1:2:3:4:5:6:7:-1", "::12345%1",
                           "1:2:3:4:5:6:7:{}"};
  CIPv6Utl utl;
  std::string list;
  for (const char* t : lenient) {
    EXPECT_TRUE(utl.IsValidIPv6(Wide(t))) << t;
    list += std::string(list.empty() ? "" : ",") + "'" + t + "'";
  }
  std::string out = RunPython(
      "import ipaddress\n"
      "for t in [" + list + "]:\n"
      "  try: ipaddress.IPv6Address(t); print('accepted', t)\n"
      "  except ValueError: pass\n");
  EXPECT_EQ(out, "");
}

}  // namespace
