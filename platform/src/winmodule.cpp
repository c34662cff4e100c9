#include "platform/winmodule.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

namespace {

// Live modules by loader handle, with the number of loads not yet freed.
// A handle is checked here before the loader sees it, so a stale or made-up
// HMODULE is refused instead of crashing inside dlsym.
struct Registry {
  std::mutex lock;
  std::unordered_map<void*, unsigned> loads;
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
  out.clear();
  for (size_t i = 0; in[i]; ++i) {
    uint32_t c = in[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      uint32_t low = in[i + 1];
      if (low < 0xDC00 || low > 0xDFFF) return false;
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      ++i;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return false;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return true;
}

bool ends_with_dll(const std::string& s) {
  if (s.size() < 4) return false;
  const char* e = s.c_str() + s.size() - 4;
  return e[0] == '.' && (e[1] | 0x20) == 'd' && (e[2] | 0x20) == 'l' && (e[3] | 0x20) == 'l';
}

// Windows file name -> the shared object file name built for it.
std::string to_shared_object_name(const char* path) {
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
  if (!dl) {
    const char* msg = dlerror();
    t_loaderMessage = msg ? msg : "cannot load " + target;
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

}  // namespace

HMODULE LoadLibraryA(const char* path) {
  if (!path || !path[0]) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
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
  Registry& r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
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
  void* dl = nullptr;
  {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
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

DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size) {
  std::string path;
  if (!module) {
    if (!read_self_exe(path)) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return 0;
    }
    return copy_truncated(path, buffer, size);
  }
  Registry& r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
  void* dl = live_module(r, module);
  link_map* map = nullptr;
  if (!dl || dlinfo(dl, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  path = map->l_name;
  return copy_truncated(path, buffer, size);
}

const char* pel_module_error_text() { return t_loaderMessage.c_str(); }
