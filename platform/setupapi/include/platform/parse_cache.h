// The one cache of parsed INF and profile files of the process. A scan of a
// setup medium reads hundreds of keys from the same few INFs, through the
// profile functions and the SetupAPI reader alike: each file is read and
// lexed once, and each view's parse is kept beside it. Entries are keyed by
// path, device, inode, size and modification and change times (a rewrite by
// rename is a new inode; one in place moves the change time); a kept view is
// checked against the name's status, without opening the file. The kernel's
// file times move in ticks, so a file changed in the last seconds is kept
// with its bytes, which each read compares with the file's until one finds
// it settled. A file above 4 MiB is not kept. At most 64 files are kept.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/wintypes.h"

namespace pel::setup {

// The parsed forms kept for one file.
enum class CacheView { ProfileText, Inf };

struct CacheOpen {
  int error = 0;              // errno of a failed open, read or stat
  bool not_regular = false;   // a folder, FIFO or device in the file's place
  bool too_large = false;     // above the caller's limit: nothing was read
};

// The view of the file, from the cache or made by `build` from its bytes (a
// null answer is not kept). Null with *state telling why when the file could
// not be read.
std::shared_ptr<const void> cached_parse(const std::string& path, CacheView view, uint64_t max_bytes,
                                         const std::function<std::shared_ptr<const void>(std::string_view)>& build,
                                         CacheOpen* state);

struct ParseCacheStats {
  uint64_t hits = 0;    // views answered from the cache
  uint64_t builds = 0;  // views made from a file's bytes
  uint64_t opens = 0;   // files opened (a kept view is checked without)
};
ParseCacheStats parse_cache_stats();
// Off: every read parses the file again (for measuring what the cache saves).
void set_parse_cache(bool on);
void clear_parse_cache();

}  // namespace pel::setup
