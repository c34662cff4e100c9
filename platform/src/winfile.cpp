#include "platform/winfile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/winerror.h"

namespace {

constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_FILE_EXISTS = 80;
constexpr DWORD ERROR_BUFFER_OVERFLOW = 111;

DWORD error_from_errno(int e) {
  switch (e) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EEXIST: return ERROR_FILE_EXISTS;
    case EACCES:
    case EPERM: return ERROR_ACCESS_DENIED;
    case ENAMETOOLONG: return ERROR_BUFFER_OVERFLOW;
    default: return ERROR_INVALID_PARAMETER;
  }
}

bool make_name(LPCSTR dir, LPCSTR prefix, UINT number, char* out) {
  size_t len = std::strlen(dir);
  const char* sep = (len > 0 && dir[len - 1] == '/') ? "" : "/";
  int n = std::snprintf(out, MAX_PATH, "%s%s%s%04X.TMP", dir, sep, prefix, number & 0xFFFFu);
  return n > 0 && static_cast<DWORD>(n) < MAX_PATH;
}

}  // namespace

UINT GetTempFileNameA(LPCSTR dir, LPCSTR prefix, UINT unique, char* out) {
  if (!dir || !prefix || !out) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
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
    if (number == 0) continue;
    if (!make_name(dir, prefix, number, name)) {
      SetLastError(ERROR_BUFFER_OVERFLOW);
      return 0;
    }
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

BOOL DeleteFileA(LPCSTR path) {
  if (!path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (::unlink(path) != 0) {
    SetLastError(error_from_errno(errno));
    return 0;
  }
  return 1;
}

BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) {
  if (!from || !to) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (!(flags & MOVEFILE_REPLACE_EXISTING)) {
    // link + unlink refuses an existing target without a window in between.
    if (::link(from, to) == 0) {
      ::unlink(from);
      return 1;
    }
    if (errno == EEXIST) {
      SetLastError(ERROR_FILE_EXISTS);
      return 0;
    }
    struct stat st;
    if (::lstat(to, &st) == 0) {
      SetLastError(ERROR_FILE_EXISTS);
      return 0;
    }
    // Hard links unsupported here (other file system...): plain rename.
  }
  if (::rename(from, to) != 0) {
    SetLastError(error_from_errno(errno));
    return 0;
  }
  return 1;
}

BOOL MoveFileA(LPCSTR from, LPCSTR to) { return MoveFileExA(from, to, 0); }
