// MD5 digest (RFC 1321) for the per-user settings key. C++ names, our own
// context type: the C names of a crypto library in the same process stay apart.
#pragma once
#include <cstddef>
#include <cstdint>

struct TZMD5_CTX {
  uint32_t count[2];  // bits processed, low and high halves
  uint32_t state[4];
  uint8_t buffer[64];
  uint8_t bits[8];  // encoded bit count, per context
};

void MD5_Init(TZMD5_CTX* context);
void MD5_Update(TZMD5_CTX* context, const void* bytes, size_t length);
void MD5_Final(TZMD5_CTX* context, uint8_t digest[16]);
