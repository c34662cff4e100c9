// libcrypto bound when first used rather than at start: most programs never
// hash or encrypt, and loading and relocating libcrypto costs each of them
// about a millisecond. Not part of the platform's interface.
#pragma once
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

// Every libcrypto function the platform calls.
#define PEL_CRYPTO_FUNCTIONS(X) \
  X(BIO_free) \
  X(BIO_new_mem_buf) \
  X(BN_CTX_free) \
  X(BN_CTX_secure_new) \
  X(BN_bin2bn) \
  X(BN_bn2bin) \
  X(BN_bn2binpad) \
  X(BN_clear_free) \
  X(BN_cmp) \
  X(BN_div) \
  X(BN_free) \
  X(BN_gcd) \
  X(BN_is_odd) \
  X(BN_is_one) \
  X(BN_mod_inverse) \
  X(BN_mul) \
  X(BN_num_bits) \
  X(BN_secure_new) \
  X(BN_sub) \
  X(BN_value_one) \
  X(EVP_CIPHER_CTX_ctrl) \
  X(EVP_CIPHER_CTX_free) \
  X(EVP_CIPHER_CTX_new) \
  X(EVP_CipherFinal_ex) \
  X(EVP_CipherInit_ex) \
  X(EVP_CipherUpdate) \
  X(EVP_DecryptFinal_ex) \
  X(EVP_DecryptInit_ex) \
  X(EVP_DecryptUpdate) \
  X(EVP_Digest) \
  X(EVP_DigestFinal_ex) \
  X(EVP_DigestInit_ex) \
  X(EVP_DigestUpdate) \
  X(EVP_EncryptFinal_ex) \
  X(EVP_EncryptInit_ex) \
  X(EVP_EncryptUpdate) \
  X(EVP_MAC_CTX_free) \
  X(EVP_MAC_CTX_new) \
  X(EVP_MAC_fetch) \
  X(EVP_MAC_final) \
  X(EVP_MAC_free) \
  X(EVP_MAC_init) \
  X(EVP_MAC_update) \
  X(EVP_MD_CTX_free) \
  X(EVP_MD_fetch) \
  X(EVP_MD_CTX_new) \
  X(EVP_PKEY_CTX_free) \
  X(EVP_PKEY_CTX_new_from_name) \
  X(EVP_PKEY_CTX_new_from_pkey) \
  X(EVP_PKEY_CTX_set_rsa_mgf1_md) \
  X(EVP_PKEY_CTX_set_rsa_oaep_md) \
  X(EVP_PKEY_CTX_set_rsa_padding) \
  X(EVP_PKEY_Q_keygen) \
  X(EVP_PKEY_decrypt) \
  X(EVP_PKEY_decrypt_init) \
  X(EVP_PKEY_encrypt) \
  X(EVP_PKEY_encrypt_init) \
  X(EVP_PKEY_free) \
  X(EVP_PKEY_fromdata) \
  X(EVP_PKEY_fromdata_init) \
  X(EVP_PKEY_get_base_id) \
  X(EVP_PKEY_get_bn_param) \
  X(EVP_aes_128_gcm) \
  X(EVP_aes_192_gcm) \
  X(EVP_aes_256_gcm) \
  X(EVP_sha256) \
  X(OPENSSL_cleanse) \
  X(OPENSSL_init_crypto) \
  X(OSSL_PARAM_BLD_free) \
  X(OSSL_PARAM_BLD_new) \
  X(OSSL_PARAM_BLD_push_BN) \
  X(OSSL_PARAM_BLD_to_param) \
  X(OSSL_PARAM_construct_utf8_string) \
  X(OSSL_PARAM_free) \
  X(PEM_read_bio_PUBKEY) \
  X(PEM_read_bio_PrivateKey) \
  X(RAND_bytes)

namespace pel::crypto {

struct Functions {
#define PEL_CRYPTO_MEMBER(name) decltype(&::name) name;
  PEL_CRYPTO_FUNCTIONS(PEL_CRYPTO_MEMBER)
#undef PEL_CRYPTO_MEMBER
};

// The functions, bound on the first call, with OpenSSL started without the
// machine's configuration: what the platform's hashes, keys and ciphers give
// must not depend on that file, and reading it with its includes was over a
// third of a first digest's cost (another part of the process that started
// OpenSSL first keeps its start). A process that cannot load libcrypto stops
// there with the loader's reason, as it would have at start.
const Functions& functions();

}  // namespace pel::crypto
