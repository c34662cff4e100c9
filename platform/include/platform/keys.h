// The codec keys of the machine, from "<root>/config/secrets.ini":
//
//   [keys]
//   DataKey=<64 hex digits>       AES-256 key of stored secret texts
//   Nonce=<24 hex digits>         its fixed 12-byte nonce
//   LegacyKey=<8 hex digits>      4-byte scramble key of the legacy form
//   KeyId0=<64 hex digits>        identifier of the 2048-bit key pair
//   KeyId1=<64 hex digits>        identifier of the 3072-bit key pair
//   PublicBlob=<566 hex digits>   283-byte "RSA1" blob of the 2048-bit key
//   PrivateBlob0=<file>           539-byte private blob, beside secrets.ini
//   PrivateBlob1=<file>           795-byte private blob
//
// Nothing is built in and nothing has a default. The file (and the private
// blob files) are read only when owned by root or by the root folder's owner
// and not writable by group or others; secrets.ini must not be readable by
// others, private blob files must be 0600 (or stricter).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pel {

using Bytes = std::vector<uint8_t>;

struct SecretKeys {
  Bytes dataKey;
  Bytes nonce;
  Bytes legacyKey;
  Bytes keyId[2];
  Bytes publicBlob;
  Bytes privateBlob[2];  // only with withPrivate
  std::string privateBlobFile[2];  // the file names given, if any
};

// "<root>/config/secrets.ini".
std::string secrets_path();

// False with a readable reason when the file is missing, loose (see above),
// or an entry is missing or of the wrong length.
bool load_secret_keys(SecretKeys& out, bool withPrivate, std::string* error);

// RSA key blobs of a PEM key (private, or public for publicOnly). The bit
// length is reported; blobs are empty when the key has no such part.
bool rsa_blobs_from_pem(const std::string& pem, Bytes& publicBlob, Bytes& privateBlob, int& bits,
                        std::string* error);
bool rsa_generate_blobs(int bits, Bytes& publicBlob, Bytes& privateBlob);
// SHA-256 of the bytes: the key identifier of a public blob.
Bytes sha256(const Bytes& data);

// Secret texts at rest (SNMP communities, pass phrases): AES-256-GCM under
// the machine's DataKey with a fresh random nonce each time, stored as
// "sealed:" and hexadecimal digits of nonce, tag and cipher text. False
// (with the reason) when the keys cannot be read: a secret is then not
// stored at all, never in clear.
bool seal_secret_text(const std::string& plain, std::string* stored, std::string* error);
// The plain text of a stored secret. A text without the "sealed:" mark is
// an older installation's clear value and comes back as it is (the next
// write seals it). False for a sealed text that does not open.
bool open_secret_text(const std::string& stored, std::string* plain, std::string* error);
bool is_sealed_secret_text(const std::string& stored);

std::string to_hex(const Bytes& bytes);
bool from_hex(const std::string& text, Bytes& out);

}  // namespace pel
