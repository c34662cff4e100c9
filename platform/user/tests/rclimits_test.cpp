// pelrc's limits: what the file format cannot hold, and nesting deep enough to
// exhaust the stack, are refused with the line; values just inside pass whole.
#include "harness.h"
#include "platform/resitems.h"

namespace {

std::string repeat(const std::string& s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

// The file callback refuses every request, so a script has to stand on its own.
bool compile(const std::string& script, std::string& res, std::string& error) {
  return pel::rc::compile(script, [](const std::string&, std::string&) { return false; }, res, &error);
}

TEST(PelrcLimits, RefusedWithTheLine) {
  const std::string items = repeat("LTEXT \"\", -1, 0, 0, 1, 1\n", 65536);
  struct Case {
    const char* what;
    std::string script;
    std::string error;
  } cases[] = {
      {"50,000 nested parentheses", "1 DIALOG " + repeat("(", 50000) + "1" + repeat(")", 50000) + ", 0, 9, 9\nBEGIN\nEND\n",
       "line 1: expression nested deeper than 200 levels"},
      {"50,000 unary minus signs", "\n1 DIALOG " + repeat("-", 50000) + "1, 0, 9, 9\nBEGIN\nEND\n",
       "line 2: expression nested deeper than 200 levels"},
      {"dialog width above 32767", "1 DIALOG 0, 0,\n32768, 9\nBEGIN\nEND\n",
       "line 2: width 32768 is outside -32768..32767"},
      {"dialog y below -32768", "1 DIALOG 0, -32769, 9, 9\nBEGIN\nEND\n", "line 1: y -32769 is outside -32768..32767"},
      {"control x above 32767", "1 DIALOG 0, 0, 9, 9\nBEGIN\n\nLTEXT \"a\", -1, 70000, 0, 1, 1\nEND\n",
       "line 4: x 70000 is outside -32768..32767"},
      {"control height above 32767", "1 DIALOG 0, 0, 9, 9\nBEGIN\nCONTROL \"\", 1, \"Static\", 0, 0, 0, 1, 40000\nEND\n",
       "line 3: height 40000 is outside -32768..32767"},
      {"caption above 65535 characters", "1 DIALOG 0, 0, 9, 9\nCAPTION \"" + repeat("a", 65536) + "\"\nBEGIN\nEND\n",
       "line 2: text of 65536 characters is longer than 65535"},
      {"control text above 65535 characters",
       "1 DIALOG 0, 0, 9, 9\nBEGIN\nLTEXT \"" + repeat("日", 70000) + "\", -1, 0, 0, 1, 1\nEND\n",
       "line 3: text of 70000 characters is longer than 65535"},
      {"string above 65535 characters", "STRINGTABLE\nBEGIN\n1 \"" + repeat("ab", 40000) + "\"\nEND\n",
       "line 3: text of 80000 characters is longer than 65535"},
      {"more than 65535 controls", "1 DIALOG 0, 0, 9, 9\nBEGIN\n" + items + "END\n",
       "line 65538: more than 65535 controls in a dialog"},
      {"more than 65535 accelerators", "1 ACCELERATORS\nBEGIN\n" + repeat("\"a\", 1\n", 65536) + "END\n",
       "line 65538: more than 65535 accelerators"},
      {"point size above 65535", "1 DIALOG 0, 0, 9, 9\nFONT 65536, \"Arial\"\nBEGIN\nEND\n",
       "line 2: point size 65536 is outside 0..65535"},
  };
  for (const Case& c : cases) {
    std::string res, error;
    EXPECT_FALSE(compile(c.script, res, error)) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
  }
}

TEST(PelrcLimits, ValuesAtTheLimitsPassWhole) {
  // Puts coordinates at both ends of the signed 16-bit range, exactly 200 nested parentheses and a
  // caption of 65535 characters into one script; one step beyond any of these is refused.
  std::string script = "1 DIALOG -32768, 0, 32767, " + repeat("(", 200) + "32767" + repeat(")", 200) +
                       "\nCAPTION \"" + repeat("c", 65535) + "\"\nBEGIN\nLTEXT \"x\", -1, 32767, -32768, 1, 1\nEND\n";
  std::string res, error;
  ASSERT_TRUE(compile(script, res, error)) << error;
  pel::ResourceFile file;
  // Reading the compiled text back shows that the values were stored whole, where a successful
  // compile alone could hide a wrapped or shortened one.
  ASSERT_TRUE(file.parse(res, &error)) << error;
  pel::DialogTemplate d;
  ASSERT_TRUE(pel::decode_dialog(*file.find(pel::ResType::Dialog, 1), d));
  EXPECT_EQ(d.x, -32768);
  EXPECT_EQ(d.cx, 32767);
  EXPECT_EQ(d.cy, 32767);
  EXPECT_EQ(d.caption.size(), 65535u);
  ASSERT_EQ(d.items.size(), 1u);
  EXPECT_EQ(d.items[0].x, 32767);
  EXPECT_EQ(d.items[0].y, -32768);
}

}  // namespace
