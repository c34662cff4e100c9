/*
 * Implements a set of BCrypt calls on top of libcrypto: AES-GCM, RSA with OAEP, SHA-256,
 * HMAC-SHA-256 and random bytes. A handle is the address of a heap object that track() enters in a
 * shared set, and the calls that take a handle look it up there through find() or release() before
 * touching it. An algorithm object is opened first; keys and hashes are made from it and copy what
 * they need, so they outlive it. Encryption and decryption share aes_gcm() and rsa_oaep(), with a
 * flag for the direction. Hashing runs in the order create, data, finish, destroy.
 */
#include "platform/bcrypt.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "digest.h"
// Last: libcrypto is called through the functions bound on first use.
#include "crypto_calls.h"

namespace {

enum class Kind { algorithm, key, hash };
enum class Algo { aes, sha256, hmac, rsa, rng };

// Base of what a handle can point to. The virtual destructor lets release() delete through this
// type, and kind tells find() whether the cast to a derived type is right. A derived type must
// keep this as its first and sole base, because handles leave as void* and come back as Object*.
struct Object {
  Kind kind;
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
};

struct Algorithm : Object {
  Algo algo;
  bool gcm = false;
  explicit Algorithm(Algo a) : Object(Kind::algorithm), algo(a) {}
};

// Holds either secret (AES) or pkey (RSA), according to algo; the other member stays empty. The
// gcm flag is copied when the key is made, so setting the chaining mode afterwards does not change
// an existing key.
struct Key : Object {
  Algo algo;
  bool gcm = false;
  std::vector<unsigned char> secret;  // AES
  EVP_PKEY* pkey = nullptr;           // RSA
  bool hasPrivate = false;
  ULONG modulusBytes = 0;
  explicit Key(Algo a) : Object(Kind::key), algo(a) {}
  ~Key() override {
    // A vector frees its memory without wiping it, so the key bytes are overwritten first.
    // EVP_PKEY_free accepts the null that an AES key passes.
    OPENSSL_cleanse(secret.data(), secret.size());
    EVP_PKEY_free(pkey);
  }
};

// Once BCryptCreateHash has succeeded exactly one context is set: md for a plain digest, mac for
// HMAC. The later calls pick their branch by testing md.
struct Hash : Object {
  EVP_MD_CTX* md = nullptr;
  EVP_MAC_CTX* mac = nullptr;
  Hash() : Object(Kind::hash) {}
  ~Hash() override {
    EVP_MD_CTX_free(md);
    EVP_MAC_CTX_free(mac);
  }
};

// Live objects, so that a stale or foreign handle is refused instead of used.
std::mutex g_mutex;
// Allocated once and never freed, so handles can still be looked up or released while static
// destructors run. Hold g_mutex around any use of the set.
std::unordered_set<Object*>& live() {
  static auto* s = new std::unordered_set<Object*>;
  return *s;
}

template <class T>
void* track(T* object) {
  std::lock_guard<std::mutex> lock(g_mutex);
  live().insert(object);
  return object;
}

// Returns null for a null, unknown or already released handle, and for one of another kind, such
// as a hash passed as a key. The set is searched before kind is read, so a stale address is never
// dereferenced. The lock covers the lookup alone: a handle must not be released while another call
// is still using its object.
template <class T>
T* find(void* handle, Kind kind) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto* o = static_cast<Object*>(handle);
  if (!o || !live().count(o) || o->kind != kind) return nullptr;
  return static_cast<T*>(o);
}

bool release(void* handle, Kind kind) {
  Object* o;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    o = static_cast<Object*>(handle);
    if (!o || !live().count(o) || o->kind != kind) return false;
    // Erasing under the lock means that of two concurrent releases of one handle, one finds the
    // object and the other gets false. The delete can then run without holding up other lookups.
    live().erase(o);
  }
  delete o;
  return true;
}

// Measures a null-terminated UTF-16 string without copying it, so the view lives only as long as
// the caller's string. Null gives an empty view, which lets callers compare names without a null
// check of their own.
std::u16string_view view(LPCWSTR s) {
  if (!s) return {};
  size_t n = 0;
  while (s[n]) ++n;
  return {s, n};
}

constexpr ULONG kObjectLength = 64;  // callers allocate it; the key lives elsewhere

// Follows the two-call pattern: with a null output it reports the size, 4, through result, and for
// that result is required. When there is an output, result is optional, and it is filled in even
// if the buffer turns out too small.
NTSTATUS put_dword(DWORD value, PUCHAR output, ULONG outputSize, ULONG* result) {
  if (result) *result = sizeof(DWORD);
  if (!output) return result ? STATUS_SUCCESS : STATUS_INVALID_PARAMETER;
  if (outputSize < sizeof(DWORD)) return STATUS_BUFFER_TOO_SMALL;
  std::memcpy(output, &value, sizeof value);
  return STATUS_SUCCESS;
}

// Picks the cipher by key length in bytes, so 16 gives AES-128. The null for other lengths also
// serves BCryptGenerateSymmetricKey as its length check, which is why aes_gcm() can use the answer
// unchecked.
const EVP_CIPHER* gcm_cipher(size_t keyBytes) {
  switch (keyBytes) {
    case 16: return EVP_aes_128_gcm();
    case 24: return EVP_aes_192_gcm();
    case 32: return EVP_aes_256_gcm();
    default: return nullptr;
  }
}

// Encrypts or decrypts one whole message in a single call. The nonce, tag and additional data
// travel in paddingInfo; on encryption the tag is written there, on decryption it is read from
// there. Ciphertext and plaintext have the same length, so result is simply inputSize.
NTSTATUS aes_gcm(Key& key, bool encrypt, PUCHAR input, ULONG inputSize, void* paddingInfo, PUCHAR iv, ULONG ivSize,
                 PUCHAR output, ULONG outputSize, ULONG* result, ULONG flags) {
  auto* info = static_cast<BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO*>(paddingInfo);
  // The separate iv arguments are refused because the nonce comes from the info structure. A null
  // input is fine as long as its size is zero, since GCM can authenticate additional data alone.
  if (!key.gcm || !info || iv || ivSize || flags || !result || (!input && inputSize)) return STATUS_INVALID_PARAMETER;
  if (info->dwFlags & BCRYPT_AUTH_MODE_CHAIN_CALLS_FLAG) return STATUS_NOT_SUPPORTED;
  if (!info->pbNonce || info->cbNonce != 12 || !info->pbTag || info->cbTag < 12 || info->cbTag > 16 ||
      (!info->pbAuthData && info->cbAuthData))
    return STATUS_INVALID_PARAMETER;
  *result = inputSize;
  // A null output asks for the size only when there is input. With no input there is nothing to
  // write to output, so the call goes on and produces or checks the tag.
  if (!output && inputSize) return STATUS_SUCCESS;  // size query
  if (outputSize < inputSize) return STATUS_BUFFER_TOO_SMALL;
  std::unique_ptr<EVP_CIPHER_CTX, decltype(EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  // The result is staged here, so plaintext reaches the caller only after the tag has matched, and
  // input and output may be the same buffer. The extra 16 bytes keep the pointer valid for an
  // empty message.
  std::vector<unsigned char> out(inputSize + 16);
  int n = 0, fin = 0;
  // Three steps in a fixed order: choose the cipher, set the nonce length, then supply key and
  // nonce. The length has to be in place before the nonce is read.
  bool ok = ctx && EVP_CipherInit_ex(ctx.get(), gcm_cipher(key.secret.size()), nullptr, nullptr, nullptr, encrypt) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(info->cbNonce), nullptr) == 1 &&
            EVP_CipherInit_ex(ctx.get(), nullptr, nullptr, key.secret.data(), info->pbNonce, encrypt) == 1;
  if (ok && info->cbAuthData) {
    int aad = 0;
    // A null output pointer tells libcrypto that these bytes are additional data: authenticated,
    // not encrypted. They must go in before the message itself.
    ok = EVP_CipherUpdate(ctx.get(), nullptr, &aad, info->pbAuthData, static_cast<int>(info->cbAuthData)) == 1;
  }
  if (ok && inputSize) ok = EVP_CipherUpdate(ctx.get(), out.data(), &n, input, static_cast<int>(inputSize)) == 1;
  if (!ok) return STATUS_INTERNAL_ERROR;
  if (!encrypt) {
    // The expected tag has to be set before the final call, because that call does the comparison.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(info->cbTag), info->pbTag) != 1)
      return STATUS_INTERNAL_ERROR;
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + n, &fin) != 1) {
      OPENSSL_cleanse(out.data(), out.size());
      // The caller's buffer is cleared over the full message length, so after a mismatch it holds
      // zeros and not something that could pass for plaintext.
      std::memset(output, 0, inputSize);
      return STATUS_AUTH_TAG_MISMATCH;
    }
  } else {
    // On encryption the order is reversed: the tag exists only once the final call has finished
    // the computation.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + n, &fin) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(info->cbTag), info->pbTag) != 1)
      return STATUS_INTERNAL_ERROR;
  }
  if (inputSize) std::memcpy(output, out.data(), inputSize);
  OPENSSL_cleanse(out.data(), out.size());
  return STATUS_SUCCESS;
}

// Runs one OAEP operation with SHA-256 and no label. The input is a single block, not a stream:
// with a 256-byte modulus at most 256 - 2 * 32 - 2 = 190 bytes can be encrypted.
NTSTATUS rsa_oaep(Key& key, bool encrypt, PUCHAR input, ULONG inputSize, void* paddingInfo, PUCHAR output,
                  ULONG outputSize, ULONG* result, ULONG flags) {
  auto* info = static_cast<BCRYPT_OAEP_PADDING_INFO*>(paddingInfo);
  // Other padding flags, alone or combined with OAEP, count as unsupported; missing pointers count
  // as invalid.
  if (flags != BCRYPT_PAD_OAEP || !info || !result || !input) return flags != BCRYPT_PAD_OAEP ? STATUS_NOT_SUPPORTED
                                                                                              : STATUS_INVALID_PARAMETER;
  if (view(info->pszAlgId) != BCRYPT_SHA256_ALGORITHM || info->cbLabel != 0) return STATUS_NOT_SUPPORTED;
  if (!encrypt && !key.hasPrivate) return STATUS_INVALID_PARAMETER;
  // The ciphertext is as long as the modulus, so an encryption size query needs no work. A
  // decryption query falls through and really decrypts, because the plaintext length is known only
  // after the padding is removed.
  if (encrypt && !output) {
    *result = key.modulusBytes;
    return STATUS_SUCCESS;
  }
  std::unique_ptr<EVP_PKEY_CTX, decltype(EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key.pkey, nullptr),
                                                                  EVP_PKEY_CTX_free);
  bool ok = ctx && (encrypt ? EVP_PKEY_encrypt_init(ctx.get()) : EVP_PKEY_decrypt_init(ctx.get())) == 1 &&
            EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_OAEP_PADDING) == 1 &&
            EVP_PKEY_CTX_set_rsa_oaep_md(ctx.get(), EVP_sha256()) == 1 &&
            EVP_PKEY_CTX_set_rsa_mgf1_md(ctx.get(), EVP_sha256()) == 1;
  if (!ok) return STATUS_INTERNAL_ERROR;
  std::vector<unsigned char> out(key.modulusBytes);
  // Goes in as the capacity of the buffer and comes back as the number of bytes produced.
  size_t n = out.size();
  int rc = encrypt ? EVP_PKEY_encrypt(ctx.get(), out.data(), &n, input, inputSize)
                   : EVP_PKEY_decrypt(ctx.get(), out.data(), &n, input, inputSize);
  if (rc != 1) return STATUS_INVALID_PARAMETER;
  *result = static_cast<ULONG>(n);
  NTSTATUS status = STATUS_SUCCESS;
  if (output) {
    // By now result holds the needed length, so a caller whose buffer is too small can retry with
    // the right size.
    if (outputSize < n)
      status = STATUS_BUFFER_TOO_SMALL;
    else
      std::memcpy(output, out.data(), n);
  }
  OPENSSL_cleanse(out.data(), out.size());
  return status;
}

using BnPtr = std::unique_ptr<BIGNUM, decltype(BN_clear_free)>;
// Reads a big-endian number, the byte order of the blob's fields. The deleter wipes the value
// before freeing it, which matters for the primes.
BnPtr bn(const unsigned char* p, size_t n) { return BnPtr(BN_bin2bn(p, static_cast<int>(n), nullptr), BN_clear_free); }
BnPtr bn_new() { return BnPtr(BN_secure_new(), BN_clear_free); }

// Builds the key from the blob's n and e, and for a private blob p and q with
// d and the CRT values derived from them.
EVP_PKEY* import_rsa(const unsigned char* blob, size_t size, bool wantPrivate, ULONG& modulusBytes) {
  if (size < sizeof(BCRYPT_RSAKEY_BLOB)) return nullptr;
  BCRYPT_RSAKEY_BLOB h;
  // The header is copied out because the caller's bytes need not be aligned for the structure.
  std::memcpy(&h, blob, sizeof h);
  ULONG magic = wantPrivate ? BCRYPT_RSAPRIVATE_MAGIC : BCRYPT_RSAPUBLIC_MAGIC;
  // The modulus may be 64 to 2048 bytes long, and its byte count must be the bit length rounded
  // up: 2048 bits go with 256 bytes, 2047 bits as well.
  if (h.Magic != magic || h.cbPublicExp == 0 || h.cbPublicExp > 8 || h.cbModulus < 64 || h.cbModulus > 2048 ||
      (h.BitLength + 7) / 8 != h.cbModulus)
    return nullptr;
  // Summed in 64 bits so that lengths taken from the blob cannot wrap. A private blob with a
  // 3-byte exponent, a 256-byte modulus and two 128-byte primes needs 3 + 256 + 128 + 128 = 515
  // bytes after the header, and the size must match exactly.
  uint64_t expect = sizeof h + uint64_t{h.cbPublicExp} + h.cbModulus;
  if (wantPrivate) {
    if (h.cbPrime1 == 0 || h.cbPrime2 == 0 || h.cbPrime1 > h.cbModulus || h.cbPrime2 > h.cbModulus) return nullptr;
    expect += uint64_t{h.cbPrime1} + h.cbPrime2;
  }
  if (expect != size) return nullptr;
  const unsigned char* p = blob + sizeof h;
  BnPtr e = bn(p, h.cbPublicExp), n = bn(p + h.cbPublicExp, h.cbModulus);
  // The modulus must really have the stated bit length, so leading zero bits that the header does
  // not account for are rejected.
  if (!e || !n || !BN_is_odd(e.get()) || BN_is_one(e.get()) || !BN_is_odd(n.get()) ||
      static_cast<ULONG>(BN_num_bits(n.get())) != h.BitLength)
    return nullptr;
  modulusBytes = h.cbModulus;
  std::unique_ptr<OSSL_PARAM_BLD, decltype(OSSL_PARAM_BLD_free)> bld(OSSL_PARAM_BLD_new(), OSSL_PARAM_BLD_free);
  if (!bld || !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_N, n.get()) ||
      !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_E, e.get()))
    return nullptr;
  // Declared outside the private branch because the builder keeps pointers to the pushed numbers
  // until the parameters are built further down. P and Q start as zero placeholders; a public
  // import leaves these six unused.
  BnPtr P = bn(nullptr, 0), Q = bn(nullptr, 0), d = bn_new(), dp = bn_new(), dq = bn_new(), qinv = bn_new();
  if (wantPrivate) {
    const unsigned char* primes = p + h.cbPublicExp + h.cbModulus;
    P = bn(primes, h.cbPrime1);
    Q = bn(primes + h.cbPrime1, h.cbPrime2);
    std::unique_ptr<BN_CTX, decltype(BN_CTX_free)> ctx(BN_CTX_secure_new(), BN_CTX_free);
    BnPtr prod = bn_new(), p1 = bn_new(), q1 = bn_new(), g = bn_new(), l = bn_new();
    // Small numbers show the derivation below: p = 11, q = 17, e = 3 give p-1 = 10, q-1 = 16, gcd
    // 2 and lcm 80. Then d = 27, since 3 * 27 = 81; dp = 7, dq = 11 and qinv = 2, since 17 * 2 =
    // 34 leaves 1 modulo 11. If e shares a factor with the lcm, no inverse exists and the import
    // fails. A factor of 1 is refused separately, because 1 times n would pass the product test.
    if (!P || !Q || !ctx || !prod || !p1 || !q1 || !g || !l || !d || !dp || !dq || !qinv) return nullptr;
    // The primes must really be the modulus's factors, or decryption would be garbage.
    if (BN_is_one(P.get()) || BN_is_one(Q.get()) || !BN_mul(prod.get(), P.get(), Q.get(), ctx.get()) ||
        BN_cmp(prod.get(), n.get()) != 0)
      return nullptr;
    // d = e^-1 mod lcm(p-1, q-1); dp = d mod (p-1); dq = d mod (q-1); qinv = q^-1 mod p.
    if (!BN_sub(p1.get(), P.get(), BN_value_one()) || !BN_sub(q1.get(), Q.get(), BN_value_one()) ||
        !BN_gcd(g.get(), p1.get(), q1.get(), ctx.get()) || !BN_mul(l.get(), p1.get(), q1.get(), ctx.get()) ||
        !BN_div(l.get(), nullptr, l.get(), g.get(), ctx.get()) ||
        !BN_mod_inverse(d.get(), e.get(), l.get(), ctx.get()) || !BN_mod(dp.get(), d.get(), p1.get(), ctx.get()) ||
        !BN_mod(dq.get(), d.get(), q1.get(), ctx.get()) || !BN_mod_inverse(qinv.get(), Q.get(), P.get(), ctx.get()))
      return nullptr;
    if (!OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_D, d.get()) ||
        !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_FACTOR1, P.get()) ||
        !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_FACTOR2, Q.get()) ||
        !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_EXPONENT1, dp.get()) ||
        !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_EXPONENT2, dq.get()) ||
        !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_COEFFICIENT1, qinv.get()))
      return nullptr;
  }
  std::unique_ptr<OSSL_PARAM, decltype(OSSL_PARAM_free)> params(OSSL_PARAM_BLD_to_param(bld.get()), OSSL_PARAM_free);
  std::unique_ptr<EVP_PKEY_CTX, decltype(EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr),
                                                                  EVP_PKEY_CTX_free);
  EVP_PKEY* pkey = nullptr;
  // The selection must match what was pushed: a key pair with the private values, or a public key
  // with n and e alone. The caller owns the returned key.
  if (!params || !ctx || EVP_PKEY_fromdata_init(ctx.get()) != 1 ||
      EVP_PKEY_fromdata(ctx.get(), &pkey, wantPrivate ? EVP_PKEY_KEYPAIR : EVP_PKEY_PUBLIC_KEY, params.get()) != 1)
    return nullptr;
  return pkey;
}

}  // namespace

// Zeroing first leaves the pointers null and the sizes zero, so aes_gcm() rejects the structure
// until the caller has filled in nonce and tag.
void BCRYPT_INIT_AUTH_MODE_INFO(BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO& info) {
  std::memset(&info, 0, sizeof info);
  info.cbSize = sizeof info;
  info.dwInfoVersion = BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO_VERSION;
}

// The HMAC flag is valid with SHA-256 alone, where it selects the keyed variant; with another name
// it is an invalid parameter. The provider name is ignored.
NTSTATUS BCryptOpenAlgorithmProvider(BCRYPT_ALG_HANDLE* algorithm, LPCWSTR algId, LPCWSTR, ULONG flags) {
  if (!algorithm || !algId) return STATUS_INVALID_PARAMETER;
  *algorithm = nullptr;
  std::u16string_view id = view(algId);
  if (flags & ~BCRYPT_ALG_HANDLE_HMAC_FLAG) return STATUS_INVALID_PARAMETER;
  Algo algo;
  if (id == BCRYPT_SHA256_ALGORITHM)
    algo = (flags & BCRYPT_ALG_HANDLE_HMAC_FLAG) ? Algo::hmac : Algo::sha256;
  else if (flags)
    return STATUS_INVALID_PARAMETER;
  else if (id == BCRYPT_AES_ALGORITHM)
    algo = Algo::aes;
  else if (id == BCRYPT_RSA_ALGORITHM)
    algo = Algo::rsa;
  else if (id == BCRYPT_RNG_ALGORITHM)
    algo = Algo::rng;
  else
    return STATUS_NOT_FOUND;
  *algorithm = track(new Algorithm(algo));
  return STATUS_SUCCESS;
}

NTSTATUS BCryptCloseAlgorithmProvider(BCRYPT_ALG_HANDLE algorithm, ULONG) {
  return release(algorithm, Kind::algorithm) ? STATUS_SUCCESS : STATUS_INVALID_HANDLE;
}

NTSTATUS BCryptSetProperty(BCRYPT_HANDLE object, LPCWSTR property, PUCHAR input, ULONG inputSize, ULONG) {
  auto* alg = find<Algorithm>(object, Kind::algorithm);
  if (!alg) return STATUS_INVALID_HANDLE;
  if (view(property) != BCRYPT_CHAINING_MODE || alg->algo != Algo::aes) return STATUS_NOT_SUPPORTED;
  if (!input || inputSize < 2 || inputSize % 2) return STATUS_INVALID_PARAMETER;
  // The size is in bytes and may or may not count the terminator. "ChainingModeGCM" with its
  // terminator is 32 bytes, so 16 units, and trimming the trailing zero leaves the 15 that are
  // compared.
  std::u16string value(inputSize / 2, u'\0');
  std::memcpy(value.data(), input, inputSize);
  while (!value.empty() && value.back() == 0) value.pop_back();
  if (value != BCRYPT_CHAIN_MODE_GCM) return STATUS_NOT_SUPPORTED;
  // Must happen before the key is generated, because the key takes its copy of this flag then.
  alg->gcm = true;
  return STATUS_SUCCESS;
}

NTSTATUS BCryptGetProperty(BCRYPT_HANDLE object, LPCWSTR property, PUCHAR output, ULONG outputSize, ULONG* result,
                           ULONG) {
  auto* alg = find<Algorithm>(object, Kind::algorithm);
  if (!alg) return STATUS_INVALID_HANDLE;
  std::u16string_view p = view(property);
  if (p == BCRYPT_OBJECT_LENGTH && alg->algo != Algo::rng) return put_dword(kObjectLength, output, outputSize, result);
  if (p == BCRYPT_HASH_LENGTH && (alg->algo == Algo::sha256 || alg->algo == Algo::hmac))
    return put_dword(32, output, outputSize, result);
  if (p == BCRYPT_BLOCK_LENGTH && alg->algo == Algo::aes) return put_dword(16, output, outputSize, result);
  if (p == BCRYPT_AUTH_TAG_LENGTH && alg->algo == Algo::aes && alg->gcm) {
    // Minimum, maximum and step of the tag length in bytes. Keep them in line with the 12 to 16
    // that aes_gcm() accepts.
    BCRYPT_AUTH_TAG_LENGTHS_STRUCT lengths{12, 16, 1};
    if (result) *result = sizeof lengths;
    if (!output || outputSize < sizeof lengths) return output ? STATUS_BUFFER_TOO_SMALL : STATUS_SUCCESS;
    std::memcpy(output, &lengths, sizeof lengths);
    return STATUS_SUCCESS;
  }
  return STATUS_NOT_SUPPORTED;
}

// Copies the secret, so the caller may wipe its own bytes afterwards. The caller's object buffer
// is not used, and key stays null if the secret is refused.
NTSTATUS BCryptGenerateSymmetricKey(BCRYPT_ALG_HANDLE algorithm, BCRYPT_KEY_HANDLE* key, PUCHAR, ULONG, PUCHAR secret,
                                    ULONG secretSize, ULONG) {
  auto* alg = find<Algorithm>(algorithm, Kind::algorithm);
  if (!alg) return STATUS_INVALID_HANDLE;
  if (!key || alg->algo != Algo::aes) return STATUS_INVALID_PARAMETER;
  *key = nullptr;
  if (!secret || !gcm_cipher(secretSize)) return STATUS_INVALID_PARAMETER;
  auto* k = new Key(Algo::aes);
  k->gcm = alg->gcm;
  k->secret.assign(secret, secret + secretSize);
  *key = track(k);
  return STATUS_SUCCESS;
}

// The blob type decides whether private parts are expected, and import_rsa() checks that the
// blob's magic agrees. On success the new Key takes ownership of the libcrypto key and frees it
// when destroyed.
NTSTATUS BCryptImportKeyPair(BCRYPT_ALG_HANDLE algorithm, BCRYPT_KEY_HANDLE importKey, LPCWSTR blobType,
                             BCRYPT_KEY_HANDLE* key, PUCHAR input, ULONG inputSize, ULONG) {
  auto* alg = find<Algorithm>(algorithm, Kind::algorithm);
  if (!alg) return STATUS_INVALID_HANDLE;
  if (!key || importKey || !input || alg->algo != Algo::rsa) return STATUS_INVALID_PARAMETER;
  *key = nullptr;
  std::u16string_view type = view(blobType);
  bool wantPrivate;
  if (type == BCRYPT_RSAPUBLIC_BLOB)
    wantPrivate = false;
  else if (type == BCRYPT_RSAPRIVATE_BLOB)
    wantPrivate = true;
  else
    return STATUS_NOT_SUPPORTED;
  ULONG modulusBytes = 0;
  EVP_PKEY* pkey = import_rsa(input, inputSize, wantPrivate, modulusBytes);
  if (!pkey) return STATUS_INVALID_PARAMETER;
  auto* k = new Key(Algo::rsa);
  k->pkey = pkey;
  k->hasPrivate = wantPrivate;
  k->modulusBytes = modulusBytes;
  *key = track(k);
  return STATUS_SUCCESS;
}

NTSTATUS BCryptDestroyKey(BCRYPT_KEY_HANDLE key) {
  return release(key, Kind::key) ? STATUS_SUCCESS : STATUS_INVALID_HANDLE;
}

// Keys are made for AES or RSA alone, so whatever is not AES goes to RSA, where the iv arguments
// play no part.
NTSTATUS BCryptEncrypt(BCRYPT_KEY_HANDLE key, PUCHAR input, ULONG inputSize, void* paddingInfo, PUCHAR iv,
                       ULONG ivSize, PUCHAR output, ULONG outputSize, ULONG* result, ULONG flags) {
  auto* k = find<Key>(key, Kind::key);
  if (!k) return STATUS_INVALID_HANDLE;
  if (k->algo == Algo::aes)
    return aes_gcm(*k, true, input, inputSize, paddingInfo, iv, ivSize, output, outputSize, result, flags);
  return rsa_oaep(*k, true, input, inputSize, paddingInfo, output, outputSize, result, flags);
}

NTSTATUS BCryptDecrypt(BCRYPT_KEY_HANDLE key, PUCHAR input, ULONG inputSize, void* paddingInfo, PUCHAR iv,
                       ULONG ivSize, PUCHAR output, ULONG outputSize, ULONG* result, ULONG flags) {
  auto* k = find<Key>(key, Kind::key);
  if (!k) return STATUS_INVALID_HANDLE;
  if (k->algo == Algo::aes)
    return aes_gcm(*k, false, input, inputSize, paddingInfo, iv, ivSize, output, outputSize, result, flags);
  return rsa_oaep(*k, false, input, inputSize, paddingInfo, output, outputSize, result, flags);
}

NTSTATUS BCryptCreateHash(BCRYPT_ALG_HANDLE algorithm, BCRYPT_HASH_HANDLE* hash, PUCHAR, ULONG, PUCHAR secret,
                          ULONG secretSize, ULONG) {
  auto* alg = find<Algorithm>(algorithm, Kind::algorithm);
  if (!alg) return STATUS_INVALID_HANDLE;
  if (!hash || (alg->algo != Algo::sha256 && alg->algo != Algo::hmac) || (!secret && secretSize))
    return STATUS_INVALID_PARAMETER;
  *hash = nullptr;
  // Held by a smart pointer until tracked, so the early returns below free the object and whatever
  // context it already has.
  auto h = std::make_unique<Hash>();
  if (alg->algo == Algo::sha256) {
    if (secretSize) return STATUS_INVALID_PARAMETER;
    h->md = EVP_MD_CTX_new();
    if (!h->md || EVP_DigestInit_ex(h->md, pel::sha256_md(), nullptr) != 1) return STATUS_NO_MEMORY;
  } else {
    // The context holds its own reference to the fetched MAC, so this one can be dropped at the
    // end of the branch.
    std::unique_ptr<EVP_MAC, decltype(EVP_MAC_free)> mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr), EVP_MAC_free);
    if (!mac) return STATUS_INTERNAL_ERROR;
    h->mac = EVP_MAC_CTX_new(mac.get());
    char digest[] = "SHA256";
    OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0), OSSL_PARAM_END};
    // For an empty HMAC key a non-null pointer is passed with length zero. A null key would tell
    // EVP_MAC_init that no key is being supplied.
    static const unsigned char empty = 0;
    if (!h->mac || EVP_MAC_init(h->mac, secretSize ? secret : &empty, secretSize, params) != 1)
      return STATUS_INTERNAL_ERROR;
  }
  *hash = track(h.release());
  return STATUS_SUCCESS;
}

// May be called repeatedly; the pieces are hashed as one message. An empty piece succeeds without
// reaching libcrypto.
NTSTATUS BCryptHashData(BCRYPT_HASH_HANDLE hash, PUCHAR input, ULONG inputSize, ULONG) {
  auto* h = find<Hash>(hash, Kind::hash);
  if (!h) return STATUS_INVALID_HANDLE;
  if (!input && inputSize) return STATUS_INVALID_PARAMETER;
  if (!inputSize) return STATUS_SUCCESS;
  int ok = h->md ? EVP_DigestUpdate(h->md, input, inputSize) : EVP_MAC_update(h->mac, input, inputSize);
  return ok == 1 ? STATUS_SUCCESS : STATUS_INTERNAL_ERROR;
}

// The output must be exactly 32 bytes, the length reported as the hash length. The context is not
// started again here, so another message needs a new hash object.
NTSTATUS BCryptFinishHash(BCRYPT_HASH_HANDLE hash, PUCHAR output, ULONG outputSize, ULONG) {
  auto* h = find<Hash>(hash, Kind::hash);
  if (!h) return STATUS_INVALID_HANDLE;
  if (!output || outputSize != 32) return STATUS_INVALID_PARAMETER;
  if (h->md) {
    unsigned int n = 0;
    return EVP_DigestFinal_ex(h->md, output, &n) == 1 && n == 32 ? STATUS_SUCCESS : STATUS_INTERNAL_ERROR;
  }
  size_t n = 0;
  return EVP_MAC_final(h->mac, output, &n, outputSize) == 1 && n == 32 ? STATUS_SUCCESS : STATUS_INTERNAL_ERROR;
}

NTSTATUS BCryptDestroyHash(BCRYPT_HASH_HANDLE hash) {
  return release(hash, Kind::hash) ? STATUS_SUCCESS : STATUS_INVALID_HANDLE;
}

// The random source is named in one of two ways: the system-preferred flag with a null algorithm,
// or a handle opened for random numbers without the flag. Mixing them is refused.
NTSTATUS BCryptGenRandom(BCRYPT_ALG_HANDLE algorithm, PUCHAR buffer, ULONG size, ULONG flags) {
  if (flags & BCRYPT_USE_SYSTEM_PREFERRED_RNG) {
    if (algorithm) return STATUS_INVALID_PARAMETER;
  } else {
    auto* alg = find<Algorithm>(algorithm, Kind::algorithm);
    if (!alg) return STATUS_INVALID_HANDLE;
    if (alg->algo != Algo::rng) return STATUS_INVALID_PARAMETER;
  }
  if (!buffer && size) return STATUS_INVALID_PARAMETER;
  if (size == 0) return STATUS_SUCCESS;
  return RAND_bytes(buffer, static_cast<int>(size)) == 1 ? STATUS_SUCCESS : STATUS_INTERNAL_ERROR;
}
