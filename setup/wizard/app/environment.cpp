#include "environment.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "app/inisectionreader.h"
#include "app/localize.h"
#include "app/osversion.h"
#include "app/setuputilityapp.h"
#include "config/inifile.h"
#include "config/inivalues.h"
#include "platform/root.h"
#include "platform/utf.h"
#include "platform/winerror.h"
#include "platform/winfile.h"
#include "platform/winreg.h"

void HardenDllSearchPath() {}

CInstanceLock& CInstanceLock::operator=(CInstanceLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

void CInstanceLock::Release() {
  if (fd_ >= 0) ::close(fd_);  // the lock goes with the descriptor
  fd_ = -1;
}

std::u16string InstanceLockFileName(std::u16string_view mutexName) {
  std::u16string name;
  for (char16_t c : mutexName) {
    const bool plain = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
                       c == u'.' || c == u'_' || c == u'-';
    name += plain ? c : u'_';
  }
  // The suffix keeps "." and ".." from naming folders.
  return name + u".lock";
}

namespace {

// The login session the kernel keeps for the process (a user cannot change
// it, unlike the environment); "" when there is none.
std::string LoginSession() {
  char text[32] = {};
  const int fd = ::open("/proc/self/sessionid", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  std::string id(text, n > 0 ? static_cast<size_t>(n) : 0);
  while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
  if (id.empty() || id == "4294967295" || id.find_first_not_of("0123456789") != std::string::npos) return {};
  return id;
}

// A folder of this user alone (made 0700 when missing and `make`); false
// when it is a link, someone else's or open to others.
bool OwnFolder(const std::string& path, bool make) {
  if (make) ::mkdir(path.c_str(), 0700);
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
         (st.st_mode & 022) == 0;
}

// The state root's folder of this user, else the user's runtime folder,
// else ".pel" in the home the user database names: none of them named by
// the environment, none a fixed name in the shared temporary folder.
std::string UserStateFolder() {
  const std::string uid = std::to_string(::geteuid());
  const std::string users = pel::root_folder() + "/users";
  ::mkdir(pel::root_folder().c_str(), 0755);
  ::mkdir(users.c_str(), 0755);
  if (OwnFolder(users + "/" + uid, true)) return users + "/" + uid;
  // The runtime folder is the system's to make.
  if (OwnFolder("/run/user/" + uid, false)) return "/run/user/" + uid;
  struct passwd entry;
  struct passwd* found = nullptr;
  std::vector<char> text(16384);
  if (::getpwuid_r(::geteuid(), &entry, text.data(), text.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/' && OwnFolder(found->pw_dir, false)) {
    const std::string own = std::string(found->pw_dir) + "/.pel";
    if (OwnFolder(own, true)) return own;
  }
  return {};
}

}  // namespace

// Per user and login session, as a session's named mutex is: not in the
// temporary folder, which follows TMPDIR.
CInstanceLock CreateSingleInstanceMutex(std::u16string_view mutexName, UINT osCode) {
  if (osCode == 0) return CInstanceLock();
  const std::string folder = UserStateFolder();
  if (folder.empty()) return CInstanceLock();
  std::string leaf;
  if (!pel::utf16_to_utf8(InstanceLockFileName(mutexName), leaf)) return CInstanceLock();
  const std::string session = LoginSession();
  const std::string path = folder + "/" + (session.empty() ? "" : "session-" + session + ".") + leaf;
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
  if (fd < 0) return CInstanceLock();
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return CInstanceLock();
  }
  return CInstanceLock(fd);
}

BOOL IsWebPackEnvironmentSupported() {
  const DWORD mask = gINIFile ? gINIFile->m_dwWebPackDriverMask : 0;
  const int osType = gINIFile ? gINIFile->m_nWebPackOSType : 0;
  if (theApp.m_vecDriverKinds.empty()) theApp.m_vecDriverKinds.push_back(0);
  theApp.m_vecDriverKinds[0] = mask;
  if (!(mask & 0x10) && osType != 0) {
    if (IsWow64() ? osType != 2 : osType == 2) return FALSE;
  }
  if (IsWindows8OrLater()) return TRUE;
  return !(mask & 0x10);
}

void GetRequiredNetFramework(std::u16string& version, DWORD& release) {
  if (!gINIFile || gINIFile->m_vecIntergratedUtilitySource.empty()) return;
  const LangValueList& sources = gINIFile->m_vecIntergratedUtilitySource;
  std::u16string folder = sources.front().strValue;
  const int user = NormalizeLanguageId(GetUserDefaultLangID());
  for (size_t i = 1; i < sources.size(); ++i)
    if (sources[i].nLangID == user) folder = sources[i].strValue;
  // Below the program folder, as every path of the configuration.
  const std::u16string file =
      ResolveBelow(theApp.m_strModuleDir, folder + u"\\" + gINIFile->m_strIntergratedUtilityIniFileName);
  if (file.empty() || GetFileAttributesW(reinterpret_cast<LPCWSTR>(file.c_str())) == INVALID_FILE_ATTRIBUTES) return;
  version = CIniSectionReader(file, u"NETFRAMEWORK").ReadString(u"Version", u"");
  release = static_cast<DWORD>(CIniSectionReader(file, u"NETFRAMEWORKCHECK").ReadInt(u"Number", 0));
}

BOOL ReadRegistryValue32(const std::u16string& keyPath, const std::u16string& valueName, DWORD* type, BYTE* data,
                         DWORD* size) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, reinterpret_cast<LPCWSTR>(keyPath.c_str()), 0, KEY_READ | KEY_WOW64_32KEY,
                    &key) != ERROR_SUCCESS)
    return FALSE;
  const LONG rc = RegQueryValueExW(key, reinterpret_cast<LPCWSTR>(valueName.c_str()), nullptr, type, data, size);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

namespace {
constexpr char16_t kWcnKey[] = u"SYSTEM\\CurrentControlSet\\services\\wcncsvc\\Parameters";
constexpr char16_t kWcnValue[] = u"DisableUPnP";
}  // namespace

BOOL ClearWcnDisableUPnP() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, reinterpret_cast<LPCWSTR>(kWcnKey), 0, KEY_READ | KEY_SET_VALUE, &key) !=
      ERROR_SUCCESS)
    return FALSE;
  const LONG rc = RegDeleteValueW(key, reinterpret_cast<LPCWSTR>(kWcnValue));
  RegCloseKey(key);
  return rc == ERROR_SUCCESS || rc == static_cast<LONG>(ERROR_FILE_NOT_FOUND);
}

BOOL SetWcnDisableUPnP() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, reinterpret_cast<LPCWSTR>(kWcnKey), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
    return FALSE;
  const DWORD one = 1;
  const LONG rc = RegSetValueExW(key, reinterpret_cast<LPCWSTR>(kWcnValue), 0, REG_DWORD,
                                 reinterpret_cast<const BYTE*>(&one), sizeof one);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}
