#include "app/inisectionreader.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "testdir.h"

namespace {

// The INI file is written by crudini, not by us.
void Crudini(const std::string& file, const std::string& key, const std::string& value) {
  std::string cmd = "crudini --set '" + file + "' General '" + key + "' '" + value + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

TEST(IniSectionReader, ReadsValuesWithDefaults) {
  TestDir dir;
  std::string file = dir.path() + "/pelsetup.ini";
  std::string longValue(3000, 'v');
  std::string intLong(300, '7');
  struct Entry {
    const char* key;
    std::string value;
  } entries[] = {{"Name", "Printer One"}, {"Long", longValue}, {"Same", "fallback"}, {"Mixed", "12abc"},
                 {"Letters", "abc"}, {"Big", "99999999999"}, {"Negative", "-42"}, {"IntLong", intLong},
                 {"Edge", std::string(1022, 'e')}, {"Edge2", std::string(1023, 'f')}};
  for (const Entry& e : entries) Crudini(file, e.key, e.value);
  CIniSectionReader ini(Wide(file), u"General");

  struct StringCase {
    const char16_t* key;
    std::string want;
  } strings[] = {
      {u"Name", "Printer One"}, {u"Long", longValue},   {u"Missing", "fallback"}, {u"Same", "fallback"},
      {u"name", "Printer One"}, {u"Edge", std::string(1022, 'e')}, {u"Edge2", std::string(1023, 'f')},
  };
  for (const StringCase& c : strings) {
    SCOPED_TRACE(Narrow(c.key));
    EXPECT_EQ(ini.ReadString(c.key, u"fallback"), Wide(c.want));
  }
  struct IntCase {
    const char16_t* key;
    int want;
  } ints[] = {{u"Mixed", 12}, {u"Letters", 0}, {u"Big", -1000}, {u"Negative", -42}, {u"IntLong", -1000},
              {u"Missing", -1000}};
  for (const IntCase& c : ints) {
    SCOPED_TRACE(Narrow(c.key));
    EXPECT_EQ(ini.ReadInt(c.key, -1000), c.want);
  }
  EXPECT_EQ(CIniSectionReader(Wide(dir.path() + "/none.ini"), u"General").ReadString(u"Name", u"d"), u"d");
  EXPECT_EQ(CIniSectionReader(Wide(file), u"Other").ReadInt(u"Mixed", 5), 5);
}

TEST(IniSectionReader, PathHelpers) {
  struct Case {
    const char16_t* path;
    const char16_t* folder;
  } folders[] = {{u"/opt/pel/pelsetup.ini", u"/opt/pel"}, {u"/pelsetup.ini", u"/"}, {u"pelsetup.ini", u""},
                 {u"C:\\dir\\file.ini", u"C:\\dir"}};
  for (const Case& c : folders) EXPECT_EQ(GetFolderOfPath(c.path), c.folder) << Narrow(c.path);

  std::u16string joined;
  EXPECT_TRUE(AppendPath(u"/opt/pel", u"ComDLL", joined));
  EXPECT_EQ(joined, u"/opt/pel/ComDLL");
  EXPECT_TRUE(AppendPath(u"/opt/pel/", u"/x.ini", joined));
  EXPECT_EQ(joined, u"/opt/pel/x.ini");
  joined = u"kept";
  EXPECT_FALSE(AppendPath(std::u16string(250, u'a'), u"0123456789", joined));
  EXPECT_EQ(joined, u"kept");
}

}  // namespace
