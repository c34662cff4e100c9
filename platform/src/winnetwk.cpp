#include "platform/winnetwk.h"

#include <dlfcn.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "kernel_internal.h"
#include "platform/utf.h"
#include "platform/winerror.h"
#include "platform/winsync.h"

#ifdef PEL_HAVE_SMBCLIENT
#include <libsmbclient.h>
#endif

namespace {

constexpr int kTimeoutMs = 5000;

struct Entry {
  DWORD type, displayType, usage;
  std::u16string remote, comment;
};

struct NetEnum : pel::kernel::KernelObject {
  DWORD type = RESOURCETYPE_ANY;
  DWORD displayType = RESOURCEDISPLAYTYPE_GENERIC;
  std::u16string remote;  // empty: the workgroups
  bool read = false;
  DWORD failure = NO_ERROR;
  std::vector<Entry> entries;
  size_t next = 0;
};

bool interface_up() {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return false;
  bool up = false;
  for (ifaddrs* a = list; a && !up; a = a->ifa_next)
    up = a->ifa_addr && (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK);
  ::freeifaddrs(list);
  return up;
}

#ifdef PEL_HAVE_SMBCLIENT
// Samba's client library, loaded when the network is first listed: most
// programs never ask, and it brings a large part of Samba with it.
struct Smb {
  SMBCCTX* (*new_context)(void) = nullptr;
  SMBCCTX* (*init_context)(SMBCCTX*) = nullptr;
  int (*free_context)(SMBCCTX*, int) = nullptr;
  void (*set_timeout)(SMBCCTX*, int) = nullptr;
  void (*set_auth)(SMBCCTX*, smbc_get_auth_data_with_context_fn) = nullptr;
  void (*set_kerberos)(SMBCCTX*, smbc_bool) = nullptr;
  smbc_opendir_fn (*get_opendir)(SMBCCTX*) = nullptr;
  smbc_readdir_fn (*get_readdir)(SMBCCTX*) = nullptr;
  smbc_closedir_fn (*get_closedir)(SMBCCTX*) = nullptr;
  bool ok = false;
};

const Smb& smb() {
  static Smb s = [] {
    Smb l;
    void* lib = ::dlopen("libsmbclient.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return l;
    auto bind = [lib](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(lib, name));
      return fn != nullptr;
    };
    l.ok = bind(l.new_context, "smbc_new_context") && bind(l.init_context, "smbc_init_context") &&
           bind(l.free_context, "smbc_free_context") && bind(l.set_timeout, "smbc_setTimeout") &&
           bind(l.set_auth, "smbc_setFunctionAuthDataWithContext") &&
           bind(l.set_kerberos, "smbc_setOptionUseKerberos") && bind(l.get_opendir, "smbc_getFunctionOpendir") &&
           bind(l.get_readdir, "smbc_getFunctionReaddir") && bind(l.get_closedir, "smbc_getFunctionClosedir");
    return l;
  }();
  return s;
}

// Guest access only: no password is asked for or kept.
void guest(SMBCCTX*, const char*, const char*, char* workgroup, int wgLen, char* user, int userLen, char* password,
           int passwordLen) {
  (void)workgroup;
  (void)wgLen;
  std::strncpy(user, "guest", static_cast<size_t>(userLen) - 1);
  user[userLen - 1] = 0;
  if (passwordLen > 0) password[0] = 0;
}

// smb:// URL of a remote name; false for one that is no UNC path or workgroup.
bool url_of(const NetEnum& e, std::string& url) {
  std::string name;
  if (!pel::utf16_to_utf8(e.remote, name)) return false;
  if (name.empty()) {
    url = "smb://";
    return true;
  }
  if (e.displayType == RESOURCEDISPLAYTYPE_DOMAIN) {
    if (name.find_first_of("/\\") != std::string::npos) return false;
    url = "smb://" + name;
    return true;
  }
  if (name.size() < 3 || name[0] != '\\' || name[1] != '\\') return false;
  std::string path = name.substr(2);
  for (char& c : path)
    if (c == '\\') c = '/';
  // ".." and "." name nothing on a share.
  size_t at = 0;
  while (at <= path.size()) {
    size_t slash = path.find('/', at);
    const std::string part = path.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string::npos) break;
    at = slash + 1;
  }
  url = "smb://" + path;
  return true;
}

// The library keeps process-wide state (its talloc stack frames, its
// configuration) that two listings at once corrupt, even on contexts of
// their own: they take turns on one line. A listing's time counts from its
// turn, so those queued behind a slow one keep all of theirs; one that ran
// out of time may still hold the line, and once it has held it for a second
// time-out the line counts as hung and those waiting give up.
struct Line {
  std::mutex m;
  std::condition_variable cv;
  bool busy = false;
  std::chrono::steady_clock::time_point since;  // taken or last freed
};
Line& line() {
  static Line* l = new Line;  // detached listings may outlive the statics
  return *l;
}

DWORD read_entries_now(NetEnum& e) {
  const Smb& s = smb();
  if (!s.ok) return ERROR_NO_NETWORK;
  std::string url;
  if (!url_of(e, url)) return ERROR_BAD_NETPATH;
  // One context per listing, made and freed in its turn.
  SMBCCTX* ctx = s.new_context();
  if (!ctx) return ERROR_NOT_ENOUGH_MEMORY;
  s.set_timeout(ctx, kTimeoutMs);
  s.set_auth(ctx, &guest);
  s.set_kerberos(ctx, 0);
  if (!s.init_context(ctx)) {
    s.free_context(ctx, 1);
    return ERROR_NO_NETWORK;
  }
  DWORD rc = NO_ERROR;
  SMBCFILE* dir = s.get_opendir(ctx)(ctx, url.c_str());
  if (!dir) {
    rc = ERROR_NO_NETWORK;
  } else {
    const std::u16string prefix = e.remote.empty() || e.displayType == RESOURCEDISPLAYTYPE_DOMAIN ? u"" : e.remote;
    while (smbc_dirent* d = s.get_readdir(ctx)(ctx, dir)) {
      std::u16string name, comment;
      if (!pel::utf8_to_utf16(d->name, name) || name.empty()) continue;
      if (d->comment) pel::utf8_to_utf16(d->comment, comment);
      Entry out{RESOURCETYPE_ANY, RESOURCEDISPLAYTYPE_GENERIC, RESOURCEUSAGE_CONTAINER, u"", comment};
      switch (d->smbc_type) {
        case SMBC_WORKGROUP: out.displayType = RESOURCEDISPLAYTYPE_DOMAIN, out.remote = name; break;
        case SMBC_SERVER: out.displayType = RESOURCEDISPLAYTYPE_SERVER, out.remote = u"\\\\" + name; break;
        case SMBC_FILE_SHARE:
          out.type = RESOURCETYPE_DISK, out.displayType = RESOURCEDISPLAYTYPE_SHARE;
          out.usage = RESOURCEUSAGE_CONNECTABLE | RESOURCEUSAGE_CONTAINER;
          out.remote = prefix + u"\\" + name;
          break;
        case SMBC_PRINTER_SHARE:
          out.type = RESOURCETYPE_PRINT, out.displayType = RESOURCEDISPLAYTYPE_SHARE;
          out.usage = RESOURCEUSAGE_CONNECTABLE;
          out.remote = prefix + u"\\" + name;
          break;
        case SMBC_DIR:
          if (name == u"." || name == u"..") continue;
          out.type = RESOURCETYPE_DISK, out.displayType = RESOURCEDISPLAYTYPE_DIRECTORY;
          out.usage = RESOURCEUSAGE_CONNECTABLE | RESOURCEUSAGE_CONTAINER;
          out.remote = prefix + u"\\" + name;
          break;
        default: continue;  // files, IPC and other shares
      }
      if (e.type != RESOURCETYPE_ANY && out.type != RESOURCETYPE_ANY && out.type != e.type) continue;
      e.entries.push_back(std::move(out));
    }
    s.get_closedir(ctx)(ctx, dir);
  }
  s.free_context(ctx, 1);
  return rc;
}

// The library's own time-out covers its SMB calls but not every name
// lookup: the listing runs beside the caller, who waits for its turn and
// then 5 seconds at most; one that takes longer ends on its own and its
// entries are dropped.
DWORD read_entries(NetEnum& e) {
  using Clock = std::chrono::steady_clock;
  const auto timeout = std::chrono::milliseconds(kTimeoutMs);
  struct Shared {
    bool started = false, done = false, abandoned = false;  // under the line's lock
    Clock::time_point start;
    NetEnum listing;
    DWORD rc = ERROR_NO_NETWORK;
  };
  Line& l = line();
  auto shared = std::make_shared<Shared>();
  shared->listing.type = e.type;
  shared->listing.displayType = e.displayType;
  shared->listing.remote = e.remote;
  const Clock::time_point called = Clock::now();
  std::thread([shared] {
    Line& l = line();
    std::unique_lock<std::mutex> lk(l.m);
    l.cv.wait(lk, [&] { return !l.busy || shared->abandoned; });
    if (shared->abandoned) return;
    l.busy = true;
    l.since = shared->start = Clock::now();
    shared->started = true;
    lk.unlock();
    // The listing is this thread's alone until done is set.
    const DWORD rc = read_entries_now(shared->listing);
    lk.lock();
    l.busy = false;
    l.since = Clock::now();
    shared->rc = rc;
    shared->done = true;
    l.cv.notify_all();
  }).detach();
  std::unique_lock<std::mutex> lk(l.m);
  for (;;) {
    if (shared->done) break;
    // In its turn: its own time. Waiting: as long as the holder is within
    // its time and a second one. The line free but not yet taken: a time
    // from the call or from the line's freeing, whichever came later.
    const Clock::time_point deadline = shared->started ? shared->start + timeout
                                       : l.busy        ? l.since + 2 * timeout
                                                       : std::max(called, l.since) + timeout;
    if (Clock::now() >= deadline) {
      shared->abandoned = true;
      l.cv.notify_all();
      return ERROR_NO_NETWORK;
    }
    l.cv.wait_until(lk, deadline);
  }
  e.entries = std::move(shared->listing.entries);
  return shared->rc;
}
#else
DWORD read_entries(NetEnum&) { return ERROR_NO_NETWORK; }
#endif

size_t text_bytes(const std::u16string& s) { return (s.size() + 1) * sizeof(char16_t); }

}  // namespace

DWORD WNetOpenEnumW(DWORD scope, DWORD type, DWORD, NETRESOURCEW* resource, HANDLE* enumeration) {
  if (!enumeration) return ERROR_INVALID_PARAMETER;
  *enumeration = nullptr;
  if (scope != RESOURCE_GLOBALNET) return ERROR_NOT_SUPPORTED;
  if (!interface_up()) return ERROR_NO_NETWORK;
  auto e = std::make_shared<NetEnum>();
  e->type = type;
  if (resource && resource->lpRemoteName) {
    e->remote = resource->lpRemoteName;
    e->displayType = resource->dwDisplayType;
  }
  *enumeration = pel::kernel::handle_insert(e);
  return *enumeration ? NO_ERROR : ERROR_NOT_ENOUGH_MEMORY;
}

DWORD WNetEnumResourceW(HANDLE enumeration, DWORD* count, void* buffer, DWORD* size) {
  auto e = std::dynamic_pointer_cast<NetEnum>(pel::kernel::handle_get(enumeration));
  if (!e) return ERROR_INVALID_HANDLE;
  if (!count || !size || (!buffer && *size)) return ERROR_INVALID_PARAMETER;
  if (!e->read) {
    e->read = true;
    e->failure = read_entries(*e);
  }
  if (e->failure != NO_ERROR && e->entries.empty()) {
    *count = 0;
    return e->failure;
  }
  if (e->next >= e->entries.size()) {
    *count = 0;
    return ERROR_NO_MORE_ITEMS;
  }
  // The records first, their texts from the buffer's end down.
  auto* out = static_cast<unsigned char*>(buffer);
  size_t records = 0, texts = *size;
  DWORD given = 0;
  while (e->next < e->entries.size() && given < *count) {
    const Entry& en = e->entries[e->next];
    const size_t need = sizeof(NETRESOURCEW) + text_bytes(en.remote) + text_bytes(en.comment);
    if (records + need > texts) {
      if (given == 0) {
        *size = static_cast<DWORD>(need);
        *count = 0;
        return ERROR_MORE_DATA;
      }
      break;
    }
    auto put = [&](const std::u16string& s) {
      texts -= text_bytes(s);
      std::memcpy(out + texts, s.c_str(), text_bytes(s));
      return reinterpret_cast<LPWSTR>(out + texts);
    };
    NETRESOURCEW r{RESOURCE_GLOBALNET, en.type, en.displayType, en.usage, nullptr, nullptr, nullptr, nullptr};
    r.lpRemoteName = put(en.remote);
    r.lpComment = put(en.comment);
    std::memcpy(out + records, &r, sizeof r);
    records += sizeof r;
    ++given;
    ++e->next;
  }
  *count = given;
  return NO_ERROR;
}

DWORD WNetCloseEnum(HANDLE enumeration) {
  auto object = pel::kernel::handle_get(enumeration);
  if (!object || !std::dynamic_pointer_cast<NetEnum>(object)) return ERROR_INVALID_HANDLE;
  return CloseHandle(enumeration) ? NO_ERROR : GetLastError();
}
