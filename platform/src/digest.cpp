#include "digest.h"

// Last: libcrypto is called through the functions bound on first use.
#include "crypto_calls.h"

namespace pel {

const EVP_MD* sha256_md() {
  // A static's initialiser runs the fetch once, also when threads ask together.
  static EVP_MD* const md = EVP_MD_fetch(nullptr, "SHA2-256", nullptr);
  return md;
}

}  // namespace pel
