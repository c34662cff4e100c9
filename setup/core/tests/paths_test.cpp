// Paths of the driver INI file and its values, and the existence tests.
#include <gtest/gtest.h>

#include <filesystem>

#include "core_test_util.h"
#include "platform/spool_store.h"
#include "root_env.h"
#include "system/paths.h"
#include "system/spooler_queries.h"

namespace {

using namespace setupcore;
using coretest::u16;
using coretest::u8;

TEST(CorePaths, EdgeCases) {
  struct Case {
    const char* what;
    const char* a;
    // Not used by "split", whose result is written as folder|name to fit the single wanted text.
    const char* b;
    // Each leading "..\\" takes one folder off the base: C:\\a\\b\\c with "..\\..\\x" goes through
    // C:\\a\\b to C:\\a and gives C:\\a\\x. Append differs from join for a full path as second
    // part, which replaces the base.
    const char* want;  // null: refused
  } joins[] = {
      {"join", "C:\\a\\b\\", "..\\c", "C:\\a\\c"},
      {"join", "C:\\a", ".\\c", "C:\\a\\c"},
      {"join", "C:\\a", "\\c", "C:\\a\\c"},
      {"join", "C:\\a\\b\\c", "..\\..\\x", "C:\\a\\x"},
      {"join", "/srv/cfg", "../drv/x.inf", "/srv\\drv/x.inf"},
      // Nothing left to climb: the relative path is kept as it is.
      {"join", "C:\\a", "..\\..\\x", "C:\\a\\..\\..\\x"},
      {"join", "", "x.inf", nullptr},
      {"append", "C:\\s\\d\\cfg", "..\\..\\drv\\x86", "C:\\s\\drv\\x86"},
      {"append", "C:\\s\\d\\cfg", "D:\\drv", "D:\\drv"},
      {"append", "/srv/d/cfg", "/opt/drv", "/opt/drv"},
      {"append", "/srv/d/cfg", "x64", "/srv/d/cfg\\x64"},
      // Only a leading "..\" climbs.
      {"append", "C:\\s\\cfg", "drv\\..\\x", "C:\\s\\cfg\\drv\\..\\x"},
      {"split", "C:\\x\\y.ini", "", "C:\\x|y.ini"},
      {"split", "/m/pelmn.ini", "", "/m|pelmn.ini"},
      {"split", "y.ini", "", nullptr},
      {"split", "C:y.ini", "", nullptr},
  };
  for (const Case& c : joins) {
    SCOPED_TRACE(std::string(c.what) + " " + c.a + " " + c.b);
    // Stays empty when a split is refused, so the three functions report a refusal in the same
    // way.
    std::optional<std::u16string> got;
    if (std::string(c.what) == "join") {
      got = JoinPath(u16(c.a), u16(c.b));
    } else if (std::string(c.what) == "append") {
      got = AppendRelativePath(u16(c.a), u16(c.b));
    } else {
      std::u16string folder, name;
      if (SplitPath(u16(c.a), &folder, &name)) got = folder + u"|" + name;
    }
    if (c.want) {
      // Must stop the test here, as the next line reads the value and an empty optional has none.
      ASSERT_TRUE(got.has_value());
      EXPECT_EQ(u8(*got), c.want);
    } else {
      EXPECT_FALSE(got.has_value());
    }
  }

  // A path needs a root, and a part made only of blanks spoils it. A drive letter and colon alone
  // are not enough.
  struct Valid {
    const char* path;
    bool valid;
  } valids[] = {
      {"C:\\a\\  \\b", false}, {"\\\\srv\\share", true}, {"name", false}, {"/a/b", true},
      {"C:\\a\\b", true},      {"C:", false},            {"/a/ /b", false},
  };
  for (const Valid& v : valids) EXPECT_EQ(IsValidPath(u16(v.path)), v.valid) << v.path;
}

TEST(CorePaths, FilesFoldersAndPorts) {
  RootEnv env;
  ASSERT_TRUE(env.ok());
  const std::string dir = env.dir() / "drv";
  coretest::writeFile(dir + "/a.ini", "[x]\n");
  std::filesystem::create_directories(dir + "/sub");
  // The two answers exclude each other: a folder is no file for FileExists, and a file is no
  // folder for PathExists. Either separator finds a.ini, and a name of 300 characters gives false
  // in both.
  struct Case {
    std::string path;
    bool file, folder;
  } cases[] = {
      {dir + "/a.ini", true, false},
      {dir + "\\a.ini", true, false},
      {dir + "/*.ini", false, false},  // a wildcard name is no file
      {dir + "/sub", false, true},
      {dir, false, true},
      {dir + "/missing", false, false},
      {"/", false, true},
      {std::string(300, 'a'), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FileExists(u16(c.path)), c.file);
    EXPECT_EQ(PathExists(u16(c.path)), c.folder);
  }

  pel::SpoolPort port;
  port.name = "LPT1:";
  port.kind = "tcp";
  port.host = "127.0.0.1";
  std::string error;
  ASSERT_TRUE(pel::SpoolStore::add_port(port, &error)) << error;
  // Added as "LPT1:" and found as "lpt1:", so port names compare without regard to case.
  EXPECT_TRUE(PortExists(u"lpt1:"));
  EXPECT_FALSE(PortExists(u"LPT2:"));
  // The store of this root holds a port but no printer, so a port alone must not count as one.
  EXPECT_FALSE(PrinterExists(u"Nobody"));
  EXPECT_FALSE(LocalPrintersPresent());
}

}  // namespace
