// Paths: joining, splitting, trimming, the program's and temporary folders,
// and the file-name mapping of Windows names.
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "lu/files.h"
#include "platform/winerror.h"
#include "platform/winfile.h"
#include "platform/winmodule.h"
#include "wide.h"

namespace {

using lu::slashed;

bool ends_with_nocase(std::u16string_view s, std::u16string_view tail) {
  // The length is tested first, because the subtraction would wrap for a text shorter than the
  // tail.
  return s.size() >= tail.size() && lu::same_nocase(s.substr(s.size() - tail.size()), tail);
}

bool put(WCHAR* out, const std::u16string& s) {
  // The limit includes the terminator. A text that is too long is refused whole, and out keeps
  // what it had.
  if (s.size() >= static_cast<size_t>(TZLU_MAX_PATH)) {
    SetLastError(lu::kErrorFilenameTooLong);
    return false;
  }
  lu::copy(out, s);
  return true;
}

// Shared by all calls of TzLu_GetCompressedName: the next call overwrites the text an earlier one
// returned.
WCHAR g_compressed[TZLU_MAX_PATH];

}  // namespace

std::u16string TzLu_MapFileName(std::u16string_view name) {
  // Has to precede the general ".dll" rule, which would turn this name into "LuRes.so".
  if (lu::same_nocase(name, u"LuRes.dll")) return std::u16string(name.substr(0, name.size() - 4)) + u".res";
  if (ends_with_nocase(name, u".exe")) return std::u16string(name.substr(0, name.size() - 4));
  if (ends_with_nocase(name, u".dll")) return std::u16string(name.substr(0, name.size() - 4)) + u".so";
  return std::u16string(name);
}

// Joins with exactly one slash and resolves leading ".." steps: "/a/b" with "../c" gives "/a/c".
// Climbing too far drops the resolution, so "/a" with "../../c" gives "/a/../../c".
int TzLu_PathCat(const WCHAR* dirW, const WCHAR* relW, WCHAR* out) {
  if (!dirW || !relW || !out) return 0;
  const std::u16string dir = slashed(lu::view(dirW)), rel = slashed(lu::view(relW));
  std::u16string base = dir;
  if (!base.empty() && base.back() == u'/') base.pop_back();
  std::u16string o = base;
  std::u16string_view p = rel;
  if (!p.empty() && p[0] == u'/') p.remove_prefix(1);
  if (!p.empty() && p[0] == u'.') {
    if (p.substr(0, 2) == u"./") p.remove_prefix(2);
    while (p.substr(0, 2) == u"..") {
      size_t slash = o.find_last_of(u'/');
      if (slash == std::u16string::npos) {
        // Nothing left to climb: the relative part goes on whole.
        o = base;
        p = rel;
        if (!p.empty() && p[0] == u'/') p.remove_prefix(1);
        break;
      }
      o.erase(slash);
      p.remove_prefix(2);
      if (!p.empty() && p[0] == u'/') p.remove_prefix(1);
    }
  }
  return put(out, o + u"/" + std::u16string(p)) ? 1 : 0;
}

int TzLu_SplitFullPath(const WCHAR* pathW, WCHAR* dir, WCHAR* name) {
  if (!pathW) return 0;
  const std::u16string path = slashed(lu::view(pathW));
  size_t slash = path.find_last_of(u'/');
  std::u16string d = slash == std::u16string::npos ? u"" : path.substr(0, slash);
  // The folder of "/x" is the root itself, where the part before the slash would be empty.
  if (slash == 0) d = u"/";
  std::u16string n = slash == std::u16string::npos ? path : path.substr(slash + 1);
  if (dir && !put(dir, d)) return 0;
  if (name && !put(name, n)) return 0;
  return 1;
}

// The terminator is not searched, so asking for 0 gives null, unlike the C library's function.
WCHAR* TzLu_Strrchr(const WCHAR* text, WCHAR c) {
  if (!text) return nullptr;
  const WCHAR* found = nullptr;
  for (const WCHAR* p = text; *p; ++p)
    if (*p == c) found = p;
  return const_cast<WCHAR*>(found);
}

int TzLu_DeleteDouble(const WCHAR* in, WCHAR* out) {
  if (!in || !out) return 0;
  std::u16string s(lu::view(in));
  // Only a leading quote starts the removal; a text that merely ends in one stays as it is.
  if (!s.empty() && s[0] == u'"') {
    s.erase(0, 1);
    if (!s.empty() && s.back() == u'"') s.pop_back();
  }
  // `in` and `out` may be the same buffer; the result is never longer.
  for (size_t i = 0; i < s.size(); ++i) out[i] = s[i];
  out[s.size()] = 0;
  return 1;
}

// Cuts at the first semicolon, even one inside quotes, then strips outer blanks, then the quotes.
// The order matters: blanks inside the quotes survive, and a text such as "My File" ; note ends as
// My File.
int TzLu_TrimString(WCHAR* text) {
  if (!text) return 0;
  std::u16string s(lu::view(text));
  size_t semi = s.find(u';');
  if (semi != std::u16string::npos) s.erase(semi);
  size_t a = s.find_first_not_of(u' ');
  s = a == std::u16string::npos ? u"" : s.substr(a, s.find_last_not_of(u' ') - a + 1);
  for (size_t i = 0; i < s.size(); ++i) text[i] = s[i];
  text[s.size()] = 0;
  return TzLu_DeleteDouble(text, text);
}

int TzLu_GetProgramDir(WCHAR* out) {
  if (!out) return 0;
  WCHAR path[TZLU_MAX_PATH + 1];
  DWORD n = GetModuleFileNameW(nullptr, path, TZLU_MAX_PATH + 1);
  // The buffer has one place more than the limit, so a truncated path reports a length above it
  // and is refused.
  if (n == 0 || n > static_cast<DWORD>(TZLU_MAX_PATH)) return 0;
  std::u16string p(path, n);
  size_t slash = p.find_last_of(u'/');
  if (slash == std::u16string::npos) return 0;
  p.erase(slash == 0 ? 1 : slash);
  return put(out, p) ? 1 : 0;
}

int TzLu_GetTempDir(WCHAR* out) {
  WCHAR dir[TZLU_MAX_PATH];
  if (!out || !TzLu_GetProgramDir(dir) || GetFileAttributesW(dir) == INVALID_FILE_ATTRIBUTES) return 0;
  WCHAR temp[MAX_PATH], file[MAX_PATH];
  DWORD n = GetTempPathW(MAX_PATH, temp);
  if (n == 0 || n >= MAX_PATH) return 0;
  // The reserved file keeps the name ours while its folder is made; mkdir
  // itself refuses a name that is there, so the folder is ours alone.
  for (int attempt = 0; attempt < 16; ++attempt) {
    // With 0 as the number the call picks a free name and creates the file, which has to be
    // deleted again below.
    if (!GetTempFileNameW(temp, u"TzL", 0, file)) return 0;
    std::u16string folder(lu::view(file));
    // The folder takes the file's name without its extension, so both can exist side by side for a
    // moment.
    folder.erase(folder.find_last_of(u'.'));
    std::string native = lu::utf8(folder);
    int rc = ::mkdir(native.c_str(), 0700);
    // Kept before DeleteFileW runs, as that call may change errno.
    int err = errno;
    DeleteFileW(file);
    if (rc == 0) return put(out, folder) ? 1 : 0;
    // Only a name already taken is worth another try; any other error would come back on each
    // attempt.
    if (err != EEXIST) {
      SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    }
  }
  SetLastError(ERROR_ALREADY_EXISTS);
  return 0;
}

const WCHAR* TzLu_GetCompressedName(const WCHAR* path) {
  std::u16string p(lu::view(path));
  if (!p.empty()) p.back() = u'_';
  lu::copy(g_compressed, p);
  return g_compressed;
}
