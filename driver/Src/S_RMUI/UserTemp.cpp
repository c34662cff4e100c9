/*
 * Tests or deletes a single file, but only inside the per-user temporary folder. SplitUserTempPath
 * resolves the folder and checks where it lies; the two public calls then open that folder and do
 * the rest relative to its handle. Anything that fails on the way counts as refused and returns 0.
 */
#include "UserTemp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/utf.h"
#include "platform/winfile.h"

namespace {

// The folder of path (resolved) when it lies in the per-user temporary
// folder, and its last component; the name is no link and no "..".
bool SplitUserTempPath(const WCHAR* path, std::string* folder, std::string* name) {
  std::string utf8;
  if (!path || !*path || !pel::utf16_to_utf8(path, utf8)) return false;
  for (char& c : utf8)
    if (c == '\\') c = '/';
  const size_t slash = utf8.find_last_of('/');
  // A bare file name has no folder to check and is refused.
  if (slash == std::string::npos) return false;
  *name = utf8.substr(slash + 1);
  if (name->empty() || *name == "." || *name == "..") return false;
  WCHAR temp[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
  std::string tempUtf8;
  if (n == 0 || n > MAX_PATH || !pel::utf16_to_utf8(std::u16string(temp, n), tempUtf8)) return false;
  // realpath resolves links and ".." on both sides, so real locations are compared. It returns
  // null for a folder that does not exist.
  char* base = realpath(tempUtf8.c_str(), nullptr);
  // With the only slash at position 0 the folder part would be empty, so the root is named
  // outright.
  char* dir = realpath(slash == 0 ? "/" : utf8.substr(0, slash).c_str(), nullptr);
  bool inside = false;
  if (base && dir) {
    const std::string b(base), d(dir);
    // The character after the prefix must be a slash: for base /tmp/u, /tmp/u/a is inside but
    // /tmp/u2 is not. A base of "/" already ends in its slash.
    inside = d == b || (d.size() > b.size() && d.compare(0, b.size(), b) == 0 && (b == "/" || d[b.size()] == '/'));
    *folder = d;
  }
  free(base);
  free(dir);
  return inside;
}

}  // namespace

int cCom_IsUserTempFile(const WCHAR* path) {
  std::string folder, name;
  if (!SplitUserTempPath(path, &folder, &name)) return 0;
  // O_NOFOLLOW makes the open fail if the resolved folder has since been replaced by a link.
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) return 0;
  struct stat st {};
  // The name is examined without following it, so a link is not a regular file here even if it
  // points to one.
  const bool regular = fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
  close(dir);
  return regular ? 1 : 0;
}

int cCom_DeleteUserTempFile(const WCHAR* path) {
  std::string folder, name;
  if (!SplitUserTempPath(path, &folder, &name)) return 0;
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) return 0;
  struct stat st {};
  // Check and removal use the same folder handle, so renaming or replacing the folder's path in
  // between does not redirect the removal.
  const bool done = fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
                    unlinkat(dir, name.c_str(), 0) == 0;
  close(dir);
  return done ? 1 : 0;
}

