#include "platform/programpath.h"
#include "platform/hex.h"
#include "platform/winmodule.h"

#include "platform/utf.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <unordered_map>

#include "builtin_modules.h"
#include "kernel_internal.h"
#include "platform/codepage.h"
#include "platform/resfile.h"
#include "platform/winnls.h"

namespace {

// Live modules by loader handle, with the number of loads not yet freed.
// A handle is checked here before the loader sees it, so a stale or made-up
// HMODULE is refused instead of crashing inside dlsym.
// Strings of one resource file, kept while anything may still point at them.
using Strings = std::map<UINT, std::u16string>;

// A module loaded as data: its resource file's strings, never code.
struct DataModule {
  std::string path;
  std::shared_ptr<const Strings> strings;
  unsigned loads = 0;
};

struct Registry {
  std::mutex lock;
  std::unordered_map<void*, unsigned> loads;
  // Data modules by handle; a handle is the object's address with the low bit
  // set, so it can never be taken for a loader handle.
  std::unordered_map<uintptr_t, DataModule*> data;
  // Strings of code modules and the program, by resource file path.
  std::map<std::string, std::shared_ptr<const Strings>> codeStrings;
};

Registry& registry() {
  // Never destroyed: modules may be freed from other static destructors.
  static Registry* r = new Registry;
  return *r;
}

thread_local std::string t_loaderMessage;

HMODULE to_handle(void* dl) { return reinterpret_cast<HMODULE>(dl); }
void* to_dl(HMODULE module) { return reinterpret_cast<void*>(module); }

bool utf16_to_utf8(const WCHAR* in, std::string& out) {
  return pel::utf16_to_utf8(std::u16string_view(in, pel::wide_length(in)), out);
}

bool ends_with_dll(const std::string& s) {
  if (s.size() < 4) return false;
  const char* e = s.c_str() + s.size() - 4;
  return e[0] == '.' && (e[1] | 0x20) == 'd' && (e[2] | 0x20) == 'l' && (e[3] | 0x20) == 'l';
}

}  // namespace

// Windows file name -> the shared object file name built for it.
std::string pel::kernel::shared_object_name(const char* path) {
  std::string s(path);
  for (char& c : s)
    if (c == '\\') c = '/';
  size_t base = s.find_last_of('/');
  base = (base == std::string::npos) ? 0 : base + 1;
  if (ends_with_dll(s)) {
    s.replace(s.size() - 4, 4, ".so");
  } else if (s.size() > base && s.back() == '.') {
    s.pop_back();
  } else if (s.find('.', base) == std::string::npos && s.size() > base) {
    s += ".so";
  }
  return s;
}

namespace {

std::string to_shared_object_name(const char* path) { return pel::kernel::shared_object_name(path); }

bool read_self_exe(std::string& out) {
  std::string buf(256, '\0');
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return false;
    if (static_cast<size_t>(n) < buf.size()) {
      buf.resize(static_cast<size_t>(n));
      out = std::move(buf);
      return true;
    }
    buf.resize(buf.size() * 2);
  }
}

bool is_file(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Why a path with a folder part could not be loaded.
DWORD load_failure_code(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return ERROR_MOD_NOT_FOUND;
  if (errno == ENOTDIR) return ERROR_PATH_NOT_FOUND;
  size_t slash = path.find_last_of('/');
  std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
  return ERROR_MOD_NOT_FOUND;
}

// The platform's own libraries lie together, as a system folder does: a
// module loaded from elsewhere that needs one of them the process has not
// loaded finds it there. Such a library stays for the process's life.
bool load_platform_dependency(const char* message) {
  static const std::string kPrefix = "libpel";
  const std::string text = message ? message : "";
  const size_t colon = text.find(": cannot open shared object file");
  if (colon == std::string::npos) return false;
  const size_t start = text.rfind(' ', colon);
  const std::string lib = text.substr(start == std::string::npos ? 0 : start + 1,
                                      colon - (start == std::string::npos ? 0 : start + 1));
  if (lib.compare(0, kPrefix.size(), kPrefix) != 0 || lib.find('/') != std::string::npos) return false;
  Dl_info self{};
  if (!dladdr(reinterpret_cast<void*>(&load_failure_code), &self) || !self.dli_fname) return false;
  const std::string own = self.dli_fname;
  const std::string path = own.substr(0, own.find_last_of('/') + 1) + lib;
  return is_file(path) && dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE) != nullptr;
}

HMODULE load(const std::string& name) {
  t_loaderMessage.clear();
  std::string target = name;
  bool hasFolder = name.find('/') != std::string::npos;
  if (hasFolder && name[0] != '/') {
    // Made absolute so that the module's file name stays right after a chdir.
    char* cwd = getcwd(nullptr, 0);
    if (cwd) {
      target = std::string(cwd) + "/" + name;
      free(cwd);
    }
  } else if (!hasFolder) {
    std::string exe;
    if (read_self_exe(exe)) {
      std::string local = exe.substr(0, exe.find_last_of('/') + 1) + name;
      if (is_file(local)) {
        target = local;
        hasFolder = true;
      }
    }
  }

  void* dl = dlopen(target.c_str(), RTLD_NOW | RTLD_LOCAL);
  std::string why;
  for (int tries = 0; !dl && tries < 8; ++tries) {
    const char* msg = dlerror();
    why = msg ? msg : "";
    if (!load_platform_dependency(why.c_str())) break;
    dl = dlopen(target.c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  if (!dl) {
    t_loaderMessage = why.empty() ? "cannot load " + target : why;
    SetLastError(hasFolder ? load_failure_code(target) : ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  Registry& r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
  ++r.loads[dl];
  SetLastError(ERROR_SUCCESS);
  return to_handle(dl);
}

// The module's loader handle if it is live; callers hold the registry lock.
void* live_module(Registry& r, HMODULE module) {
  void* dl = to_dl(module);
  return r.loads.count(dl) ? dl : nullptr;
}

DWORD copy_truncated(const std::string& path, char* buffer, DWORD size) {
  if (size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (!buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (path.size() < size) {
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(path.size());
  }
  std::memcpy(buffer, path.data(), size - 1);
  buffer[size - 1] = '\0';
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return size;
}


bool is_data_handle(HMODULE m) { return (reinterpret_cast<uintptr_t>(m) & 1) != 0; }

// A live data module; callers hold the registry lock.
DataModule* live_data(Registry& r, HMODULE m) {
  auto it = r.data.find(reinterpret_cast<uintptr_t>(m));
  return it == r.data.end() ? nullptr : it->second;
}

// Windows module name -> the resource file that holds it as data.
std::string to_resource_name(const char* path) {
  std::string s = to_shared_object_name(path);
  if (s.size() >= 3 && s.compare(s.size() - 3, 3, ".so") == 0) s.replace(s.size() - 3, 3, ".res");
  return s;
}

// A pair of hex digits as strtoul reads it, the usual two without a call:
// a string table is mostly such pairs.
unsigned hex_pair(std::string_view two) {
  const int hi = two.size() == 2 ? pel::hex_digit(two[0]) : -1, lo = two.size() == 2 ? pel::hex_digit(two[1]) : -1;
  if (hi >= 0 && lo >= 0) return static_cast<unsigned>(hi * 16 + lo);
  return static_cast<unsigned>(std::strtoul(std::string(two).c_str(), nullptr, 16));
}

// The plain string lines hold a module's first language; a string table of
// another language ("RES\tSTRING\tid\tlang\thex") replaces them when it is
// the user's locale's language, or English while that language is absent.
void prefer_user_language(std::string_view text, Strings& strings) {
  const WORD user = GetUserDefaultLangID() & 0x3FF;
  std::map<UINT, int> rank;  // 2: the user's language, 1: English
  for (size_t at = 0; at < text.size();) {
    size_t nl = text.find('\n', at);
    std::string_view line = text.substr(at, nl == std::string_view::npos ? std::string_view::npos : nl - at);
    at = nl == std::string_view::npos ? text.size() : nl + 1;
    if (line.substr(0, 11) != "RES\tSTRING\t") continue;
    line.remove_prefix(11);
    const size_t t1 = line.find('\t'), t2 = t1 == std::string_view::npos ? t1 : line.find('\t', t1 + 1);
    if (t2 == std::string_view::npos) continue;
    const UINT id = static_cast<UINT>(std::strtoul(std::string(line.substr(0, t1)).c_str(), nullptr, 10));
    const WORD lang = static_cast<WORD>(std::strtoul(std::string(line.substr(t1 + 1, t2 - t1 - 1)).c_str(), nullptr, 16));
    const int r = (lang & 0x3FF) == user ? 2 : lang == 0x0409 ? 1 : 0;
    if (r == 0 || rank[id] >= r) continue;
    std::string_view hex = line.substr(t2 + 1);
    if (!hex.empty() && hex.back() == '\r') hex.remove_suffix(1);
    std::u16string wide;
    for (size_t i = 0; i + 3 < hex.size(); i += 4) {
      const unsigned lo = hex_pair(hex.substr(i, 2));
      const unsigned hi = hex_pair(hex.substr(i + 2, 2));
      wide.push_back(static_cast<char16_t>(lo | (hi << 8)));
    }
    rank[id] = r;
    strings[id] = std::move(wide);
  }
}

// Reads and parses a resource file; ERROR_SUCCESS or the code to report.
DWORD read_strings(const std::string& path, std::shared_ptr<const Strings>& out) {
  // Read whole: a character at a time took most of a sanitizer build's time
  // to open a resource file of a megabyte.
  std::string text;
  if (!pel::kernel::read_whole_file(path, text)) return is_file(path) ? ERROR_ACCESS_DENIED : ERROR_MOD_NOT_FOUND;
  auto strings = std::make_shared<Strings>();
  std::string why;
  if (!pel::parse_res_strings(text, *strings, &why)) {
    t_loaderMessage = path + ": " + why;
    return ERROR_BAD_FORMAT;
  }
  prefer_user_language(text, *strings);
  out = std::move(strings);
  return ERROR_SUCCESS;
}

HMODULE load_data(const std::string& name) {
  t_loaderMessage.clear();
  std::string target = name;
  if (name.find('/') != std::string::npos) {
    if (name[0] != '/') {
      char* cwd = getcwd(nullptr, 0);
      if (cwd) {
        target = std::string(cwd) + "/" + name;
        free(cwd);
      }
    }
  } else {
    // Data files are looked for beside the program only.
    std::string exe;
    if (!read_self_exe(exe)) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
    target = exe.substr(0, exe.find_last_of('/') + 1) + name;
  }
  if (!is_file(target)) {
    t_loaderMessage = "no resource file " + target;
    SetLastError(load_failure_code(target));
    return nullptr;
  }
  Registry& r = registry();
  {
    std::lock_guard<std::mutex> guard(r.lock);
    for (auto& [handle, m] : r.data)
      if (m->path == target) {
        ++m->loads;
        SetLastError(ERROR_SUCCESS);
        return reinterpret_cast<HMODULE>(handle);
      }
  }
  std::shared_ptr<const Strings> strings;
  if (DWORD code = read_strings(target, strings)) {
    SetLastError(code);
    return nullptr;
  }
  std::lock_guard<std::mutex> guard(r.lock);
  auto* m = new DataModule{target, std::move(strings), 1};
  uintptr_t handle = reinterpret_cast<uintptr_t>(m) | 1;
  r.data[handle] = m;
  SetLastError(ERROR_SUCCESS);
  return reinterpret_cast<HMODULE>(handle);
}

// The file name of a code module or of the program (null module).
bool code_module_path(Registry& r, HMODULE module, std::string& path) {
  if (!module) return read_self_exe(path);
  void* dl = live_module(r, module);
  link_map* map = nullptr;
  if (!dl || dlinfo(dl, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return false;
  path = map->l_name;
  return true;
}

// The strings of any module; null with the last error set.
std::shared_ptr<const Strings> module_strings(HMODULE module) {
  Registry& r = registry();
  std::string resPath;
  if (pel::kernel::is_builtin_handle(module)) {
    // System libraries carry no resources here.
    SetLastError(pel::kernel::builtin_from_handle(module) ? ERROR_RESOURCE_DATA_NOT_FOUND : ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  {
    std::lock_guard<std::mutex> guard(r.lock);
    if (module && is_data_handle(module)) {
      DataModule* m = live_data(r, module);
      if (!m) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
      }
      return m->strings;
    }
    std::string path;
    if (!code_module_path(r, module, path)) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
    size_t slash = path.find_last_of('/');
    if (path.size() > 3 && path.compare(path.size() - 3, 3, ".so") == 0 && path.size() - 3 > slash + 1)
      path.resize(path.size() - 3);
    resPath = path + ".res";
    auto it = r.codeStrings.find(resPath + "|" + std::to_string(GetUserDefaultLangID()));
    if (it != r.codeStrings.end()) return it->second;
  }
  std::shared_ptr<const Strings> strings;
  if (DWORD code = read_strings(resPath, strings)) {
    SetLastError(code == ERROR_MOD_NOT_FOUND ? ERROR_RESOURCE_DATA_NOT_FOUND : code);
    return nullptr;
  }
  std::lock_guard<std::mutex> guard(r.lock);
  // Kept per language: the strings follow the locale the process has now.
  return r.codeStrings.emplace(resPath + "|" + std::to_string(GetUserDefaultLangID()), strings).first->second;
}

const std::u16string* find_string(HMODULE module, UINT id, std::shared_ptr<const Strings>& keep) {
  keep = module_strings(module);
  if (!keep) return nullptr;
  auto it = keep->find(id);
  if (it == keep->end()) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return &it->second;
}

}  // namespace

HMODULE LoadLibraryExW(const WCHAR* path, HANDLE file, DWORD flags) {
  std::string utf8;
  if (!path || !path[0] || file || !utf16_to_utf8(path, utf8)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return LoadLibraryExA(utf8.c_str(), file, flags);
}

HMODULE LoadLibraryExA(const char* path, HANDLE file, DWORD flags) {
  if (!path || !path[0] || file) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (flags & (LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE | LOAD_LIBRARY_AS_IMAGE_RESOURCE))
    return load_data(to_resource_name(path));
  return LoadLibraryA(path);
}

int LoadStringW(HMODULE module, UINT id, WCHAR* buffer, int size) {
  if (!buffer || size < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::shared_ptr<const Strings> keep;
  const std::u16string* s = find_string(module, id, keep);
  if (!s) return 0;
  SetLastError(ERROR_SUCCESS);
  if (size == 0) {
    // Valid until the module is freed: the module holds the strings.
    *reinterpret_cast<const WCHAR**>(buffer) = s->c_str();
    return static_cast<int>(s->size());
  }
  size_t n = std::min(s->size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, s->data(), n * sizeof(WCHAR));
  buffer[n] = 0;
  return static_cast<int>(n);
}

int LoadStringA(HMODULE module, UINT id, char* buffer, int size) {
  if (!buffer || size <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::shared_ptr<const Strings> keep;
  const std::u16string* s = find_string(module, id, keep);
  if (!s) return 0;
  std::string ansi;
  pel::wide_to_multibyte(CP_ACP, *s, ansi);
  size_t n = 0;
  while (n < ansi.size()) {
    size_t len = IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(ansi[n])) && n + 1 < ansi.size() ? 2 : 1;
    if (n + len > static_cast<size_t>(size - 1)) break;
    n += len;
  }
  std::memcpy(buffer, ansi.data(), n);
  buffer[n] = 0;
  SetLastError(ERROR_SUCCESS);
  return static_cast<int>(n);
}

namespace {
}  // namespace

HMODULE LoadLibraryA(const char* path) {
  if (!path || !path[0]) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (const pel::kernel::BuiltinModule* builtin = pel::kernel::builtin_for(path)) {
    t_loaderMessage.clear();
    if (!pel::kernel::builtin_ready(builtin, t_loaderMessage)) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    return pel::kernel::builtin_handle(builtin);
  }
  return load(to_shared_object_name(path));
}

HMODULE LoadLibraryW(const WCHAR* path) {
  std::string utf8;
  if (!path || !path[0] || !utf16_to_utf8(path, utf8)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return LoadLibraryA(utf8.c_str());
}

HMODULE GetModuleHandleA(const char* path) {
  if (!path || !path[0]) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  std::string target = to_shared_object_name(path);
  if (target.find('/') == std::string::npos) {
    std::string exe;
    if (!read_self_exe(exe)) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
    target = exe.substr(0, exe.find_last_of('/') + 1) + target;
  } else if (target[0] != '/') {
    char* cwd = getcwd(nullptr, 0);
    if (cwd) {
      target = std::string(cwd) + "/" + target;
      free(cwd);
    }
  }
  // RTLD_NOLOAD never maps the file; it counts a reference, given back at once.
  void* dl = dlopen(target.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (!dl) {
    dlerror();
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  bool loaded;
  {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    loaded = r.loads.count(dl) != 0;
  }
  dlclose(dl);
  SetLastError(loaded ? ERROR_SUCCESS : ERROR_MOD_NOT_FOUND);
  return loaded ? to_handle(dl) : nullptr;
}

HMODULE GetModuleHandleW(const WCHAR* path) {
  std::string utf8;
  if (!path || !path[0] || !utf16_to_utf8(path, utf8)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return GetModuleHandleA(utf8.c_str());
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
  if (!module || !name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Ordinals (small integers passed as names) do not exist here.
  if (reinterpret_cast<uintptr_t>(name) <= 0xFFFF) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  if (pel::kernel::is_builtin_handle(module)) {
    const pel::kernel::BuiltinModule* builtin = pel::kernel::builtin_from_handle(module);
    FARPROC proc = builtin ? pel::kernel::builtin_proc(builtin, name) : nullptr;
    SetLastError(proc ? ERROR_SUCCESS : builtin ? ERROR_PROC_NOT_FOUND : ERROR_MOD_NOT_FOUND);
    return proc;
  }
  Registry& r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
  if (is_data_handle(module)) {
    SetLastError(live_data(r, module) ? ERROR_PROC_NOT_FOUND : ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  void* dl = live_module(r, module);
  if (!dl) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  dlerror();
  void* sym = dlsym(dl, name);
  // dlsym also searches the module's dependencies; keep only its own symbols.
  link_map* own = nullptr;
  link_map* found = nullptr;
  Dl_info info;
  if (sym && dlinfo(dl, RTLD_DI_LINKMAP, &own) == 0 &&
      dladdr1(sym, &info, reinterpret_cast<void**>(&found), RTLD_DL_LINKMAP) != 0 && found == own) {
    SetLastError(ERROR_SUCCESS);
    return sym;
  }
  SetLastError(ERROR_PROC_NOT_FOUND);
  return nullptr;
}

BOOL FreeLibrary(HMODULE module) {
  if (pel::kernel::is_builtin_handle(module)) {
    // Built-in modules stay for the life of the process.
    const bool known = pel::kernel::builtin_from_handle(module) != nullptr;
    SetLastError(known ? ERROR_SUCCESS : ERROR_MOD_NOT_FOUND);
    return known ? TRUE : FALSE;
  }
  void* dl = nullptr;
  {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    if (module && is_data_handle(module)) {
      DataModule* m = live_data(r, module);
      if (!m) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
      }
      if (--m->loads == 0) {
        r.data.erase(reinterpret_cast<uintptr_t>(module));
        delete m;
      }
      SetLastError(ERROR_SUCCESS);
      return TRUE;
    }
    dl = module ? live_module(r, module) : nullptr;
    if (!dl) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return FALSE;
    }
    auto it = r.loads.find(dl);
    if (--it->second == 0) r.loads.erase(it);
  }
  // Outside the lock: the module's destructors may free other modules.
  dlclose(dl);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

namespace {
std::mutex g_programPathLock;
std::string g_programPath;  // the test hook's path; empty: the real one
}  // namespace

void pel_set_program_path(const char* path) {
  std::lock_guard<std::mutex> guard(g_programPathLock);
  g_programPath = path ? path : "";
}

DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size) {
  std::string path;
  if (!module) {
    {
      std::lock_guard<std::mutex> guard(g_programPathLock);
      path = g_programPath;
    }
    if (!path.empty()) return copy_truncated(path, buffer, size);
    if (!read_self_exe(path)) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return 0;
    }
    return copy_truncated(path, buffer, size);
  }
  if (pel::kernel::is_builtin_handle(module)) {
    const pel::kernel::BuiltinModule* builtin = pel::kernel::builtin_from_handle(module);
    if (!builtin) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return 0;
    }
    return copy_truncated(pel::kernel::builtin_path(builtin), buffer, size);
  }
  Registry& r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
  if (is_data_handle(module)) {
    DataModule* m = live_data(r, module);
    if (!m) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return 0;
    }
    return copy_truncated(m->path, buffer, size);
  }
  if (!code_module_path(r, module, path)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  return copy_truncated(path, buffer, size);
}

DWORD GetModuleFileNameW(HMODULE module, WCHAR* buffer, DWORD size) {
  if (size && !buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Paths are at most PATH_MAX bytes; their UTF-16 is no longer.
  std::string path(4097, '\0');
  DWORD n = GetModuleFileNameA(module, path.data(), static_cast<DWORD>(path.size()));
  if (n == 0) return 0;
  path.resize(n);
  std::u16string wide;
  if (!pel::multibyte_to_wide(CP_UTF8, path, wide)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (wide.size() < size) {
    std::memcpy(buffer, wide.c_str(), (wide.size() + 1) * sizeof(WCHAR));
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(wide.size());
  }
  std::memcpy(buffer, wide.data(), (size - 1) * sizeof(WCHAR));
  buffer[size - 1] = 0;
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return size;
}

const char* pel_module_error_text() { return t_loaderMessage.c_str(); }
