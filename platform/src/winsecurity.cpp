#include "platform/winsecurity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <new>
#include <string>

#include "platform/root.h"
#include "platform/winerror.h"
#include "platform/winreg.h"

namespace {

struct Sid {
  BYTE revision;
  BYTE count;
  SID_IDENTIFIER_AUTHORITY authority;
  DWORD sub[8];
};

// The owner of `path`, or of the nearest folder above it that exists (the
// one that decides whether the file may be made).
bool owner_of(std::string path, uid_t& owner) {
  struct stat st;
  for (;;) {
    if (::stat(path.c_str(), &st) == 0) {
      owner = st.st_uid;
      return true;
    }
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return false;
    path.resize(slash);
  }
}

bool is_builtin(const Sid* sid, DWORD rid) {
  static const BYTE nt[6] = {0, 0, 0, 0, 0, 5};
  return sid->count == 2 && std::memcmp(sid->authority.Value, nt, 6) == 0 &&
         sid->sub[0] == SECURITY_BUILTIN_DOMAIN_RID && sid->sub[1] == rid;
}

}  // namespace

BOOL IsUserAnAdmin() {
  uid_t me = ::geteuid();
  if (me == 0) return TRUE;
  uid_t hive, spool;
  return owner_of(pel::registry_hive_path(HKEY_LOCAL_MACHINE), hive) &&
                 owner_of(pel::root_folder() + "/spool", spool) && hive == me && spool == me
             ? TRUE
             : FALSE;
}

BOOL AllocateAndInitializeSid(const SID_IDENTIFIER_AUTHORITY* authority, BYTE count, DWORD s0, DWORD s1, DWORD s2,
                              DWORD s3, DWORD s4, DWORD s5, DWORD s6, DWORD s7, PSID* out) {
  if (!authority || !out || count == 0 || count > 8) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Sid* sid = new (std::nothrow) Sid{1, count, *authority, {s0, s1, s2, s3, s4, s5, s6, s7}};
  if (!sid) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  *out = sid;
  return TRUE;
}

LPVOID FreeSid(PSID sid) {
  delete static_cast<Sid*>(sid);
  return nullptr;
}

BOOL CheckTokenMembership(HANDLE token, PSID sid, BOOL* isMember) {
  if (token || !sid || !isMember) {
    SetLastError(token ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const Sid* s = static_cast<const Sid*>(sid);
  *isMember = is_builtin(s, DOMAIN_ALIAS_RID_ADMINS) ? IsUserAnAdmin() : is_builtin(s, DOMAIN_ALIAS_RID_USERS);
  return TRUE;
}
