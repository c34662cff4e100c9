/*
 * Computes digests, HMACs, DES and AES ciphers and random bytes through libcrypto, with MD5 or
 * SHA-1 picked by the md5 flag. hash_ku goes through hash, and both hash and hmac rest on
 * digest_of to do the hashing and copy_out to trim the result to the caller's room. The four
 * public cipher functions only choose a direction for des_cbc or aes_cfb. The code keeps no state
 * of its own between calls. The macro must stand before the OpenSSL headers, since OpenSSL 3 marks
 * the DES_ functions as deprecated.
 */
#define OPENSSL_SUPPRESS_DEPRECATED
#include "snmp/NNetSnmpAdvapi32API.h"

#include <openssl/des.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <strings.h>

#include <cstring>
#include <vector>

#include "log/CPmcLogManager.h"

namespace NNetSnmpAdvapi32API {
namespace {
// Input block size of both MD5 and SHA-1, which HMAC needs for its pads; it is not the digest
// size.
constexpr size_t kBlock = 64;

const EVP_MD* algorithm(bool md5) { return md5 ? EVP_md5() : EVP_sha1(); }

// Hashes the parts in order.
int32_t digest_of(bool md5, std::initializer_list<std::pair<const uint8_t*, size_t>> parts, uint8_t* out,
                  unsigned* out_len) {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  if (!ctx) return -1;
  bool ok = EVP_DigestInit_ex(ctx, algorithm(md5), nullptr) == 1;
  // Once ok is false the remaining updates are skipped, yet control still reaches the free below,
  // so the context is released on each path.
  for (auto& p : parts) ok = ok && EVP_DigestUpdate(ctx, p.first, p.second) == 1;
  if (!ok) pmc_log("net-snmp", PMC_LOG_ERROR, "CryptHashData() LastError[%ld]", 0L);
  ok = ok && EVP_DigestFinal_ex(ctx, out, out_len) == 1;
  EVP_MD_CTX_free(ctx);
  if (!ok) {
    pmc_log("net-snmp", PMC_LOG_ERROR, "CryptGetHashParam() LastError[%ld]", 0L);
    return -1;
  }
  return 0;
}

// On entry *out_len is the room in out, on return the bytes written. A 20-byte SHA-1 digest with
// *out_len 12 gives its first 12 bytes, which is how a caller gets a shortened MAC.
int32_t copy_out(const uint8_t* digest, unsigned n, uint8_t* out, size_t* out_len) {
  if (!out || !out_len) return -1;
  size_t m = *out_len < n ? *out_len : n;
  std::memcpy(out, digest, m);
  *out_len = m;
  return 0;
}
}  // namespace

int32_t hash(bool md5, const uint8_t* data, size_t length, uint8_t* out, size_t* out_len) {
  uint8_t d[EVP_MAX_MD_SIZE];
  unsigned n = 0;
  if (digest_of(md5, {{data, length}}, d, &n) != 0) return -1;
  return copy_out(d, n, out, out_len);
}

int32_t hash_ku(bool md5, size_t total, const uint8_t* phrase, size_t phrase_len, uint8_t* key, size_t* key_len) {
  if (!phrase || phrase_len == 0 || total == 0) return -1;
  std::vector<uint8_t> buffer(total);
  size_t filled = phrase_len < total ? phrase_len : total;
  std::memcpy(buffer.data(), phrase, filled);
  // Doubles the filled part instead of copying phrase by phrase. A 3-byte phrase with total 10
  // fills 3, 6, then 10 bytes; each copy starts at a multiple of the phrase length, so the
  // repetition stays in step.
  while (filled < total) {
    size_t n = filled < total - filled ? filled : total - filled;
    std::memcpy(buffer.data() + filled, buffer.data(), n);
    filled += n;
  }
  int32_t status = hash(md5, buffer.data(), total, key, key_len);
  // The buffer holds the pass phrase in clear; explicit_bzero is used because a plain memset
  // before the vector is freed may be optimised away.
  explicit_bzero(buffer.data(), buffer.size());
  return status;
}

int32_t hmac(bool md5, const uint8_t* key, size_t key_len, const uint8_t* data, size_t length, uint8_t* mac,
             size_t* mac_len) {
  uint8_t k[kBlock] = {};
  unsigned n = 0;
  // A key longer than a block is replaced by its digest, a shorter one is used as it is. In both
  // cases the rest of k stays zero, as HMAC requires.
  if (key_len > kBlock) {
    if (digest_of(md5, {{key, key_len}}, k, &n) != 0) return -1;
  } else if (key_len) {
    std::memcpy(k, key, key_len);
  }
  uint8_t ipad[kBlock], opad[kBlock];
  for (size_t i = 0; i < kBlock; ++i) {
    ipad[i] = k[i] ^ 0x36;
    opad[i] = k[i] ^ 0x5C;
  }
  uint8_t inner[EVP_MAX_MD_SIZE], outer[EVP_MAX_MD_SIZE];
  unsigned inner_len = 0, outer_len = 0;
  int32_t status = digest_of(md5, {{ipad, kBlock}, {data, length}}, inner, &inner_len);
  if (status == 0) status = digest_of(md5, {{opad, kBlock}, {inner, inner_len}}, outer, &outer_len);
  explicit_bzero(k, sizeof k);
  explicit_bzero(ipad, sizeof ipad);
  explicit_bzero(opad, sizeof opad);
  return status == 0 ? copy_out(outer, outer_len, mac, mac_len) : status;
}

namespace {
// Runs CBC one block at a time and returns the bytes written, a multiple of 8, so out needs length
// rounded up to 8. Ten bytes in give 16 out, the last block ending in six bytes of value 6; 16
// bytes in give 16 out, with no extra pad block.
size_t des_cbc(const uint8_t* in, size_t length, uint8_t* out, const uint8_t key[8], const uint8_t iv[8],
               int32_t* status, int direction) {
  DES_key_schedule schedule;
  DES_cblock k, v;
  std::memcpy(k, key, 8);
  std::memcpy(v, iv, 8);
  // Takes the key bits as they stand, without a parity test, so a key cut from a digest is
  // accepted.
  DES_set_key_unchecked(&k, &schedule);
  size_t written = 0;
  for (size_t at = 0; at < length; at += 8) {
    uint8_t block[8];
    size_t n = length - at < 8 ? length - at : 8;
    std::memcpy(block, in + at, n);
    // A last partial block carries its pad count in each pad byte.
    if (n < 8) std::memset(block + n, int(8 - n), 8 - n);
    // DES_ncbc_encrypt stores the last cipher block back into v, which chains these single-block
    // calls; DES_cbc_encrypt would leave v unchanged and break the chain.
    DES_ncbc_encrypt(block, out + written, 8, &schedule, &v, direction);
    written += 8;
  }
  explicit_bzero(&schedule, sizeof schedule);
  explicit_bzero(k, sizeof k);
  if (status) *status = 0;
  return written;
}

size_t aes_cfb(const uint8_t* in, size_t length, uint8_t* out, const uint8_t key[16], const uint8_t iv[16],
               int32_t* status, int encrypt) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int n = 0, tail = 0;
  // The && chain stops at the first failure, a null ctx included, and freeing a null context does
  // nothing.
  bool ok = ctx && EVP_CipherInit_ex(ctx, EVP_aes_128_cfb128(), nullptr, key, iv, encrypt) == 1 &&
            EVP_CipherUpdate(ctx, out, &n, in, int(length)) == 1 && EVP_CipherFinal_ex(ctx, out + n, &tail) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) {
    pmc_log("net-snmp", PMC_LOG_ERROR, "CryptEncrypt() LastError[%ld]", 0L);
    if (status) *status = -1;
    return 0;
  }
  if (status) *status = 0;
  return size_t(n + tail);
}
}  // namespace

size_t encrypt_des(const uint8_t* in, size_t length, uint8_t* out, const uint8_t key[8], const uint8_t iv[8],
                   int32_t* status) {
  return des_cbc(in, length, out, key, iv, status, DES_ENCRYPT);
}

size_t decrypt_des(const uint8_t* in, size_t length, uint8_t* out, const uint8_t key[8], const uint8_t iv[8],
                   int32_t* status) {
  return des_cbc(in, length, out, key, iv, status, DES_DECRYPT);
}

size_t encrypt_aes(const uint8_t* in, size_t length, uint8_t* out, const uint8_t key[16], const uint8_t iv[16],
                   int32_t* status) {
  return aes_cfb(in, length, out, key, iv, status, 1);
}

size_t decrypt_aes(const uint8_t* in, size_t length, uint8_t* out, const uint8_t key[16], const uint8_t iv[16],
                   int32_t* status) {
  return aes_cfb(in, length, out, key, iv, status, 0);
}

int32_t random(uint8_t* buffer, size_t length) {
  if (RAND_bytes(buffer, int(length)) != 1) {
    pmc_log("net-snmp", PMC_LOG_ERROR, "CryptGenRandom() LastError[%ld]", 0L);
    return -1;
  }
  return 0;
}
}  // namespace NNetSnmpAdvapi32API
