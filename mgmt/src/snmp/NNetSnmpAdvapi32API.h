// The security primitives of SNMPv3 (pass-phrase keys, digests, HMAC, DES
// and AES) on libcrypto. Results: 0, -1 on a crypto failure (logged on
// "net-snmp"), -66 when crypto is not available.
#pragma once
#include <cstddef>
#include <cstdint>

namespace NNetSnmpAdvapi32API {
constexpr int32_t kUnavailable = -66;

// RFC 3414 pass phrase to key: the phrase repeated over total bytes, hashed.
int32_t hash_ku(bool md5, size_t total, const uint8_t* phrase, size_t phrase_len, uint8_t* key, size_t* key_len);
int32_t hash(bool md5, const uint8_t* data, size_t length, uint8_t* digest, size_t* digest_len);
int32_t hmac(bool md5, const uint8_t* key, size_t key_len, const uint8_t* data, size_t length, uint8_t* mac,
             size_t* mac_len);
// CBC-DES; encryption pads a last partial block with the pad count. Bytes written.
size_t encrypt_des(const uint8_t* in, size_t length, uint8_t* out, const uint8_t key[8], const uint8_t iv[8],
                   int32_t* status);
size_t decrypt_des(const uint8_t* in, size_t length, uint8_t* out, const uint8_t key[8], const uint8_t iv[8],
                   int32_t* status);
// CFB128-AES-128; the output is as long as the input.
size_t encrypt_aes(const uint8_t* in, size_t length, uint8_t* out, const uint8_t key[16], const uint8_t iv[16],
                   int32_t* status);
size_t decrypt_aes(const uint8_t* in, size_t length, uint8_t* out, const uint8_t key[16], const uint8_t iv[16],
                   int32_t* status);
int32_t random(uint8_t* buffer, size_t length);
}  // namespace NNetSnmpAdvapi32API
