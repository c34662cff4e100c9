#include "expand.h"

#include <sys/stat.h>

#include <cstring>
#include <vector>

#include "platform/winerror.h"
#include "platform/winfile.h"
#include "platform/winsync.h"
#include "wide.h"

namespace lu {

namespace {

constexpr unsigned char kSzdd[8] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};

std::u16string w(const std::string& s) { return wide(s); }

bool compressed(HANDLE in) {
  unsigned char head[8];
  DWORD got = 0;
  bool is = ReadFile(in, head, 8, &got, nullptr) && got == 8 && std::memcmp(head, kSzdd, 8) == 0;
  SetFilePointer(in, 0, nullptr, FILE_BEGIN);
  return is;
}

// `to`'s folder and a unique sibling name there, made exclusively.
HANDLE sibling(const std::string& to, std::u16string& temp) {
  size_t slash = to.find_last_of('/');
  std::u16string dir = w(slash == std::string::npos ? std::string(".") : to.substr(0, slash == 0 ? 1 : slash));
  WCHAR name[MAX_PATH];
  if (!GetTempFileNameW(dir.c_str(), u"Tz$", 0, name)) return INVALID_HANDLE_VALUE;
  temp = name;
  HANDLE h = CreateFileW(name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) DeleteFileW(name);
  return h;
}

bool pump(HANDLE in, HANDLE out) {
  std::vector<char> buf(1 << 16);
  for (;;) {
    DWORD got = 0, put = 0;
    if (!ReadFile(in, buf.data(), static_cast<DWORD>(buf.size()), &got, nullptr)) return false;
    if (got == 0) return true;
    if (!WriteFile(out, buf.data(), got, &put, nullptr) || put != got) return false;
  }
}

bool transfer(const std::string& from, const std::string& to, bool expand) {
  HANDLE in = CreateFileW(w(from).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (in == INVALID_HANDLE_VALUE) return false;
  if (expand && compressed(in)) {
    // The in-process expansion of the platform is not there yet.
    CloseHandle(in);
    SetLastError(ERROR_NOT_SUPPORTED);
    return false;
  }
  std::u16string temp;
  HANDLE out = sibling(to, temp);
  if (out == INVALID_HANDLE_VALUE) {
    DWORD err = GetLastError();
    CloseHandle(in);
    SetLastError(err);
    return false;
  }
  bool ok = pump(in, out);
  DWORD err = GetLastError();
  ok = CloseHandle(out) && ok;
  CloseHandle(in);
  // The copy keeps the source's permission bits, not those of a private temporary file.
  struct stat st;
  if (ok && ::stat(from.c_str(), &st) == 0) ::chmod(utf8(temp).c_str(), st.st_mode & 0777);
  if (ok) ok = MoveFileExW(temp.c_str(), w(to).c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE, err = GetLastError();
  if (!ok) {
    DeleteFileW(temp.c_str());
    SetLastError(err);
  }
  return ok;
}

}  // namespace

bool expand_file(const std::string& from, const std::string& to) { return transfer(from, to, true); }
bool copy_file(const std::string& from, const std::string& to) { return transfer(from, to, false); }

}  // namespace lu
