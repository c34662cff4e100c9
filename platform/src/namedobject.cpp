#include "namedobject.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/root.h"
#include "platform/winerror.h"

namespace pel::kernel {

namespace {

bool lock_byte0(int fd, short type, bool block) { return lock_byte(fd, type, 0, block); }

// A private folder: ours (or, for the machine's, root's or the root folder
// owner's), no link, closed to others.
bool usable_folder(const std::string& dir, uid_t owner, uid_t alsoOwner) {
  struct stat st;
  // Missing too: we could not make it, so it is not ours to use.
  if (::lstat(dir.c_str(), &st) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  if (!S_ISDIR(st.st_mode) || (st.st_uid != owner && st.st_uid != alsoOwner) || (st.st_mode & 077) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  return true;
}

// Handles of one name in this process share the object, as on Windows.
struct Registry {
  std::mutex mutex;
  std::map<std::string, std::weak_ptr<NamedObject>> objects;
};

Registry& registry() {
  static Registry* r = new Registry;  // outlives every static destructor
  return *r;
}

// Splits off the namespace prefix and checks that the rest can only name a
// file inside its folder.
bool parse_name(LPCWSTR name, bool& global, std::string& leaf) {
  std::u16string_view n = wide_view(name);
  global = false;
  if (n.substr(0, 7) == u"Global\\") {
    global = true;
    n.remove_prefix(7);
  } else if (n.substr(0, 6) == u"Local\\") {
    n.remove_prefix(6);
  }
  std::string utf8;
  // Windows allows MAX_PATH characters; the file name must also fit NAME_MAX.
  if (n.empty() || n.find_first_of(u"\\/") != std::u16string_view::npos || n.size() > 260 ||
      !utf16_to_utf8(n, utf8) || utf8.size() > 250) {
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  // The prefix keeps "." and ".." from naming folders.
  leaf = "obj." + utf8;
  return true;
}

}  // namespace

NamedObject::~NamedObject() {
  if (fd < 0) return;
  // The last holder removes the name; an opener that got the old file sees
  // it is gone and opens afresh.
  if (lock_byte0(fd, F_WRLCK, false)) ::unlink(path.c_str());
  ::close(fd);
}

bool named_object_folder(bool global, std::string& folder) {
  if (global) {
    std::string root = pel::root_folder();
    ::mkdir(root.c_str(), 0755);
    folder = root + "/run";
    ::mkdir(folder.c_str(), 0700);
    struct stat rs;
    uid_t rootOwner = ::stat(root.c_str(), &rs) == 0 ? rs.st_uid : 0;
    return usable_folder(folder, 0, rootOwner);
  }
  uid_t me = ::getuid();
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat st;
  // The runtime folder only when it is really this user's (a program started
  // for another user may have inherited ours).
  if (runtime && runtime[0] == '/' && ::lstat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == me) {
    folder = std::string(runtime) + "/pel-objects";
  } else {
    if (!user_temp_folder(folder)) return false;
    folder += "/objects";
  }
  ::mkdir(folder.c_str(), 0700);
  return usable_folder(folder, me, me);
}

std::shared_ptr<NamedObject> named_object(LPCWSTR name, bool create, std::shared_ptr<NamedObject> made,
                                          bool& existed) {
  existed = false;
  bool global;
  std::string leaf, folder;
  if (!parse_name(name, global, leaf) || !named_object_folder(global, folder)) return nullptr;
  const std::string path = folder + "/" + leaf;
  Registry& r = registry();
  std::lock_guard<std::mutex> guard(r.mutex);
  auto it = r.objects.find(path);
  if (it != r.objects.end()) {
    if (auto same = it->second.lock()) {
      if (same->kind != made->kind) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
      }
      existed = true;
      return same;
    }
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | (create ? O_CREAT : 0), 0600);
    if (fd < 0) {
      SetLastError(errno == ENOENT ? (create ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND)
                   : errno == ELOOP ? ERROR_ACCESS_DENIED
                                    : error_from_errno(errno));
      return nullptr;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
      ::close(fd);
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    bool fresh = lock_byte0(fd, F_WRLCK, false);
    if (fresh && !create) {
      // A file nobody holds is what a dead process left behind.
      ::close(fd);
      SetLastError(ERROR_FILE_NOT_FOUND);
      return nullptr;
    }
    if (!fresh && !lock_byte0(fd, F_RDLCK, true)) {
      SetLastError(error_from_errno(errno));
      ::close(fd);
      return nullptr;
    }
    // Once locked, the file cannot be removed under us (its last holder
    // removes it under the exclusive lock); before, it may have been.
    struct stat now;
    if (::stat(path.c_str(), &now) != 0 || now.st_ino != st.st_ino || now.st_dev != st.st_dev) {
      ::close(fd);
      continue;
    }
    uint32_t tag = static_cast<uint32_t>(made->kind);
    if (fresh) {
      if (::ftruncate(fd, 0) != 0 || ::ftruncate(fd, NamedObject::kFileSize) != 0 ||
          ::pwrite(fd, &tag, sizeof tag, 0) != sizeof tag) {
        SetLastError(error_from_errno(errno));
        ::close(fd);
        return nullptr;
      }
    } else if (::pread(fd, &tag, sizeof tag, 0) != sizeof tag || tag != static_cast<uint32_t>(made->kind)) {
      ::close(fd);
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    made->fd = fd;
    made->path = path;
    // A new object is set up before anyone else can open it.
    if (!made->attach(fresh)) return nullptr;
    // Converting the lock is atomic: no second creator slips in between.
    if (fresh && !lock_byte0(fd, F_RDLCK, true)) {
      SetLastError(error_from_errno(errno));
      return nullptr;
    }
    existed = !fresh;
    r.objects[path] = made;
    return made;
  }
  SetLastError(ERROR_SHARING_VIOLATION);
  return nullptr;
}

bool lock_byte(int fd, short type, off_t at, bool block) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = at;
  fl.l_len = 1;
  int rc;
  do {
    rc = ::fcntl(fd, block ? F_OFD_SETLKW : F_OFD_SETLK, &fl);
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

}  // namespace pel::kernel
