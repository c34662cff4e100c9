// A restart carries out the renames put off until start-up, for an
// administrator only.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/pendingrename.h"
#include "platform/winerror.h"
#include "platform/winfile.h"
#include "platform/winshutdown.h"
#include "platform/winsync.h"
#include "platform/winwow64.h"
#include "root_env.h"

namespace {

// Widens byte by byte, so the result is right for ASCII paths only; a UTF-8 sequence would turn
// into several wrong characters.
std::u16string w(const std::string& s) { return std::u16string(s.begin(), s.end()); }

TEST(Shutdown, RestartCarriesOutTheDelayedRenames) {
  if (geteuid() != 0) GTEST_SKIP() << "the machine hive's owner is root here";
  RootEnv env;
  const std::string d = env.dir().path();
  write_file(d + "/next.so", "next");
  write_file(d + "/gone.log", "x");
  // With MOVEFILE_DELAY_UNTIL_REBOOT the call only queues the rename, which is why next.so must
  // still exist after both calls.
  ASSERT_TRUE(MoveFileExW(w(d + "/next.so").c_str(), w(d + "/live.so").c_str(), MOVEFILE_DELAY_UNTIL_REBOOT));
  // A null target queues a deletion instead of a rename.
  ASSERT_TRUE(MoveFileExW(w(d + "/gone.log").c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
  ASSERT_TRUE(std::filesystem::exists(d + "/next.so"));

  HANDLE token = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token));
  TOKEN_PRIVILEGES tp{1, {{{0, 0}, SE_PRIVILEGE_ENABLED}}};
  // Fills in the LUID left as {0, 0} above; it has to be known before the privilege can be
  // enabled.
  ASSERT_TRUE(LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &tp.Privileges[0].Luid));
  EXPECT_TRUE(AdjustTokenPrivileges(token, FALSE, &tp, 0, nullptr, nullptr));
  // AdjustTokenPrivileges can return TRUE without enabling everything asked for, so only the last
  // error shows that the privilege was really granted.
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  CloseHandle(token);

  EXPECT_TRUE(ExitWindowsEx(EWX_REBOOT, SHTDN_REASON_FLAG_PLANNED));
  EXPECT_EQ(read_file(d + "/live.so"), "next");
  EXPECT_FALSE(std::filesystem::exists(d + "/next.so"));
  EXPECT_FALSE(std::filesystem::exists(d + "/gone.log"));
  // The restart must also empty the queue, or the same operations would run again at the next one.
  std::vector<pel::PendingRename> ops;
  EXPECT_EQ(pel::pending_renames(ops), ERROR_SUCCESS);
  EXPECT_TRUE(ops.empty());
}

TEST(Shutdown, AUserWhoIsNoAdministratorLacksThePrivilegeAndNothingHappens) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run a child as another user";
  const passwd* nobody = getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody";
  RootEnv env;
  // Mode 0755 lets the other user enter and read the folder, though not write to it.
  ASSERT_EQ(::chmod(env.dir().path().c_str(), 0755), 0);
  const std::string d = env.dir().path();
  write_file(d + "/next.so", "next");
  ASSERT_TRUE(MoveFileExW(w(d + "/next.so").c_str(), w(d + "/live.so").c_str(), MOVEFILE_DELAY_UNTIL_REBOOT));
  ChildProcess user(nobody);
  // In the Windows error list 1300 is ERROR_NOT_ALL_ASSIGNED and 1314 is ERROR_PRIVILEGE_NOT_HELD.
  EXPECT_EQ(user.ask("reboot"), "1300 0 1314");
  EXPECT_TRUE(std::filesystem::exists(d + "/next.so"));
  EXPECT_FALSE(std::filesystem::exists(d + "/live.so"));
  // A refused restart leaves the queue as it was: the one rename is still waiting.
  std::vector<pel::PendingRename> ops;
  EXPECT_EQ(pel::pending_renames(ops), ERROR_SUCCESS);
  EXPECT_EQ(ops.size(), 1u);
}

TEST(Shutdown, UnknownRequestsAreRefused) {
  RootEnv env;
  LUID luid{};
  // The name is a real one on Windows, yet the lookup here does not know it.
  EXPECT_FALSE(LookupPrivilegeValueW(nullptr, u"SeDebugPrivilege", &luid));
  EXPECT_EQ(GetLastError(), ERROR_NO_SUCH_PRIVILEGE);
  // EWX_REBOOT is accepted alone in the first test, but refused once EWX_POWEROFF is added to it.
  struct {
    UINT flags;
  } cases[] = {{EWX_SHUTDOWN}, {EWX_POWEROFF}, {EWX_LOGOFF}, {EWX_REBOOT | EWX_POWEROFF}};
  for (auto c : cases) {
    EXPECT_FALSE(ExitWindowsEx(c.flags, 0)) << c.flags;
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED) << c.flags;
  }
  TOKEN_PRIVILEGES tp{};
  EXPECT_FALSE(AdjustTokenPrivileges(nullptr, FALSE, &tp, 0, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace
