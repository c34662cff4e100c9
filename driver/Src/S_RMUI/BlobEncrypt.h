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
