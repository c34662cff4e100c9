/*
 * Holds the common ground of the platform's sources: path and error translation, small file
 * helpers and the table that maps HANDLE values to objects. The path functions report failure
 * through the last error, while the file readers do not set it and create_sibling_temp answers
 * through errno. The handle table is shared by the whole process; lookups take its lock shared,
 * inserts and removals take it exclusively, and an object found in it outlives its handle for as
 * long as a caller holds the shared_ptr.
 */
#include "kernel_internal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "platform/winerror.h"

namespace pel::kernel {

std::u16string_view wide_view(const WCHAR* s) {
  if (!s) return {};
  size_t n = 0;
  while (s[n]) ++n;
  return {s, n};
}

bool native_path(LPCWSTR path, std::string& out) {
  if (!path || !path[0]) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  std::string s;
  if (!utf16_to_utf8(wide_view(path), s)) {
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  return native_path(s.c_str(), out);
}

bool native_path(LPCSTR path, std::string& out) {
  if (!path || !path[0]) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  out = path;
  for (char& c : out)
    if (c == '\\') c = '/';
  return true;
}

// Several errno values share one code, so the mapping cannot be reversed. Call it only after a
// failure: 0 is not listed and would come back as ERROR_INVALID_PARAMETER, not as success.
DWORD error_from_errno(int e) {
  switch (e) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EEXIST: return ERROR_FILE_EXISTS;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return ERROR_ACCESS_DENIED;
    case ENAMETOOLONG: return ERROR_BUFFER_OVERFLOW;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ELOOP: return ERROR_CANT_RESOLVE_FILENAME;
    case EWOULDBLOCK: return ERROR_SHARING_VIOLATION;
    case ENOEXEC: return ERROR_BAD_EXE_FORMAT;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    default: return ERROR_INVALID_PARAMETER;
  }
}

DWORD copy_out(std::u16string_view s, WCHAR* buffer, DWORD size) {
  // For "abcde", size 5 answers 6 and writes nothing, while size 6 copies and answers 5. An answer
  // below size therefore means that the text was copied.
  if (!buffer || s.size() + 1 > size) return static_cast<DWORD>(s.size() + 1);
  std::memcpy(buffer, s.data(), s.size() * sizeof(WCHAR));
  buffer[s.size()] = 0;
  return static_cast<DWORD>(s.size());
}

bool user_temp_folder(std::string& out) {
  const char* base = std::getenv("TMPDIR");
  std::string dir = (base && *base) ? base : "/tmp";
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  dir += "/pel-" + std::to_string(::getuid());
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    SetLastError(error_from_errno(errno));
    return false;
  }
  // Someone else may have put a link or their own folder there first.
  struct stat st;
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  // A folder of ours that is open to others is tightened, not refused.
  if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  out = dir;
  return true;
}

bool read_whole_file(const std::string& path, std::string& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  // One piece as large as the file: a stream would copy it twice more.
  struct stat st;
  // The size is only a hint for the allocation; read_to_end goes on to the real end even if the
  // file has grown.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    out.reserve(out.size() + static_cast<size_t>(st.st_size));
  const bool ok = read_to_end(fd, out);
  ::close(fd);
  return ok;
}

bool read_to_end(int fd, std::string& out) {
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(buf, static_cast<size_t>(n));
  }
}

bool exclusively_locked(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  // Asking for a shared lock fails only against an exclusive one, so two probes at once do not
  // mistake each other for an owner. A lock gained here goes with the close.
  bool locked = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return locked;
}

int create_sibling_temp(const std::string& path, mode_t mode, std::string& temp) {
  size_t slash = path.find_last_of('/');
  std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned n = counter.fetch_add(1) * 2654435761u ^ static_cast<unsigned>(::getpid()) ^
                 static_cast<unsigned>(attempt * 40503u);
    char suffix[32];
    // The suffix has 16 characters, so with the leading dot and at most 200 bytes of the leaf the
    // name is 217 bytes at most, below the usual 255.
    std::snprintf(suffix, sizeof suffix, ".%08x.peltmp", n);
    // Keep the name within NAME_MAX however long the target's name is.
    temp = folder + "." + leaf.substr(0, 200) + suffix;
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
    // Only a name clash is worth another try; other errors go back at once with errno intact.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

DWORD KernelObject::wait(DWORD) { return WAIT_FAILED; }

namespace {

// Lookups share the lock: every mutex wait and release passes through here.
struct HandleTable {
  std::shared_mutex mutex;
  std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> objects;
  uintptr_t next = 0x100;
};

HandleTable& table() {
  static HandleTable* t = new HandleTable;  // outlives every static destructor
  return *t;
}

}  // namespace

HANDLE handle_insert(std::shared_ptr<KernelObject> object) {
  if (!object) return nullptr;
  HandleTable& t = table();
  std::lock_guard<std::shared_mutex> lock(t.mutex);
  // Values stay small, multiples of 4 and below 2^31, so they survive a trip
  // through a 32-bit HFILE.
  do {
    // The first handle is 0x104. After a wrap the loop skips values still in use, and null is not
    // handed out.
    t.next += 4;
    if (t.next >= 0x7FFFFFF0u) t.next = 0x104;
  } while (t.objects.count(t.next));
  t.objects.emplace(t.next, std::move(object));
  return reinterpret_cast<HANDLE>(t.next);
}

std::shared_ptr<KernelObject> handle_get(HANDLE h) {
  HandleTable& t = table();
  std::shared_lock<std::shared_mutex> lock(t.mutex);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(h));
  // The copy is made under the lock, so another thread that removes the handle cannot destroy the
  // object while the caller uses it.
  return it == t.objects.end() ? nullptr : it->second;
}

std::shared_ptr<KernelObject> handle_remove(HANDLE h) {
  HandleTable& t = table();
  std::lock_guard<std::shared_mutex> lock(t.mutex);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(h));
  if (it == t.objects.end()) return nullptr;
  // Moved out before the erase, so the object's destructor runs after the table's lock is
  // released.
  auto object = std::move(it->second);
  t.objects.erase(it);
  return object;
}

}  // namespace pel::kernel
