#include "platform/lazylib.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace pel {

void* lazy_symbol(const char* library, const char* name) {
  void* handle = ::dlopen(library, RTLD_NOW | RTLD_LOCAL);
  void* address = handle ? ::dlsym(handle, name) : nullptr;
  if (!address) {
    const char* why = ::dlerror();
    std::fprintf(stderr, "%s: %s: %s\n", library, name, why ? why : "not found");
    std::abort();
  }
  return address;
}

}  // namespace pel
