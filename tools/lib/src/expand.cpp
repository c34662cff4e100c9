#include "expand.h"

#include <sys/stat.h>

#include <algorithm>
#include <mutex>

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

// A compressed file expanded in memory to learn its size, kept so that the
// copy that follows writes it without expanding it again.
struct Kept {
  std::string path;
  struct stat id {};
  std::string bytes;
};
std::mutex g_keptMutex;
Kept g_kept;
// Larger files are sized the long way, through a temporary file.
constexpr uint64_t kKeptMax = uint64_t(32) << 20;

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Writes `bytes` to a new file beside `to` and renames it over `to`.
bool write_whole(const std::string& to, const std::string& bytes, mode_t mode) {
  const size_t slash = to.find_last_of('/');
  const std::u16string dir = w(slash == std::string::npos ? std::string(".") : to.substr(0, slash == 0 ? 1 : slash));
  WCHAR temp[MAX_PATH];
  if (!GetTempFileNameW(dir.c_str(), u"Tz$", 0, temp)) return false;
  HANDLE h = CreateFileW(temp, GENERIC_WRITE, FILE_SHARE_READ, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  bool ok = h != INVALID_HANDLE_VALUE;
  for (size_t at = 0; ok && at < bytes.size();) {
    const DWORD piece = static_cast<DWORD>(std::min<size_t>(bytes.size() - at, size_t(1) << 20));
    DWORD put = 0;
    ok = WriteFile(h, bytes.data() + at, piece, &put, nullptr) && put == piece;
    at += piece;
  }
  DWORD err = GetLastError();
  if (h != INVALID_HANDLE_VALUE && !CloseHandle(h) && ok) ok = false, err = GetLastError();
  if (ok) ::chmod(utf8(temp).c_str(), mode & 0777);
  if (ok && !MoveFileExW(temp, w(to).c_str(), MOVEFILE_REPLACE_EXISTING)) ok = false, err = GetLastError();
  if (!ok) {
    DeleteFileW(temp);
    SetLastError(err);
  }
  return ok;
}

// The kept expansion of `from` written to `to`, when `from` is the file kept
// and unchanged since; false (nothing done) otherwise.
bool write_kept(const std::string& from, const std::string& to, bool& written) {
  written = false;
  std::lock_guard<std::mutex> lock(g_keptMutex);
  struct stat now;
  if (g_kept.path.empty() || g_kept.path != from || ::stat(from.c_str(), &now) != 0 || !same_file(now, g_kept.id))
    return false;
  written = write_whole(to, g_kept.bytes, g_kept.id.st_mode);
  // Once written, the copy is the caller's; the memory goes.
  g_kept = Kept{};
  return true;
}

bool transfer(const std::string& from, const std::string& to, bool expand) {
  if (expand) {
    bool written = false;
    if (write_kept(from, to, written)) return written;
    HANDLE in = CreateFileW(w(from).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (in == INVALID_HANDLE_VALUE) return false;
    const bool packed = compressed(in);
    CloseHandle(in);
    if (packed) {
      // The platform's expansion writes beside `to` and lands by rename; on
      // failure nothing is left there.
      const DWORD rc = pel::setup::expand_file(from, to);
      if (rc != ERROR_SUCCESS) {
        SetLastError(rc);
        return false;
      }
      keep_mode(from, to);
      return true;
    }
  }
  // The platform's copy lands by rename too and keeps the source's mode.
  return CopyFileW(w(from).c_str(), w(to).c_str(), FALSE) != FALSE;
}

}  // namespace

bool expand_file(const std::string& from, const std::string& to) { return transfer(from, to, true); }

bool expanded_size(const std::string& from, uint64_t& size) {
  struct stat before;
  if (::stat(from.c_str(), &before) != 0 || !S_ISREG(before.st_mode) || uint64_t(before.st_size) > kKeptMax)
    return false;
  // Opened as the copy would open it: a file another process holds without
  // sharing is refused here too.
  HANDLE in = CreateFileW(w(from).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (in == INVALID_HANDLE_VALUE) return false;
  std::string packed(static_cast<size_t>(before.st_size), '\0');
  DWORD got = 0, extra = 0;
  char probe = 0;
  const bool read = ReadFile(in, packed.data(), static_cast<DWORD>(packed.size()), &got, nullptr) &&
                    got == packed.size() && ReadFile(in, &probe, 1, &extra, nullptr) && extra == 0;
  CloseHandle(in);
  if (!read) return false;
  const pel::setup::Packing p = pel::setup::packing_of(packed.data(), packed.size());
  if (p != pel::setup::Packing::szdd && p != pel::setup::Packing::kwaj) return false;
  Kept kept;
  if (pel::setup::expand_bytes(packed, &kept.bytes, nullptr, kKeptMax) != ERROR_SUCCESS) return false;
  struct stat after;
  // A file changed while it was read is not kept.
  if (::stat(from.c_str(), &after) != 0 || !same_file(before, after)) return false;
  kept.path = from;
  kept.id = after;
  size = kept.bytes.size();
  std::lock_guard<std::mutex> lock(g_keptMutex);
  g_kept = std::move(kept);
  return true;
}
bool copy_file(const std::string& from, const std::string& to) { return transfer(from, to, false); }

}  // namespace lu
