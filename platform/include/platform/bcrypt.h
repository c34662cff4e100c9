// The cryptography calls the driver's secret-text codec makes, over OpenSSL 3:
// AES-GCM, SHA-256 and HMAC-SHA256, RSA-OAEP with SHA-256 on keys imported
// from the Windows RSA key blobs, and random bytes. Nothing else is offered.
#pragma once
#include "platform/ntstatus.h"
#include "platform/wintypes.h"

typedef uint8_t UCHAR;
typedef UCHAR* PUCHAR;
typedef ULONG* PULONG;
typedef void* BCRYPT_HANDLE;
typedef void* BCRYPT_ALG_HANDLE;
typedef void* BCRYPT_KEY_HANDLE;
typedef void* BCRYPT_HASH_HANDLE;

inline bool BCRYPT_SUCCESS(NTSTATUS status) { return status >= 0; }

#define BCRYPT_AES_ALGORITHM u"AES"
#define BCRYPT_SHA256_ALGORITHM u"SHA256"
#define BCRYPT_RSA_ALGORITHM u"RSA"
#define BCRYPT_RNG_ALGORITHM u"RNG"
#define BCRYPT_CHAINING_MODE u"ChainingMode"
#define BCRYPT_CHAIN_MODE_GCM u"ChainingModeGCM"
#define BCRYPT_OBJECT_LENGTH u"ObjectLength"
#define BCRYPT_HASH_LENGTH u"HashDigestLength"
#define BCRYPT_BLOCK_LENGTH u"BlockLength"
#define BCRYPT_AUTH_TAG_LENGTH u"AuthTagLength"
#define BCRYPT_RSAPUBLIC_BLOB u"RSAPUBLICBLOB"
#define BCRYPT_RSAPRIVATE_BLOB u"RSAPRIVATEBLOB"

constexpr ULONG BCRYPT_ALG_HANDLE_HMAC_FLAG = 0x8;
constexpr ULONG BCRYPT_USE_SYSTEM_PREFERRED_RNG = 0x2;
constexpr ULONG BCRYPT_PAD_OAEP = 0x4;

struct BCRYPT_AUTH_TAG_LENGTHS_STRUCT {
  ULONG dwMinLength;
  ULONG dwMaxLength;
  ULONG dwIncrement;
};

struct BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO {
  ULONG cbSize;
  ULONG dwInfoVersion;
  PUCHAR pbNonce;
  ULONG cbNonce;
  PUCHAR pbAuthData;
  ULONG cbAuthData;
  PUCHAR pbTag;
  ULONG cbTag;
  PUCHAR pbMacContext;
  ULONG cbMacContext;
  ULONG cbAAD;
  ULONGLONG cbData;
  ULONG dwFlags;
};
constexpr ULONG BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO_VERSION = 1;
constexpr ULONG BCRYPT_AUTH_MODE_CHAIN_CALLS_FLAG = 0x1;
// Zeroes the record and sets its size and version.
void BCRYPT_INIT_AUTH_MODE_INFO(BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO& info);

struct BCRYPT_OAEP_PADDING_INFO {
  LPCWSTR pszAlgId;
  PUCHAR pbLabel;
  ULONG cbLabel;
};

// The RSA key blob: this header, then big-endian public exponent, modulus and
// (private blobs) the primes p and q. 2048-bit: public 283 bytes, private 539;
// 3072-bit private: 795.
struct BCRYPT_RSAKEY_BLOB {
  ULONG Magic;
  ULONG BitLength;
  ULONG cbPublicExp;
  ULONG cbModulus;
  ULONG cbPrime1;
  ULONG cbPrime2;
};
static_assert(sizeof(BCRYPT_RSAKEY_BLOB) == 24, "BCRYPT_RSAKEY_BLOB is 24 bytes");
constexpr ULONG BCRYPT_RSAPUBLIC_MAGIC = 0x31415352;   // "RSA1"
constexpr ULONG BCRYPT_RSAPRIVATE_MAGIC = 0x32415352;  // "RSA2"

// "AES", "SHA256" (with BCRYPT_ALG_HANDLE_HMAC_FLAG: HMAC), "RSA", "RNG".
NTSTATUS BCryptOpenAlgorithmProvider(BCRYPT_ALG_HANDLE* algorithm, LPCWSTR algId, LPCWSTR implementation, ULONG flags);
NTSTATUS BCryptCloseAlgorithmProvider(BCRYPT_ALG_HANDLE algorithm, ULONG flags);
// Only "ChainingMode" = "ChainingModeGCM" on "AES".
NTSTATUS BCryptSetProperty(BCRYPT_HANDLE object, LPCWSTR property, PUCHAR input, ULONG inputSize, ULONG flags);
// "ObjectLength", "HashDigestLength", "BlockLength", "AuthTagLength" (DWORD values,
// the last a BCRYPT_AUTH_TAG_LENGTHS_STRUCT).
NTSTATUS BCryptGetProperty(BCRYPT_HANDLE object, LPCWSTR property, PUCHAR output, ULONG outputSize, ULONG* result,
                           ULONG flags);

// The key object buffer may be null; the key is kept in memory of its own.
NTSTATUS BCryptGenerateSymmetricKey(BCRYPT_ALG_HANDLE algorithm, BCRYPT_KEY_HANDLE* key, PUCHAR keyObject,
                                    ULONG keyObjectSize, PUCHAR secret, ULONG secretSize, ULONG flags);
NTSTATUS BCryptImportKeyPair(BCRYPT_ALG_HANDLE algorithm, BCRYPT_KEY_HANDLE importKey, LPCWSTR blobType,
                             BCRYPT_KEY_HANDLE* key, PUCHAR input, ULONG inputSize, ULONG flags);
NTSTATUS BCryptDestroyKey(BCRYPT_KEY_HANDLE key);

// AES-GCM: padding info is the authenticated-cipher record (nonce, tag, optional
// authenticated data), no IV, no chained calls. RSA: BCRYPT_PAD_OAEP with
// "SHA256" and no label. A null output asks for the size (for RSA decryption
// the exact size of the plain text).
NTSTATUS BCryptEncrypt(BCRYPT_KEY_HANDLE key, PUCHAR input, ULONG inputSize, void* paddingInfo, PUCHAR iv,
                       ULONG ivSize, PUCHAR output, ULONG outputSize, ULONG* result, ULONG flags);
// A GCM tag that does not match: STATUS_AUTH_TAG_MISMATCH, output zeroed.
NTSTATUS BCryptDecrypt(BCRYPT_KEY_HANDLE key, PUCHAR input, ULONG inputSize, void* paddingInfo, PUCHAR iv,
                       ULONG ivSize, PUCHAR output, ULONG outputSize, ULONG* result, ULONG flags);

// The secret is the HMAC key on an HMAC provider and must be absent otherwise.
NTSTATUS BCryptCreateHash(BCRYPT_ALG_HANDLE algorithm, BCRYPT_HASH_HANDLE* hash, PUCHAR hashObject,
                          ULONG hashObjectSize, PUCHAR secret, ULONG secretSize, ULONG flags);
NTSTATUS BCryptHashData(BCRYPT_HASH_HANDLE hash, PUCHAR input, ULONG inputSize, ULONG flags);
// The output must be exactly 32 bytes.
NTSTATUS BCryptFinishHash(BCRYPT_HASH_HANDLE hash, PUCHAR output, ULONG outputSize, ULONG flags);
NTSTATUS BCryptDestroyHash(BCRYPT_HASH_HANDLE hash);

// The algorithm is null with BCRYPT_USE_SYSTEM_PREFERRED_RNG, else an "RNG" provider.
NTSTATUS BCryptGenRandom(BCRYPT_ALG_HANDLE algorithm, PUCHAR buffer, ULONG size, ULONG flags);
