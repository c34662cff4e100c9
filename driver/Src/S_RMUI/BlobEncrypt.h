// Sealing of secret texts: AES-256-GCM and Base64 over the platform's CNG layer.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

constexpr int BLOB_OK = 0;
constexpr int BLOB_UNSUPPORTED = 2;
constexpr int BLOB_TOO_SHORT = 3;
constexpr int BLOB_DECRYPT_FAILED = 4;
constexpr int BLOB_FAILED = 99;
constexpr DWORD BLOB_PLAIN_LIMIT = 99500;

int BlobEncrypt_AesGcmEncrypt(int mode, const BYTE* key, DWORD keySize, const BYTE* nonce, DWORD nonceSize,
                              const BYTE* input, DWORD inputSize, DWORD outputSize, BYTE* output, DWORD* outSize,
                              BYTE* tag, DWORD tagSize);
int BlobEncrypt_AesGcmDecrypt(int mode, const BYTE* key, DWORD keySize, const BYTE* nonce, DWORD nonceSize,
                              const BYTE* input, DWORD inputSize, DWORD outputSize, BYTE* output, DWORD* outSize,
                              const BYTE* tag, DWORD tagSize);
// Stored blob form before Base64: tag then cipher text, under the configured
// data key and nonce.
int BlobEncrypt_SealFixedBlob(int mode, const BYTE* plain, DWORD plainSize, DWORD outSize, BYTE* out, DWORD* outLength);
int BlobEncrypt_OpenFixedBlob(const BYTE* sealed, DWORD length, DWORD outSize, BYTE* out, DWORD* outLength);
// 4 * ceil(n/3) characters, no terminator.
int BlobEncrypt_Base64Encode(const BYTE* bytes, DWORD n, char* out, DWORD* outLength);
// Null out: only the size (result 99). Characters outside the alphabet fail.
int BlobEncrypt_Base64Decode(const char* text, DWORD length, BYTE* out, DWORD* outSize);
int BlobEncrypt_PlainSizeFor(int n);
int BlobEncrypt_TextSizeFor(int n);

int BlobEncrypt_HmacSha256(const BYTE* key, DWORD keySize, const BYTE* message, DWORD messageSize, BYTE digest[32]);
int BlobEncrypt_Random(int size, BYTE* buffer);
int BlobEncrypt_RsaOaepWrap(const BYTE* publicBlob, DWORD blobSize, const BYTE* input, DWORD inputSize,
                            DWORD outputSize, BYTE* output, DWORD* outSize);
// Job keys: K and S random, D = HMAC-SHA256(K, S), N random, K wrapped for
// the device.
int BlobEncrypt_MakeJobKeys(BYTE* jobKey, DWORD jobKeySize, BYTE* salt, DWORD saltSize, BYTE* nonce, DWORD nonceSize,
                            BYTE dataKey[32], BYTE wrappedKey[256]);
int BlobEncrypt_SealJobBlob(int mode, int keyKind, const BYTE* salt, DWORD saltSize, const BYTE* nonce,
                            DWORD nonceSize, const BYTE* dataKey, const BYTE* wrappedKey, const BYTE* plain,
                            DWORD plainSize, DWORD outSize, BYTE* out, DWORD* outLength);
