// Existence and validity tests, folders, file handles and sizes.
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "lu/files.h"
#include "lu/state.h"
#include "platform/windrive.h"
#include "platform/winerror.h"
#include "platform/winfile.h"
#include "platform/winsync.h"
#include "platform/wintime.h"
#include "wide.h"

namespace {

using lu::slashed;
using lu::file_part;

bool ansi_below(std::u16string_view s, size_t limit) { return lu::ansi_length(s) < limit; }

bool is_blank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f'; }

CStringList g_dirFiles;
CStringList g_dirNames;
std::vector<DWORD> g_dirSizes;

}  // namespace

int TzLu_IsExistFile(const WCHAR* pathW) {
  if (!pathW) return 0;
  const std::u16string path = slashed(lu::view(pathW));
  if (!ansi_below(path, 260)) return 0;
  // A name without a wildcard is looked up as it is, not by listing its
  // folder: the file system tells case apart, so only that entry can match.
  // As in a folder listing, a dangling link is a file.
  if (file_part(path).find_first_of(u"*?") == std::u16string::npos) {
    const std::string native = lu::utf8(path);
    struct stat st;
    if (::stat(native.c_str(), &st) != 0 && ::lstat(native.c_str(), &st) != 0) return 0;
    return S_ISDIR(st.st_mode) ? 0 : 1;
  }
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(path.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return 0;
  FindClose(find);
  // The file system tells case apart, so the name must match exactly:
  // a wildcard or another case names nothing that opens.
  return !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && lu::view(data.cFileName) == file_part(path) ? 1 : 0;
}

int TzLu_IsValidDir(const WCHAR* pathW) {
  if (!pathW) return 0;
  const std::u16string path = slashed(lu::view(pathW));
  size_t first = path.find(u'/'), last = path.find_last_of(u'/');
  if (first != std::u16string::npos) {
    size_t start = first + 1;
    while (start <= last) {
      size_t next = path.find(u'/', start);
      std::u16string_view piece = std::u16string_view(path).substr(start, next - start);
      bool allBlank = !piece.empty();
      for (char16_t c : piece) allBlank = allBlank && is_blank(c);
      if (allBlank) return 0;
      start = next + 1;
    }
  }
  return !path.empty() && path[0] == u'/' ? 1 : 0;
}

int TzLu_IsExistDir(const WCHAR* pathW) {
  if (!pathW) return 0;
  const std::u16string path = slashed(lu::view(pathW));
  size_t n = lu::ansi_length(path);
  if (n < 1 || n > 259) return 0;
  if (TzLu_CheckMedia(path.c_str()) == TZLU_DRIVE_UNKNOWN || !TzLu_IsValidDir(path.c_str())) return 0;
  if (path == u"/") return 1;
  DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}

int TzLu_IsWritableFile(const WCHAR* pathW) {
  if (!pathW) return 0;
  DWORD before = GetFileAttributesW(pathW);
  if (before == INVALID_FILE_ATTRIBUTES) return 1;
  SetFileAttributesW(pathW, FILE_ATTRIBUTE_NORMAL);
  HANDLE h = CreateFileW(pathW, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD err = GetLastError();
  SetFileAttributesW(pathW, before);
  if (h == INVALID_HANDLE_VALUE) {
    SetLastError(err);
    return 0;
  }
  CloseHandle(h);
  return 1;
}

DWORD TzLu_GetPathAttributes(const WCHAR* pathW) {
  if (!pathW || !ansi_below(lu::view(pathW), 260)) return 0;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(pathW, &data);
  if (find == INVALID_HANDLE_VALUE) return 0;
  FindClose(find);
  return data.dwFileAttributes;
}

int TzLu_IsDriveReady(const WCHAR* pathW) {
  if (!pathW || !ansi_below(lu::view(pathW), 260)) return 0;
  const std::u16string path = slashed(lu::view(pathW));
  if (path.rfind(u"//", 0) == 0 || !TzLu_IsValidDir(path.c_str())) return 1;
  DWORD kib = 0;
  return TzLu_GetDiskFreeSpace(path.c_str(), &kib);
}

int TzLu_GetFileSize(const WCHAR* pathW, DWORD* kib, HMODULE module, WORD lang) {
  if (!pathW || !kib) return 0;
  const std::u16string path = slashed(lu::view(pathW));
  if (!TzLu_IsExistFile(path.c_str())) {
    lu::error_text_box(module, lang, 14, file_part(path));
    return 0;
  }
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    TzLu_LastErrorMessageBox(nullptr);
    return 0;
  }
  DWORD high = 0;
  DWORD low = GetFileSize(h, &high);
  DWORD err = GetLastError();
  CloseHandle(h);
  if (low == INVALID_FILE_SIZE && err != ERROR_SUCCESS) {
    SetLastError(err);
    TzLu_LastErrorMessageBox(nullptr);
    return 0;
  }
  uint64_t bytes = (static_cast<uint64_t>(high) << 32) | low;
  uint64_t k = (bytes + 1023) / 1024;
  *kib = k > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(k);
  return 1;
}

int TzLu_MkDir(const WCHAR* pathW) {
  if (!TzLu_IsValidDir(pathW)) return 0;
  const std::u16string path = slashed(lu::view(pathW));
  bool skipServer = path.rfind(u"//", 0) == 0;
  size_t from = skipServer ? 2 : 1;
  // The levels that exist are not asked one by one from the top (each ask
  // reads the mount table): the search starts below the deepest one.
  if (!skipServer) {
    size_t end = path.size();
    while (end > from && !TzLu_IsExistDir(path.substr(0, end).c_str())) {
      const size_t slash = path.find_last_of(u'/', end - 1);
      if (slash == std::u16string::npos || slash < from) {
        end = 0;
        break;
      }
      end = slash;
    }
    if (end == path.size()) return 1;
    if (end > from) from = end + 1;
  }
  for (size_t i = from; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != u'/') continue;
    if (skipServer) {
      skipServer = false;
      continue;
    }
    std::u16string level = path.substr(0, i);
    if (!TzLu_IsExistDir(level.c_str()) && !CreateDirectoryW(level.c_str(), nullptr)) return 0;
  }
  return 1;
}

int TzLu_RmDir(const WCHAR* pathW) {
  if (!TzLu_IsExistDir(pathW)) return 1;
  return RemoveDirectoryW(pathW) ? 1 : 0;
}

int TzLu_RmFile(const WCHAR* pathW) {
  if (!TzLu_IsExistFile(pathW)) return 1;
  SetFileAttributesW(pathW, FILE_ATTRIBUTE_NORMAL);
  return DeleteFileW(pathW) ? 1 : 0;
}

int TzLu_RmFileOnReboot(const WCHAR* pathW) {
  if (!TzLu_IsExistFile(pathW)) return 1;
  SetFileAttributesW(pathW, FILE_ATTRIBUTE_NORMAL);
  SYSTEMTIME t;
  GetLocalTime(&t);
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".%02u%02u%02u%02u", t.wHour, t.wMinute, t.wSecond, t.wMilliseconds / 10u);
  std::u16string renamed = slashed(lu::view(pathW)) + lu::wide(suffix);
  if (!MoveFileExW(pathW, renamed.c_str(), 0)) return 0;
  return MoveFileExW(renamed.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) ? 1 : 0;
}

namespace {

// Calls `each` with every entry of the folder that is not a folder; false
// when the search finds nothing.
template <typename F>
bool each_file(const WCHAR* folderW, F each) {
  WCHAR pattern[TZLU_MAX_PATH];
  if (!folderW || !TzLu_PathCat(folderW, u"*.*", pattern)) return false;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(pattern, &data);
  if (find == INVALID_HANDLE_VALUE) return false;
  do {
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) each(data.cFileName);
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return true;
}

}  // namespace

int TzLu_GetDirectoryFiles(const WCHAR* folder, CStringList** out) {
  g_dirFiles.RemoveAll();
  if (out) *out = &g_dirFiles;
  return each_file(folder, [&](const WCHAR* name) {
           WCHAR full[TZLU_MAX_PATH];
           if (TzLu_PathCat(folder, name, full)) g_dirFiles.AddTail(lu::view(full));
         })
             ? 1
             : 0;
}

int TzLu_GetDirectoryFileInfo(const WCHAR* folder, CStringList** names, std::vector<DWORD>** sizes, HMODULE module,
                              WORD lang) {
  g_dirNames.RemoveAll();
  g_dirSizes.clear();
  if (names) *names = &g_dirNames;
  if (sizes) *sizes = &g_dirSizes;
  return each_file(folder, [&](const WCHAR* name) {
           WCHAR full[TZLU_MAX_PATH];
           DWORD kib = 0;
           if (TzLu_PathCat(folder, name, full)) TzLu_GetFileSize(full, &kib, module, lang);
           g_dirNames.AddTail(lu::view(name));
           g_dirSizes.push_back(kib);
         })
             ? 1
             : 0;
}

int TzLu_UpdateTimeStamp(const WCHAR* pathW, const FILETIME* creation, const FILETIME* modification,
                         const FILETIME* access) {
  HANDLE h = CreateFileW(pathW, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 0;
  FILETIME c, a, m;
  BOOL ok = GetFileTime(h, &c, &a, &m);
  if (ok) SetFileTime(h, creation, access ? access : &a, modification ? modification : &m);
  CloseHandle(h);
  return ok ? 1 : 0;
}

namespace {
std::atomic<int> g_write_failures{0};
}  // namespace

int TzLu_GetWriteFailures() { return g_write_failures.load(); }
void TzLu_ResetWriteFailures() { g_write_failures = 0; }

HANDLE TzLu_OpenFile(const WCHAR* pathW, BOOL create, BOOL append) {
  DWORD access = create || append ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
  DWORD disposition = create ? CREATE_ALWAYS : append ? OPEN_ALWAYS : OPEN_EXISTING;
  HANDLE h = CreateFileW(pathW, access, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    if (create) ++g_write_failures;
    return nullptr;
  }
  if (!create && append && SetFilePointer(h, 0, nullptr, FILE_END) == INVALID_SET_FILE_POINTER) {
    DWORD err = GetLastError();
    CloseHandle(h);
    SetLastError(err);
    return nullptr;
  }
  return h;
}

int TzLu_WriteFile(HANDLE file, const void* bytes, DWORD count) {
  if (!file) return 0;
  DWORD written = 0;
  if (WriteFile(file, bytes, count, &written, nullptr) && written == count) return 1;
  ++g_write_failures;
  return 0;
}

int TzLu_ReadFile(HANDLE file, void* buffer, DWORD count) {
  if (!file) return 0;
  if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return 0;
  DWORD read = 0;
  if (!ReadFile(file, buffer, count, &read, nullptr)) return 0;
  // A short read would leave bytes the caller never got.
  if (read != count) {
    SetLastError(ERROR_HANDLE_EOF);
    return 0;
  }
  return 1;
}

int TzLu_CloseFile(HANDLE file) {
  if (!file) return 0;
  if (CloseHandle(file)) return 1;
  ++g_write_failures;
  return 0;
}
