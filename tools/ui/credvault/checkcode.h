// The check code of a setup program: the first 20 bytes of the SHA-256 of
// its file, through the platform's cryptography. The credential library
// makes it and the runner compares it before it starts the program.
#pragma once
#include <array>
#include <cstdio>
#include <string>

#include "platform/bcrypt.h"

namespace credvault {

constexpr size_t kCheckCodeBytes = 20;
using CheckCode = std::array<unsigned char, kCheckCodeBytes>;

// False when the file cannot be read whole.
inline bool check_code_of(const std::string& path, CheckCode& out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  BCRYPT_ALG_HANDLE alg = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  bool ok = BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr, 0) == 0 &&
            BCryptCreateHash(alg, &hash, nullptr, 0, nullptr, 0, 0) == 0;
  unsigned char buf[65536];
  size_t got;
  while (ok && (got = std::fread(buf, 1, sizeof buf, f)) > 0)
    ok = BCryptHashData(hash, buf, static_cast<ULONG>(got), 0) == 0;
  ok = ok && !std::ferror(f);
  std::fclose(f);
  unsigned char digest[32] = {};
  ok = ok && BCryptFinishHash(hash, digest, sizeof digest, 0) == 0;
  if (hash) BCryptDestroyHash(hash);
  if (alg) BCryptCloseAlgorithmProvider(alg, 0);
  if (ok) std::copy(digest, digest + kCheckCodeBytes, out.begin());
  return ok;
}

inline std::string hex(const CheckCode& code) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  for (unsigned char c : code) s += digits[c >> 4], s += digits[c & 15];
  return s;
}

}  // namespace credvault
