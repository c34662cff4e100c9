// Running set-up programs and reading their results: the programs are small
// python scripts of the test's own that record their arguments and exit with
// the case's code.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "install/setup_util.h"
#include "platform/winerror.h"
#include "probe_test_util.h"
#include "temp_dir.h"

using namespace probe;
using probe::testutil::u16;
using probe::testutil::u8;
namespace fs = std::filesystem;

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(SetupUtil, CombinePath) {
  struct Case {
    std::u16string base, relative, out;
  } cases[] = {
      {u"C:\\A\\B\\", u"..\\Software\\", u"C:\\A\\Software\\"},
      {u"C:\\A\\B", u"..\\..\\x.exe", u"C:\\x.exe"},
      {u"C:\\A\\B\\\\", u".\\Scan\\setup.exe", u"C:\\A\\B\\Scan\\setup.exe"},
      {u"A", u"..\\..\\x", u"\\x"},
      {u"C:\\A", u"Sub\\..\\y", u"C:\\A\\Sub\\..\\y"},
      // The plug-in's folders on this system: "/" separates as well.
      {u"/m/medium/", u"..\\Software\\", u"/m\\Software\\"},
      {u"/", u"x", u"/\\x"},
  };
  for (const Case& c : cases) {
    std::u16string out;
    ASSERT_TRUE(CSetupUtil::CombinePath(c.base, c.relative, &out));
    EXPECT_EQ(u8(out), u8(c.out));
  }
  std::u16string out;
  EXPECT_FALSE(CSetupUtil::CombinePath(u"", u"x", &out));
  EXPECT_FALSE(CSetupUtil::CombinePath(u"C:\\", u"", &out));
}

class SetupRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    program_ = dir_ / "setup";
    std::ofstream(program_) << "#!/usr/bin/env python3\n"
                               "import sys\n"
                               "open(sys.argv[0] + '.args', 'w').write('\\n'.join(sys.argv[1:]))\n"
                               "sys.exit(int(sys.argv[1]))\n";
    chmod(program_.c_str(), 0755);
  }
  TempDir dir_;
  std::string program_;
};

TEST_F(SetupRun, ExitCodes) {
  struct Case {
    const char* parameters;
    int32_t result;
    BOOL restart;
    const char* args;
  } cases[] = {
      {"0 \"two words\" /IP 192.0.2.61", 0, FALSE, "0\ntwo words\n/IP\n192.0.2.61"},
      {"1 a\"b;rm -rf x\"", -1, FALSE, "1\nab;rm -rf x"},
  };
  CSetupUtil util;
  EXPECT_EQ(util.ExitCodeToResult(), -1) << "2401 before any run";
  // An exit status here has 8 bits: 3010 comes only from a program's own record.
  util.SetExitCode(3010);
  EXPECT_EQ(util.ExitCodeToResult(), 2);
  EXPECT_TRUE(util.RestartRequired());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters);
    ASSERT_TRUE(util.RunProcess(u16(program_), u16(c.parameters), TRUE, TRUE));
    EXPECT_EQ(util.ExitCodeToResult(), c.result);
    EXPECT_EQ(util.RestartRequired(), c.restart) << "a code not in the table leaves the flag";
    EXPECT_EQ(Slurp(program_ + ".args"), c.args);
  }
  fs::remove(program_ + ".args");
  EXPECT_FALSE(util.RunProcess(u16(program_), u"", TRUE, TRUE));
  EXPECT_FALSE(util.RunProcess(u"", u"0", TRUE, TRUE));
  EXPECT_FALSE(fs::exists(program_ + ".args")) << "nothing started";
  EXPECT_FALSE(util.RunProcess(u16(dir_ / "missing"), u"0", TRUE, TRUE));
  EXPECT_NE(util.LastError(), 0u);
}

TEST_F(SetupRun, ResultFiles) {
  struct Case {
    const char* name;
    const char* text;  // null: no file
    int32_t result;
    BOOL restartAfter;  // starting from TRUE
  } cases[] = {
      {"0", " 0\n", 0, FALSE},          {"10", "10", 2, TRUE},      {"-1", "-1 trailing", 4, FALSE},
      {"-20", "-20", 6, FALSE},         {"3", "3", -1, TRUE},       {"not a number", "abc", -1, TRUE},
      {"too large", "99999999999", -1, TRUE}, {"missing", nullptr, -1, FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir_ / "result.txt";
    fs::remove(path);
    if (c.text) std::ofstream(path) << c.text;
    CSetupUtil util;
    util.SetExitCode(3010);
    ASSERT_EQ(util.ExitCodeToResult(), 2);  // the flag set
    EXPECT_EQ(util.ReadResultFile(u16(path)), c.result);
    EXPECT_EQ(util.RestartRequired(), c.restartAfter);
    if (!c.text) {
      EXPECT_EQ(util.LastError(), ERROR_FILE_NOT_FOUND);
    }
  }
  CSetupUtil util;
  EXPECT_EQ(util.ReadResultFile(u""), -1);
}

TEST_F(SetupRun, IniResults) {
  struct Case {
    const char* value;
    int32_t result;
    BOOL restart;
  } cases[] = {{"1", 2, TRUE}, {"0", 0, FALSE}, {"20", 6, FALSE}, {"-1", 4, FALSE}, {"", -1, FALSE}, {"7", -1, FALSE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const std::string path = dir_ / "setup.ini";
    std::ofstream(path) << "[Result]\nCode=" << c.value << "\n";
    CSetupUtil util;
    EXPECT_EQ(util.ReadIniResult(u16(path), u"Result", u"Code"), c.result);
    EXPECT_EQ(util.RestartRequired(), c.restart);
  }
}

TEST_F(SetupRun, WorkFoldersAndLinks) {
  // Outside the work folder: reached through links only.
  fs::create_directories(dir_ / "outside/deep");
  std::ofstream(dir_ / "outside/keep.txt") << "keep";
  fs::create_directories(dir_ / "medium/Scan/sub");
  std::ofstream(dir_ / "medium/Scan/setup.ini") << "a";
  std::ofstream(dir_ / "medium/Scan/sub/data.bin") << "b";
  fs::create_directory_symlink(dir_ / "outside", dir_ / "medium/Scan/link");

  CSetupUtil util;
  const std::u16string work = util.MakeTempFolderName(u16(dir_.path()));
  EXPECT_TRUE(std::regex_match(u8(work), std::regex(dir_.path() + "\\\\_TEMP[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-"
                                                                   "[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
      << u8(work);
  EXPECT_NE(util.MakeTempFolderName(u16(dir_.path())), work);
  ASSERT_TRUE(util.CopyFolder(u16(dir_ / "medium/Scan"), work));
  const std::string copy = u8(work);
  std::string native = copy;
  for (char& ch : native)
    if (ch == '\\') ch = '/';
  EXPECT_EQ(Slurp(native + "/sub/data.bin"), "b");
  EXPECT_FALSE(fs::exists(fs::symlink_status(native + "/link"))) << "links are not copied";

  // A link inside the folder goes as a link; what it points to stays.
  fs::create_directory_symlink(dir_ / "outside", native + "/link");
  ASSERT_TRUE(util.DeletePath(work, TRUE));
  EXPECT_FALSE(fs::exists(fs::symlink_status(native)));
  EXPECT_EQ(Slurp(dir_ / "outside/keep.txt"), "keep");
  // A folder named through a link is refused.
  EXPECT_FALSE(util.DeletePath(u16(dir_ / "medium/Scan/link"), TRUE));
  EXPECT_TRUE(fs::exists(dir_ / "outside/deep"));
  EXPECT_FALSE(util.DeletePath(u16(dir_ / "gone"), TRUE));
  EXPECT_EQ(util.LastError(), ERROR_FILE_NOT_FOUND);
  ASSERT_TRUE(util.DeletePath(u16(dir_ / "medium/Scan/setup.ini"), FALSE));
  EXPECT_FALSE(fs::exists(dir_ / "medium/Scan/setup.ini"));
}

}  // namespace
