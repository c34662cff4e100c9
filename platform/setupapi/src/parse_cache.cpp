// The process's cache of parsed INF and profile files.
#include "platform/parse_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <mutex>
#include <unordered_map>

namespace pel::setup {

namespace {

struct Key {
  dev_t dev;
  ino_t ino;
  off_t size;
  timespec mtime, ctime;
  bool operator==(const Key& o) const {
    return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
           mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
  }
};

constexpr size_t kViews = 2;

// A file changed in the last seconds may change again within the same tick
// of the kernel's clock and keep its key: its views are kept with the bytes
// they were made of, and each read compares the file's bytes with them until
// a read finds it settled.
struct Entry {
  Key key;
  std::shared_ptr<const void> views[kViews];
  bool fresh = false;
  std::string bytes;  // while fresh
};

constexpr size_t kCacheFiles = 64;
constexpr off_t kCacheFileBytes = off_t(4) << 20;
constexpr time_t kSettledSeconds = 2;

bool settled(const struct stat& st) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec - st.st_ctim.tv_sec > kSettledSeconds && now.tv_sec - st.st_mtim.tv_sec > kSettledSeconds;
}

std::mutex g_lock;
std::atomic<bool> g_on{true};
std::atomic<uint64_t> g_hits{0}, g_builds{0}, g_opens{0};

Key key_of(const struct stat& st) { return Key{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim}; }

std::unordered_map<std::string, Entry>& entries() {
  static auto* c = new std::unordered_map<std::string, Entry>;
  return *c;
}

// Stops once past `max`: a file growing while it is read is refused too.
bool read_all(int fd, uint64_t max, std::string& out) {
  out.clear();
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(buf, static_cast<size_t>(n));
    if (out.size() > max) return true;
  }
}

}  // namespace

std::shared_ptr<const void> cached_parse(const std::string& path, CacheView view, uint64_t max_bytes,
                                         const std::function<std::shared_ptr<const void>(std::string_view)>& build,
                                         CacheOpen* state) {
  CacheOpen local;
  CacheOpen& s = state ? *state : local;
  s = CacheOpen{};
  const size_t slot = static_cast<size_t>(view);
  // A kept view is checked against the name's status: the setup tools read
  // the same few files hundreds of times, and none of it needs a descriptor
  // while the file stays as it was kept. Anything else goes the long way.
  if (g_on) {
    Key kept{};
    std::shared_ptr<const void> made;
    {
      std::lock_guard<std::mutex> hold(g_lock);
      auto it = entries().find(path);
      if (it != entries().end() && it->second.views[slot] && !it->second.fresh) {
        kept = it->second.key;
        made = it->second.views[slot];
      }
    }
    struct stat now;
    if (made && ::stat(path.c_str(), &now) == 0 && S_ISREG(now.st_mode) &&
        static_cast<uint64_t>(now.st_size) <= max_bytes && key_of(now) == kept) {
      ++g_hits;
      return made;
    }
  }
  // Non-blocking: a FIFO in place of the file must not stop the reader.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  ++g_opens;
  if (fd < 0) {
    s.error = errno;
    return nullptr;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    s.not_regular = true;
    ::close(fd);
    return nullptr;
  }
  if (static_cast<uint64_t>(st.st_size) > max_bytes) {
    s.too_large = true;
    ::close(fd);
    return nullptr;
  }
  const Key key = key_of(st);
  if (g_on) {
    std::lock_guard<std::mutex> hold(g_lock);
    auto it = entries().find(path);
    if (it != entries().end() && it->second.key == key && it->second.views[slot] && !it->second.fresh) {
      ::close(fd);
      ++g_hits;
      return it->second.views[slot];
    }
  }
  std::string bytes;
  const bool ok = read_all(fd, max_bytes, bytes);
  // Settled before the read and unchanged after it: these bytes are the
  // file's for as long as its key stays.
  struct stat after;
  const bool steady = ok && ::fstat(fd, &after) == 0 && key_of(after) == key && settled(st);
  ::close(fd);
  if (!ok || bytes.size() > max_bytes) {
    s.error = ok ? EFBIG : EIO;
    s.too_large = ok;
    return nullptr;
  }
  // Only what was read is the file of that key: a file growing meanwhile is
  // read again next time.
  const bool whole = st.st_size <= kCacheFileBytes && bytes.size() == static_cast<size_t>(st.st_size);
  if (g_on && whole) {
    std::lock_guard<std::mutex> hold(g_lock);
    auto it = entries().find(path);
    if (it != entries().end() && it->second.key == key && it->second.views[slot] && it->second.bytes == bytes) {
      Entry& e = it->second;
      if (steady) {
        e.fresh = false;
        e.bytes = std::string();
      }
      ++g_hits;
      return e.views[slot];
    }
  }
  std::shared_ptr<const void> made = build(bytes);
  ++g_builds;
  if (made && g_on && whole) {
    std::lock_guard<std::mutex> hold(g_lock);
    auto it = entries().find(path);
    // A view joins the other one only when both are of the same bytes.
    const bool join =
        it != entries().end() && it->second.key == key && (!it->second.fresh || it->second.bytes == bytes);
    if (!join) {
      if (it == entries().end() && entries().size() >= kCacheFiles) entries().clear();
      Entry& e = entries()[path];
      e = Entry{key, {}, !steady, steady ? std::string() : bytes};
      e.views[slot] = made;
    } else {
      Entry& e = it->second;
      e.views[slot] = made;
      if (steady) {
        e.fresh = false;
        e.bytes = std::string();
      }
    }
  }
  return made;
}

ParseCacheStats parse_cache_stats() { return {g_hits.load(), g_builds.load(), g_opens.load()}; }

void set_parse_cache(bool on) {
  g_on = on;
  if (!on) clear_parse_cache();
}

void clear_parse_cache() {
  std::lock_guard<std::mutex> hold(g_lock);
  entries().clear();
}

}  // namespace pel::setup
