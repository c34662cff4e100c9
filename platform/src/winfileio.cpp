// Handle-based file calls, mappings, folder search and the 16-bit file calls.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "kernel_internal.h"
#include "platform/winerror.h"
#include "platform/winfile.h"
#include "platform/winsync.h"

using pel::kernel::error_from_errno;
using pel::kernel::native_path;

namespace {

struct FileObject : pel::kernel::KernelObject {
  int fd = -1;
  std::string path;
  bool deleteOnClose = false;
  ~FileObject() override {
    if (deleteOnClose) ::unlink(path.c_str());
    if (fd >= 0) ::close(fd);
  }
};

std::atomic<int64_t> g_writeBudget{-1};

}  // namespace

// What this thread's open batch makes durable at its end: the files written
// (a descriptor of each, by the name it was written to, so a file written
// again is synced once) and the folders whose entries changed.
struct PelSyncBatch::State {
  unsigned long long device = 0;  // st_dev + 1
  std::map<std::string, int> files;
  std::set<std::string> folders;
  int error = 0;  // errno of a sync made before the end
  State* previous = nullptr;
};

namespace {

thread_local PelSyncBatch::State* t_batch = nullptr;

// More files than this are synced at once, so a long batch holds a bounded
// number of descriptors.
constexpr size_t kMaxBatchFiles = 256;

std::string parent_of(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool on_batch_device(const std::string& path) {
  struct stat st;
  return t_batch && ::stat(path.c_str(), &st) == 0 && static_cast<unsigned long long>(st.st_dev) + 1 == t_batch->device;
}

// The files' write-back is started for all of them before the first wait, so
// the disk takes them together, and waited for before the first fsync, so
// their blocks are placed in one journal commit and the fsyncs after the
// first find little left to do; then each file, then each folder, is synced.
// Answers 0 or the first errno.
int sync_batch(PelSyncBatch::State& b) {
  for (const auto& [path, fd] : b.files) (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  for (const auto& [path, fd] : b.files)
    (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
  int error = 0;
  for (const auto& [path, fd] : b.files) {
    if (::fsync(fd) != 0 && !error) error = errno;
    ::close(fd);
  }
  b.files.clear();
  for (const std::string& folder : b.folders) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder removed since has no entry left to keep.
    if (fd < 0) {
      if (errno != ENOENT && !error) error = errno;
      continue;
    }
    if (::fsync(fd) != 0 && !error) error = errno;
    ::close(fd);
  }
  b.folders.clear();
  return error;
}

void fail_errno() { SetLastError(error_from_errno(errno)); }

// Files this large are copied past the page cache: the source's cached
// pages go through a pipe straight to the disk, so nothing is copied in
// memory, the kernel caches no second copy and has nothing to write back
// at the sync. Smaller ones go through the cache, where a direct write's
// wait would cost more than it saves.
constexpr off_t kUnbufferedCopyFrom = off_t(1) << 20;

// Copies the whole blocks of `in` (`size` bytes) to `out` from their
// offsets, which move on as with read and write; the caller copies the
// tail. A file system that takes no direct write gets the bytes through the
// cache. False with errno set on a failure.
bool splice_past_cache(int in, int out, off_t size) {
  constexpr off_t kBlock = 4096;
  constexpr int kPipe = 1 << 20;
  const int flags = ::fcntl(out, F_GETFL);
  int pipe[2];
  if (flags < 0 || ::pipe2(pipe, O_CLOEXEC) != 0) return true;
  // The larger the pipe, the fewer and larger the disk's writes; where the
  // user's pipe allowance is spent, the default size still works.
  int room = ::fcntl(pipe[1], F_SETPIPE_SZ, kPipe);
  if (room < 0) room = ::fcntl(pipe[1], F_GETPIPE_SZ);
  if (room <= 0) {
    ::close(pipe[0]);
    ::close(pipe[1]);
    return true;
  }
  bool direct = ::fcntl(out, F_SETFL, flags | O_DIRECT) == 0;
  bool ok = true;
  for (off_t left = size & ~(kBlock - 1); ok && left > 0;) {
    const ssize_t got = ::splice(in, nullptr, pipe[1], nullptr, static_cast<size_t>(std::min<off_t>(left, room)), 0);
    if (got < 0 && errno == EINTR) continue;
    // A source that cannot be spliced is copied by the caller.
    if (got <= 0) break;
    left -= got;
    for (ssize_t held = got; ok && held > 0;) {
      const ssize_t put = ::splice(pipe[0], nullptr, out, nullptr, static_cast<size_t>(held), 0);
      if (put < 0 && errno == EINTR) continue;
      if (put < 0 && direct && errno == EINVAL) {
        // No direct write of this shape here: the same bytes, through the cache.
        direct = false;
        ok = ::fcntl(out, F_SETFL, flags) == 0;
        continue;
      }
      if (put <= 0) {
        if (put == 0) errno = EIO;
        ok = false;
        break;
      }
      held -= put;
    }
  }
  const int e = errno;
  if (direct && ::fcntl(out, F_SETFL, flags) != 0 && ok) ok = false;
  ::close(pipe[0]);
  ::close(pipe[1]);
  if (!ok) errno = e;
  return ok;
}

FILETIME filetime_of(const timespec& ts) {
  uint64_t v = (static_cast<uint64_t>(ts.tv_sec) + 11644473600ull) * 10000000ull + static_cast<uint64_t>(ts.tv_nsec) / 100;
  return FILETIME{static_cast<DWORD>(v), static_cast<DWORD>(v >> 32)};
}

DWORD attributes_of(const std::string& path, const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  // Read-only is the owner lacking the write bit, so it reads the same for
  // root, whom access(W_OK) never refuses.
  (void)path;
  return (st.st_mode & S_IWUSR) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
}

int open_locked(const std::string& path, int oflags, mode_t mode, bool exclusive) {
  int fd;
  do {
    fd = ::open(path.c_str(), oflags | O_CLOEXEC | O_NOCTTY, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    errno = EISDIR;
    return -1;
  }
  if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    int e = errno;
    ::close(fd);
    errno = e == EWOULDBLOCK ? EWOULDBLOCK : e;
    return -1;
  }
  return fd;
}

// Windows tells a missing folder from a missing file.
bool parent_exists(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return true;
  struct stat st;
  return ::stat(path.substr(0, slash).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

namespace pel::kernel {

int file_descriptor(HANDLE h) {
  auto file = handle_as<FileObject>(h);
  return file ? file->fd : -1;
}

bool leave_sync_to_batch(int fd, const std::string& path) {
  if (!t_batch) return false;
  struct stat st, again;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<unsigned long long>(st.st_dev) + 1 != t_batch->device)
    return false;
  if (t_batch->files.size() >= kMaxBatchFiles) {
    const int e = sync_batch(*t_batch);
    if (e && !t_batch->error) t_batch->error = e;
  }
  // A descriptor of its own, not a duplicate: a duplicate would hold the
  // writer's flock on the file until the batch ends.
  char self[40];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  int kept = ::open(self, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (kept < 0 || ::fstat(kept, &again) != 0 || again.st_ino != st.st_ino || again.st_dev != st.st_dev) {
    if (kept >= 0) ::close(kept);
    return false;
  }
  auto [at, added] = t_batch->files.emplace(path, kept);
  if (!added) {
    // The name's earlier file is replaced: only the new one needs its sync.
    ::close(at->second);
    at->second = kept;
  }
  t_batch->folders.insert(parent_of(path));
  return true;
}

void note_entry_change(const std::string& path) {
  const std::string folder = parent_of(path);
  if (on_batch_device(folder)) t_batch->folders.insert(folder);
}

BOOL move_by_copy(const std::string& from, const std::string& to) {
  int in = open_locked(from, O_RDONLY, 0, false);
  if (in < 0) {
    fail_errno();
    return FALSE;
  }
  struct stat st;
  ::fstat(in, &st);
  std::string temp = to + ".pelmove";
  int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
  bool ok = out >= 0;
  char buf[65536];
  while (ok) {
    ssize_t n = ::read(in, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    for (ssize_t done = 0; ok && done < n;) {
      ssize_t w = ::write(out, buf + done, static_cast<size_t>(n - done));
      if (w < 0 && errno != EINTR) ok = false;
      if (w > 0) done += w;
    }
  }
  int e = errno;
  ::close(in);
  if (out >= 0 && ((!leave_sync_to_batch(out, to) && ::fsync(out) != 0) || ::close(out) != 0)) ok = false;
  if (ok && ::rename(temp.c_str(), to.c_str()) == 0 && ::unlink(from.c_str()) == 0) {
    note_entry_change(from);
    return TRUE;
  }
  e = errno ? errno : e;
  ::unlink(temp.c_str());
  SetLastError(error_from_errno(e));
  return FALSE;
}

}  // namespace pel::kernel

void pel_fail_writes_after(int64_t bytes) { g_writeBudget = bytes < 0 ? -1 : bytes; }

PelSyncBatch::PelSyncBatch(LPCWSTR folderW) {
  std::string folder;
  if (!native_path(folderW, folder)) {
    openError_ = GetLastError();
    return;
  }
  fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) {
    openError_ = error_from_errno(errno);
    return;
  }
  state_ = new State;
  state_->device = static_cast<unsigned long long>(st.st_dev) + 1;
  // The folder may be new, and the ones above it: their entries are synced
  // too, up to the file system's top.
  for (std::string f = folder;; f = parent_of(f)) {
    struct stat up;
    if (::stat(f.c_str(), &up) != 0 || static_cast<unsigned long long>(up.st_dev) + 1 != state_->device) break;
    state_->folders.insert(f);
    if (f == "/" || f == "." || parent_of(f) == f) break;
  }
  state_->previous = t_batch;
  t_batch = state_;
}

// A batch that ends without Commit still syncs: the writes it let go
// without their fsync must reach the disk all the same.
PelSyncBatch::~PelSyncBatch() {
  if (state_) (void)sync_batch(*state_);
  End();
}

void PelSyncBatch::End() {
  if (state_) {
    for (const auto& [path, fd] : state_->files) ::close(fd);
    // Out of the thread's chain, even when batches end out of order.
    for (State** at = &t_batch; *at; at = &(*at)->previous)
      if (*at == state_) {
        *at = state_->previous;
        break;
      }
    delete state_;
    state_ = nullptr;
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

BOOL PelSyncBatch::Commit() {
  if (fd_ < 0 || !state_) {
    End();
    SetLastError(openError_ ? openError_ : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  int e = sync_batch(*state_);
  if (!e) e = state_->error;
  End();
  if (e) {
    SetLastError(error_from_errno(e));
    return FALSE;
  }
  return TRUE;
}

HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD share, SECURITY_ATTRIBUTES*, DWORD disposition, DWORD flags,
                   HANDLE) {
  std::string path;
  if (!native_path(name, path)) return INVALID_HANDLE_VALUE;
  int oflags;
  bool rd = access & GENERIC_READ, wr = access & GENERIC_WRITE;
  oflags = (rd && wr) ? O_RDWR : wr ? O_WRONLY : O_RDONLY;
  bool truncate = false;
  switch (disposition) {
    case CREATE_NEW: oflags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: oflags |= O_CREAT; truncate = true; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: oflags |= O_CREAT; break;
    case TRUNCATE_EXISTING:
      if (!wr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
      }
      truncate = true;
      break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
  }
  bool existed = ::access(path.c_str(), F_OK) == 0;
  mode_t mode = (flags & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  // Share mode 0 locks the file for this handle alone; a writer that lets
  // others only read refuses every other writer (readers hold shared locks).
  bool exclusive = share == 0 || (wr && !(share & FILE_SHARE_WRITE));
  // The lock comes before truncation so that a locked file keeps its bytes.
  int fd = open_locked(path, oflags, mode, exclusive);
  if (fd < 0) {
    int e = errno;
    SetLastError(e == EEXIST ? ERROR_FILE_EXISTS : e == ENOENT && !parent_exists(path) ? ERROR_PATH_NOT_FOUND
                                                                                       : error_from_errno(e));
    return INVALID_HANDLE_VALUE;
  }
  if (truncate && ::ftruncate(fd, 0) != 0) {
    fail_errno();
    ::close(fd);
    return INVALID_HANDLE_VALUE;
  }
  // Written under an open batch: the batch syncs it at its end.
  if (wr) (void)pel::kernel::leave_sync_to_batch(fd, path);
  auto file = std::make_shared<FileObject>();
  file->fd = fd;
  file->path = path;
  file->deleteOnClose = flags & FILE_FLAG_DELETE_ON_CLOSE;
  HANDLE h = pel::kernel::handle_insert(file);
  // As on Windows: success, but tell the caller the file was there already.
  SetLastError(existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS) ? ERROR_ALREADY_EXISTS
                                                                                        : ERROR_SUCCESS);
  return h;
}

BOOL ReadFile(HANDLE h, LPVOID buffer, DWORD toRead, DWORD* read, OVERLAPPED* overlapped) {
  if (read) *read = 0;
  auto file = pel::kernel::handle_as<FileObject>(h);
  if (!file) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (overlapped || (!buffer && toRead)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD done = 0;
  while (done < toRead) {
    ssize_t n = ::read(file->fd, static_cast<char*>(buffer) + done, toRead - done);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      if (read) *read = done;
      fail_errno();
      return FALSE;
    }
    done += static_cast<DWORD>(n);
  }
  if (read) *read = done;
  return TRUE;
}

BOOL WriteFile(HANDLE h, const void* buffer, DWORD toWrite, DWORD* written, OVERLAPPED* overlapped) {
  if (written) *written = 0;
  auto file = pel::kernel::handle_as<FileObject>(h);
  if (!file) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (overlapped || (!buffer && toWrite)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD allowed = toWrite;
  int64_t budget = g_writeBudget.load();
  while (budget >= 0) {
    allowed = static_cast<DWORD>(std::min<int64_t>(toWrite, budget));
    if (g_writeBudget.compare_exchange_weak(budget, budget - allowed)) break;
  }
  DWORD done = 0;
  while (done < allowed) {
    ssize_t n = ::write(file->fd, static_cast<const char*>(buffer) + done, allowed - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (written) *written = done;
      fail_errno();
      return FALSE;
    }
    done += static_cast<DWORD>(n);
  }
  if (written) *written = done;
  if (allowed < toWrite) {
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
  }
  return TRUE;
}

DWORD SetFilePointer(HANDLE h, LONG distance, LONG* distanceHigh, DWORD method) {
  auto file = pel::kernel::handle_as<FileObject>(h);
  if (!file) {
    SetLastError(ERROR_INVALID_HANDLE);
    return INVALID_SET_FILE_POINTER;
  }
  int64_t offset = distanceHigh ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                                                       static_cast<uint32_t>(distance))
                                : distance;
  int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : method == FILE_END ? SEEK_END : -1;
  if (whence < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  // Windows refuses a negative result; lseek does too, with EINVAL.
  off_t pos = ::lseek(file->fd, offset, whence);
  if (pos < 0) {
    SetLastError(errno == EINVAL ? ERROR_NEGATIVE_SEEK : error_from_errno(errno));
    return INVALID_SET_FILE_POINTER;
  }
  if (!distanceHigh && pos > 0xFFFFFFFEll) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (distanceHigh) *distanceHigh = static_cast<LONG>(static_cast<uint64_t>(pos) >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(pos);
}

DWORD GetFileSize(HANDLE h, DWORD* sizeHigh) {
  auto file = pel::kernel::handle_as<FileObject>(h);
  struct stat st;
  if (!file || ::fstat(file->fd, &st) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return INVALID_FILE_SIZE;
  }
  if (sizeHigh) *sizeHigh = static_cast<DWORD>(static_cast<uint64_t>(st.st_size) >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(st.st_size);
}

namespace {

struct MappingObject : pel::kernel::KernelObject {
  int fd = -1;  // own duplicate: the mapping outlives the file handle
  bool writable = false;
  uint64_t size = 0;
  ~MappingObject() override {
    if (fd >= 0) ::close(fd);
  }
};

std::mutex g_viewsMutex;
std::map<const void*, size_t>& views() {
  static auto* v = new std::map<const void*, size_t>;
  return *v;
}

}  // namespace

HANDLE CreateFileMappingW(HANDLE h, SECURITY_ATTRIBUTES*, DWORD protect, DWORD maxSizeHigh, DWORD maxSizeLow,
                          LPCWSTR name) {
  if ((name && name[0]) || (protect != PAGE_READONLY && protect != PAGE_READWRITE)) {
    SetLastError(name && name[0] ? ERROR_NOT_SUPPORTED : ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  uint64_t want = (static_cast<uint64_t>(maxSizeHigh) << 32) | maxSizeLow;
  auto mapping = std::make_shared<MappingObject>();
  mapping->writable = protect == PAGE_READWRITE;
  if (h == INVALID_HANDLE_VALUE) {
    if (want == 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    mapping->fd = ::memfd_create("pel-mapping", MFD_CLOEXEC);
    if (mapping->fd < 0 || ::ftruncate(mapping->fd, static_cast<off_t>(want)) != 0) {
      fail_errno();
      return nullptr;
    }
    mapping->size = want;
    return pel::kernel::handle_insert(mapping);
  }
  auto file = pel::kernel::handle_as<FileObject>(h);
  if (!file) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  struct stat st;
  if (::fstat(file->fd, &st) != 0) {
    fail_errno();
    return nullptr;
  }
  uint64_t size = want ? want : static_cast<uint64_t>(st.st_size);
  if (size == 0) {
    SetLastError(ERROR_FILE_INVALID);
    return nullptr;
  }
  if (size > static_cast<uint64_t>(st.st_size)) {
    // Windows grows the file to a larger writable mapping; a read-only one cannot.
    if (!mapping->writable || ::ftruncate(file->fd, static_cast<off_t>(size)) != 0) {
      SetLastError(mapping->writable ? error_from_errno(errno) : ERROR_ACCESS_DENIED);
      return nullptr;
    }
  }
  mapping->fd = ::fcntl(file->fd, F_DUPFD_CLOEXEC, 3);
  if (mapping->fd < 0) {
    fail_errno();
    return nullptr;
  }
  mapping->size = size;
  return pel::kernel::handle_insert(mapping);
}

LPVOID MapViewOfFile(HANDLE h, DWORD access, DWORD offsetHigh, DWORD offsetLow, size_t bytes) {
  auto mapping = pel::kernel::handle_as<MappingObject>(h);
  if (!mapping) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  uint64_t offset = (static_cast<uint64_t>(offsetHigh) << 32) | offsetLow;
  bool write = (access & FILE_MAP_WRITE) != 0;
  if (write && !mapping->writable) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  if (offset % static_cast<uint64_t>(::sysconf(_SC_PAGESIZE)) != 0) {
    SetLastError(ERROR_MAPPED_ALIGNMENT);
    return nullptr;
  }
  if (offset >= mapping->size || (bytes && bytes > mapping->size - offset)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  size_t length = bytes ? bytes : static_cast<size_t>(mapping->size - offset);
  void* p = ::mmap(nullptr, length, PROT_READ | (write ? PROT_WRITE : 0), MAP_SHARED, mapping->fd,
                   static_cast<off_t>(offset));
  if (p == MAP_FAILED) {
    fail_errno();
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(g_viewsMutex);
  views()[p] = length;
  return p;
}

BOOL UnmapViewOfFile(const void* address) {
  size_t length;
  {
    std::lock_guard<std::mutex> lock(g_viewsMutex);
    auto it = views().find(address);
    if (it == views().end()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    length = it->second;
    views().erase(it);
  }
  ::munmap(const_cast<void*>(address), length);
  return TRUE;
}

BOOL CopyFileW(LPCWSTR fromW, LPCWSTR toW, BOOL failIfExists) {
  std::string from, to;
  if (!native_path(fromW, from) || !native_path(toW, to)) return FALSE;
  int in = open_locked(from, O_RDONLY, 0, false);
  if (in < 0) {
    SetLastError(error_from_errno(errno));
    return FALSE;
  }
  struct stat st;
  ::fstat(in, &st);
  if (pel::kernel::exclusively_locked(to)) {
    ::close(in);
    SetLastError(ERROR_SHARING_VIOLATION);
    return FALSE;
  }
  // The copy lands beside the target under a name of its own and is renamed
  // over it: a process that has the old file mapped (a loaded module) keeps
  // the old bytes, and nobody sees a half-written file.
  std::string temp;
  int out = pel::kernel::create_sibling_temp(to, st.st_mode & 0777, temp);
  if (out < 0) {
    int e = errno;
    ::close(in);
    SetLastError(e == ENOENT && !parent_exists(to) ? ERROR_PATH_NOT_FOUND : error_from_errno(e));
    return FALSE;
  }
  bool ok = true;
  // Without a test's disk budget the kernel copies (no round trip through
  // our memory); where it cannot, the loop below does.
  // (A file that claims no size, as in /proc, is read: it may still hold bytes.)
  bool byKernel = g_writeBudget.load() < 0 && S_ISREG(st.st_mode) && st.st_size > 0;
  // The copy's blocks asked for at once, one extent where the disk has one,
  // instead of reserved page by page and placed again at write-back. Only a
  // hint: the size stays what is written, and a refusal changes nothing.
  if (byKernel) (void)::fallocate(out, FALLOC_FL_KEEP_SIZE, 0, st.st_size);
  if (byKernel && st.st_size >= kUnbufferedCopyFrom) ok = splice_past_cache(in, out, st.st_size);
  // What is left (a tail behind the last whole block, or all of it).
  for (off_t at = 0; ok && byKernel;) {
    ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(1) << 30, 0);
    if (n > 0) {
      at += n;
      continue;
    }
    if (n == 0) break;
    if (errno == EINTR) continue;
    if (at == 0 && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL ||
                    errno == EBADF)) {
      byKernel = false;
      break;
    }
    ok = false;
    break;
  }
  char buf[65536];
  while (ok && !byKernel) {
    ssize_t n = ::read(in, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno != EINTR) ok = false;
      continue;
    }
    // The copy's writes count against a test's disk budget as WriteFile's do.
    ssize_t allowed = n;
    int64_t budget = g_writeBudget.load();
    while (budget >= 0) {
      allowed = static_cast<ssize_t>(std::min<int64_t>(n, budget));
      if (g_writeBudget.compare_exchange_weak(budget, budget - allowed)) break;
    }
    for (ssize_t done = 0; ok && done < allowed;) {
      ssize_t w = ::write(out, buf + done, static_cast<size_t>(allowed - done));
      if (w < 0 && errno != EINTR) ok = false;
      if (w > 0) done += w;
    }
    if (ok && allowed < n) {
      ok = false;
      errno = ENOSPC;
    }
  }
  int e = errno;
  ::close(in);
  // The mode again: the temporary file was made under the caller's umask.
  if (ok && (::fchmod(out, st.st_mode & 0777) != 0 ||
             (!pel::kernel::leave_sync_to_batch(out, to) && ::fsync(out) != 0))) {
    ok = false;
    e = errno;
  }
  if (::close(out) != 0 && ok) {
    ok = false;
    e = errno;
  }
  if (ok) {
    // link refuses an existing target without a window in between.
    if (failIfExists ? ::link(temp.c_str(), to.c_str()) != 0 : ::rename(temp.c_str(), to.c_str()) != 0) {
      ok = false;
      e = errno;
    }
  }
  if (!ok || failIfExists) ::unlink(temp.c_str());
  if (!ok) SetLastError(e == EEXIST ? ERROR_FILE_EXISTS : error_from_errno(e));
  return ok ? TRUE : FALSE;
}

BOOL DeleteFileW(LPCWSTR pathW) {
  std::string path;
  if (!native_path(pathW, path)) return FALSE;
  return DeleteFileA(path.c_str());
}

BOOL MoveFileExW(LPCWSTR fromW, LPCWSTR toW, DWORD flags) {
  std::string from, to;
  const bool deleteLater = !toW && (flags & MOVEFILE_DELAY_UNTIL_REBOOT);
  if (!native_path(fromW, from) || (!deleteLater && !native_path(toW, to))) return FALSE;
  return MoveFileExA(from.c_str(), deleteLater ? nullptr : to.c_str(), flags);
}

BOOL CreateDirectoryW(LPCWSTR pathW, SECURITY_ATTRIBUTES*) {
  std::string path;
  if (!native_path(pathW, path)) return FALSE;
  if (::mkdir(path.c_str(), 0777) != 0) {
    SetLastError(errno == EEXIST ? ERROR_ALREADY_EXISTS : errno == ENOENT ? ERROR_PATH_NOT_FOUND : error_from_errno(errno));
    return FALSE;
  }
  pel::kernel::note_entry_change(path);
  return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR pathW) {
  std::string path;
  if (!native_path(pathW, path)) return INVALID_FILE_ATTRIBUTES;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    fail_errno();
    return INVALID_FILE_ATTRIBUTES;
  }
  return attributes_of(path, st);
}

// ---- folder search ----

namespace {

char16_t fold(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

bool wild_match(std::u16string_view pattern, std::u16string_view name) {
  size_t p = 0, n = 0, starP = std::u16string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || fold(pattern[p]) == fold(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      starP = p++;
      starN = n;
    } else if (starP != std::u16string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

struct FindObject : pel::kernel::KernelObject {
  std::string folder;
  std::vector<std::u16string> names;
  size_t next = 0;
};

// Fills `data` from the next entry that still exists.
bool find_next(FindObject& f, WIN32_FIND_DATAW* data) {
  while (f.next < f.names.size()) {
    const std::u16string& wname = f.names[f.next++];
    std::string name;
    pel::kernel::utf16_to_utf8(wname, name);
    std::string full = f.folder + "/" + name;
    struct stat st;
    if (::stat(full.c_str(), &st) != 0 && ::lstat(full.c_str(), &st) != 0) continue;
    std::memset(data, 0, sizeof *data);
    data->dwFileAttributes = attributes_of(full, st);
    data->ftCreationTime = filetime_of(st.st_ctim);
    data->ftLastAccessTime = filetime_of(st.st_atim);
    data->ftLastWriteTime = filetime_of(st.st_mtim);
    uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size);
    std::memcpy(data->cFileName, wname.data(), wname.size() * sizeof(WCHAR));
    return true;
  }
  return false;
}

}  // namespace

HANDLE FindFirstFileW(LPCWSTR patternW, WIN32_FIND_DATAW* data) {
  std::string pattern;
  if (!data || !native_path(patternW, pattern)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  size_t slash = pattern.find_last_of('/');
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : pattern.substr(0, slash);
  std::string leaf = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
  std::u16string wleaf;
  if (leaf.empty() || !pel::kernel::utf8_to_utf16(leaf, wleaf)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  if (wleaf == u"*.*") wleaf.assign(1, u'*');
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) {
    SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : error_from_errno(errno));
    return INVALID_HANDLE_VALUE;
  }
  auto find = std::make_shared<FindObject>();
  find->folder = folder;
  while (dirent* e = ::readdir(dir)) {
    std::u16string wname;
    if (!pel::kernel::utf8_to_utf16(e->d_name, wname) || wname.size() >= MAX_PATH) continue;
    if (wild_match(wleaf, wname)) find->names.push_back(std::move(wname));
  }
  ::closedir(dir);
  if (!find_next(*find, data)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  return pel::kernel::handle_insert(find);
}

BOOL FindNextFileW(HANDLE h, WIN32_FIND_DATAW* data) {
  auto find = pel::kernel::handle_as<FindObject>(h);
  if (!find || !data) {
    SetLastError(find ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!find_next(*find, data)) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  return TRUE;
}

BOOL FindClose(HANDLE h) {
  if (!pel::kernel::handle_as<FindObject>(h) || !pel::kernel::handle_remove(h)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

// ---- temporary folder and names ----

DWORD GetTempPathW(DWORD size, WCHAR* buffer) {
  std::string dir;
  if (!pel::kernel::user_temp_folder(dir)) return 0;
  std::u16string w;
  pel::kernel::utf8_to_utf16(dir + "/", w);
  return pel::kernel::copy_out(w, buffer, size);
}

DWORD GetCurrentDirectoryW(DWORD size, WCHAR* buffer) {
  char* cwd = ::getcwd(nullptr, 0);
  if (!cwd) {
    SetLastError(pel::kernel::error_from_errno(errno));
    return 0;
  }
  std::u16string w;
  const bool ok = pel::kernel::utf8_to_utf16(cwd, w);
  std::free(cwd);
  if (!ok) {
    SetLastError(ERROR_INVALID_NAME);
    return 0;
  }
  return pel::kernel::copy_out(w, buffer, size);
}

BOOL SetCurrentDirectoryW(LPCWSTR path) {
  std::string p;
  if (!native_path(path, p)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (::chdir(p.c_str()) != 0) {
    SetLastError(pel::kernel::error_from_errno(errno));
    return FALSE;
  }
  return TRUE;
}

UINT GetTempFileNameW(LPCWSTR dir, LPCWSTR prefix, UINT unique, WCHAR* out) {
  std::string d, p;
  if (!out || !prefix || !native_path(dir, d) || !pel::kernel::utf16_to_utf8(pel::kernel::wide_view(prefix), p)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  char name[MAX_PATH * 4];
  UINT n = GetTempFileNameA(d.c_str(), p.c_str(), unique, name);
  if (n == 0) return 0;
  std::u16string w;
  pel::kernel::utf8_to_utf16(name, w);
  if (w.size() >= MAX_PATH) {
    if (unique == 0) ::unlink(name);
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return 0;
  }
  pel::kernel::copy_out(w, out, MAX_PATH);
  return n;
}

// ---- 16-bit file calls ----

namespace {

HANDLE from_hfile(HFILE f) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(f)); }

}  // namespace

HFILE OpenFile(LPCSTR pathIn, OFSTRUCT* info, UINT style) {
  std::string path;
  if (info) {
    std::memset(info, 0, sizeof *info);
    info->cBytes = sizeof *info;
  }
  auto fail = [&](DWORD code) {
    SetLastError(code);
    if (info) info->nErrCode = static_cast<WORD>(code);
    return HFILE_ERROR;
  };
  if (!pel::kernel::native_path(pathIn, path)) return fail(ERROR_INVALID_PARAMETER);
  if (info) std::snprintf(info->szPathName, sizeof info->szPathName, "%s", path.c_str());
  if (style & OF_EXIST) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return fail(error_from_errno(errno));
    return 1;
  }
  if (style & OF_DELETE) return DeleteFileA(path.c_str()) ? 1 : fail(GetLastError());
  std::u16string w;
  if (!pel::kernel::utf8_to_utf16(path, w)) return fail(ERROR_INVALID_NAME);
  DWORD mode = style & 3;
  DWORD access = mode == OF_WRITE ? GENERIC_WRITE : mode == OF_READWRITE ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
  DWORD shareBits = style & 0x70;
  DWORD share = shareBits == OF_SHARE_EXCLUSIVE ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE;
  if (style & OF_CREATE) access |= GENERIC_WRITE;
  HANDLE h = CreateFileW(w.c_str(), access, share, nullptr, (style & OF_CREATE) ? CREATE_ALWAYS : OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return fail(GetLastError());
  SetLastError(ERROR_SUCCESS);
  return static_cast<HFILE>(reinterpret_cast<intptr_t>(h));
}

UINT _lread(HFILE f, LPVOID buffer, UINT bytes) {
  DWORD done = 0;
  return ReadFile(from_hfile(f), buffer, bytes, &done, nullptr) ? done : static_cast<UINT>(HFILE_ERROR);
}

UINT _lwrite(HFILE f, LPCSTR buffer, UINT bytes) {
  DWORD done = 0;
  return WriteFile(from_hfile(f), buffer, bytes, &done, nullptr) ? done : static_cast<UINT>(HFILE_ERROR);
}

LONG _llseek(HFILE f, LONG offset, int origin) {
  DWORD pos = SetFilePointer(from_hfile(f), offset, nullptr, static_cast<DWORD>(origin));
  return pos == INVALID_SET_FILE_POINTER ? HFILE_ERROR : static_cast<LONG>(pos);
}

HFILE _lclose(HFILE f) { return CloseHandle(from_hfile(f)) ? 0 : HFILE_ERROR; }
