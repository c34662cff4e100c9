/*
 * Turns a short secret text into sealed or scrambled bytes, then into Base64, then into one wide
 * unit per character. The caller's field is written only once a complete result is known to fit,
 * so a refusal leaves its old content. An empty text skips the encoding and just clears the field.
 */
#include "DmaSecret.h"

#include <cstring>
#include <vector>

#include "BlobEncrypt.h"
#include "TzSecret.h"

namespace {
void Wipe(void* p, size_t n) {
  // Volatile makes the compiler keep these writes although the buffer is freed soon after.
  volatile BYTE* b = static_cast<volatile BYTE*>(p);
  while (n--) *b++ = 0;
}
}  // namespace

bool DmaSecret_ModelUsesAesForm(WORD modelCode) { return modelCode == 7905 || modelCode == 7906; }

int DmaSecret_Store(const char* text, DWORD length, bool aesForm, WCHAR* field, DWORD fieldUnits) {
  if (!text || !field || fieldUnits == 0) return -10;
  if (length > DMA_SECRET_LENGTH) return -6;
  // The text's own length decides, whatever the caller said.
  const size_t n = strnlen(text, DMA_SECRET_LENGTH + 1);
  if (n > DMA_SECRET_LENGTH) return -6;
  if (n == 0) {
    std::memset(field, 0, fieldUnits * sizeof(WCHAR));
    return 1;
  }
  std::vector<BYTE> encoded(n + 16);
  DWORD encodedLength = 0;
  bool ok;
  if (aesForm) {
    ok = BlobEncrypt_SealFixedBlob(0, reinterpret_cast<const BYTE*>(text), static_cast<DWORD>(n),
                                   static_cast<DWORD>(encoded.size()), encoded.data(), &encodedLength) == BLOB_OK;
  } else {
    int done = 0;
    ok = tzLib_LegacyScramble(reinterpret_cast<const BYTE*>(text), static_cast<int>(n), encoded.data(),
                              static_cast<int>(encoded.size()), &done) == 0;
    encodedLength = static_cast<DWORD>(n);
  }
  int rc = -10;
  if (ok) {
    // Thirteen scrambled bytes give (13 + 2) / 3 * 4 = 20 characters; sealing adds 16 bytes, so 29
    // give 40, which with the terminator just fill a 41-unit field.
    std::vector<char> base64((encodedLength + 2) / 3 * 4 + 1, '\0');
    DWORD textLength = 0;
    if (BlobEncrypt_Base64Encode(encoded.data(), encodedLength, base64.data(), &textLength) == BLOB_OK) {
      if (textLength + 1 > fieldUnits) {
        rc = -6;  // a cut Base64 text could never be read back
      } else {
        std::memset(field, 0, fieldUnits * sizeof(WCHAR));
        for (DWORD i = 0; i < textLength; ++i) field[i] = static_cast<unsigned char>(base64[i]);
        rc = 1;
      }
    }
    Wipe(base64.data(), base64.size());
  }
  Wipe(encoded.data(), encoded.size());
  return rc;
}
