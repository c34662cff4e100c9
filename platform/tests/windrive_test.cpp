/*
 * Checks drive types, disk sizes, file attributes, file times and the reading of whole ini
 * sections. Most drive tests write a mount table and a small sysfs tree into a temporary folder,
 * point the platform code at them through two environment variables and then ask about folders
 * that really exist. One test makes real mounts instead, in a forked child with its own mount
 * namespace, to see that a kept table is read again when it has changed. The remaining tests set a
 * value through the Windows call and compare it with what stat or a second call reports.
 */
#include "platform/windrive.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/utf.h"
#include "platform/winfile.h"
#include "platform/winprofile.h"
#include "platform/winsync.h"
#include "temp_dir.h"

namespace {

std::u16string w(const std::string& utf8) {
  std::u16string out;
  pel::utf8_to_utf16(utf8, out);
  return out;
}

void write(const std::string& path, const std::string& text) {
  // The parents are made first because opening a stream for writing does not create folders.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << text;
}

// Points the mount table and sysfs at fixtures for one test.
struct MountFixture {
  explicit MountFixture(const TempDir& d) {
    ::setenv("PEL_MOUNTINFO", (d / "mountinfo").c_str(), 1);
    ::setenv("PEL_SYSFS_ROOT", (d / "sys").c_str(), 1);
  }
  // The variables must not outlive the test, since the test with real mounts below has to see the
  // system's own table.
  ~MountFixture() {
    ::unsetenv("PEL_MOUNTINFO");
    ::unsetenv("PEL_SYSFS_ROOT");
  }
};

TEST(DriveType, EachMountKindFromTheMountTable) {
  TempDir d;
  ASSERT_TRUE(d.ok());
  const std::string m = d.path() + "/m";
  struct Row {
    const char* dir;
    const char* type;
    const char* device;
    UINT expected;
  } rows[] = {
      {"nfs", "nfs4", "0:50", DRIVE_REMOTE},       {"smb", "cifs", "0:51", DRIVE_REMOTE},
      {"ssh", "fuse.sshfs", "0:52", DRIVE_REMOTE}, {"cd", "iso9660", "11:0", DRIVE_CDROM},
      {"dvd", "udf", "11:1", DRIVE_CDROM},         {"ram", "tmpfs", "0:53", DRIVE_RAMDISK},
      {"usb", "vfat", "8:17", DRIVE_REMOVABLE},    {"disk", "ext4", "8:1", DRIVE_FIXED},
      {"my dir", "ramfs", "0:54", DRIVE_RAMDISK},
  };
  // The root mount catches what no other row holds. Its device 259:2 has no entry in the sysfs
  // fixture and must count as fixed.
  std::string table = "21 1 259:2 / / rw,relatime shared:1 - ext4 /dev/root rw\n";
  for (const Row& r : rows) {
    std::filesystem::create_directories(m + "/" + r.dir + "/sub");
    std::string point = m + "/" + r.dir;
    std::string escaped;
    // The mount table separates its fields by spaces, so a space inside a path is written as \040:
    // "my dir" becomes my\040dir.
    for (char c : point) escaped += c == ' ' ? std::string("\\040") : std::string(1, c);
    table += "30 21 " + std::string(r.device) + " / " + escaped + " rw - " + r.type + " src rw\n";
  }
  write(d / "mountinfo", table);
  // The partition 8:17 of a removable disk; 8:1 of a fixed one.
  write(d / "sys/dev/block/8:17/../removable", "1\n");
  // 8:17 is a plain folder here, so the flag written through ".." lies in sys/dev/block itself and
  // the partition has none of its own; the answer must come from the parent. The folder 8:1 shares
  // that parent but carries its own 0, which has to win.
  std::filesystem::create_directories(d / "sys/dev/block/8:17");
  write(d / "sys/dev/block/8:1/removable", "0\n");
  // The fixture starts after the table and flags are complete, and before the first question.
  MountFixture f(d);
  for (const Row& r : rows) {
    // The folder below the mount point has no row of its own and takes the type of the mount that
    // holds it. The next line asks for the mount point itself, with a backslash in the path.
    EXPECT_EQ(GetDriveTypeW(w(m + "/" + r.dir + "/sub").c_str()), r.expected) << r.dir;
    EXPECT_EQ(GetDriveTypeW(w(m + "\\" + r.dir).c_str()), r.expected) << r.dir;
  }
  // The server form is remote without any row in the table. A relative path and a missing folder
  // have no root, even though the root mount would cover the missing one.
  EXPECT_EQ(GetDriveTypeW(u"//server/share"), DRIVE_REMOTE);
  EXPECT_EQ(GetDriveTypeW(u"relative/path"), DRIVE_NO_ROOT_DIR);
  EXPECT_EQ(GetDriveTypeW(w(m + "/missing").c_str()), DRIVE_NO_ROOT_DIR);
  // A mount point that only starts like the path does not hold it.
  std::filesystem::create_directories(m + "/nfsx");
  // "nfsx" begins with the text of the mount point "nfs", but the match has to end at a separator,
  // so the folder falls to the root mount.
  EXPECT_EQ(GetDriveTypeW(w(m + "/nfsx").c_str()), DRIVE_FIXED);
}

TEST(DriveType, RemovableTotalIsTheDeviceSize) {
  TempDir d;
  ASSERT_TRUE(d.ok());
  std::filesystem::create_directories(d / "floppy");
  write(d / "mountinfo", "30 1 2:0 / " + d.path() + "/floppy rw - vfat /dev/fd0 rw\n");
  write(d / "sys/dev/block/2:0/removable", "1\n");
  write(d / "sys/dev/block/2:0/size", "2880\n");
  MountFixture f(d);
  ULARGE_INTEGER total{}, avail{};
  ASSERT_TRUE(GetDiskFreeSpaceExW(w(d / "floppy").c_str(), &avail, &total, nullptr));
  // The size in sysfs counts sectors of 512 bytes: 2880 * 512 = 1474560. The folder really lies on
  // the disk of the test, so this total can come from the fixture alone.
  EXPECT_EQ(total.QuadPart, 2880ull * 512);
  EXPECT_EQ(GetDriveTypeW(w(d / "floppy").c_str()), DRIVE_REMOVABLE);
}

TEST(FileAttributes, ReadOnlyIsTheOwnerWriteBit) {
  TempDir d;
  ASSERT_TRUE(d.ok());
  write(d / "f", "x");
  ASSERT_TRUE(SetFileAttributesW(w(d / "f").c_str(), FILE_ATTRIBUTE_READONLY));
  struct stat st;
  ASSERT_EQ(::stat((d / "f").c_str(), &st), 0);
  // Read-only takes the write bit from owner, group and others. The mode is examined, not an
  // attempted write, because root may write regardless of these bits.
  EXPECT_EQ(st.st_mode & 0222, 0u);
  EXPECT_EQ(GetFileAttributesW(w(d / "f").c_str()), FILE_ATTRIBUTE_READONLY);
  ASSERT_TRUE(SetFileAttributesW(w(d / "f").c_str(), FILE_ATTRIBUTE_NORMAL));
  ASSERT_EQ(::stat((d / "f").c_str(), &st), 0);
  // Going back to normal is required to restore the owner's bit; nothing is asked of the other
  // two.
  EXPECT_NE(st.st_mode & S_IWUSR, 0u);
  EXPECT_EQ(GetFileAttributesW(w(d / "f").c_str()), FILE_ATTRIBUTE_NORMAL);
  EXPECT_FALSE(SetFileAttributesW(w(d / "missing").c_str(), FILE_ATTRIBUTE_NORMAL));
}

TEST(FileTime, SetTimesReadBack) {
  TempDir d;
  ASSERT_TRUE(d.ok());
  write(d / "f", "x");
  HANDLE h = CreateFileW(w(d / "f").c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // 2001-02-03 04:05:06.7 UTC and a second later.
  FILETIME access{0x6A3C5E00u + 0, 0x01C08D9Au}, write{0x6A3C5E00u + 10000000u, 0x01C08D9Au};
  // FILETIME counts steps of 100 ns, so the 10000000 added to the write time is one second. The
  // sum stays within the low half, which is why both times share a high half. The null leaves the
  // creation time out.
  ASSERT_TRUE(SetFileTime(h, nullptr, &access, &write));
  FILETIME a{}, m{};
  ASSERT_TRUE(GetFileTime(h, nullptr, &a, &m));
  EXPECT_EQ(a.dwLowDateTime, access.dwLowDateTime);
  EXPECT_EQ(a.dwHighDateTime, access.dwHighDateTime);
  EXPECT_EQ(m.dwLowDateTime, write.dwLowDateTime);
  CloseHandle(h);
  struct stat st;
  ASSERT_EQ(::stat((d / "f").c_str(), &st), 0);
  // Both times have the same fraction of a second, so the whole seconds differ by exactly 1.
  EXPECT_EQ(st.st_mtim.tv_sec, st.st_atim.tv_sec + 1);
}

// The mount table kept between questions follows what changes it: a forked
// child's own, a move to a mount namespace of its own, a mount made and one
// taken away since the last question. Each step is a folder's drive type,
// asked in a child (exit status: the first step that answered wrongly).
TEST(DriveType, TheKeptMountTableFollowsEachChange) {
  TempDir d;
  ASSERT_TRUE(d.ok());
  const std::string a = d.path() + "/a", b = d.path() + "/b";
  ASSERT_EQ(::mkdir(a.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(b.c_str(), 0755), 0);
  // Asking before the fork gives the parent a table to keep, which the child then inherits and
  // must not trust blindly.
  const UINT before = GetDriveTypeW(w(a).c_str());
  // On a RAM disk a tmpfs mount would not change the answer, and the steps would prove nothing.
  if (before == DRIVE_RAMDISK) GTEST_SKIP() << "the test folder is on a RAM disk already";
  constexpr int kNoNamespace = 77;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto type = [](const std::string& p) { return GetDriveTypeW(w(p).c_str()); };
    if (type(a) != before) _exit(1);
    // Making every mount private keeps the child's mounts from spreading back to the parent.
    // Without the rights for this the child leaves with 77, which lies outside the step numbers
    // and turns into a skip.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", a.c_str(), "tmpfs", 0, "size=64k") != 0)
      _exit(kNoNamespace);
    const struct {
      std::function<bool()> change;  // made before the question
      const std::string* folder;
      UINT expected;
    } steps[] = {
        {[] { return true; }, &a, DRIVE_RAMDISK},  // the new namespace's table
        {[] { return true; }, &b, before},
        {[&] { return ::mount("tmpfs", b.c_str(), "tmpfs", 0, "size=64k") == 0; }, &b, DRIVE_RAMDISK},
        {[&] { return ::umount(a.c_str()) == 0; }, &a, before},
    };
    // Step 1 was the question before the new namespace, so the table of steps starts at 2 and ends
    // at 5.
    int step = 2;
    for (const auto& s : steps) {
      // The change has to run before the question; the short circuit also reports a failed mount
      // or unmount under that step's number.
      if (!s.change() || type(*s.folder) != s.expected) _exit(step);
      ++step;
    }
    // _exit skips destructors, so the child does not delete the temporary folder that the parent
    // still uses.
    _exit(0);
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kNoNamespace) GTEST_SKIP() << "no mount namespace with a tmpfs can be made here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the step that answered wrongly";
  // The parent's namespace saw none of it.
  EXPECT_EQ(GetDriveTypeW(w(a).c_str()), before);
}

TEST(ProfileSection, EntriesInFileOrderWithoutComments) {
  TempDir d;
  ASSERT_TRUE(d.ok());
  write(d / "s.ini", "[x]\r\nq=0\r\n[S]\r\n a = 1 \r\n; note\r\nb=2\r\n\r\nA=3\r\nplain\r\n[y]\r\nz=9\r\n");
  WCHAR buf[64];
  DWORD n = GetPrivateProfileSectionW(u"s", buf, 64, w(d / "s.ini").c_str());
  // The section is found without regard to case, blanks around name and value go, and "A=3" stays
  // although "a" came before. Each entry ends in a null: 4 + 4 + 4 + 6 = 18 units.
  EXPECT_EQ(std::u16string(buf, n), std::u16string(u"a=1\0b=2\0A=3\0plain\0", 18));
  // A second null closes the list and is not counted.
  EXPECT_EQ(buf[n], 0);
  n = GetPrivateProfileSectionW(u"S", buf, 6, w(d / "s.ini").c_str());
  // A short buffer gives its size less the two closing nulls, 6 - 2 = 4.
  EXPECT_EQ(n, 4u);
  EXPECT_EQ(GetPrivateProfileSectionW(u"none", buf, 64, w(d / "s.ini").c_str()), 0u);
}

}  // namespace
