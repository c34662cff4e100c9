#include "expand.h"

#include <sys/stat.h>

#include <vector>

#include "platform/expand.h"
#include "platform/winerror.h"
#include "platform/winfile.h"
#include "platform/winsync.h"
#include "wide.h"

namespace lu {

namespace {

std::u16string w(const std::string& s) { return wide(s); }

// SZDD and KWAJ files expand; anything else is copied as it is.
bool compressed(HANDLE in) {
  unsigned char head[16];
  DWORD got = 0;
  const bool read = ReadFile(in, head, sizeof head, &got, nullptr) != FALSE;
  SetFilePointer(in, 0, nullptr, FILE_BEGIN);
  if (!read) return false;
  const pel::setup::Packing p = pel::setup::packing_of(head, got);
  return p == pel::setup::Packing::szdd || p == pel::setup::Packing::kwaj;
}

// The source's permission bits, not those of a private temporary file.
void keep_mode(const std::string& from, const std::string& to) {
  struct stat st;
  if (::stat(from.c_str(), &st) == 0) ::chmod(to.c_str(), st.st_mode & 0777);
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
    // The platform's expansion writes beside `to` and lands by rename; on
    // failure nothing is left there.
    CloseHandle(in);
    const DWORD rc = pel::setup::expand_file(from, to);
    if (rc != ERROR_SUCCESS) {
      SetLastError(rc);
      return false;
    }
    keep_mode(from, to);
    return true;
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
  if (ok) keep_mode(from, utf8(temp));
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
