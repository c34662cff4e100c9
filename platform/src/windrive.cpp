/*
 * Answers Windows calls about drives, free space, attributes, file times and folder removal with
 * POSIX calls. The drive calls map a path to its mount through the process's mount table, then ask
 * sysfs about the block device behind it. The table's text is kept between calls under a mutex and
 * read again when poll reports a change. The public calls report failure through SetLastError,
 * except GetDriveTypeW, whose result itself tells.
 */
#include "platform/windrive.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "kernel_internal.h"
#include "platform/winerror.h"

using pel::kernel::error_from_errno;
using pel::kernel::native_path;

namespace {

struct Mount {
  std::string point;
  std::string type;
  std::string device;  // "major:minor"
};

std::string env_or(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}

// Mount points escape blanks, tabs, newlines and backslashes as \ooo.
std::string unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '3') {
      // For example "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a blank. A first digit of at most 3
      // keeps the value within one byte.
      out += static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

bool under(const std::string& path, const std::string& point) {
  if (point == "/") return true;
  // The match must end at a path boundary, so "/mnt/a" is under "/mnt" but "/mntx" is not.
  return path.compare(0, point.size(), point) == 0 && (path.size() == point.size() || path[point.size()] == '/');
}

// The process's mount table as last read. The setup tools ask for each
// folder they check, and the kernel makes the table's text afresh for each
// read; a descriptor kept on it tells by poll whether a mount came or went
// since, in the mount namespace it was opened in (which the namespace's
// inode checks, and a forked child opens its own).
struct KeptTable {
  std::mutex lock;
  int fd = -1;
  // The process that opened `fd`; another id means a fork happened since.
  pid_t pid = 0;
  ino_t ns = 0;
  std::string text;
};

bool read_from(int fd, std::string& out) {
  out.clear();
  // The descriptor stays open between reads and stands at the end after the last one, so it is
  // rewound first.
  return ::lseek(fd, 0, SEEK_SET) == 0 && pel::kernel::read_to_end(fd, out);
}

bool mount_table(std::string& table) {
  const char* fixture = std::getenv("PEL_MOUNTINFO");
  // A table named by the environment is read anew on each call and never kept.
  if (fixture && *fixture) return pel::kernel::read_whole_file(fixture, table);
  // Never freed, so a call made while static objects are being destroyed at exit still finds it.
  static KeptTable* kept = new KeptTable;
  std::lock_guard<std::mutex> hold(kept->lock);
  struct stat ns;
  // 0 stands for an unknown namespace; the test below then drops the descriptor, as the kept text
  // can't be matched to a namespace.
  const ino_t now = ::stat("/proc/self/ns/mnt", &ns) == 0 ? ns.st_ino : 0;
  if (kept->fd >= 0 && (kept->pid != ::getpid() || kept->ns != now || !now)) {
    ::close(kept->fd);
    kept->fd = -1;
  }
  if (kept->fd >= 0) {
    // No event: the table is as it was read. One since (POLLPRI, with
    // POLLERR) is taken by this poll, and the read below sees the change.
    pollfd p{kept->fd, POLLPRI, 0};
    const int n = ::poll(&p, 1, 0);
    if (n == 0) {
      table = kept->text;
      return true;
    }
  } else {
    kept->fd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    kept->pid = ::getpid();
    kept->ns = now;
  }
  if (kept->fd >= 0 && read_from(kept->fd, kept->text)) {
    // Copied while the lock is held, since another thread may refill the kept text right after.
    table = kept->text;
    return true;
  }
  // If the kept descriptor can't be opened or read, it is dropped and the table is read once
  // directly; the next call tries to open it again.
  if (kept->fd >= 0) ::close(kept->fd);
  kept->fd = -1;
  return pel::kernel::read_whole_file("/proc/self/mountinfo", table);
}

// The mount with the longest point that holds `path`; the last one listed
// wins among equals, as it hides the others.
bool mount_of(const std::string& path, Mount& found) {
  // One read of the table, its lines and fields seen in place.
  std::string table;
  if (!mount_table(table)) return false;
  bool any = false;
  std::vector<std::string_view> f;
  for (size_t start = 0; start < table.size();) {
    size_t stop = table.find('\n', start);
    if (stop == std::string::npos) stop = table.size();
    const std::string_view line(table.data() + start, stop - start);
    start = stop + 1;
    f.clear();
    size_t i = 0;
    while (i < line.size()) {
      size_t j = line.find(' ', i);
      if (j == std::string_view::npos) j = line.size();
      f.push_back(line.substr(i, j - i));
      i = j + 1;
    }
    size_t dash = 0;
    // Optional fields of varying number start at index 6 and end with "-", so the type's place
    // must be searched for. In "36 35 8:1 / /data rw shared:1 - ext4 /dev/sda1 rw" the dash is at
    // 7 and the type at 8.
    for (size_t k = 6; k < f.size(); ++k)
      if (f[k] == "-") {
        dash = k;
        break;
      }
    if (f.size() < 7 || dash == 0 || dash + 1 >= f.size()) continue;
    std::string point = unescape(std::string(f[4]));
    if (!under(path, point)) continue;
    if (any && point.size() < found.point.size()) continue;
    found = {point, std::string(f[dash + 1]), std::string(f[2])};
    any = true;
  }
  return any;
}

bool read_number(const std::string& file, unsigned long long& v) {
  std::string text;
  if (!pel::kernel::read_whole_file(file, text)) return false;
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
  // from_chars skips no blanks itself, hence the loop above. It stops at the first non-digit, so
  // the newline at the end of a sysfs file does no harm.
  const auto [end, ec] = std::from_chars(p, text.c_str() + text.size(), v);
  return ec == std::errc() && end != p;
}

// The block device's sysfs folder value, looked for on the partition and
// then on the whole disk it belongs to.
bool block_value(const std::string& device, const char* name, unsigned long long& v) {
  // The entry under dev/block is a symbolic link, so "/.." leads to the parent of the device's
  // real folder, which for a partition is its disk. A value both have, such as "size", comes from
  // the partition.
  std::string base = env_or("PEL_SYSFS_ROOT", "/sys") + "/dev/block/" + device;
  return read_number(base + "/" + name, v) || read_number(base + "/../" + name, v);
}

bool removable(const Mount& m) {
  unsigned long long r = 0;
  // Major number 0 marks file systems with no block device behind them, so sysfs is not asked. A
  // value that can't be read counts as not removable.
  return m.device.rfind("0:", 0) != 0 && block_value(m.device, "removable", r) && r == 1;
}

bool absolute_path(LPCWSTR pathW, std::string& path) {
  if (!pathW || !native_path(pathW, path) || path.empty() || path[0] != '/') return false;
  return true;
}

}  // namespace

UINT GetDriveTypeW(LPCWSTR pathW) {
  std::string path;
  if (!absolute_path(pathW, path)) return DRIVE_NO_ROOT_DIR;
  // A path that starts with two slashes is a network share by its form alone, and is answered
  // before the file system is touched.
  if (path.size() > 1 && path[1] == '/') return DRIVE_REMOTE;
  struct stat st;
  // This test is needed before the mount lookup: the mount at "/" holds every absolute path, so a
  // missing folder would otherwise get a drive type.
  if (::stat(path.c_str(), &st) != 0) return DRIVE_NO_ROOT_DIR;
  Mount m;
  if (!mount_of(path, m)) return DRIVE_UNKNOWN;
  const std::string& t = m.type;
  if (t == "nfs" || t == "nfs4" || t == "cifs" || t == "smb3" || t == "fuse.sshfs") return DRIVE_REMOTE;
  if (t == "iso9660" || t == "udf") return DRIVE_CDROM;
  if (t == "tmpfs" || t == "ramfs") return DRIVE_RAMDISK;
  return removable(m) ? DRIVE_REMOVABLE : DRIVE_FIXED;
}

BOOL GetDiskFreeSpaceExW(LPCWSTR pathW, ULARGE_INTEGER* freeToCaller, ULARGE_INTEGER* total,
                         ULARGE_INTEGER* totalFree) {
  std::string path;
  if (!pathW || !native_path(pathW, path)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  struct statvfs vs;
  if (::statvfs(path.c_str(), &vs) != 0) {
    SetLastError(error_from_errno(errno));
    return FALSE;
  }
  // statvfs counts blocks in f_frsize units; f_bsize is used only where that is zero.
  const unsigned long long unit = vs.f_frsize ? vs.f_frsize : vs.f_bsize;
  unsigned long long all = static_cast<unsigned long long>(vs.f_blocks) * unit;
  Mount m;
  unsigned long long sectors = 0;
  // For removable media the total is the device's own size, not the file system's. sysfs counts it
  // in units of 512 bytes whatever the hardware uses, so 2048 sectors are 1 MiB. The two free
  // counts still come from statvfs.
  if (mount_of(path, m) && removable(m) && block_value(m.device, "size", sectors)) all = sectors * 512;
  // f_bavail leaves out blocks reserved for privileged users, which f_bfree includes, so the
  // caller's figure can be the smaller one.
  if (freeToCaller) freeToCaller->QuadPart = static_cast<unsigned long long>(vs.f_bavail) * unit;
  if (total) total->QuadPart = all;
  if (totalFree) totalFree->QuadPart = static_cast<unsigned long long>(vs.f_bfree) * unit;
  return TRUE;
}

BOOL SetFileAttributesW(LPCWSTR pathW, DWORD attributes) {
  std::string path;
  struct stat st;
  if (!pathW || !native_path(pathW, path)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (::stat(path.c_str(), &st) != 0) {
    SetLastError(error_from_errno(errno));
    return FALSE;
  }
  mode_t mode = st.st_mode & 07777;
  // Only bit 0x1 has an effect. Setting it takes write permission from everyone, clearing it gives
  // it back to the owner alone: 0664 becomes 0444, then 0644.
  if (attributes & 0x1) mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
  else mode |= S_IWUSR;
  // chmod is skipped when nothing would change, so a caller who may not change the mode still
  // succeeds then.
  if (mode != (st.st_mode & 07777) && ::chmod(path.c_str(), mode) != 0) {
    SetLastError(error_from_errno(errno));
    return FALSE;
  }
  return TRUE;
}

namespace {

FILETIME filetime_of(const timespec& ts) {
  // FILETIME counts 100 ns steps from 1601, and 11644473600 is the number of seconds from there to
  // 1970. Unix time 0 thus becomes 116444736000000000.
  uint64_t v = (static_cast<uint64_t>(ts.tv_sec) + 11644473600ull) * 10000000ull + static_cast<uint64_t>(ts.tv_nsec) / 100;
  return FILETIME{static_cast<DWORD>(v), static_cast<DWORD>(v >> 32)};
}

timespec timespec_of(const FILETIME* ft) {
  // UTIME_OMIT makes futimens leave this time as it is, so a null pointer means "don't change".
  if (!ft) return timespec{0, UTIME_OMIT};
  uint64_t v = (static_cast<uint64_t>(ft->dwHighDateTime) << 32) | ft->dwLowDateTime;
  int64_t secs = static_cast<int64_t>(v / 10000000ull) - 11644473600ll;
  // The remainder is in 100 ns steps: 5 becomes 500 ns.
  return timespec{static_cast<time_t>(secs), static_cast<long>(v % 10000000ull) * 100};
}

}  // namespace

BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) {
  int fd = pel::kernel::file_descriptor(file);
  struct stat st;
  if (fd < 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (::fstat(fd, &st) != 0) {
    SetLastError(error_from_errno(errno));
    return FALSE;
  }
  if (creation) *creation = filetime_of(st.st_ctim);
  if (lastAccess) *lastAccess = filetime_of(st.st_atim);
  if (lastWrite) *lastWrite = filetime_of(st.st_mtim);
  return TRUE;
}

// The creation time is accepted but not applied, as futimens sets only access and modification
// times.
BOOL SetFileTime(HANDLE file, const FILETIME*, const FILETIME* lastAccess, const FILETIME* lastWrite) {
  int fd = pel::kernel::file_descriptor(file);
  if (fd < 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  timespec times[2] = {timespec_of(lastAccess), timespec_of(lastWrite)};
  if (::futimens(fd, times) != 0) {
    SetLastError(error_from_errno(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR pathW) {
  std::string path;
  if (!pathW || !native_path(pathW, path)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // rmdir removes only an empty folder, so contents are never deleted along with it.
  if (::rmdir(path.c_str()) != 0) {
    SetLastError(error_from_errno(errno));
    return FALSE;
  }
  return TRUE;
}
