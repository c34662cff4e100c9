/*
 * Answers for a fixed set of Windows modules, such as kernel32 and winspool, with functions built
 * into this platform library or into two companion libraries loaded on demand. A caller maps a
 * file name to a table entry with builtin_for(), gets its companion loaded with builtin_ready(),
 * and then looks up functions with builtin_proc(). Module handles are the addresses of table
 * entries with a mark in the low bits, so they need no allocation or release. The state of each
 * companion is filled once and read without a lock after that, which is why builtin_ready() has to
 * come first.
 */
#include "builtin_modules.h"

#include <dlfcn.h>
#include <link.h>
#include <strings.h>

#include <cstdint>
#include <cstring>
#include <mutex>

#include "platform/codepage.h"
#include "platform/iphlpapi.h"
#include "platform/root.h"
#include "platform/setupapi.h"
#include "platform/winerror.h"
#include "platform/winfile.h"
#include "platform/winprocess.h"
#include "platform/winprofile.h"
#include "platform/winsock.h"
#include "platform/winsync.h"
#include "platform/winsysinfo.h"
#include "platform/wingeo.h"
#include "platform/wintime.h"
#include "platform/winwow64.h"

namespace pel::kernel {

namespace {

struct Entry {
  const char* name;
  FARPROC proc;
};

// Takes the name and the address from the same token, so the two cannot drift apart. FARPROC is a
// generic type: callers must cast back to the real signature before calling.
#define PEL_K(f) {#f, reinterpret_cast<FARPROC>(&f)}
// What callers bind from kernel32 by name; the rest they link directly.
const Entry kKernel32[] = {
    PEL_K(IsWow64Process),          PEL_K(Wow64DisableWow64FsRedirection),
    PEL_K(Wow64RevertWow64FsRedirection), PEL_K(Wow64EnableWow64FsRedirection),
    PEL_K(GetCurrentProcess),       PEL_K(GetVersionExW),
    PEL_K(VerifyVersionInfoW),      PEL_K(VerSetConditionMask),
    PEL_K(GetSystemDirectoryW),     PEL_K(GetWindowsDirectoryW),
    PEL_K(GetTempPathW),            PEL_K(GetTempFileNameW),
    PEL_K(GetLastError),            PEL_K(SetLastError),
    PEL_K(Sleep),                   PEL_K(GetTickCount),
    PEL_K(CloseHandle),             PEL_K(WaitForSingleObject),
    PEL_K(DeleteFileW),             PEL_K(CopyFileW),
    PEL_K(MoveFileExW),             PEL_K(CreateDirectoryW),
    PEL_K(GetFileAttributesW),      PEL_K(FindFirstFileW),
    PEL_K(FindNextFileW),           PEL_K(FindClose),
    PEL_K(GetExitCodeProcess),      PEL_K(LoadLibraryW),
    PEL_K(LoadLibraryExW),          PEL_K(GetProcAddress),
    PEL_K(FreeLibrary),             PEL_K(GetModuleFileNameW),
    PEL_K(GetPrivateProfileStringW), PEL_K(WritePrivateProfileStringW),
    PEL_K(MultiByteToWideChar),     PEL_K(WideCharToMultiByte),
    PEL_K(GetUserGeoID),
};

// Names match exactly, case included, and an unlisted one gives null.
FARPROC kernel32_proc(const char* name) {
  for (const Entry& e : kKernel32)
    if (!std::strcmp(e.name, name)) return e.proc;
  return nullptr;
}

// The spooler is a library above this one: it is opened from the platform
// library's own folder (never by a search path) when first asked for.
struct SpoolerLibrary {
  std::once_flag once;
  void* dl = nullptr;
  std::string message;
};

SpoolerLibrary& spooler() {
  static SpoolerLibrary* s = new SpoolerLibrary;  // outlives static destructors
  return *s;
}

void open_spooler() {
  SpoolerLibrary& s = spooler();
  Dl_info info{};
  // Looking up this function's own address yields the path of the library that contains it.
  if (!dladdr(reinterpret_cast<void*>(&open_spooler), &info) || !info.dli_fname) {
    s.message = "cannot find the platform library's folder";
    return;
  }
  std::string path = info.dli_fname;
  // Keeps the folder with its slash and swaps the file name: "/opt/app/libx.so" becomes
  // "/opt/app/libpelspooler.so".
  path = path.substr(0, path.find_last_of('/') + 1) + "libpelspooler.so";
  // Unresolved symbols show up here and not at a later call, the library's names stay out of the
  // global scope, and it is never unmapped, so function addresses handed out remain valid.
  s.dl = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!s.dl) {
    const char* why = dlerror();
    s.message = why ? why : "cannot load " + path;
  }
}

// Only the spooler library's own C functions, not those of its dependencies.
FARPROC spooler_proc(const char* name) {
  // Null until builtin_ready() has loaded the library, so lookups before that find nothing. Names
  // starting with "_Z" are mangled C++ symbols and are refused.
  void* dl = spooler().dl;
  if (!dl || !std::strncmp(name, "_Z", 2)) return nullptr;
  void* sym = dlsym(dl, name);
  link_map* own = nullptr;
  link_map* found = nullptr;
  Dl_info info;
  // dlsym on a handle also searches the library's dependencies, so "malloc" could be found in the
  // C library. Comparing the link map that holds the symbol with the handle's own rejects such a
  // hit.
  if (sym && dlinfo(dl, RTLD_DI_LINKMAP, &own) == 0 &&
      dladdr1(sym, &info, reinterpret_cast<void**>(&found), RTLD_DL_LINKMAP) != 0 && found == own)
    return reinterpret_cast<FARPROC>(sym);
  return nullptr;
}

// Colour management is the spooler's colour-profile part.
bool is_colour_function(const char* name) { return std::strstr(name, "Color") != nullptr; }

// The two filters split one library between two modules: "OpenPrinterW" is found through winspool,
// "GetColorDirectoryW" through mscms, and neither through the other.
FARPROC winspool_proc(const char* name) { return is_colour_function(name) ? nullptr : spooler_proc(name); }
FARPROC mscms_proc(const char* name) { return is_colour_function(name) ? spooler_proc(name) : nullptr; }
// The spooler's own library answers what the spooler has; the colour
// functions are MSCMS's there too.
FARPROC spoolss_proc(const char* name) { return winspool_proc(name); }
// SETUPAPI's INF and driver-store calls.
const Entry kSetupapi[] = {
    PEL_K(SetupOpenInfFileW),     PEL_K(SetupCloseInfFile),       PEL_K(SetupFindFirstLineW),
    PEL_K(SetupFindNextLine),     PEL_K(SetupFindNextMatchLineW), PEL_K(SetupGetLineCountW),
    PEL_K(SetupGetLineTextW),     PEL_K(SetupGetFieldCount),      PEL_K(SetupGetStringFieldW),
    PEL_K(SetupGetIntField),      PEL_K(SetupGetMultiSzFieldW),   PEL_K(SetupCopyOEMInfW), PEL_K(SetupUninstallOEMInfW),
    PEL_K(SetupGetInfDriverStoreLocationW),
};

#undef PEL_K

// The window layer is a library above this one too: USER32's by-name calls
// are the ones it offers through its `pel_user32_proc`.
struct UserLibrary {
  std::once_flag once;
  FARPROC (*proc)(const char*) = nullptr;
  std::string message;
};

UserLibrary& user_library() {
  static UserLibrary* u = new UserLibrary;  // outlives static destructors
  return *u;
}

void open_user_library() {
  UserLibrary& u = user_library();
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&open_user_library), &info) || !info.dli_fname) {
    u.message = "cannot find the platform library's folder";
    return;
  }
  std::string path = info.dli_fname;
  path = path.substr(0, path.find_last_of('/') + 1) + "libpeluser.so";
  void* dl = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  void* sym = dl ? dlsym(dl, "pel_user32_proc") : nullptr;
  // Covers both a library that did not load and one without the entry point. In either case proc
  // stays null, and that is what builtin_ready() reports as failure.
  if (!sym) {
    const char* why = dlerror();
    u.message = why ? why : "cannot load " + path;
    return;
  }
  u.proc = reinterpret_cast<FARPROC (*)(const char*)>(sym);
}

FARPROC user32_proc(const char* name) {
  auto* proc = user_library().proc;
  return proc ? proc(name) : nullptr;
}

FARPROC setupapi_proc(const char* name) {
  for (const Entry& e : kSetupapi)
    if (!std::strcmp(e.name, name)) return e.proc;
  return nullptr;
}
FARPROC ws2_32_proc(const char* name) { return pel_winsock_proc(name); }
FARPROC iphlpapi_proc(const char* name) { return pel_iphlpapi_proc(name); }

}  // namespace

// Names the companion library that must be loaded before a module's functions can be looked up.
enum class Needs { Nothing, Spooler, WindowLayer };

struct BuiltinModule {
  const char* stem;       // the name without extension, any case
  const char* extension;  // the Windows file's own extension
  Needs needs;
  FARPROC (*proc)(const char*);
};

namespace {

// Aligned to 8, so the handle's low bits are free to mark it.
alignas(8) const BuiltinModule kModules[] = {
    {"kernel32", ".dll", Needs::Nothing, &kernel32_proc}, {"winspool", ".drv", Needs::Spooler, &winspool_proc},
    {"mscms", ".dll", Needs::Spooler, &mscms_proc},        {"iphlpapi", ".dll", Needs::Nothing, &iphlpapi_proc},
    {"ws2_32", ".dll", Needs::Nothing, &ws2_32_proc},     {"spoolss", ".dll", Needs::Spooler, &spoolss_proc},
    {"setupapi", ".dll", Needs::Nothing, &setupapi_proc}, {"user32", ".dll", Needs::WindowLayer, &user32_proc},
};

// Table entries sit at multiples of 8, so an entry at 0x1000 becomes handle 0x1002. The test looks
// at the low two bits, and clearing them gives the address back.
constexpr uintptr_t kBuiltinMark = 2;

}  // namespace

// The folder is dropped, with either kind of slash, and case is ignored:
// "C:\\Windows\\System32\\WINSPOOL.DRV" leaves the stem plus ".DRV" and matches. The rest after
// the stem must be empty or a known extension, so "user32x.dll" does not match user32. Returns
// null for other names.
const BuiltinModule* builtin_for(const std::string& fileName) {
  std::string name = fileName;
  size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  for (const BuiltinModule& m : kModules) {
    const size_t n = std::strlen(m.stem);
    if (name.size() < n || strncasecmp(name.c_str(), m.stem, n) != 0) continue;
    std::string rest = name.substr(n);
    // "winspool.drv" may also be asked for as "winspool.drv.dll".
    if (rest.empty() || !strcasecmp(rest.c_str(), ".dll") || !strcasecmp(rest.c_str(), m.extension) ||
        !strcasecmp(rest.c_str(), (std::string(m.extension) + ".dll").c_str()))
      return &m;
  }
  return nullptr;
}

// Loads the companion on the first request; concurrent callers wait for that one attempt. A
// failure is remembered and not retried, and later calls get the same text. The message is left
// untouched on success.
bool builtin_ready(const BuiltinModule* module, std::string& message) {
  if (module->needs == Needs::Nothing) return true;
  if (module->needs == Needs::WindowLayer) {
    UserLibrary& u = user_library();
    std::call_once(u.once, open_user_library);
    if (!u.proc) message = u.message;
    return u.proc != nullptr;
  }
  SpoolerLibrary& s = spooler();
  std::call_once(s.once, open_spooler);
  if (!s.dl) message = s.message;
  return s.dl != nullptr;
}

HMODULE builtin_handle(const BuiltinModule* module) {
  return reinterpret_cast<HMODULE>(reinterpret_cast<uintptr_t>(module) | kBuiltinMark);
}

bool is_builtin_handle(HMODULE handle) {
  return (reinterpret_cast<uintptr_t>(handle) & 3) == kBuiltinMark;
}

const BuiltinModule* builtin_from_handle(HMODULE handle) {
  if (!is_builtin_handle(handle)) return nullptr;
  auto* m = reinterpret_cast<const BuiltinModule*>(reinterpret_cast<uintptr_t>(handle) & ~uintptr_t{3});
  // The stripped address is compared with the real entries and not dereferenced, so a value that
  // merely carries the mark gives null.
  for (const BuiltinModule& known : kModules)
    if (&known == m) return m;
  return nullptr;
}

// Needs a non-null entry for which builtin_ready() returned true; without that, the modules with a
// companion library answer null.
FARPROC builtin_proc(const BuiltinModule* module, const char* name) { return module->proc(name); }

// Built from the table's own spelling, not from the name that was asked for: "WINSPOOL" gives a
// path ending in "/winspool.drv". Nothing checks that such a file exists.
std::string builtin_path(const BuiltinModule* module) {
  return pel::root_folder() + "/" + module->stem + module->extension;
}

}  // namespace pel::kernel
