/*
 * Makes temporary file names, deletes files and moves them, using POSIX calls on paths that
 * native_path has translated. Failures return 0 and leave their reason in the last error.
 * Immediate deletes and moves first ask exclusively_locked, and after success pass the changed
 * paths to note_entry_change, so an open sync batch can include their folders. A move delayed
 * until reboot skips both steps and is only recorded.
 */
#include "platform/winfile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/pendingrename.h"
#include "platform/winerror.h"
#include "kernel_internal.h"

namespace {

using pel::kernel::error_from_errno;

// The buffer must hold MAX_PATH characters. Folder "/tmp", prefix "abc" and number 0x1A2B give
// "/tmp/abc1A2B.TMP". snprintf returns the length it wanted, so a result of MAX_PATH or more means
// the name was cut.
bool make_name(LPCSTR dir, LPCSTR prefix, UINT number, char* out) {
  size_t len = std::strlen(dir);
  const char* sep = (len > 0 && dir[len - 1] == '/') ? "" : "/";
  int n = std::snprintf(out, MAX_PATH, "%s%s%s%04X.TMP", dir, sep, prefix, number & 0xFFFFu);
  return n > 0 && static_cast<DWORD>(n) < MAX_PATH;
}

// Windows keeps full paths for later: the current folder may differ then.
std::string absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char cwd[4096];
  return ::getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + path : path;
}

}  // namespace

UINT GetTempFileNameA(LPCSTR dirIn, LPCSTR prefix, UINT unique, char* out) {
  std::string native;
  if (!dirIn || !prefix || !out || !pel::kernel::native_path(dirIn, native)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const char* dir = native.c_str();
  // A number chosen by the caller only forms the name: no file is created and none is looked for.
  // Only the low 16 bits count, so 0x12345 yields 2345.
  if (unique != 0) {
    if (!make_name(dir, prefix, unique, out)) {
      SetLastError(ERROR_BUFFER_OVERFLOW);
      return 0;
    }
    return unique & 0xFFFFu;
  }
  // Start at a random number so that names are not guessable in order.
  std::random_device rd;
  UINT start = rd() & 0xFFFFu;
  char name[MAX_PATH];
  for (UINT i = 0; i < 0x10000u; ++i) {
    UINT number = (start + i) & 0xFFFFu;
    // Zero is the failure result, so it cannot be a file's number. A start of 0xFFFF tries FFFF,
    // passes over 0 and goes on with 1.
    if (number == 0) continue;
    if (!make_name(dir, prefix, number, name)) {
      SetLastError(ERROR_BUFFER_OVERFLOW);
      return 0;
    }
    // O_EXCL tests and creates in one step, so two callers cannot get the same name. The empty
    // file stays behind to reserve it.
    int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0) {
      ::close(fd);
      std::memcpy(out, name, std::strlen(name) + 1);
      return number;
    }
    if (errno != EEXIST) {
      SetLastError(error_from_errno(errno));
      return 0;
    }
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}

BOOL DeleteFileA(LPCSTR pathIn) {
  std::string path;
  if (!pathIn || !pel::kernel::native_path(pathIn, path)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // unlink pays no heed to flock locks, so the sharing rule has to be enforced here.
  if (pel::kernel::exclusively_locked(path)) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return 0;
  }
  if (::unlink(path.c_str()) != 0) {
    SetLastError(error_from_errno(errno));
    return 0;
  }
  pel::kernel::note_entry_change(path);
  return 1;
}

BOOL MoveFileExA(LPCSTR fromIn, LPCSTR toIn, DWORD flags) {
  std::string fromPath, toPath;
  // No target with MOVEFILE_DELAY_UNTIL_REBOOT: delete the source then.
  const bool deleteLater = !toIn && (flags & MOVEFILE_DELAY_UNTIL_REBOOT);
  if (!fromIn || !pel::kernel::native_path(fromIn, fromPath) ||
      (!deleteLater && (!toIn || !pel::kernel::native_path(toIn, toPath)))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Handled before the lock checks, so a file in use can still be scheduled.
  if (flags & MOVEFILE_DELAY_UNTIL_REBOOT) {
    // Only recorded now; `pelplat boot` carries it out at the next start.
    if (flags & MOVEFILE_COPY_ALLOWED) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    pel::PendingRename op;
    op.from = absolute(fromPath);
    op.replace = (flags & MOVEFILE_REPLACE_EXISTING) != 0;
    if (!deleteLater) op.to = absolute(toPath);
    DWORD r = pel::add_pending_rename(op);
    if (r != ERROR_SUCCESS) SetLastError(r);
    return r == ERROR_SUCCESS ? 1 : 0;
  }
  const char* from = fromPath.c_str();
  const char* to = toPath.c_str();
  if (pel::kernel::exclusively_locked(fromPath) ||
      ((flags & MOVEFILE_REPLACE_EXISTING) && pel::kernel::exclusively_locked(toPath))) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return 0;
  }
  if (!(flags & MOVEFILE_REPLACE_EXISTING)) {
    // link + unlink refuses an existing target without a window in between.
    if (::link(from, to) == 0) {
      ::unlink(from);
      pel::kernel::note_entry_change(fromPath);
      pel::kernel::note_entry_change(toPath);
      return 1;
    }
    if (errno == EEXIST) {
      SetLastError(ERROR_FILE_EXISTS);
      return 0;
    }
    struct stat st;
    // rename would silently replace the target, so it is looked for first; lstat also finds a
    // dangling symbolic link.
    if (::lstat(to, &st) == 0) {
      SetLastError(ERROR_FILE_EXISTS);
      return 0;
    }
    // Hard links unsupported here (other file system...): plain rename.
  }
  if (::rename(from, to) != 0) {
    // rename cannot cross file systems; the copy is made only if the caller allowed it, and sets
    // its own last error.
    if (errno == EXDEV && (flags & MOVEFILE_COPY_ALLOWED)) return pel::kernel::move_by_copy(fromPath, toPath);
    SetLastError(error_from_errno(errno));
    return 0;
  }
  pel::kernel::note_entry_change(fromPath);
  pel::kernel::note_entry_change(toPath);
  return 1;
}

BOOL MoveFileA(LPCSTR from, LPCSTR to) { return MoveFileExA(from, to, 0); }
