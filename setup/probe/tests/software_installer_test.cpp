// Additional software's set-up run against a program of the test's own (a
// python script) that writes the case's result files beside itself and
// exits with the case's code.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "install/software_installer.h"
#include "probe_test_util.h"
#include "temp_dir.h"

using namespace probe;
using probe::testutil::u16;
namespace fs = std::filesystem;

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::u16string Windows(const std::string& path) {
  std::u16string out = u16(path);
  for (char16_t& c : out)
    if (c == u'/') c = u'\\';
  return out;
}

class SoftwareRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    fs::create_directories(dir_ / "medium/tool");
    fs::create_directories(dir_ / "work");
    // The case: lines "file<TAB>text" to write beside the program, then the exit code.
    const char* script =
        "#!/usr/bin/env python3\n"
        "import os, sys\n"
        "here = os.path.dirname(os.path.abspath(sys.argv[0]))\n"
        "base = os.path.dirname(here)\n"
        "open(os.path.join(base, 'args.txt'), 'w').write('\\n'.join(sys.argv[1:]))\n"
        "lines = open(os.path.join(base, 'case.txt')).read().split('\\n')\n"
        "for line in lines[:-1]:\n"
        "    name, text = line.split('\\t')\n"
        "    open(os.path.join(here, name), 'w').write(text.replace('|', '\\n'))\n"
        "sys.exit(int(lines[-1]))\n";
    for (const char* name : {"setup", "setup.exe"}) {
      std::ofstream(dir_ / ("medium/tool/" + std::string(name))) << script;
      chmod((dir_ / ("medium/tool/" + std::string(name))).c_str(), 0755);
    }
    std::ofstream(dir_ / "medium/tool/data.cab") << "cab";
  }
  TempDir dir_;
};

TEST_F(SoftwareRun, ResultFileCascade) {
  const char* ini = "[ResponseResult]|ResultCode=";
  struct Case {
    const char* name;
    std::string files;  // "name\ttext\n" each
    int exitCode;
    int32_t result, restart;
  } cases[] = {
      {"setup.log 0, result.txt -1 not read", std::string("setup.log\t") + ini + "0\nresult.txt\t" + ini + "-1\n", 1,
       1, 0},
      {"setup.log 1: restart", std::string("setup.log\t") + ini + "1\n", 0, 1, 1},
      {"setup.log 20", std::string("setup.log\t") + ini + "20\n", 0, 0, 0},
      {"result.txt -1", std::string("result.txt\t") + ini + "-1\n", 0, 0, 0},
      {"BATCH_INSTALL 1", "setup.log\t[ResponseResult]|BATCH_INSTALL=1\n", 0, 1, 1},
      {"update_log.txt 10", "update_log.txt\t10\n", 0, 1, 1},
      {"update_log.txt -20", "update_log.txt\t-20\n", 0, 0, 0},
      {"plain setup.log -1", "setup.log\t-1\n", 0, 0, 0},
      {"plain result.txt 0", "result.txt\t0\n", 1, 1, 0},
      {"exit code 0", "", 0, 1, 0},
      {"exit code 1", "", 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(dir_ / "work/case.txt") << c.files << c.exitCode;
    CSetupUtil util;
    int32_t restart = 7;
    EXPECT_EQ(RunSoftwareInstaller(util, Windows(dir_ / "work"), Windows(dir_ / "target dir"),
                                   Windows(dir_ / "medium/tool/setup.exe"), u"/qn", &restart),
              c.result);
    EXPECT_EQ(restart, c.restart);
    // The target goes as the set-up's own " /v" text, split where it has a blank.
    std::string target = dir_ / "target";
    for (char& ch : target)
      if (ch == '/') ch = '\\';
    EXPECT_EQ(Slurp(dir_ / "work/args.txt"), "/v" + target + "\ndir\n/qn");
    size_t left = 0;
    for (const auto& entry : fs::directory_iterator(dir_.path() + "/work")) left += entry.is_directory();
    EXPECT_EQ(left, 0u) << "the work folder is removed";
    EXPECT_TRUE(fs::is_directory(dir_ / "target dir"));
    EXPECT_TRUE(fs::exists(dir_ / "medium/tool/data.cab"));
    EXPECT_FALSE(fs::exists(dir_ / "medium/tool/setup.log")) << "the medium is not written";
  }
}

TEST_F(SoftwareRun, MissingProgramAndWorkFolder) {
  CSetupUtil util;
  int32_t restart = 0;
  EXPECT_EQ(RunSoftwareInstaller(util, Windows(dir_ / "work"), u"", Windows(dir_ / "medium/none/setup.exe"), u"",
                                 &restart),
            11);
  EXPECT_EQ(RunInstallerAndReadResult(&restart, util, Windows(dir_ / "medium/none/setup.exe"), u"", u""), 0);
}

}  // namespace
