// Stored secret texts as they come back from the registry: Base64 text
// decoded and opened under the data key, and the input sealed, encoded,
// decoded and opened again, which must give it back. The keys are the run's
// own, in a private root folder.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BlobEncrypt.h"
#include "pel_fuzz_folder.h"

namespace {

std::string hex(size_t n, unsigned seed) {
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    seed = seed * 1103515245u + 12345u;
    static const char digits[] = "0123456789abcdef";
    s += digits[seed >> 16 & 15];
    s += digits[seed >> 20 & 15];
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string ini = "[keys]\nDataKey=" + hex(32, 1) + "\nNonce=" + hex(12, 2) + "\nLegacyKey=" + hex(4, 3) +
                          "\nKeyId0=" + hex(32, 4) + "\nKeyId1=" + hex(32, 5) + "\nPublicBlob=" + hex(283, 6) + "\n";
  pel_fuzz::put(pel_fuzz::root() + "/config/secrets.ini", ini);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The text as stored: decoded within exactly the size asked for, opened.
  const std::string text(reinterpret_cast<const char*>(data), size);
  DWORD need = 0;
  if (BlobEncrypt_Base64Decode(text.data(), static_cast<DWORD>(size), nullptr, &need) == BLOB_FAILED && need) {
    std::vector<BYTE> sealed(need);
    DWORD got = need;
    if (BlobEncrypt_Base64Decode(text.data(), static_cast<DWORD>(size), sealed.data(), &got) == BLOB_OK) {
      if (got > need) __builtin_trap();
      std::vector<BYTE> plain(got);
      DWORD length = 0;
      BlobEncrypt_OpenFixedBlob(sealed.data(), got, static_cast<DWORD>(plain.size()), plain.data(), &length);
    }
  }
  // The input as a secret: sealed (or refused when over the limit), encoded,
  // decoded, opened, unchanged.
  std::vector<BYTE> sealed(size + 16);
  DWORD sealedLength = 0;
  if (BlobEncrypt_SealFixedBlob(0, data, static_cast<DWORD>(size), static_cast<DWORD>(sealed.size()), sealed.data(),
                                &sealedLength) != BLOB_OK)
    return 0;
  std::vector<char> encoded((sealedLength + 2) / 3 * 4);
  DWORD encodedLength = 0;
  if (BlobEncrypt_Base64Encode(sealed.data(), sealedLength, encoded.data(), &encodedLength) != BLOB_OK ||
      encodedLength != encoded.size())
    __builtin_trap();
  std::vector<BYTE> decoded(sealedLength + 2);
  DWORD decodedLength = static_cast<DWORD>(decoded.size());
  if (BlobEncrypt_Base64Decode(encoded.data(), encodedLength, decoded.data(), &decodedLength) != BLOB_OK ||
      decodedLength != sealedLength)
    __builtin_trap();
  std::vector<BYTE> plain(size + 1);
  DWORD length = 0;
  // A sealed empty text is its tag alone, which the opener takes for a cut blob.
  if (size == 0) {
    if (BlobEncrypt_OpenFixedBlob(decoded.data(), decodedLength, 1, plain.data(), &length) != BLOB_TOO_SHORT)
      __builtin_trap();
    return 0;
  }
  if (BlobEncrypt_OpenFixedBlob(decoded.data(), decodedLength, static_cast<DWORD>(plain.size()), plain.data(),
                                &length) != BLOB_OK ||
      length != size || (size && std::memcmp(plain.data(), data, size) != 0))
    __builtin_trap();
  return 0;
}
