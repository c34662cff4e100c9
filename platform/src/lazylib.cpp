/*
 * Opens shared libraries and looks up their symbols at run time; both steps either give a non-null
 * pointer or print the loader's message to stderr and abort, so callers need no null check.
 */
#include "platform/lazylib.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace pel {

namespace {

[[noreturn]] void fail(const char* library, const char* name) {
  // dlerror() clears the message it returns, so it is read just once.
  const char* why = ::dlerror();
  if (*name)
    std::fprintf(stderr, "%s: %s: %s\n", library, name, why ? why : "not found");
  else
    std::fprintf(stderr, "%s: %s\n", library, why ? why : "not found");
  std::abort();
}

}  // namespace

void* lazy_library(const char* library) {
  void* handle = ::dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (!handle) fail(library, "");
  return handle;
}

void* lazy_symbol(void* handle, const char* library, const char* name) {
  void* address = ::dlsym(handle, name);
  if (!address) fail(library, name);
  return address;
}

void* lazy_symbol(const char* library, const char* name) { return lazy_symbol(lazy_library(library), library, name); }

}  // namespace pel
