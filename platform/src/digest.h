// The platform's use of OpenSSL: started without the machine's OpenSSL
// configuration, and SHA-256 as one fetched implementation.
#pragma once
#include <openssl/evp.h>

namespace pel {

// Before the platform's first OpenSSL call. What the platform's hashes, keys
// and ciphers give must not depend on the machine's OpenSSL configuration,
// and reading it (with its includes) was over a third of a first digest's
// cost.
// Another part of the process that started OpenSSL first keeps its start.
void crypto_ready();

// Fetched once and kept for the process; null when no provider offers it.
const EVP_MD* sha256_md();

}  // namespace pel
