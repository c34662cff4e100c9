#include "JobOut.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "Ctrl_Bnd.h"
#include "DrvIO.h"
#include "TempName.h"
#include "platform/utf.h"
#include "platform/winerror.h"
#include "platform/winfile.h"
#include "platform/winmsgbox.h"
#include "platform/winreg.h"
#include "platform/winsync.h"
#include "platform/wintime.h"
#include "platform/wsprintf.h"

const WCHAR JOBOUT_TEMPFILE_KEY[] = u"Software\\Corvane\\ZEZE Dozaz Uvazor\\TempFile";

namespace {

constexpr size_t kNameChars = 260;

bool has_handle(const SPOOLFILE* f) { return f->file != INVALID_HANDLE_VALUE && f->file != nullptr; }

bool usable_open(const SPOOLFILE* f) { return f && has_handle(f) && f->usable == 1; }

// The record key of one path: the whole path, slashed, is one key name.
bool record_key(const WCHAR* path, std::u16string& key) {
  if (!path || !path[0]) return false;
  std::u16string p(path);
  for (char16_t& c : p)
    if (c == u'\\') c = u'/';
  key = std::u16string(JOBOUT_TEMPFILE_KEY) + u"\\" + p;
  return true;
}

// Only a plain "TZP" name straight inside the per-user temporary folder is
// ours to delete; records are shared, so they may name anything.
bool is_own_temp_name(const std::string& path) {
  WCHAR dirW[MAX_PATH] = {};
  const DWORD n = GetTempPathW(MAX_PATH, dirW);
  if (n == 0 || n >= MAX_PATH) return false;
  std::string dir;
  if (!pel::utf16_to_utf8(dirW, dir)) return false;
  if (dir.empty() || dir.back() != '/') dir += '/';
  if (path.size() <= dir.size() || path.compare(0, dir.size(), dir) != 0) return false;
  const std::string name = path.substr(dir.size());
  return name.find('/') == std::string::npos && name.compare(0, 3, "TZP") == 0;
}

// A spool file of another job that still runs, by the process its name
// carries: a job closes its file, which lets go of the lock, before it
// deletes it, and in between only the name says whose the file is.
bool another_live_job(const std::string& path) {
  const int owner = TempName_OwnerOf(path.c_str() + path.find_last_of('/') + 1);
  return owner > 0 && owner != static_cast<int>(::getpid()) && !TempName_ProcessGone(owner);
}

enum class Leftover { Gone, Deleted, Busy, NotOurs };

// Deletes a leftover regular file unless a live job holds its lock. Links
// and other kinds are never followed or removed.
Leftover remove_leftover(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno == ENOENT ? Leftover::Gone : errno == ELOOP ? Leftover::NotOurs : Leftover::Busy;
  struct stat st;
  Leftover result = Leftover::Busy;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    result = Leftover::NotOurs;
  } else if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    // Deleted while the lock is ours, so no job can take the name in between.
    struct stat now;
    if (::lstat(path.c_str(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino &&
        ::unlink(path.c_str()) == 0)
      result = Leftover::Deleted;
  }
  ::close(fd);
  return result;
}

}  // namespace

int JobOut_InitSpoolFile(SPOOLFILE* file, int purge, HMODULE module) {
  if (!file) return -1;
  if (purge) JobOut_PurgeTempFiles();
  file->file = INVALID_HANDLE_VALUE;
  file->path[0] = 0;
  file->size = 0;
  file->position = 0;
  file->usable = 0;
  file->module = module;
  return 0;
}

int JobOut_CreateSpoolFile(SPOOLFILE* file) {
  if (!file) return -1;
  if (has_handle(file) || file->path[0]) JobOut_DeleteSpoolFile(file);
  if (!DrvIO_MakeTempFileName(file->path)) {
    file->path[0] = 0;
    return -1;
  }
  file->file = DrvIO_CreateFile(file->path, 1);
  if (file->file == INVALID_HANDLE_VALUE) {
    file->path[0] = 0;
    return -1;
  }
  JobOut_RecordTempFile(file->path);
  file->size = 0;
  file->position = 0;
  file->usable = 1;
  return 0;
}

int JobOut_DeleteSpoolFile(SPOOLFILE* file) {
  if (!file) return -1;
  int result = 0;
  if (has_handle(file) && !CloseHandle(file->file)) result = -1;
  if (DeleteFileW(file->path)) JobOut_ForgetTempFile(file->path);
  else result = -1;
  JobOut_InitSpoolFile(file, 0, file->module);
  return result;
}

int JobOut_IsSpoolFileOpen(const SPOOLFILE* file) { return usable_open(file) ? 1 : -1; }

int JobOut_GetSpoolFileSize(const SPOOLFILE* file) {
  return usable_open(file) ? static_cast<int>(file->size) : -1;
}

int JobOut_ReadSpoolFile(SPOOLFILE* file, void* buffer, DWORD n) {
  if (!usable_open(file) || (n > 0 && !buffer)) return -1;
  if (uint64_t{file->position} + n > file->size) return -1;
  if (n == 0) return 0;
  DWORD read = 0;
  if (!ReadFile(file->file, buffer, n, &read, nullptr)) return -1;
  file->position += read;
  return static_cast<int>(read);
}

int JobOut_WriteSpoolFile(SPOOLFILE* file, const void* buffer, DWORD n) {
  if (!usable_open(file) || (n > 0 && !buffer)) return -1;
  if (n == 0) return 0;
  const BYTE* bytes = static_cast<const BYTE*>(buffer);
  DWORD total = 0;
  for (;;) {
    DWORD written = 0;
    const BOOL ok = WriteFile(file->file, bytes + total, n - total, &written, nullptr);
    total += written;
    file->position += written;
    if (file->position > file->size) file->size = file->position;
    if (ok) return static_cast<int>(total);
    if (JobOut_DiskFullPrompt(file->module, file->path) != IDOK) {
      file->usable = 0;
      return -1;
    }
    // Retry from where the file is known to end up, after the bytes already written.
    if (SetFilePointer(file->file, static_cast<LONG>(file->position), nullptr, FILE_BEGIN) != file->position)
      return -1;
  }
}

int JobOut_SeekSpoolFile(SPOOLFILE* file, LONG offset) {
  if (!usable_open(file) || offset < 0 || static_cast<DWORD>(offset) > file->size) return -1;
  const DWORD pos = SetFilePointer(file->file, offset, nullptr, FILE_BEGIN);
  if (pos == INVALID_SET_FILE_POINTER) return -1;
  file->position = pos;
  return static_cast<int>(pos);
}

int JobOut_SeekSpoolFileEnd(SPOOLFILE* file) {
  if (!usable_open(file)) return -1;
  const DWORD pos = SetFilePointer(file->file, 0, nullptr, FILE_END);
  if (pos == INVALID_SET_FILE_POINTER) return -1;
  file->position = pos;
  return static_cast<int>(pos);
}

int JobOut_RecordTempFile(const WCHAR* path) {
  std::u16string key;
  if (!record_key(path, key)) return -1;
  HKEY h = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                      &h, nullptr) != ERROR_SUCCESS)
    return -1;
  SYSTEMTIME t{};
  GetLocalTime(&t);
  WCHAR stamp[64];
  const int n = wnsprintfW(stamp, 64, u"[%04d,%02d/%02d,%02d:%02d:%02d]", t.wYear, t.wMonth, t.wDay, t.wHour,
                           t.wMinute, t.wSecond);
  const LONG rc = RegSetValueExW(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(stamp),
                                 static_cast<DWORD>((n + 1) * sizeof(WCHAR)));
  RegCloseKey(h);
  return rc == ERROR_SUCCESS ? 0 : -1;
}

int JobOut_ForgetTempFile(const WCHAR* path) {
  std::u16string key;
  if (!record_key(path, key)) return -1;
  return RegDeleteKeyW(HKEY_LOCAL_MACHINE, key.c_str()) == ERROR_SUCCESS ? 0 : -1;
}

namespace {

// What jobs of processes that are gone left in the per-user temporary
// folder and the driver's work folder inside it (the records do not name
// the work files, and a killed job removes nothing).
void purge_dead_processes_files() {
  WCHAR dirW[MAX_PATH] = {};
  const DWORD n = GetTempPathW(MAX_PATH, dirW);
  std::string dir;
  if (n == 0 || n >= MAX_PATH || !pel::utf16_to_utf8(dirW, dir) || dir.empty()) return;
  if (dir.back() != '/') dir += '/';
  TempName_PurgeDead(dir.c_str());
  TempName_PurgeDead((dir + "VELLGDI").c_str());
}

}  // namespace

int JobOut_PurgeTempFiles() {
  purge_dead_processes_files();
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, JOBOUT_TEMPFILE_KEY, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return -1;
  DWORD index = 0;
  for (;;) {
    WCHAR name[kNameChars + 1] = {};
    DWORD chars = kNameChars + 1;
    const LONG rc = RegEnumKeyExW(key, index, name, &chars, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS) {
      RegCloseKey(key);
      return -1;
    }
    std::string path;
    bool drop = true;
    if (pel::utf16_to_utf8(name, path)) {
      for (char& c : path)
        if (c == '\\') c = '/';
      if (is_own_temp_name(path)) drop = !another_live_job(path) && remove_leftover(path) != Leftover::Busy;
    }
    if (!drop) {
      ++index;  // held by a live job or not deletable: the record stays
      continue;
    }
    if (RegDeleteKeyW(key, name) != ERROR_SUCCESS) {
      RegCloseKey(key);
      return -1;
    }
    index = 0;
  }
  RegCloseKey(key);
  return 0;
}

void JobOut_SlashPath(WCHAR* path) {
  if (!path) return;
  for (; *path; ++path)
    if (*path == u'\\') *path = u'/';
}
