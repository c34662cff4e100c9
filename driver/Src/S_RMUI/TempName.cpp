#include "TempName.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/winfile.h"

namespace {

bool upper(char c) { return c >= 'A' && c <= 'Z'; }
bool hex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

}  // namespace

// Alive, or not ours to judge (another user's): only "no such process"
// counts as gone.
int TempName_ProcessGone(int pid) { return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH; }

int TempName_Make(const WCHAR* folder, const WCHAR* prefix, WCHAR* out) {
  if (!folder || !prefix || !out) return 0;
  std::u16string p;
  for (int i = 0; i < 3 && prefix[i]; ++i) p += prefix[i];
  if (p.size() != 3) return 0;
  for (char c : std::to_string(::getpid())) p += char16_t(c);
  p += u'-';
  return GetTempFileNameW(folder, p.c_str(), 0, out) != 0;
}

int TempName_OwnerOf(const char* name) {
  if (!name) return 0;
  const size_t n = std::strlen(name);
  // prefix(3) pid(1..10) '-' hex(4) ".TMP"
  if (n < 3 + 1 + 1 + 4 + 4 || n > 3 + 10 + 1 + 4 + 4) return 0;
  if (!upper(name[0]) || !upper(name[1]) || !upper(name[2])) return 0;
  if (std::strcmp(name + n - 4, ".TMP") != 0) return 0;
  const char* digits = name + 3;
  const char* dash = name + n - 4 - 4 - 1;
  if (*dash != '-' || dash == digits || digits[0] == '0') return 0;
  for (const char* h = dash + 1; h < name + n - 4; ++h)
    if (!hex(*h)) return 0;
  long long pid = 0;
  for (const char* d = digits; d < dash; ++d) {
    if (*d < '0' || *d > '9') return 0;
    pid = pid * 10 + (*d - '0');
    if (pid > 0x7FFFFFFF) return 0;
  }
  return int(pid);
}

int TempName_PurgeDead(const char* folder) {
  if (!folder) return -1;
  const int dir = ::open(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) return -1;
  DIR* list = ::fdopendir(dir);
  if (!list) {
    ::close(dir);
    return -1;
  }
  const int self = ::getpid();
  int deleted = 0;
  while (dirent* e = ::readdir(list)) {
    const int pid = TempName_OwnerOf(e->d_name);
    if (pid <= 0 || pid == self || !TempName_ProcessGone(pid)) continue;
    struct stat st {};
    if (::fstatat(dir, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::geteuid())
      continue;
    if (::unlinkat(dir, e->d_name, 0) == 0) ++deleted;
  }
  ::closedir(list);
  return deleted;
}
