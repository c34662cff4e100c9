#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "lu/files.h"
#include "lu_test.h"

namespace {

// Mount table and sysfs of the test's own.
struct Mounts {
  Mounts(const TempDir& d, const std::string& table) {
    put_file(d / "mountinfo", table);
    ::setenv("PEL_MOUNTINFO", (d / "mountinfo").c_str(), 1);
    ::setenv("PEL_SYSFS_ROOT", (d / "sys").c_str(), 1);
  }
  ~Mounts() {
    ::unsetenv("PEL_MOUNTINFO");
    ::unsetenv("PEL_SYSFS_ROOT");
  }
};

TEST(Media, KindsAndTheFloppyLimit) {
  TempDir d;
  ASSERT_TRUE(d.ok());
  for (const char* dir : {"fd", "stick", "cd", "net", "ram", "disk"}) std::filesystem::create_directories(d / dir);
  auto line = [&](const char* dev, const char* dir, const char* type) {
    return std::string("40 1 ") + dev + " / " + (d / dir) + " rw - " + type + " src rw\n";
  };
  Mounts m(d, "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n" + line("2:0", "fd", "vfat") + line("8:16", "stick", "vfat") +
                  line("11:0", "cd", "iso9660") + line("0:60", "net", "nfs") + line("0:61", "ram", "tmpfs") +
                  line("8:2", "disk", "ext4"));
  // 2,846 sectors are 1,457,152 bytes: a floppy; two more are one KiB too many.
  put_file(d / "sys/dev/block/2:0/removable", "1\n");
  put_file(d / "sys/dev/block/2:0/size", "2846\n");
  put_file(d / "sys/dev/block/8:16/removable", "1\n");
  put_file(d / "sys/dev/block/8:16/size", "2848\n");
  struct Row {
    std::string path;
    TZLU_DRIVETYPE kind;
  } rows[] = {
      {d / "fd", TZLU_DRIVE_FLOPPY},        {d / "stick/not/yet/made", TZLU_DRIVE_REMOVABLE},
      {d / "cd", TZLU_DRIVE_CDROM},         {d / "net", TZLU_DRIVE_REMOTE},
      {d / "ram", TZLU_DRIVE_RAMDISK},      {d / "disk", TZLU_DRIVE_FIXED},
      {"//server/share", TZLU_DRIVE_REMOTE}, {"relative", TZLU_DRIVE_UNKNOWN},
  };
  for (const Row& r : rows) EXPECT_EQ(TzLu_CheckMedia(w(r.path).c_str()), r.kind) << r.path;
  put_file(d / "sys/dev/block/8:16/size", "2847\n");
  EXPECT_EQ(TzLu_CheckMedia(w(d / "stick").c_str()), TZLU_DRIVE_FLOPPY);
  // A folder on a remote share does not exist here, so it is no folder.
  EXPECT_FALSE(TzLu_IsExistDir(u"//server/share/none"));
  EXPECT_TRUE(TzLu_IsExistDir(w(d / "cd").c_str()));
}

bool namespaces() { return run("unshare -m true 2>/dev/null && echo yes").find("yes") != std::string::npos; }

// A file system of the test's own keeps still while both look: a tmpfs of
// 6 GiB, more than 32 bits of bytes.
TEST(Media, FreeSpaceAsDfSeesIt) {
  TempDir d;
  ASSERT_TRUE(d.ok());
  if (namespaces()) {
    std::filesystem::create_directories(d / "mnt");
    const std::string mnt = quoted(d / "mnt");
    std::string out = run("unshare -m sh -c " + quoted("mount -t tmpfs -o size=6g lutest " + mnt + " && head -c 5000000 /dev/zero > " +
                                                       quoted(d / "mnt/fill") + " && " + quoted(bin_folder() + "/pellu") +
                                                       " space " + mnt + " && df -B1K --output=avail,size " + mnt + " | tail -1"));
    unsigned long long ours = 0, ourTotal = 0, df = 0, dfTotal = 0;
    ASSERT_EQ(std::sscanf(out.c_str(), "%llu %llu %llu %llu", &ours, &ourTotal, &df, &dfTotal), 4) << out;
    EXPECT_EQ(ours, df);
    EXPECT_EQ(ourTotal, dfTotal);
    EXPECT_EQ(ourTotal, 6ull << 20);
    return;
  }
  // Other processes write to the same file system: compare only when df
  // reads the same before and after our reading.
  for (int attempt = 0; attempt < 5; ++attempt) {
    std::string before = run("df -B1K --output=avail " + quoted(d.path()) + " | tail -1");
    DWORD kib = 0;
    ASSERT_TRUE(TzLu_GetDiskFreeSpace(w(d.path()).c_str(), &kib));
    std::string after = run("df -B1K --output=avail " + quoted(d.path()) + " | tail -1");
    if (before != after) continue;
    unsigned long long avail = std::strtoull(before.c_str(), nullptr, 10);
    EXPECT_EQ(kib, avail > 0xFFFFFFFFull ? 0xFFFFFFFFull : avail);
    return;
  }
  GTEST_SKIP() << "the file system's free space kept changing";
}

TEST(Media, RealTmpfsIsARamDisk) {
  TempDir d;
  ASSERT_TRUE(d.ok());
  std::filesystem::create_directories(d / "mnt");
  int status = -1;
  if (!namespaces()) GTEST_SKIP() << "no mount namespace can be made here";
  std::string out = run("unshare -m sh -c " +
                            quoted("mount -t tmpfs lutest " + quoted(d / "mnt") + " && " +
                                   quoted(bin_folder() + "/pellu") + " media " + quoted(d / "mnt")),
                        &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, "6 ramdisk\n");
}

}  // namespace

namespace {

// A network namespace of the test's own: only loopback, then a pair of
// virtual interfaces brought up.
TEST(Network, AvailableOnlyWithAnInterfaceBeyondLoopback) {
  if (run("unshare -n true 2>/dev/null && echo yes").find("yes") == std::string::npos)
    GTEST_SKIP() << "no network namespace can be made here";
  const std::string pellu = quoted(bin_folder() + "/pellu");
  EXPECT_EQ(run("unshare -n sh -c " + quoted("ip link set lo up && " + pellu + " network")), "0\n");
  EXPECT_EQ(run("unshare -n sh -c " + quoted("ip link add lu0 type veth peer name lu1 && ip link set lu0 up && "
                                             "ip link set lu1 up && " + pellu + " network")),
            "1\n");
}

}  // namespace
