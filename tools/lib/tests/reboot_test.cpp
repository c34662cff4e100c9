// The restart after an upgrade carries out the renames put off until then,
// and only for an administrator.
#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "lu/state.h"
#include "lu_test.h"
#include "platform/winerror.h"
#include "platform/winfile.h"

namespace {

TEST(RebootWindow, CarriesOutADelayedRename) {
  if (geteuid() != 0) GTEST_SKIP() << "the machine hive's owner is root here";
  RootEnv env;
  const std::string d = env.dir().path();
  put_file(d + "/LuDll.new", "new");
  put_file(d + "/LuDll.so", "old");
  // The delay flag just records the rename, so the target still reads "old" until the restart is
  // carried out. The replace flag is needed because LuDll.so already exists.
  ASSERT_TRUE(MoveFileExW(w(d + "/LuDll.new").c_str(), w(d + "/LuDll.so").c_str(),
                          MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(read_file(d + "/LuDll.so"), "old");
  EXPECT_TRUE(TzLu_RebootWindow());
  EXPECT_EQ(read_file(d + "/LuDll.so"), "new");
  EXPECT_FALSE(std::filesystem::exists(d + "/LuDll.new"));
}

TEST(RebootWindow, RefusedToAUserWhoIsNoAdministrator) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run a child as another user";
  const passwd* nobody = getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody";
  RootEnv env;
  // Lets the child enter the folder as another user, so that a refusal is not simply a matter of
  // folder permissions.
  ASSERT_EQ(::chmod(env.dir().path().c_str(), 0755), 0);
  const std::string d = env.dir().path();
  put_file(d + "/LuDll.new", "new");
  ASSERT_TRUE(MoveFileExW(w(d + "/LuDll.new").c_str(), w(d + "/LuDll.so").c_str(), MOVEFILE_DELAY_UNTIL_REBOOT));
  pid_t pid = ::fork();
  if (pid == 0) {
    // The order matters: once setuid has given up root, the process may no longer change its
    // groups. Exit code 70 keeps a failed switch apart from the results below.
    if (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(70);
    BOOL r = TzLu_RebootWindow();
    // Code 0 stands for the expected refusal, 1 for a restart that was allowed and 2 for a refusal
    // with another error. _exit skips the exit handlers and buffered output inherited from the
    // parent test process.
    _exit(r ? 1 : GetLastError() == ERROR_PRIVILEGE_NOT_HELD ? 0 : 2);
  }
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The refused call must leave the recorded rename undone, with both names as they were.
  EXPECT_TRUE(std::filesystem::exists(d + "/LuDll.new"));
  EXPECT_FALSE(std::filesystem::exists(d + "/LuDll.so"));
}

}  // namespace
