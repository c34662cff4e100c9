// The credential library's class as LuUI uses it. "Credvault.dll" is loaded
// from the program's folder at the first use and stays loaded; IsLoaded
// says whether it was found.
#pragma once
#include "platform/wintypes.h"

class CCredvault {
 public:
  CCredvault(int a, int b);
  ~CCredvault();
  CCredvault(const CCredvault&) = delete;
  CCredvault& operator=(const CCredvault&) = delete;

  bool IsLoaded() const { return m_pVault != nullptr; }
  void SetImpersonation(int on);
  void SetUserName(const WCHAR* text);
  void SetPassword(const WCHAR* text);
  void SetDomain(const WCHAR* text);
  void SetSilent(int on);
  void SetExeRelativePath(const WCHAR* path);
  // 0 on success.
  int GetCurrentCheckCode(const WCHAR* path, BYTE* code);
  void SetCheckCode(BYTE* code);
  // 0 on success, else the library's error kind.
  int MakePracticeEnv(const WCHAR* folder, const WCHAR* program);

 private:
  void* m_pVault = nullptr;
};
