// What the wizard checks of its surroundings before it shows a page: one
// instance per user, the web package's system, the .NET Framework a model
// needs, the wireless-configuration service's switch.
#pragma once
#include <string>
#include <string_view>

#include "platform/wintypes.h"

// Nothing to preload here: modules are only ever loaded by full path.
void HardenDllSearchPath();

// The single-instance lock: an exclusive flock on a file of the user's own
// in the per-user temporary folder, held while the object lives.
class CInstanceLock {
 public:
  CInstanceLock() = default;
  explicit CInstanceLock(int fd) : fd_(fd) {}
  CInstanceLock(CInstanceLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  CInstanceLock& operator=(CInstanceLock&& other) noexcept;
  CInstanceLock(const CInstanceLock&) = delete;
  CInstanceLock& operator=(const CInstanceLock&) = delete;
  ~CInstanceLock() { Release(); }
  explicit operator bool() const { return fd_ >= 0; }
  void Release();

 private:
  int fd_ = -1;
};

// The lock file's name for a configured mutex name.
std::u16string InstanceLockFileName(std::u16string_view mutexName);
// Held lock, or none: OS code 0, another instance of this user holds it,
// or the file is a link or someone else's.
CInstanceLock CreateSingleInstanceMutex(std::u16string_view mutexName, UINT osCode);

// Reads `gINIFile`; writes the web-package mask into `theApp.m_vecDriverKinds`.
BOOL IsWebPackEnvironmentSupported();
// The skin's support answers it (the platform's IsWow64Process).
BOOL IsWow64();

// The version and release the integrated utility's INI asks for; the
// defaults passed in stay when it asks nothing.
void GetRequiredNetFramework(std::u16string& version, DWORD& release);

BOOL ReadRegistryValue32(const std::u16string& keyPath, const std::u16string& valueName, DWORD* type, BYTE* data,
                         DWORD* size);
BOOL ClearWcnDisableUPnP();
BOOL SetWcnDisableUPnP();
