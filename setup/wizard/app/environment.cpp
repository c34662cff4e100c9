#include "environment.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/inisectionreader.h"
#include "app/localize.h"
#include "app/osversion.h"
#include "app/setuputilityapp.h"
#include "config/inifile.h"
#include "config/inivalues.h"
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

CInstanceLock CreateSingleInstanceMutex(std::u16string_view mutexName, UINT osCode) {
  if (osCode == 0) return CInstanceLock();
  WCHAR folder[MAX_PATH];
  const DWORD n = GetTempPathW(MAX_PATH, folder);
  if (n == 0 || n >= MAX_PATH) return CInstanceLock();
  std::string path;
  if (!pel::utf16_to_utf8(std::u16string(folder, n) + InstanceLockFileName(mutexName), path)) return CInstanceLock();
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
