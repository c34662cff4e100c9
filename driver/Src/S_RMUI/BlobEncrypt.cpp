/*
 * Seals and opens secret texts with AES-256-GCM, converts to and from Base64, and supplies the
 * HMAC, random bytes and RSA key wrapping that job keys need. Fixed blobs are sealed under the
 * configured data key and nonce; job blobs carry salt, wrapped job key and nonce in front of the
 * cipher text. For a job, the results of BlobEncrypt_MakeJobKeys go into BlobEncrypt_SealJobBlob.
 * Nothing is kept between calls: the configured keys are loaded again whenever they are needed.
 */
#include "BlobEncrypt.h"

#include <cstring>
#include <string>

#include "platform/bcrypt.h"
#include "platform/keys.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Position in the Base64 alphabet, 0 to 63, or -1. strchr also finds the terminator, so a zero
// character is turned away first or it would count as 64.
int Value(char c) {
  const char* p = c ? std::strchr(kAlphabet, c) : nullptr;
  return p ? static_cast<int>(p - kAlphabet) : -1;
}

// AES-256-GCM through CNG; encrypt or decrypt.
int AesGcm(bool encrypt, int mode, const BYTE* key, DWORD keySize, const BYTE* nonce, DWORD nonceSize,
           const BYTE* input, DWORD inputSize, DWORD outputSize, BYTE* output, DWORD* outSize, BYTE* tag,
           DWORD tagSize) {
  if (mode != 0) return BLOB_UNSUPPORTED;
  if (!key || !nonce || !tag || !outSize || (inputSize && (!input || !output))) return BLOB_FAILED;
  // GCM does not pad: the output is as long as the input, and the tag has its own buffer.
  if (outputSize < inputSize) return BLOB_FAILED;
  BCRYPT_ALG_HANDLE alg = nullptr;
  if (BCryptOpenAlgorithmProvider(&alg, BCRYPT_AES_ALGORITHM, nullptr, 0) != STATUS_SUCCESS) return BLOB_FAILED;
  int rc = BLOB_FAILED;
  BCRYPT_KEY_HANDLE k = nullptr;
  std::u16string chain = BCRYPT_CHAIN_MODE_GCM;
  if (BCryptSetProperty(alg, BCRYPT_CHAINING_MODE, reinterpret_cast<PUCHAR>(chain.data()),
                        static_cast<ULONG>((chain.size() + 1) * 2), 0) == STATUS_SUCCESS &&
      BCryptGenerateSymmetricKey(alg, &k, nullptr, 0, const_cast<PUCHAR>(key), keySize, 0) == STATUS_SUCCESS) {
    // Encryption writes the tag through pbTag. Decryption reads it there and fails when it does
    // not match, so the decrypting wrapper can cast away const.
    BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info{};
    info.cbSize = sizeof info;
    info.dwInfoVersion = BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO_VERSION;
    info.pbNonce = const_cast<PUCHAR>(nonce);
    info.cbNonce = nonceSize;
    info.pbTag = tag;
    info.cbTag = tagSize;
    ULONG done = 0;
    // Empty input may come with null pointers, so CNG gets a dummy byte with length zero and still
    // makes or checks the tag.
    BYTE empty = 0;
    PUCHAR in = inputSize ? const_cast<PUCHAR>(input) : &empty;
    PUCHAR out = inputSize ? output : &empty;
    const NTSTATUS st = encrypt ? BCryptEncrypt(k, in, inputSize, &info, nullptr, 0, out, outputSize, &done, 0)
                                : BCryptDecrypt(k, in, inputSize, &info, nullptr, 0, out, outputSize, &done, 0);
    if (st == STATUS_SUCCESS) {
      *outSize = done;
      rc = BLOB_OK;
    }
    BCryptDestroyKey(k);
  }
  BCryptCloseAlgorithmProvider(alg, 0);
  return rc;
}

// False when the keys cannot be loaded or have other sizes. The callers pass 32 and 12 as
// constants, so without the size check CNG could read past a shorter buffer.
bool StoredKey(pel::Bytes& key, pel::Bytes& nonce) {
  pel::SecretKeys keys;
  std::string error;
  if (!pel::load_secret_keys(keys, false, &error)) return false;
  key = keys.dataKey;
  nonce = keys.nonce;
  return key.size() == 32 && nonce.size() == 12;
}

}  // namespace

int BlobEncrypt_AesGcmEncrypt(int mode, const BYTE* key, DWORD keySize, const BYTE* nonce, DWORD nonceSize,
                              const BYTE* input, DWORD inputSize, DWORD outputSize, BYTE* output, DWORD* outSize,
                              BYTE* tag, DWORD tagSize) {
  return AesGcm(true, mode, key, keySize, nonce, nonceSize, input, inputSize, outputSize, output, outSize, tag,
                tagSize);
}

int BlobEncrypt_AesGcmDecrypt(int mode, const BYTE* key, DWORD keySize, const BYTE* nonce, DWORD nonceSize,
                              const BYTE* input, DWORD inputSize, DWORD outputSize, BYTE* output, DWORD* outSize,
                              const BYTE* tag, DWORD tagSize) {
  return AesGcm(false, mode, key, keySize, nonce, nonceSize, input, inputSize, outputSize, output, outSize,
                const_cast<BYTE*>(tag), tagSize);
}

// The tag takes bytes 0 to 15 of out and the cipher text follows: 100 plain bytes give an
// *outLength of 116. The plain limit is tested first, which keeps plainSize + 16 from wrapping
// around.
int BlobEncrypt_SealFixedBlob(int mode, const BYTE* plain, DWORD plainSize, DWORD outSize, BYTE* out,
                              DWORD* outLength) {
  if (mode != 0) return BLOB_UNSUPPORTED;
  if (plainSize > BLOB_PLAIN_LIMIT) return BLOB_UNSUPPORTED;
  if (!out || !outLength || outSize < plainSize + 16) return BLOB_FAILED;
  pel::Bytes key, nonce;
  if (!StoredKey(key, nonce)) return BLOB_FAILED;  // no configured key: nothing is stored
  DWORD done = 0;
  const int rc = BlobEncrypt_AesGcmEncrypt(0, key.data(), 32, nonce.data(), 12, plain, plainSize, outSize - 16,
                                           out + 16, &done, out, 16);
  if (rc) return rc;
  *outLength = done + 16;
  return BLOB_OK;
}

// A length of 16 is a tag without cipher text and counts as too short. A missing key, an out
// smaller than length - 16 and a tag mismatch all end in BLOB_DECRYPT_FAILED.
int BlobEncrypt_OpenFixedBlob(const BYTE* sealed, DWORD length, DWORD outSize, BYTE* out, DWORD* outLength) {
  if (!sealed || length <= 16) return BLOB_TOO_SHORT;
  if (!out || !outLength) return BLOB_DECRYPT_FAILED;
  pel::Bytes key, nonce;
  if (!StoredKey(key, nonce)) return BLOB_DECRYPT_FAILED;
  DWORD done = 0;
  if (BlobEncrypt_AesGcmDecrypt(0, key.data(), 32, nonce.data(), 12, sealed + 16, length - 16, outSize, out, &done,
                                sealed, 16))
    return BLOB_DECRYPT_FAILED;
  *outLength = done;
  return BLOB_OK;
}

// There is no capacity parameter, so the caller must provide 4 characters for each started group
// of 3 bytes. The single byte 0x4D gives the values 19 and 16 and two pad signs: "TQ==".
int BlobEncrypt_Base64Encode(const BYTE* bytes, DWORD n, char* out, DWORD* outLength) {
  if ((!bytes && n) || !out) return BLOB_FAILED;
  DWORD o = 0;
  for (DWORD i = 0; i < n; i += 3) {
    const uint32_t b0 = bytes[i], b1 = i + 1 < n ? bytes[i + 1] : 0, b2 = i + 2 < n ? bytes[i + 2] : 0;
    const uint32_t v = b0 << 16 | b1 << 8 | b2;
    out[o++] = kAlphabet[v >> 18 & 63];
    out[o++] = kAlphabet[v >> 12 & 63];
    out[o++] = i + 1 < n ? kAlphabet[v >> 6 & 63] : '=';
    out[o++] = i + 2 < n ? kAlphabet[v & 63] : '=';
  }
  if (outLength) *outLength = o;
  return BLOB_OK;
}

// *outSize is the capacity on entry and the decoded size on return. The size comes from the length
// and the trailing pad signs alone, 3 - 2 = 1 for "TQ==", so asking with a null out does not check
// the characters.
int BlobEncrypt_Base64Decode(const char* text, DWORD length, BYTE* out, DWORD* outSize) {
  if (!text || !outSize || length % 4) return BLOB_FAILED;
  DWORD size = length / 4 * 3;
  if (length >= 1 && text[length - 1] == '=') --size;
  if (length >= 2 && text[length - 2] == '=') --size;
  if (!out) {
    *outSize = size;
    return BLOB_FAILED;
  }
  if (*outSize < size) return BLOB_FAILED;
  DWORD o = 0;
  for (DWORD i = 0; i < length; i += 4) {
    const bool last = i + 4 == length;
    int v[4];
    for (int j = 0; j < 4; ++j) {
      const char c = text[i + j];
      // Padding counts only in the last group, in its fourth place, or in its third when the
      // fourth is padding too. "TQ=A" falls through to Value and fails.
      if (c == '=' && last && j >= 2 && (j == 3 || text[i + 3] == '=')) {
        v[j] = 0;
        continue;
      }
      v[j] = Value(c);
      if (v[j] < 0) return BLOB_FAILED;
    }
    const uint32_t w = static_cast<uint32_t>(v[0] << 18 | v[1] << 12 | v[2] << 6 | v[3]);
    const BYTE b[3] = {static_cast<BYTE>(w >> 16), static_cast<BYTE>(w >> 8), static_cast<BYTE>(w)};
    for (int j = 0; j < 3 && o < size; ++j) out[o++] = b[j];
  }
  *outSize = size;
  return BLOB_OK;
}

// Decoded size less the 16-byte tag, plus one byte of room for a terminator. 24 characters give 18
// - 15 = 3: two plain bytes and the extra one.
int BlobEncrypt_PlainSizeFor(int n) { return n < 0 ? BLOB_FAILED : n / 4 * 3 - 15; }
// The way back: plain bytes plus tag, rounded up to groups of 3, 4 characters for each, plus one.
// For n = 2 that is 20 / 3 = 6 groups, so 25.
int BlobEncrypt_TextSizeFor(int n) { return n < 0 ? BLOB_FAILED : (n + 18) / 3 * 4 + 1; }

int BlobEncrypt_HmacSha256(const BYTE* key, DWORD keySize, const BYTE* message, DWORD messageSize, BYTE digest[32]) {
  if (!key || !digest || (!message && messageSize)) return BLOB_FAILED;
  BCRYPT_ALG_HANDLE alg = nullptr;
  if (BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr, BCRYPT_ALG_HANDLE_HMAC_FLAG) !=
      STATUS_SUCCESS)
    return BLOB_FAILED;
  int rc = BLOB_FAILED;
  DWORD length = 0;
  ULONG got = 0;
  BCRYPT_HASH_HANDLE hash = nullptr;
  // BCryptFinishHash is told to write 32 bytes into digest, so the provider must first confirm
  // that length.
  if (BCryptGetProperty(alg, BCRYPT_HASH_LENGTH, reinterpret_cast<PUCHAR>(&length), sizeof length, &got, 0) ==
          STATUS_SUCCESS &&
      length == 32 &&
      BCryptCreateHash(alg, &hash, nullptr, 0, const_cast<PUCHAR>(key), keySize, 0) == STATUS_SUCCESS) {
    BYTE empty = 0;
    if (BCryptHashData(hash, messageSize ? const_cast<PUCHAR>(message) : &empty, messageSize, 0) == STATUS_SUCCESS &&
        BCryptFinishHash(hash, digest, 32, 0) == STATUS_SUCCESS)
      rc = BLOB_OK;
    BCryptDestroyHash(hash);
  }
  BCryptCloseAlgorithmProvider(alg, 0);
  return rc;
}

int BlobEncrypt_Random(int size, BYTE* buffer) {
  if (size <= 0 || !buffer) return BLOB_FAILED;
  std::memset(buffer, 0, static_cast<size_t>(size));
  return BCryptGenRandom(nullptr, buffer, static_cast<ULONG>(size), BCRYPT_USE_SYSTEM_PREFERRED_RNG) == STATUS_SUCCESS
             ? BLOB_OK
             : BLOB_FAILED;
}

int BlobEncrypt_RsaOaepWrap(const BYTE* publicBlob, DWORD blobSize, const BYTE* input, DWORD inputSize,
                            DWORD outputSize, BYTE* output, DWORD* outSize) {
  if (!publicBlob || !input || !output || !outSize) return BLOB_FAILED;
  BCRYPT_ALG_HANDLE alg = nullptr;
  if (BCryptOpenAlgorithmProvider(&alg, BCRYPT_RSA_ALGORITHM, nullptr, 0) != STATUS_SUCCESS) return BLOB_FAILED;
  int rc = BLOB_FAILED;
  BCRYPT_KEY_HANDLE key = nullptr;
  if (BCryptImportKeyPair(alg, nullptr, BCRYPT_RSAPUBLIC_BLOB, &key, const_cast<PUCHAR>(publicBlob), blobSize, 0) ==
      STATUS_SUCCESS) {
    BCRYPT_OAEP_PADDING_INFO pad{BCRYPT_SHA256_ALGORITHM, nullptr, 0};
    ULONG need = 0, done = 0;
    // The first call has no output buffer and only yields the size; the wrap is done when that
    // fits. The result is as long as the RSA modulus, 256 bytes for a 2048-bit key.
    if (BCryptEncrypt(key, const_cast<PUCHAR>(input), inputSize, &pad, nullptr, 0, nullptr, 0, &need,
                      BCRYPT_PAD_OAEP) == STATUS_SUCCESS &&
        need <= outputSize &&
        BCryptEncrypt(key, const_cast<PUCHAR>(input), inputSize, &pad, nullptr, 0, output, outputSize, &done,
                      BCRYPT_PAD_OAEP) == STATUS_SUCCESS) {
      *outSize = done;
      rc = BLOB_OK;
    }
    BCryptDestroyKey(key);
  }
  BCryptCloseAlgorithmProvider(alg, 0);
  return rc;
}

// Each step runs only while rc is 0, and the HMAC needs the finished job key and salt. A size of 0
// fails in BlobEncrypt_Random. After a failure the buffers may already be partly filled.
int BlobEncrypt_MakeJobKeys(BYTE* jobKey, DWORD jobKeySize, BYTE* salt, DWORD saltSize, BYTE* nonce, DWORD nonceSize,
                            BYTE dataKey[32], BYTE wrappedKey[256]) {
  if (!jobKey || !salt || !nonce || !dataKey || !wrappedKey) return BLOB_FAILED;
  pel::SecretKeys keys;
  std::string error;
  if (!pel::load_secret_keys(keys, false, &error)) return BLOB_FAILED;
  int rc = BlobEncrypt_Random(static_cast<int>(jobKeySize), jobKey);
  if (!rc) rc = BlobEncrypt_Random(static_cast<int>(saltSize), salt);
  if (!rc) rc = BlobEncrypt_HmacSha256(jobKey, jobKeySize, salt, saltSize, dataKey);
  if (!rc) rc = BlobEncrypt_Random(static_cast<int>(nonceSize), nonce);
  DWORD wrapped = 0;
  if (!rc)
    rc = BlobEncrypt_RsaOaepWrap(keys.publicBlob.data(), static_cast<DWORD>(keys.publicBlob.size()), jobKey,
                                 jobKeySize, 256, wrappedKey, &wrapped);
  if (!rc && wrapped != 256) rc = BLOB_FAILED;
  return rc;
}

int BlobEncrypt_SealJobBlob(int mode, int keyKind, const BYTE* salt, DWORD saltSize, const BYTE* nonce,
                            DWORD nonceSize, const BYTE* dataKey, const BYTE* wrappedKey, const BYTE* plain,
                            DWORD plainSize, DWORD outSize, BYTE* out, DWORD* outLength) {
  if (mode != 0 || (keyKind != 0 && keyKind != 1)) return BLOB_UNSUPPORTED;
  if (plainSize > BLOB_PLAIN_LIMIT) return BLOB_UNSUPPORTED;
  if (!salt || saltSize != 32 || !nonce || nonceSize != 12 || !dataKey || !wrappedKey || !out || !outLength)
    return BLOB_FAILED;
  pel::SecretKeys keys;
  std::string error;
  if (!pel::load_secret_keys(keys, false, &error) || keys.keyId[keyKind].size() != 32) return BLOB_FAILED;
  // For key kind 0 the salt lies at 48, the wrapped key at 80, the nonce at 336, the tag at 348
  // and the cipher text at 364, so 100 plain bytes make 464 in all. Key kind 1 moves everything
  // behind the wrapped key by 128 bytes, and wrappedKey must then hold 384.
  const DWORD w = keyKind == 0 ? 256 : 384;
  const DWORD total = 80 + w + 12 + 16 + plainSize;
  if (total > outSize) return BLOB_FAILED;
  std::memset(out, 0, total);
  out[0] = 8;
  out[1] = 1;
  std::memcpy(out + 2, &plainSize, 4);
  std::memcpy(out + 6, &total, 4);
  out[10] = 0;
  out[11] = static_cast<BYTE>(keyKind);
  std::memcpy(out + 16, keys.keyId[keyKind].data(), 32);
  std::memcpy(out + 48, salt, 32);
  std::memcpy(out + 80, wrappedKey, w);
  std::memcpy(out + 80 + w, nonce, 12);
  DWORD done = 0;
  const int rc = BlobEncrypt_AesGcmEncrypt(0, dataKey, 32, nonce, 12, plain, plainSize, plainSize, out + 108 + w,
                                           &done, out + 92 + w, 16);
  if (rc) {
    // The header and keys are already in place by now, so a failed seal clears them instead of
    // leaving half a blob.
    std::memset(out, 0, total);
    return rc;
  }
  *outLength = total;
  return BLOB_OK;
}
