#include "lazylib.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace pel::gdi {

void* lazy_symbol(const char* library, const char* name) {
  // Opened again for each name: the loader keeps one copy and counts.
  void* handle = ::dlopen(library, RTLD_NOW | RTLD_LOCAL);
  void* address = handle ? ::dlsym(handle, name) : nullptr;
  if (!address) {
    const char* why = ::dlerror();
    std::fprintf(stderr, "pelgdi: %s: %s\n", name, why ? why : "not found");
    std::abort();
  }
  return address;
}

}  // namespace pel::gdi
