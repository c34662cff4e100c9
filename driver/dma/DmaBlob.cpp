/*
 * Opens a key-wrapped blob in stages: the header and lengths are checked, the RSA-wrapped secret
 * is recovered, a payload key is derived from it and the salt, and the payload is decrypted with
 * AES-GCM. A failing stage ends the work with its own result code. The plain text stays in a local
 * buffer until it is complete and known to fit the caller's. The string form and Base64 functions
 * pass their work to the codec and translate its result codes.
 */
#include "DmaBlob.h"

#include <cstring>
#include <string>
#include <vector>

#include "BlobEncrypt.h"
#include "platform/bcrypt.h"
#include "platform/keys.h"

namespace {

template <class T>
T Load(const BYTE* p) {
  // Copied rather than cast because the header's 32-bit fields sit at offsets 2 and 6, which need
  // not be aligned.
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

void Wipe(void* p, size_t n) {
  // Volatile keeps the compiler from dropping writes to memory that is not read again.
  volatile BYTE* b = static_cast<volatile BYTE*>(p);
  while (n--) *b++ = 0;
}

// The pointers lead into the caller's blob and own nothing.
struct Parts {
  const BYTE* salt = nullptr;
  const BYTE* wrapped = nullptr;
  DWORD wrappedSize = 0;
  const BYTE* iv = nullptr;
  DWORD ivSize = 0;
  const BYTE* tag = nullptr;
  DWORD tagSize = 0;
  const BYTE* cipher = nullptr;
  DWORD cipherSize = 0;
  int mode = 0;
  int keyKind = 0;
};

// Unwraps the 32-byte secret with the private key of the key kind.
int Unwrap(const Parts& p, BYTE secret[32]) {
  pel::SecretKeys keys;
  std::string error;
  if (!pel::load_secret_keys(keys, true, &error)) return DMABLOB_KEY_OR_PAYLOAD;
  // A reference, so the wipes below clear the loaded key itself and not a copy.
  pel::Bytes& key = keys.privateBlob[p.keyKind];
  BCRYPT_ALG_HANDLE alg = nullptr;
  if (BCryptOpenAlgorithmProvider(&alg, BCRYPT_RSA_ALGORITHM, nullptr, 0) != STATUS_SUCCESS) {
    Wipe(key.data(), key.size());
    return DMABLOB_KEY_OR_PAYLOAD;
  }
  // Stands for a failed import or decryption; those paths fall through to the common cleanup.
  int rc = DMABLOB_KEY_OR_PAYLOAD;
  BCRYPT_KEY_HANDLE handle = nullptr;
  if (BCryptImportKeyPair(alg, nullptr, BCRYPT_RSAPRIVATE_BLOB, &handle, key.data(), static_cast<ULONG>(key.size()),
                          0) == STATUS_SUCCESS) {
    BCRYPT_OAEP_PADDING_INFO pad{BCRYPT_SHA256_ALGORITHM, nullptr, 0};
    ULONG need = 0;
    PUCHAR in = const_cast<PUCHAR>(p.wrapped);
    // The null output only asks for the size, which must match the 32-byte buffer before the real
    // call.
    if (BCryptDecrypt(handle, in, p.wrappedSize, &pad, nullptr, 0, nullptr, 0, &need, BCRYPT_PAD_OAEP) ==
        STATUS_SUCCESS) {
      if (need != 32) {
        rc = DMABLOB_OTHER;
      } else {
        ULONG done = 0;
        if (BCryptDecrypt(handle, in, p.wrappedSize, &pad, nullptr, 0, secret, 32, &done, BCRYPT_PAD_OAEP) ==
            STATUS_SUCCESS)
          rc = done == 32 ? DMABLOB_OK : DMABLOB_OTHER;
      }
    }
    BCryptDestroyKey(handle);
  }
  BCryptCloseAlgorithmProvider(alg, 0);
  Wipe(key.data(), key.size());
  return rc;
}

}  // namespace

int DmaBlob_Open(const BYTE* blob, DWORD length, BYTE* out, DWORD outSize, DWORD* needed) {
  // The length test comes first, so the header bytes up to offset 11 can be read.
  if (!blob || length <= 16 || blob[0] != 8 || blob[1] != 1 || Load<uint32_t>(blob + 6) != length)
    return DMABLOB_MALFORMED;
  Parts p;
  p.mode = blob[10];
  p.keyKind = blob[11];
  if (p.keyKind != 0 && p.keyKind != 1) return DMABLOB_MALFORMED;
  p.wrappedSize = p.keyKind == 0 ? 256 : 384;
  p.ivSize = p.mode == 0 ? 12 : 16;
  p.tagSize = p.mode == 0 ? 16 : 0;
  p.cipherSize = Load<uint32_t>(blob + 2);
  // 64-bit sums: a huge cipher-text length cannot wrap around to a match.
  const uint64_t total = 80ull + p.wrappedSize + p.ivSize + p.tagSize + p.cipherSize;
  if (total != length) return DMABLOB_MALFORMED;
  // Tested after the lengths, so another mode gives 4 only when its sizes add up, and otherwise 3.
  if (p.mode != 0) return DMABLOB_KEY_OR_PAYLOAD;
  if (p.cipherSize > BLOB_PLAIN_LIMIT) return DMABLOB_KEY_OR_PAYLOAD;
  p.salt = blob + 48;
  p.wrapped = blob + 80;
  p.iv = p.wrapped + p.wrappedSize;
  p.tag = p.iv + p.ivSize;
  p.cipher = p.tag + p.tagSize;

  BYTE secret[32] = {};
  int rc = Unwrap(p, secret);
  if (rc) {
    Wipe(secret, sizeof secret);
    return rc;
  }
  BYTE payloadKey[32] = {};
  rc = BlobEncrypt_HmacSha256(secret, 32, p.salt, 32, payloadKey) == BLOB_OK ? DMABLOB_OK : DMABLOB_OTHER;
  // The secret has done its work once the payload key exists, so it is wiped before the result is
  // looked at.
  Wipe(secret, sizeof secret);
  if (rc) return rc;

  // GCM gives back as many bytes as it takes; the tag is checked before any
  // byte reaches the caller.
  std::vector<BYTE> plain(p.cipherSize ? p.cipherSize : 1);
  DWORD done = 0;
  rc = BlobEncrypt_AesGcmDecrypt(0, payloadKey, 32, p.iv, p.ivSize, p.cipher, p.cipherSize, p.cipherSize,
                                 plain.data(), &done, p.tag, p.tagSize) == BLOB_OK
           ? DMABLOB_OK
           : DMABLOB_KEY_OR_PAYLOAD;
  Wipe(payloadKey, sizeof payloadKey);
  if (rc == DMABLOB_OK) {
    // Set before the room test, so a caller can learn the size from a first call. A null out gives
    // DMABLOB_OTHER even for an empty payload.
    if (needed) *needed = done;
    if (!out || outSize < done) rc = DMABLOB_OTHER;
    else if (done) std::memcpy(out, plain.data(), done);
  }
  Wipe(plain.data(), plain.size());
  return rc;
}

int DmaBlob_OpenStringForm(const BYTE* sealed, DWORD length, BYTE* out, DWORD outSize, DWORD* outLength) {
  const int rc = BlobEncrypt_OpenFixedBlob(sealed, length, outSize, out, outLength);
  if (rc == BLOB_OK) return DMABLOB_OK;
  return rc == BLOB_TOO_SHORT ? DMABLOB_MALFORMED : DMABLOB_KEY_OR_PAYLOAD;
}

int DmaBlob_Base64Decode(const char* text, DWORD length, BYTE* out, DWORD* outSize) {
  return BlobEncrypt_Base64Decode(text, length, out, outSize) == BLOB_OK ? DMABLOB_OK : DMABLOB_OTHER;
}
