// The scanner software's set-up run against a set-up program of the test's
// own (a python script) that records its arguments, writes the case's result
// file and exits with the case's code.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "install/scan_launch.h"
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

// Runs on any system the tests run on.
class TestLauncher : public CScanLauncher {
 protected:
  int32_t OsVersion() const override { return 13; }
};

class ScanLaunch : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    const std::string package = dir_ / "medium/Software/Scan/i386_amd64/Common";
    fs::create_directories(package + "/data");
    fs::create_directories(dir_ / "medium/Driver/x64");
    fs::create_directories(dir_ / "work");
    const char* script =
        "#!/usr/bin/env python3\n"
        "import os, sys\n"
        "here = os.path.dirname(os.path.abspath(sys.argv[0]))\n"
        "work = os.path.dirname(here)\n"
        "open(os.path.join(work, 'args.txt'), 'w').write('\\n'.join(sys.argv[1:]))\n"
        "result, code = open(os.path.join(work, 'case.txt')).read().split()\n"
        "if result != 'none':\n"
        "    open(os.path.join(here, 'update_log.txt'), 'w').write(result + '\\n')\n"
        "sys.exit(int(code))\n";
    // The platform starts "setup" for "setup.exe"; both lie in the package.
    for (const char* name : {"setup", "setup.exe"}) {
      std::ofstream(package + "/" + name) << script;
      chmod((package + "/" + name).c_str(), 0755);
    }
    std::ofstream(package + "/data/scan.dat") << "scan";
  }
  std::u16string Base() const { return Windows(dir_ / "medium/Driver"); }
  std::u16string Work() const { return Windows(dir_ / "work"); }
  TempDir dir_;
};

TEST_F(ScanLaunch, ResultsAndCommandLines) {
  struct Case {
    const char* name;
    const char* result;  // "none": no result file
    int exitCode;
    BOOL update;
    BOOL ok;
    int32_t restart;
    const char* args;
  } cases[] = {
      {"0", "0", 0, FALSE, TRUE, 0, "/v\n/s\n/clone_wait\n/IP\n192.0.2.61\n/_Model\nPEL \"WIDE\" 3600\\"},
      {"10: restart", "10", 0, FALSE, TRUE, 1, nullptr},
      {"-1", "-1", 0, FALSE, FALSE, 0, nullptr},
      {"-20", "-20", 0, FALSE, FALSE, 0, nullptr},
      {"another value: the launcher's flag, unchanged", "7", 0, FALSE, TRUE, 0, nullptr},
      {"no result file, exit 0", "none", 0, FALSE, TRUE, 0, nullptr},
      {"no result file, exit 1", "none", 1, FALSE, FALSE, 0, nullptr},
      {"update", "0", 0, TRUE, TRUE, 0, "/v\n/s\n/clone_wait\n/update"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(dir_ / "work/case.txt") << c.result << " " << c.exitCode;
    TestLauncher launcher;
    int32_t restart = 5;
    const BOOL ok = c.update ? launcher.UpdateScanSoftware(Base(), Work(), &restart)
                             : launcher.InstallScanSoftware(Base(), Work(), u"192.0.2.61",
                                                            u"PEL \"WIDE\" 3600\\", &restart);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(restart, c.restart);
    if (c.args) {
      EXPECT_EQ(Slurp(dir_ / "work/args.txt"), c.args);
    }
    EXPECT_FALSE(fs::exists(dir_ / "work/Scan")) << "the work copy is removed";
    EXPECT_TRUE(fs::exists(dir_ / "medium/Software/Scan/i386_amd64/Common/data/scan.dat"));
  }
}

TEST_F(ScanLaunch, RefusedBeforeAnythingIsCopied) {
  struct Case {
    const char* name;
    std::u16string base, address;
  } cases[] = {
      {"address with a switch of its own", Base(), u"192.0.2.61\" /update \""},
      {"host name", Base(), u"printer.example"},
      {"no package", Windows(dir_ / "elsewhere/Driver"), u"192.0.2.61"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(dir_ / "work/case.txt") << "0 0";
    TestLauncher launcher;
    int32_t restart = 0;
    EXPECT_FALSE(launcher.InstallScanSoftware(c.base, Work(), c.address, u"M", &restart));
    EXPECT_FALSE(fs::exists(dir_ / "work/Scan"));
    EXPECT_FALSE(fs::exists(dir_ / "work/args.txt"));
  }
  TestLauncher launcher;
  int32_t restart = 0;
  std::ofstream(dir_ / "work/case.txt") << "0 0";
  EXPECT_TRUE(launcher.InstallScanSoftware(Base(), Work(), u"fe80::1", u"", &restart));
  EXPECT_EQ(Slurp(dir_ / "work/args.txt"), "/v\n/s\n/clone_wait\n/IP\nfe80::1");
}

TEST(ScanLaunchText, CommandLines) {
  EXPECT_EQ(CScanLauncher::BuildScanSetupCommandLine(u"192.0.2.61", u"M", TRUE), u" /v\"\" /s /clone_wait /update");
  EXPECT_EQ(CScanLauncher::BuildScanSetupCommandLine(u"", u"", FALSE), u" /v\"\" /s /clone_wait");
  EXPECT_EQ(CScanLauncher::BuildScanSetupCommandLine(u"10.0.0.1", u"A\\\"B", FALSE),
            u" /v\"\" /s /clone_wait /IP \"10.0.0.1\" /_Model \"A\\\\\\\"B\"");
  EXPECT_EQ(CScanLauncher::GetScanSourceFolder(u"C:\\M\\Driver"), u"C:\\M\\Software\\Scan\\i386_amd64\\Common\\");
}

}  // namespace
