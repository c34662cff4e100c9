#include "system/snmp_community.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/keys.h"
#include "platform/root.h"
#include "platform/utf.h"
#include "platform/winprofile.h"

namespace setupcore {

std::u16string SnmpReadCommunity() {
  const std::u16string fallback = u"walnut";
  const std::string path = pel::root_folder() + "/pelmgmt.ini";
  // The same trust as the management library gives the file: a regular file
  // of root or ours that no one else may write.
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_uid != 0 && st.st_uid != ::getuid()) ||
      (st.st_mode & 022) != 0)
    return fallback;
  std::u16string wide;
  pel::utf8_to_utf16(path, wide);
  // Room for a sealed value ("sealed:" and the digits of a 32-character one).
  WCHAR value[512] = {};
  const DWORD n = GetPrivateProfileStringW(u"Snmp", u"ReadCommunity", u"", value, 512, wide.c_str());
  if (n == 0 || n >= 511) return fallback;
  std::string stored, plain, why;
  pel::utf16_to_utf8(std::u16string(value, n), stored);
  if (!pel::open_secret_text(stored, &plain, &why)) return fallback;
  std::u16string community;
  pel::utf8_to_utf16(plain, community);
  explicit_bzero(plain.data(), plain.size());
  // Longer than a port's 32-character field cannot be used as it is, nor can
  // a NUL inside: the port's field would end there.
  if (community.empty() || community.size() > 32 || community.find(u'\0') != std::u16string::npos) return fallback;
  return community;
}

}  // namespace setupcore
