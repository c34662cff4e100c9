// The upgrade program run silently from two generated media, an older and a
// newer one: its exit codes, what it changes and what it leaves.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "drv_test.h"
#include "lu/ludll.h"
#include "lu_test.h"
#include "platform/spool_store.h"
#include "platform/winsync.h"

namespace {

namespace fs = std::filesystem;

// A root at 5.2 (this system's drivers, installed by the engine itself), a
// temporary folder of its own and two media with the program beside their
// files: the driver module at 1.0.0.0 on the older, 1.10.0.0 on the newer.
class UpliftLab {
 public:
  UpliftLab() {
    fs::create_directories(env.dir() / "tmp");
    tmp = env.dir() / "tmp";
    put_file(env.root() + "/config/platform.ini", "[System]\nVersion=5.2\n");
    older = medium("older", "1.0.0.0");
    newer = medium("newer", "1.10.0.0");
  }
  // The program's environment, then the command.
  std::string prefix() const {
    return "env PEL_ROOT=" + ::quoted(env.root()) + " TMPDIR=" + ::quoted(tmp) + " LD_LIBRARY_PATH=" +
           ::quoted(bin_folder()) + " PEL_MSGBOX_ANSWERS=OK ";
  }
  int uplift(const std::string& disk, const std::string& args) const {
    int status = -1;
    run(prefix() + ::quoted(disk + "/uplift") + " " + args + " >/dev/null 2>&1", &status);
    return status;
  }
  int pellu(const std::string& args) const {
    int status = -1;
    run(prefix() + ::quoted(bin_folder() + "/pellu") + " " + args + " >/dev/null 2>&1", &status);
    return status;
  }
  std::string installed_version() const {
    return run(prefix() + ::quoted(bin_folder() + "/pellu") + " version " +
               ::quoted(env.root() + "/spool/drivers/x64/3/PEL Wide 7905/pelrender.so") + " 2>/dev/null");
  }

  RootEnv env;
  std::string tmp, older, newer;

 private:
  std::string medium(const std::string& name, const std::string& version) {
    const std::string disk = env.dir() / name;
    int status = -1;
    run("python3 " + ::quoted(PEL_LU_MEDIA) + " " + ::quoted(disk) + " --models 1 2>&1", &status);
    EXPECT_EQ(status, 0);
    versioned_module(disk + "/pelrender.so", version);
    for (const char* f : {"uplift", "LuRes.res", "LuSUTINI.so"})
      fs::copy_file(bin_folder() + "/" + f, disk + "/" + f, fs::copy_options::overwrite_existing);
    return disk;
  }
};

TEST(Uplift, SilentCheckUpgradeAndCheckAgain) {
  UpliftLab lab;
  ASSERT_EQ(lab.pellu("install " + ::quoted(lab.older) + " 'PEL Wide 7905'"), 0);
  ASSERT_EQ(lab.pellu("create-printer Demo FILE: " + ::quoted(lab.older) + " 'PEL Wide 7905'"), 0);
  const std::string old = lab.installed_version();
  ASSERT_EQ(old, "1.0.0.0\n");

  EXPECT_EQ(lab.uplift(lab.newer, "PELWIDECHK"), 101);
  EXPECT_EQ(lab.installed_version(), old);
  EXPECT_EQ(lab.uplift(lab.newer, "pelwide"), 0);
  EXPECT_EQ(lab.installed_version(), "1.10.0.0\n");
  auto printer = pel::SpoolStore::printer("Demo");
  ASSERT_TRUE(printer);
  EXPECT_EQ(printer->driver, "PEL Wide 7905");
  EXPECT_EQ(lab.uplift(lab.newer, "PELWIDECHK"), 100);
  EXPECT_EQ(lab.uplift(lab.older, "PELWIDECHK"), 102);
}

TEST(Uplift, CommandLinesThatEndWithMinusOne) {
  UpliftLab lab;
  // A program folder whose path is 221 bytes long.
  std::string deep = lab.env.dir().path() + "/";
  deep += std::string(221 - deep.size(), 'd');
  ASSERT_EQ(deep.size(), 221u);
  fs::create_directories(deep);
  for (const auto& e : fs::directory_iterator(lab.newer)) fs::copy(e.path(), deep / e.path().filename(), fs::copy_options::recursive);
  struct Case {
    const char* what;
    std::string disk, args;
  } cases[] = {
      {"a 221-byte program folder", deep, "PELWIDE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(lab.uplift(c.disk, c.args), 255);
  }
}

// A command line that names no family is told in an error box (text 162),
// and the exit code stays 0; nothing is installed.
TEST(Uplift, AnUnknownCommandLineIsToldAndEndsWithZero) {
  UpliftLab lab;
  const std::string log = lab.tmp + "/pel-" + std::to_string(::getuid()) + "/msgbox.log";
  for (const char* args : {"NOPE", "'\"PELWIDE\"'", "' PELWIDE'"}) {
    SCOPED_TRACE(args);
    fs::remove(log);
    EXPECT_EQ(lab.uplift(lab.newer, args), 0);
    std::ifstream in(log);
    const std::string shown((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(shown.find("The command line names no printer family this program knows."), std::string::npos) << shown;
    EXPECT_NE(shown.find("\t0x00000010\t"), std::string::npos) << shown;  // an error box
  }
  EXPECT_FALSE(pel::SpoolStore::driver("PEL Wide 7905"));
}

// Start-up failures that say nothing of their own are no success either.
TEST(Uplift, StartFailuresEndWithMinusOne) {
  struct Case {
    const char* what;
    void (*spoil)(UpliftLab&);
  } cases[] = {
      // No family in the catalogue, and an INF of an unknown driver type adds none.
      {"a catalogue of no families",
       [](UpliftLab& lab) {
         put_file(lab.newer + "/SUT.INI", "[Common]\r\nVersion=1.00\r\nFamilies=0\r\n");
         int status = -1;
         run("sed -i 's/^DriverVer=.*/DriverVer=04\\/01\\/2026,9.10.0.0\r/' " + ::quoted(lab.newer + "/pelwide.inf"),
             &status);
         ASSERT_EQ(status, 0);
       }},
      {"an unsupported system",
       [](UpliftLab& lab) { put_file(lab.env.root() + "/config/platform.ini", "[System]\nVersion=4.5\n"); }},
      {"a program without version information",
       [](UpliftLab& lab) {
         int status = -1;
         run("objcopy --remove-section .pelversion " + ::quoted(lab.newer + "/uplift") + " 2>&1", &status);
         ASSERT_EQ(status, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UpliftLab lab;
    ASSERT_EQ(lab.pellu("install " + ::quoted(lab.older) + " 'PEL Wide 7905'"), 0);
    c.spoil(lab);
    EXPECT_EQ(lab.uplift(lab.newer, "PELWIDE"), 255);
    EXPECT_EQ(lab.uplift(lab.newer, ""), 255);
    EXPECT_EQ(lab.installed_version(), "1.0.0.0\n");
  }
}

TEST(Uplift, ASilentCheckThatFailsIsNoSuccess) {
  UpliftLab lab;
  ASSERT_EQ(lab.pellu("install " + ::quoted(lab.older) + " 'PEL Wide 7905'"), 0);
  // The medium lacks a file its INF copies: the check cannot decide.
  fs::remove(lab.newer + "/pelui.so");
  // The check sets no code of its own: -1, never the 0 of a success.
  EXPECT_EQ(lab.uplift(lab.newer, "PELWIDE"), 255);
  EXPECT_EQ(lab.installed_version(), "1.0.0.0\n");
}

TEST(Uplift, ASecondInstanceEndsWithEleven) {
  UpliftLab lab;
  const char* old = std::getenv("TMPDIR");
  const std::string saved = old ? old : "";
  ::setenv("TMPDIR", lab.tmp.c_str(), 1);
  HANDLE held = CreateMutexW(nullptr, FALSE, u"PEL Driver Upgrade");
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(lab.uplift(lab.newer, "PELWIDE"), 11);
  EXPECT_EQ(lab.uplift(lab.newer, "PELWIDECHK"), 11);
  CloseHandle(held);
  if (old) ::setenv("TMPDIR", saved.c_str(), 1);
  else ::unsetenv("TMPDIR");
  // Nothing installed: a silent upgrade finds nothing to do.
  EXPECT_EQ(lab.uplift(lab.newer, "PELWIDE"), 0);
}

TEST(Uplift, ASilentRunOfAnotherUserEndsWithTen) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run as nobody";
  UpliftLab lab;
  ASSERT_EQ(lab.pellu("install " + ::quoted(lab.older) + " 'PEL Wide 7905'"), 0);
  // Everyone may read the root and run the program; only its owner may write.
  const std::string shared = lab.env.dir().path() + "/shared-tmp";
  fs::create_directories(shared);
  fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
  int status = -1;
  run("chmod -R a+rX " + ::quoted(lab.env.dir().path()) + " && chmod 1777 " + ::quoted(shared), &status);
  ASSERT_EQ(status, 0);
  run("env PEL_ROOT=" + ::quoted(lab.env.root()) + " TMPDIR=" + ::quoted(shared) + " LD_LIBRARY_PATH=" +
          ::quoted(bin_folder()) + " setpriv --reuid=65534 --regid=65534 --clear-groups " +
          ::quoted(lab.newer + "/uplift") + " PELWIDE >/dev/null 2>&1",
      &status);
  EXPECT_EQ(status, 10);
  EXPECT_EQ(lab.installed_version(), "1.0.0.0\n");
}

}  // namespace
