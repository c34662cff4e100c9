/*
 * Keeps a per-user registry list of temporary settings files, so that a file can be deleted once
 * the process that registered it has gone. Registering first runs the clean-up, then stores the
 * path with the process id and start time under a numbered value. The clean-up drops each record
 * whose process can no longer be matched, and then deletes its file if the path passes the checks.
 */
#include "RegFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/utf.h"
#include "platform/winfile.h"
#include "platform/winreg.h"

namespace {

constexpr const char16_t* kKey = u"Software\\Corvane\\ZEZE Dozaz Uvazor\\DirectFax\\TempFile";
constexpr const char16_t* kPrefix = u"DFaxInfo_";
// Must stay equal to the length of kPrefix, because the clean-up compares exactly this many
// characters.
constexpr size_t kPrefixChars = 9;

// A window handle means nothing in another process: a record names its
// process by id and start time, so a reused id is not taken for the owner.
struct RECORD {
  WCHAR path[REGFILE_PATH_CHARS];
  uint64_t process;
  uint64_t started;
};
// The structure is stored as raw bytes, so its layout is the registry format; values of another
// size are skipped by the clean-up.
static_assert(sizeof(RECORD) == REGFILE_RECORD_BYTES, "the record is 544 bytes");

uint64_t StartTime(uint64_t pid) {
  char file[64];
  std::snprintf(file, sizeof file, "/proc/%llu/stat", static_cast<unsigned long long>(pid));
  FILE* f = std::fopen(file, "r");
  if (!f) return 0;
  char buf[1024] = {};
  const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  buf[n] = 0;
  // Fields after the command name, which may hold spaces and brackets.
  const char* p = std::strrchr(buf, ')');
  if (!p) return 0;
  unsigned long long value = 0;
  // The closing bracket ends field 2, so the first space after it starts field 3 and the twentieth
  // starts field 22, the process start time. A process that is gone gives 0.
  int field = 2;
  for (const char* q = p + 1; *q; ++q) {
    if (*q != ' ') continue;
    if (++field == 22) {
      value = std::strtoull(q + 1, nullptr, 10);
      break;
    }
  }
  return value;
}

// The zero checks matter: StartTime answers 0 for a missing process, which would otherwise equal a
// stored 0 and look alive.
bool Alive(const RECORD& r) { return r.process && r.started && StartTime(r.process) == r.started; }

// Only a regular "TZF" file directly in the user's temporary folder goes;
// a link there is never followed.
void DeleteTzfFile(const WCHAR* path) {
  WCHAR temp[MAX_PATH] = {};
  const DWORD n = GetTempPathW(MAX_PATH, temp);
  if (n == 0 || n >= MAX_PATH) return;
  const std::u16string p(path), folder(temp, n);
  // The path must be longer than the folder and begin with it. With folder "/tmp/", "/tmp/TZF1"
  // leaves the name "TZF1", while "/tmp/a/TZF1" leaves "a/TZF1", which the next test refuses.
  if (p.size() <= folder.size() || p.compare(0, folder.size(), folder) != 0) return;
  const std::u16string name = p.substr(folder.size());
  if (name.compare(0, 3, u"TZF") != 0 || name.find_first_of(u"/\\") != std::u16string::npos) return;
  std::string dir, file;
  if (!pel::utf16_to_utf8(folder, dir) || !pel::utf16_to_utf8(name, file)) return;
  // The check and the removal both go through this descriptor, so they act on the same directory
  // even if its path is renamed in between.
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  if (fstatat(fd, file.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) unlinkat(fd, file.c_str(), 0);
  ::close(fd);
}

bool SamePath(const WCHAR* a, const WCHAR* b) {
  for (; *a && *b; ++a, ++b) {
    WCHAR x = *a, y = *b;
    if (x >= 'a' && x <= 'z') x = static_cast<WCHAR>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<WCHAR>(y - 32);
    if (x != y) return false;
  }
  // Equal only when both ended together: "TZF1" and "TZF12" differ here.
  return *a == *b;
}

}  // namespace

void RegFile_CleanUp() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  for (DWORD i = 0;;) {
    WCHAR name[64];
    DWORD chars = 64, type = 0, bytes = sizeof(RECORD);
    RECORD r{};
    const LONG e = RegEnumValueW(key, i, name, &chars, nullptr, &type, reinterpret_cast<BYTE*>(&r), &bytes);
    if (e == ERROR_NO_MORE_ITEMS) break;
    if (e != ERROR_SUCCESS || std::u16string(name, chars).compare(0, kPrefixChars, kPrefix) != 0 ||
        type != REG_BINARY || bytes != sizeof r || Alive(r)) {
      ++i;
      continue;
    }
    r.path[REGFILE_PATH_CHARS - 1] = 0;
    // The record goes before the file. One that cannot be deleted is stepped over, since starting
    // again from 0 would meet it forever.
    if (RegDeleteValueW(key, name) != ERROR_SUCCESS) {
      ++i;
      continue;
    }
    DeleteTzfFile(r.path);
    i = 0;  // the values moved up: walk again from the first
  }
  RegCloseKey(key);
}

int RegFile_RegisterTempFile(HWND, const WCHAR* path, int) {
  if (!path || std::char_traits<char16_t>::length(path) >= REGFILE_PATH_CHARS) return 0;
  RegFile_CleanUp();
  RECORD mine{};
  std::memcpy(mine.path, path, (std::char_traits<char16_t>::length(path) + 1) * sizeof(WCHAR));
  mine.process = static_cast<uint64_t>(getpid());
  mine.started = StartTime(mine.process);
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return 0;
  int done = 0;
  // Numbers already in use are passed over, unless one holds this very record, which counts as
  // done. With 1 and 2 taken, the new value gets 3.
  for (DWORD n = 1; !done && n < 10000; ++n) {
    const std::u16string name = std::u16string(kPrefix) + [&] {
      std::u16string d;
      for (char c : std::to_string(n)) d.push_back(static_cast<char16_t>(c));
      return d;
    }();
    RECORD r{};
    DWORD type = 0, bytes = sizeof r;
    const LONG e = RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&r), &bytes);
    if (e == ERROR_SUCCESS) {
      r.path[REGFILE_PATH_CHARS - 1] = 0;
      if (bytes == sizeof r && SamePath(r.path, mine.path) && r.process == mine.process && r.started == mine.started)
        done = 1;
      continue;
    }
    // The -1 of a failed write also ends the loop, and is turned into 0 on return.
    done = RegSetValueExW(key, name.c_str(), 0, REG_BINARY, reinterpret_cast<const BYTE*>(&mine), sizeof mine) ==
                   ERROR_SUCCESS
               ? 1
               : -1;
  }
  RegCloseKey(key);
  return done == 1 ? 1 : 0;
}
