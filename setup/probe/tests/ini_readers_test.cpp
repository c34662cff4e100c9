// The two INI readers over small files; plain values are checked against
// crudini where the profile rules and crudini agree.
#include <gtest/gtest.h>

#include <string>

#include "config/ini_file.h"
#include "config/profile_section.h"
#include "probe_test_util.h"
#include "temp_dir.h"

namespace {

using namespace probe;
using namespace probe::testutil;

// Long enough to show whether a reader cuts values at a fixed buffer size.
const std::string kLong(3000, 'x');

// Each line is an edge case for one of the readers. 4294967296 is one more than 32 bits can hold,
// and -2147483648 is the lowest int32_t.
std::string sample() {
  return "[General Setting]\n"
         "Count=12abc\n"
         "Letters=abc\n"
         "Huge=4294967296\n"
         "Low=-2147483648\n"
         "Same=7\n"
         "Padded =   42   \n"
         "Long=" + kLong + "\n"
         "Name=  Printer One  \n"
         "Upper=Error\n"
         "Lower=error\n"
         "Empty=\n";
}

TEST(ProfileSection, TypedReadsWithDefaults) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string path = dir / "p.ini";
  writeFile(path, sample());
  // The section is opened in lower case though the file writes it with capitals: names match in
  // any letter case.
  ProfileSection s(u16(path), u"general setting");
  // The default is for a missing key or a number out of range, not for bad text: "12abc" gives its
  // leading 12, while "abc" and an empty value give 0 and not the default.
  struct IntCase {
    const char16_t* key;
    int32_t def, expected;
  } ints[] = {
      {u"Count", 5, 12},   {u"Letters", 5, 0},  {u"Huge", 5, 5},   {u"Low", 5, INT32_MIN},
      {u"Same", 7, 7},     {u"Missing", -3, -3}, {u"padded", 0, 42}, {u"Empty", 9, 0},
  };
  for (const IntCase& c : ints) EXPECT_EQ(s.GetInt(c.key, c.def), c.expected) << u8(c.key);

  // An empty value is a value here, so the default "d" is not used for it.
  struct TextCase {
    const char16_t* key;
    const char16_t* def;
    std::string expected;
  } texts[] = {
      {u"Long", u"", kLong},        {u"Name", u"", "Printer One"}, {u"Missing", u"dflt", "dflt"},
      {u"Upper", u"", "Error"},     {u"Empty", u"d", ""},
  };
  for (const TextCase& c : texts) EXPECT_EQ(u8(s.GetText(c.key, c.def)), c.expected) << u8(c.key);

  // Where crudini reads the same value, both agree.
  for (const char* key : {"Count", "Long", "Name", "Padded"}) {
    bool ok = false;
    std::string theirs = run("crudini --get " + shellWord(path) + " 'General Setting' " + key, &ok);
    ASSERT_TRUE(ok) << key;
    // crudini ends its output with a line end that is not part of the value.
    if (!theirs.empty() && theirs.back() == '\n') theirs.pop_back();
    EXPECT_EQ(u8(s.GetText(u16(key), u"")), theirs) << key;
  }
}

TEST(CIniFile, ErrorTextCountsAsAbsent) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string path = dir / "m.ini";
  writeFile(path, sample());
  CIniFile ini;
  ASSERT_TRUE(ini.SetFile(u16(path)));
  // Only the exact lower-case "error" counts as absent; "Error" is returned as text. An empty
  // value is absent too, unlike in ProfileSection.
  struct Case {
    const char16_t* key;
    BOOL found;
    std::string value;
  } cases[] = {
      {u"Upper", TRUE, "Error"}, {u"Lower", FALSE, ""},  {u"Empty", FALSE, ""},
      {u"Missing", FALSE, ""},   {u"Long", TRUE, kLong}, {u"name", TRUE, "Printer One"},
  };
  for (const Case& c : cases) {
    // A value that is not found must clear the output, so old text left in it would show.
    std::u16string v = u"stale";
    EXPECT_EQ(ini.GetValue(u"General Setting", c.key, &v), c.found) << u8(c.key);
    EXPECT_EQ(u8(v), c.value) << u8(c.key);
  }

  // An empty file answers nothing; a missing one is refused and keeps the size.
  const std::string empty = dir / "empty.ini";
  writeFile(empty, "");
  CIniFile none;
  ASSERT_TRUE(none.SetFile(u16(empty)));
  std::u16string v;
  EXPECT_FALSE(none.GetValue(u"General Setting", u"Count", &v));
  EXPECT_FALSE(ini.SetFile(u16(dir / "absent.ini")));
  // The refused SetFile left the first file's size in place.
  EXPECT_EQ(ini.Size(), sample().size());
}

}  // namespace
