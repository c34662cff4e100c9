// The LZ calls: a table of open sources and named destinations; LZCopy is
// the EXPAND program's expansion, landing in the destination by rename.
#include "platform/lzexpand.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include "kernel_internal.h"
#include "platform/expand.h"
#include "platform/winerror.h"

namespace {

// One open handle. A source owns a readable descriptor until LZClose; a destination holds just its
// path with fd at -1, because LZCopy hands the expansion a name, not a descriptor.
struct LzFile {
  bool source = false;
  int fd = -1;  // sources only
  std::string path;
};

constexpr INT kFirstHandle = 0x400;

// The mutex guards both the map and next. Handles count up from 0x400 and stay positive, so a
// handle can't be mistaken for a negative LZERROR_ code.
struct LzTable {
  std::mutex mutex;
  std::map<INT, LzFile> files;
  INT next = kFirstHandle;
};

LzTable& table() {
  static auto* t = new LzTable;  // outlives every static destructor
  return *t;
}

// The memset also ends the name: strncpy leaves the last byte alone, so a path too long for
// szPathName is cut but still NUL-terminated.
void fill_info(OFSTRUCT* info, const std::string& path, WORD error) {
  if (!info) return;
  std::memset(info, 0, sizeof *info);
  info->cBytes = sizeof *info;
  info->nErrCode = error;
  std::strncpy(info->szPathName, path.c_str(), sizeof info->szPathName - 1);
}

}  // namespace

INT LZOpenFileW(WCHAR* name, OFSTRUCT* info, WORD style) {
  std::string path;
  if (!pel::kernel::native_path(name, path)) return LZERROR_BADVALUE;
  LzFile f;
  f.path = path;
  const UINT access = style & 0x3;
  if (style & OF_CREATE) {
    // Created empty as the system does; the copy replaces it whole.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
      fill_info(info, path, static_cast<WORD>(pel::kernel::error_from_errno(errno)));
      return LZERROR_BADOUTHANDLE;
    }
    ::close(fd);
  } else if (access == OF_READ && (style & ~0x70u) == 0) {
    f.source = true;
    f.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    struct stat st;
    if (f.fd < 0 || ::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      // errno means something only when open failed. A descriptor that opened but isn't a regular
      // file is reported as EISDIR, whatever it is.
      const int e = f.fd < 0 ? errno : EISDIR;
      if (f.fd >= 0) ::close(f.fd);
      fill_info(info, path, static_cast<WORD>(pel::kernel::error_from_errno(e)));
      return LZERROR_BADINHANDLE;
    }
  } else {
    return LZERROR_BADVALUE;
  }
  fill_info(info, path, 0);
  LzTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  INT h = t.next;
  while (t.files.count(h)) h = h + 1 < 0x7FFFFFF0 ? h + 1 : kFirstHandle;
  t.next = h + 1 < 0x7FFFFFF0 ? h + 1 : kFirstHandle;
  t.files.emplace(h, std::move(f));
  return h;
}

LONG LZCopy(INT source, INT destination) {
  int fd = -1;
  std::string target;
  {
    LzTable& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto s = t.files.find(source);
    if (s == t.files.end() || !s->second.source) return LZERROR_BADINHANDLE;
    auto d = t.files.find(destination);
    if (d == t.files.end() || d->second.source) return LZERROR_BADOUTHANDLE;
    // The duplicate lets the expansion run without the table lock: an LZClose of the source
    // meanwhile closes its own descriptor, not this one. The path is copied out for the same
    // reason.
    fd = ::dup(s->second.fd);
    target = d->second.path;
  }
  if (fd < 0) return LZERROR_GLOBALLOC;
  uint64_t written = 0;
  DWORD rc = pel::setup::expand_descriptor(fd, target, &written, nullptr);
  ::close(fd);
  SetLastError(rc);
  switch (rc) {
    // The byte count is returned as a LONG, so one above 0x7FFFFFFF would turn negative and read
    // as some error code; it becomes LZERROR_WRITE instead.
    case ERROR_SUCCESS: return written > 0x7FFFFFFF ? LZERROR_WRITE : static_cast<LONG>(written);
    case ERROR_WRITE_FAULT:
    case ERROR_DISK_FULL:
    case ERROR_ACCESS_DENIED: return LZERROR_WRITE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_FILE_TOO_LARGE: return LZERROR_GLOBALLOC;
    case ERROR_BAD_FORMAT: return LZERROR_UNKNOWNALG;
    default: return LZERROR_READ;
  }
}

// An unknown handle is ignored, so a second close of the same number does nothing unless that
// number has been given out again.
void LZClose(INT file) {
  LzTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.files.find(file);
  if (it == t.files.end()) return;
  if (it->second.fd >= 0) ::close(it->second.fd);
  t.files.erase(it);
}

INT GetExpandedNameW(WCHAR* source, WCHAR* buffer) {
  std::string path;
  if (!buffer || !pel::kernel::native_path(source, path)) return LZERROR_BADVALUE;
  // The caller's spelling is kept; only the leaf may change.
  std::u16string given(pel::kernel::wide_view(source));
  const std::string leaf_before = path.substr(path.find_last_of('/') + 1);
  const std::string expanded = pel::setup::expanded_name(path);
  const std::string leaf_after = expanded.substr(expanded.find_last_of('/') + 1);
  std::u16string leaf_w;
  if (!pel::kernel::utf8_to_utf16(leaf_after, leaf_w)) return LZERROR_BADVALUE;
  // The cut keeps everything up to and including the last separator of either kind; a bare name
  // has none and gets an empty prefix.
  size_t cut = given.find_last_of(u"/\\");
  std::u16string out = (cut == std::u16string::npos ? std::u16string() : given.substr(0, cut + 1)) + leaf_w;
  if (leaf_before == leaf_after) out = given;
  constexpr size_t kMaxPath = 260;
  // The caller passes no buffer size, so it must have room for 260 units: at most 259 characters
  // and the NUL are copied.
  if (out.size() >= kMaxPath) return LZERROR_BADVALUE;
  std::memcpy(buffer, out.c_str(), (out.size() + 1) * sizeof(WCHAR));
  return 1;
}
