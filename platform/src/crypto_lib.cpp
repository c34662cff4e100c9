#include "crypto_lib.h"

#include "platform/lazylib.h"

namespace pel::crypto {

namespace {

// The library the headers were written for: OpenSSL 3.
constexpr const char* kLibrary = "libcrypto.so.3";

Functions bind() {
  Functions f{};
  void* const library = lazy_library(kLibrary);
#define PEL_CRYPTO_BIND(name) f.name = reinterpret_cast<decltype(f.name)>(lazy_symbol(library, kLibrary, #name));
  PEL_CRYPTO_FUNCTIONS(PEL_CRYPTO_BIND)
#undef PEL_CRYPTO_BIND
  f.OPENSSL_init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG, nullptr);
  return f;
}

}  // namespace

const Functions& functions() {
  // Kept for the process: libcrypto stays loaded, as a linked one would.
  static const Functions bound = bind();
  return bound;
}

}  // namespace pel::crypto
