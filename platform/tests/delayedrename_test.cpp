// Renames put off until start-up: recorded where Windows keeps them, carried
// out by `pelplat boot`.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "child_process.h"
#include "pelplat_run.h"
#include "platform/pendingrename.h"
#include "platform/winerror.h"
#include "platform/winfile.h"
#include "platform/winreg.h"
#include "root_env.h"

namespace {

// Widens each char to one UTF-16 unit without decoding UTF-8, so it is right for ASCII paths only.
std::u16string w(const std::string& s) { return std::u16string(s.begin(), s.end()); }

std::u16string windows_path(const std::string& s) {
  std::u16string out = u"\\??\\";
  for (char c : s) out += c == '/' ? u'\\' : static_cast<char16_t>(c);
  return out;
}

// Reads the raw value into data and returns the registry's error code. When the key or the value
// is missing, data keeps what it held before, so callers must look at the result first.
LONG pending_value(std::u16string& data) {
  HKEY k = nullptr;
  LONG r = RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Control\\Session Manager", 0, KEY_READ, &k);
  if (r != ERROR_SUCCESS) return r;
  DWORD type = 0, size = 0;
  r = RegQueryValueExW(k, u"PendingFileRenameOperations", nullptr, &type, nullptr, &size);
  // The first query, with no buffer, gave the size in bytes, hence the halving to UTF-16 units.
  // The second one fills the buffer, terminators included, since the layout test compares every
  // NUL.
  if (r == ERROR_SUCCESS) {
    data.assign(size / 2, u'\0');
    r = RegQueryValueExW(k, u"PendingFileRenameOperations", nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                         &size);
    if (type != REG_MULTI_SZ) r = ERROR_INVALID_DATA;
  }
  RegCloseKey(k);
  return r;
}

// Follows four requests through their whole life: recorded with nothing moved, stored in the
// registry layout, listed, carried out by a boot, and gone afterwards. The temporary root must
// stay in place throughout, because the pelplat runs find the list through env.
TEST(DelayedRename, RecordedInTheWindowsLayoutAndCarriedOutInOrderByPelplatBoot) {
  RootEnv env;
  const std::string d = env.dir().path();
  write_file(d + "/new.so", "new module");
  write_file(d + "/old.so", "old module");
  write_file(d + "/stale.log", "stale");
  write_file(d + "/taken.src", "would overwrite");
  write_file(d + "/taken", "keep me");
  struct Op {
    std::string from, to;
    DWORD flags;
  } ops[] = {
      {d + "/old.so", "", MOVEFILE_DELAY_UNTIL_REBOOT},  // goes first: the replacement takes its place
      {d + "/new.so", d + "/old.so", MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING},
      {d + "/stale.log", "", MOVEFILE_DELAY_UNTIL_REBOOT},
      {d + "/taken.src", d + "/taken", MOVEFILE_DELAY_UNTIL_REBOOT},
  };
  // An empty target is passed as null, which asks for a deletion rather than a rename.
  for (const Op& op : ops)
    ASSERT_TRUE(MoveFileExW(w(op.from).c_str(), op.to.empty() ? nullptr : w(op.to).c_str(), op.flags)) << op.from;
  // Nothing moved yet.
  EXPECT_EQ(read_file(d + "/new.so"), "new module");
  // The deletion of old.so is already on record here, so the file's presence shows that recording
  // alone touches nothing.
  EXPECT_EQ(read_file(d + "/old.so"), "old module");
  std::u16string value;
  ASSERT_EQ(pending_value(value), ERROR_SUCCESS);
  // Each request is a pair of NUL-terminated strings, source then target. A deletion has an empty
  // target and so shows two NULs in a row, "!" before a target stands for leave to replace, and
  // one more NUL closes the list. The NULs are added as single characters because a literal added
  // as a pointer would end at its first NUL.
  const std::u16string expected = windows_path(d + "/old.so") + u'\0' + u'\0' + windows_path(d + "/new.so") + u'\0' +
                                  u"!" + windows_path(d + "/old.so") + u'\0' + windows_path(d + "/stale.log") + u'\0' +
                                  u'\0' + windows_path(d + "/taken.src") + u'\0' + windows_path(d + "/taken") + u'\0' +
                                  u'\0';
  EXPECT_EQ(value, expected);
  EXPECT_EQ(pelplat(env, "boot --list").out, "delete " + d + "/old.so\nreplace " + d + "/new.so -> " + d +
                                                 "/old.so\ndelete " + d + "/stale.log\nrename " + d + "/taken.src -> " +
                                                 d + "/taken\n");
  // Order decides the outcome: old.so is deleted and then new.so takes its name. The other way
  // round, the deletion would remove the new module. The failing rename comes last, and the three
  // requests before it still take effect.
  ToolRun boot = pelplat(env, "boot");
  EXPECT_EQ(boot.status, 1);  // the rename onto an existing file without leave to replace
  EXPECT_EQ(read_file(d + "/old.so"), "new module");
  EXPECT_FALSE(std::filesystem::exists(d + "/new.so"));
  EXPECT_FALSE(std::filesystem::exists(d + "/stale.log"));
  EXPECT_EQ(read_file(d + "/taken"), "keep me");
  EXPECT_EQ(read_file(d + "/taken.src"), "would overwrite");
  // The value goes away although one rename failed, so that rename is not tried again and the next
  // boot returns 0.
  EXPECT_EQ(pending_value(value), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(pelplat(env, "boot").status, 0);  // nothing left to do
  EXPECT_EQ(pelplat(env, "boot --list").out, "");

  // A delayed move cannot be combined with leave to copy; the call is refused at once instead of
  // being recorded.
  EXPECT_FALSE(MoveFileExW(w(d + "/taken").c_str(), w(d + "/x").c_str(),
                           MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_COPY_ALLOWED));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// Puts three malformed values in the registry and expects the same from each: boot exits with 1,
// the parser returns ERROR_INVALID_DATA, and the value is still there at its old size.
TEST(DelayedRename, ADamagedListIsReportedAndLeftAlone) {
  RootEnv env;
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Control\\Session Manager", 0, nullptr,
                            0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_SUCCESS);
  // The strings are built with explicit lengths because they contain NULs; without a count they
  // would end at the first one. The first and last cases hold the same characters and differ in
  // registry type and byte count.
  struct Case {
    const char* what;
    DWORD type;
    std::u16string data;
  } cases[] = {
      {"not a list", REG_SZ, std::u16string(u"\\??\\/x\0\0", 8)},
      {"no prefix", REG_MULTI_SZ, std::u16string(u"/etc/passwd\0\0\0", 14)},
      {"odd bytes", REG_MULTI_SZ, std::u16string(u"\\??\\/x\0\0", 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Eight units make 16 bytes, and "odd bytes" stores 15 of them, so its last UTF-16 unit is cut
    // in half.
    DWORD bytes = static_cast<DWORD>(c.data.size() * 2) - (std::string(c.what) == "odd bytes" ? 1 : 0);
    ASSERT_EQ(RegSetValueExW(k, u"PendingFileRenameOperations", 0, c.type, reinterpret_cast<const BYTE*>(c.data.data()),
                             bytes),
              ERROR_SUCCESS);
    EXPECT_EQ(pelplat(env, "boot").status, 1);
    std::vector<pel::PendingRename> ops;
    EXPECT_EQ(pel::pending_renames(ops), ERROR_INVALID_DATA);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(k, u"PendingFileRenameOperations", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, bytes);
  }
  RegCloseKey(k);
}

// The parent must be root to start a child as another user, so the test skips itself otherwise.
// The chmod to 0755 lets that user reach the victim file, so that the folder's own mode does not
// stand in the way of the request.
TEST(DelayedRename, OnlyAnAdministratorMayRecordOne) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run a child as another user";
  const passwd* nobody = getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody";
  RootEnv env;
  ASSERT_EQ(::chmod(env.dir().path().c_str(), 0755), 0);
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(k);
  write_file(env.dir() / "victim", "x");
  ChildProcess user(nobody);
  EXPECT_EQ(user.ask("delete-later " + (env.dir() / "victim")), "0 5");
  // The refused request must also leave no entry behind for a later boot to carry out.
  EXPECT_EQ(pelplat(env, "boot --list").out, "");
}

TEST(Pelplat, VersionAndAdministratorCommands) {
  RootEnv env;
  std::filesystem::create_directories(env.root() + "/config");
  write_file(env.root() + "/config/platform.ini", "[System]\nVersion=6.1\nProductType=server\nServicePack=1\n");
  EXPECT_EQ(pelplat(env, "version").out, "6.1.7601 server Service Pack 1\n");
  // The answer is checked for root only; for other users the test expects nothing in particular.
  if (geteuid() == 0) {
    EXPECT_EQ(pelplat(env, "admin").out, "yes\n");
  }
  EXPECT_EQ(pelplat(env, "version extra").status, 64);
}

}  // namespace
