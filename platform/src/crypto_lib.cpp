#include "crypto_lib.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace pel::crypto {

namespace {

// The library the headers were written for: OpenSSL 3.
constexpr const char* kLibrary = "libcrypto.so.3";

[[noreturn]] void stop(const char* what) {
  std::fprintf(stderr, "%s: %s\n", kLibrary, what ? what : "cannot be loaded");
  std::abort();
}

Functions bind() {
  void* lib = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!lib) stop(dlerror());
  Functions f{};
#define PEL_CRYPTO_BIND(name)                                      \
  f.name = reinterpret_cast<decltype(f.name)>(dlsym(lib, #name)); \
  if (!f.name) stop("lacks " #name);
  PEL_CRYPTO_FUNCTIONS(PEL_CRYPTO_BIND)
#undef PEL_CRYPTO_BIND
  return f;
}

}  // namespace

const Functions& functions() {
  // Kept for the process: libcrypto stays loaded, as a linked one would.
  static const Functions bound = bind();
  return bound;
}

}  // namespace pel::crypto
