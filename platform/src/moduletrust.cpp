/*
 * Judges a shared object file by its type and by who owns and may write to it and its folder. The
 * text checks answer with the first problem found, or an empty string for none; the BOOL entry
 * answers through the last error instead. Wide names are first turned into the native file name.
 */
#include "platform/moduletrust.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "kernel_internal.h"
#include "platform/winerror.h"

namespace pel {

namespace {

const char* owner_or_mode_problem(const struct stat& st) {
  if (st.st_uid != 0 && st.st_uid != ::geteuid()) return "belongs to another user";
  // Applied to the folder too, since whoever can write there can replace the file. A folder of
  // mode 1777 fails here.
  if (st.st_mode & (S_IWGRP | S_IWOTH)) return "is writable by group or others";
  return nullptr;
}

}  // namespace

std::string module_trust_problem(const std::string& path) {
  if (path.empty()) return "no path";
  struct stat st;
  // lstat() looks at a link itself, so a symbolic link is refused below as not a regular file.
  if (::lstat(path.c_str(), &st) != 0) return path + ": " + std::string(errno == ENOENT ? "no such file" : "cannot be read");
  if (!S_ISREG(st.st_mode)) return path + ": not a regular file";
  if (const char* why = owner_or_mode_problem(st)) return path + ": " + why;
  const size_t slash = path.find_last_of('/');
  // "lib.so" gives ".", "/lib.so" gives "/" and "/opt/a/lib.so" gives "/opt/a".
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return folder + ": not a folder";
  if (const char* why = owner_or_mode_problem(st)) return "folder " + folder + " " + why;
  return {};
}

}  // namespace pel

BOOL PelIsTrustedModuleFileW(LPCWSTR path) {
  std::string native;
  if (!pel::kernel::native_path(path, native)) return FALSE;
  // The file LoadLibraryW would open for the name.
  native = pel::kernel::shared_object_name(native.c_str());
  struct stat st;
  if (::lstat(native.c_str(), &st) != 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  if (!pel::is_trusted_module_file(native)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

std::string pel::module_file_trust_problem(LPCWSTR path) {
  std::string native;
  if (!path || !pel::kernel::native_path(path, native)) return "no path";
  return module_trust_problem(pel::kernel::shared_object_name(native.c_str()));
}
