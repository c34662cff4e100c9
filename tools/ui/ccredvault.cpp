/*
 * Forwards each call on a CCredvault object to a C function looked up by name in a library loaded
 * at run time. One table of function pointers is shared by all objects, while each object holds
 * its own opaque handle from the library. The constructor obtains that handle and the destructor
 * gives it back. Without a handle the setters do nothing and the methods with a result return 3.
 */
#include "ccredvault.h"

#include <string>

#include "platform/winfile.h"
#include "platform/winmodule.h"

namespace {

struct Entries {
  void* (*create)(int, int) = nullptr;
  void (*destroy)(void*) = nullptr;
  void (*impersonation)(void*, int) = nullptr;
  void (*user)(void*, const char16_t*) = nullptr;
  void (*password)(void*, const char16_t*) = nullptr;
  void (*domain)(void*, const char16_t*) = nullptr;
  void (*silent)(void*, int) = nullptr;
  void (*relative)(void*, const char16_t*) = nullptr;
  int (*checkCode)(void*, const char16_t*, unsigned char*) = nullptr;
  void (*setCheckCode)(void*, const unsigned char*) = nullptr;
  int (*make)(void*, const char16_t*, const char16_t*) = nullptr;
};

// The cast takes its type from the table's field, so nothing checks it against the library: a
// field's signature must be changed together with the exported function.
template <typename F>
bool bind(HMODULE m, const char* name, F& f) {
  f = reinterpret_cast<F>(GetProcAddress(m, name));
  return f != nullptr;
}

// Loaded once, from beside the program, at the first credential step.
const Entries* entries() {
  // The initialiser runs once even when threads race for it. A failure is kept too, so later
  // objects do not try the load again.
  static const Entries* bound = [] {
    static Entries e;
    WCHAR path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A return of MAX_PATH or more means the path was cut.
    if (n == 0 || n >= MAX_PATH) return static_cast<const Entries*>(nullptr);
    std::u16string dir(path, n);
    dir = dir.substr(0, dir.find_last_of(u'/') + 1) + u"Credvault.dll";
    HMODULE m = LoadLibraryW(dir.c_str());
    if (!m) return static_cast<const Entries*>(nullptr);
    // All eleven names must be found; the first one missing stops the chain, so callers never see
    // a partly filled table.
    const bool ok = bind(m, "Credvault_New", e.create) && bind(m, "Credvault_Delete", e.destroy) &&
                    bind(m, "Credvault_SetImpersonation", e.impersonation) &&
                    bind(m, "Credvault_SetUserName", e.user) && bind(m, "Credvault_SetPassword", e.password) &&
                    bind(m, "Credvault_SetDomain", e.domain) && bind(m, "Credvault_SetSilent", e.silent) &&
                    bind(m, "Credvault_SetExeRelativePath", e.relative) &&
                    bind(m, "Credvault_GetCurrentCheckCode", e.checkCode) &&
                    bind(m, "Credvault_SetCheckCode", e.setCheckCode) && bind(m, "Credvault_MakePracticeEnv", e.make);
    if (!ok) {
      FreeLibrary(m);
      return static_cast<const Entries*>(nullptr);
    }
    return static_cast<const Entries*>(&e);
  }();
  return bound;
}

}  // namespace

CCredvault::CCredvault(int a, int b) {
  if (const Entries* e = entries()) m_pVault = e->create(a, b);
}

CCredvault::~CCredvault() {
  // A handle can only come from a bound table, so entries() is not null here or in the methods
  // below.
  if (m_pVault) entries()->destroy(m_pVault);
}

void CCredvault::SetImpersonation(int on) {
  if (m_pVault) entries()->impersonation(m_pVault, on);
}
void CCredvault::SetUserName(const WCHAR* text) {
  if (m_pVault) entries()->user(m_pVault, text);
}
void CCredvault::SetPassword(const WCHAR* text) {
  if (m_pVault) entries()->password(m_pVault, text);
}
void CCredvault::SetDomain(const WCHAR* text) {
  if (m_pVault) entries()->domain(m_pVault, text);
}
void CCredvault::SetSilent(int on) {
  if (m_pVault) entries()->silent(m_pVault, on);
}
void CCredvault::SetExeRelativePath(const WCHAR* path) {
  if (m_pVault) entries()->relative(m_pVault, path);
}
// The caller's buffer must have room for 20 bytes, which the library writes only on success. The 3
// differs from the library's own results, 0 and 1.
int CCredvault::GetCurrentCheckCode(const WCHAR* path, BYTE* code) {
  return m_pVault ? entries()->checkCode(m_pVault, path, code) : 3;
}
void CCredvault::SetCheckCode(BYTE* code) {
  if (m_pVault) entries()->setCheckCode(m_pVault, code);
}
// Needs SetCheckCode first, or the library returns 2. Its results are 0, 1, 2 and 5, so 3 tells
// that no library was loaded.
int CCredvault::MakePracticeEnv(const WCHAR* folder, const WCHAR* program) {
  return m_pVault ? entries()->make(m_pVault, folder, program) : 3;
}
