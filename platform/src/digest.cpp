#include "digest.h"

#include <openssl/crypto.h>

namespace pel {

void crypto_ready() {
  static const bool started = OPENSSL_init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG, nullptr) == 1;
  (void)started;
}

const EVP_MD* sha256_md() {
  crypto_ready();
  // A static's initialiser runs the fetch once, also when threads ask together.
  static EVP_MD* const md = EVP_MD_fetch(nullptr, "SHA2-256", nullptr);
  return md;
}

}  // namespace pel
