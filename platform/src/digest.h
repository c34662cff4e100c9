// SHA-256 as one fetched implementation for the platform's hashes.
#pragma once
#include <openssl/evp.h>

namespace pel {

// Fetched once and kept for the process; null when no provider offers it.
const EVP_MD* sha256_md();

}  // namespace pel
