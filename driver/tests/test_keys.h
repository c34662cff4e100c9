// The machine-wide key file with an RSA test key, as the settings library
// reads it, for tests of hold keys and protected secrets.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/keys.h"
#include "test_env.h"

// One 2048-bit key for the whole test program: making one takes a while.
inline const std::string& TestPem() {
  static const std::string pem = Shell("openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 2>/dev/null");
  return pem;
}

inline void WriteKeys(const TestRoot& root, const std::string& dataKey, const std::string& nonce) {
  pel::Bytes pub, priv;
  int bits = 0;
  std::string error;
  ASSERT_TRUE(pel::rsa_blobs_from_pem(TestPem(), pub, priv, bits, &error)) << error;
  std::filesystem::create_directories(root.root() + "/config");
  const std::string path = root.root() + "/config/secrets.ini";
  std::ofstream(path) << "[keys]\nDataKey=" << dataKey << "\nNonce=" << nonce << "\nLegacyKey=5a3c0f99\nKeyId0="
                      << pel::to_hex(pel::sha256(pub)) << "\nKeyId1=" << std::string(64, '1')
                      << "\nPublicBlob=" << pel::to_hex(pub) << "\n";
  chmod(path.c_str(), 0600);
}
