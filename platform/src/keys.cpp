/*
 * Loads the key material from the root folder's config, converts RSA keys into BCrypt-style blobs,
 * and seals short secrets as text. Loading goes from the root folder's owner to the config folder,
 * then to secrets.ini and, on request, to the private key files, and each step is checked against
 * that owner. Sealing and opening fetch the data key through the same loader on each call, so no
 * key is cached here. Most functions answer false with an optional error text, and key buffers are
 * overwritten at several points once they have been used.
 */
#include "platform/keys.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <map>
#include <memory>

#include "digest.h"
#include "platform/hex.h"
#include "platform/bcrypt.h"
#include "platform/root.h"
// Last: libcrypto is called through the functions bound on first use.
#include "crypto_calls.h"

namespace pel {

namespace {

// The data counts only when ok is true; otherwise error holds the path and the reason.
struct SafeFile {
  bool ok = false;
  std::string data;
  std::string error;
};

// Opens without following links and checks what was opened, not the name.
SafeFile read_guarded(const std::string& path, mode_t forbidden, uid_t rootOwner, size_t limit) {
  SafeFile f;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
  if (fd < 0) {
    f.error = path + ": " + std::strerror(errno);
    return f;
  }
  // The checks use fstat on the open descriptor, so swapping the file under its name after the
  // open cannot change what is checked or read.
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    f.error = path + ": not a regular file";
  } else if (st.st_uid != 0 && st.st_uid != rootOwner) {
    f.error = path + ": refused: owned by neither root nor the root folder's owner";
  } else if (st.st_mode & forbidden) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    f.error = path + ": refused: mode " + mode + " is too loose";
  } else if (static_cast<size_t>(st.st_size) > limit) {
    f.error = path + ": too large";
  } else {
    f.data.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < f.data.size()) {
      ssize_t n = ::read(fd, f.data.data() + done, f.data.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    // A file that shrank after fstat gives fewer bytes than its size said, so the buffer is cut to
    // what was read.
    f.data.resize(done);
    f.ok = true;
  }
  ::close(fd);
  return f;
}

std::string trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// "[section]" and "key=value" lines; ';' and '#' start comments. Keys are
// "section.key" in lower case.
std::map<std::string, std::string> parse_ini(const std::string& text) {
  std::map<std::string, std::string> values;
  std::string section;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = trim(text.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      size_t close = line.find(']');
      // A header without its closing bracket resets the section to empty, so the keys below it do
      // not land in the previous section.
      section = close == std::string::npos ? "" : lower(trim(line.substr(1, close - 1)));
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    // "[Keys]" followed by "DataKey = ab" is stored as "keys.datakey" with the value "ab". Only
    // the first '=' splits the line, a ';' inside a value stays part of it, and a repeated key
    // replaces the earlier one.
    values[section + "." + lower(trim(line.substr(0, eq)))] = trim(line.substr(eq + 1));
  }
  return values;
}

void set_error(std::string* error, const std::string& text) {
  if (error) *error = text;
}

// Big-endian bytes of the number. Width 0 gives the shortest form, so 65537 becomes 01 00 01;
// another width pads with zeros on the left. A number that does not fit the width answers an empty
// vector.
Bytes bn_bytes(const BIGNUM* b, size_t width = 0) {
  size_t n = static_cast<size_t>(BN_num_bytes(b));
  Bytes out(width ? width : n);
  if (width ? BN_bn2binpad(b, out.data(), static_cast<int>(width)) < 0 : BN_bn2bin(b, out.data()) < 0) out.clear();
  return out;
}

// Replaces whatever the blob held, so it must come before the numbers are appended.
void put_header(Bytes& blob, ULONG magic, ULONG bits, ULONG e, ULONG n, ULONG p, ULONG q) {
  BCRYPT_RSAKEY_BLOB h{magic, bits, e, n, p, q};
  blob.resize(sizeof h);
  std::memcpy(blob.data(), &h, sizeof h);
}

// Each blob is the header, then exponent and modulus, and for a private key both primes. With the
// 3-byte exponent 65537, a 2048-bit key gives a public blob of 24 + 3 + 256 = 283 bytes. A key
// without primes still answers true, with privateBlob left empty, so callers that need the private
// half must test for that.
bool blobs_of(EVP_PKEY* pkey, Bytes& publicBlob, Bytes& privateBlob, int& bits) {
  BIGNUM *n = nullptr, *e = nullptr, *p = nullptr, *q = nullptr;
  if (EVP_PKEY_get_bn_param(pkey, OSSL_PKEY_PARAM_RSA_N, &n) != 1 ||
      EVP_PKEY_get_bn_param(pkey, OSSL_PKEY_PARAM_RSA_E, &e) != 1) {
    BN_free(n);
    BN_free(e);
    return false;
  }
  bits = BN_num_bits(n);
  size_t nBytes = static_cast<size_t>((bits + 7) / 8);
  // The modulus gets a fixed width so that its length follows from the key size, while the
  // exponent keeps its shortest form and its length goes into the header.
  Bytes eb = bn_bytes(e), nb = bn_bytes(n, nBytes);
  put_header(publicBlob, BCRYPT_RSAPUBLIC_MAGIC, static_cast<ULONG>(bits), static_cast<ULONG>(eb.size()),
             static_cast<ULONG>(nb.size()), 0, 0);
  publicBlob.insert(publicBlob.end(), eb.begin(), eb.end());
  publicBlob.insert(publicBlob.end(), nb.begin(), nb.end());
  privateBlob.clear();
  if (EVP_PKEY_get_bn_param(pkey, OSSL_PKEY_PARAM_RSA_FACTOR1, &p) == 1 &&
      EVP_PKEY_get_bn_param(pkey, OSSL_PKEY_PARAM_RSA_FACTOR2, &q) == 1) {
    // Primes are written at half the modulus width, as the blob sizes expect.
    size_t half = (nBytes + 1) / 2;
    // The larger of the two widths is used because a prime longer than half the modulus would
    // otherwise make bn_bytes answer empty.
    Bytes pb = bn_bytes(p, std::max<size_t>(half, static_cast<size_t>(BN_num_bytes(p))));
    Bytes qb = bn_bytes(q, std::max<size_t>(half, static_cast<size_t>(BN_num_bytes(q))));
    put_header(privateBlob, BCRYPT_RSAPRIVATE_MAGIC, static_cast<ULONG>(bits), static_cast<ULONG>(eb.size()),
               static_cast<ULONG>(nb.size()), static_cast<ULONG>(pb.size()), static_cast<ULONG>(qb.size()));
    privateBlob.insert(privateBlob.end(), eb.begin(), eb.end());
    privateBlob.insert(privateBlob.end(), nb.begin(), nb.end());
    privateBlob.insert(privateBlob.end(), pb.begin(), pb.end());
    privateBlob.insert(privateBlob.end(), qb.begin(), qb.end());
    OPENSSL_cleanse(pb.data(), pb.size());
    OPENSSL_cleanse(qb.data(), qb.size());
  }
  BN_free(n);
  BN_free(e);
  // The primes are secret, so they are overwritten as they are freed; the modulus and exponent are
  // public.
  BN_clear_free(p);
  BN_clear_free(q);
  return true;
}

}  // namespace

std::string secrets_path() { return root_folder() + "/config/secrets.ini"; }

std::string to_hex(const Bytes& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  for (uint8_t b : bytes) {
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

// Accepts whole pairs of digits only and no spaces. An empty text succeeds with no bytes. On a bad
// digit, out keeps the bytes decoded so far, so it must not be used after false.
bool from_hex(const std::string& text, Bytes& out) {
  out.clear();
  if (text.size() % 2) return false;
  for (size_t i = 0; i < text.size(); i += 2) {
    int v = 0;
    for (int k = 0; k < 2; ++k) {
      const int d = pel::hex_digit(text[i + k]);
      if (d < 0) return false;
      v = v * 16 + d;
    }
    out.push_back(static_cast<uint8_t>(v));
  }
  return true;
}

// Fills `out` completely or leaves it empty: it is reset first and again on each failure after an
// entry may have been stored. Without withPrivate the private key files are not opened, and only
// their names are recorded when present.
bool load_secret_keys(SecretKeys& out, bool withPrivate, std::string* error) {
  out = SecretKeys{};
  std::string root = root_folder();
  struct stat rootStat;
  if (::stat(root.c_str(), &rootStat) != 0) {
    set_error(error, root + ": " + std::strerror(errno));
    return false;
  }
  std::string config = root + "/config";
  struct stat cst;
  // Here lstat is used so that a link in place of the folder is refused; a folder writable by
  // others would let them swap the files inside it.
  if (::lstat(config.c_str(), &cst) != 0 || !S_ISDIR(cst.st_mode) ||
      (cst.st_uid != 0 && cst.st_uid != rootStat.st_uid) || (cst.st_mode & 022)) {
    set_error(error, config + ": refused: missing, a link, not ours or writable by others");
    return false;
  }
  // The mask lets the group read but not write, and others do neither: 0640 passes and 0644 is
  // refused. The private key files below are stricter, with 077 refusing 0640 as well.
  SafeFile f = read_guarded(secrets_path(), S_IWGRP | S_IWOTH | S_IROTH, rootStat.st_uid, 64 * 1024);
  if (!f.ok) {
    set_error(error, f.error);
    return false;
  }
  auto values = parse_ini(f.data);
  OPENSSL_cleanse(f.data.data(), f.data.size());
  struct Entry {
    const char* name;
    Bytes* target;
    size_t size;
  } entries[] = {{"datakey", &out.dataKey, 32}, {"nonce", &out.nonce, 12},     {"legacykey", &out.legacyKey, 4},
                 {"keyid0", &out.keyId[0], 32}, {"keyid1", &out.keyId[1], 32}, {"publicblob", &out.publicBlob, 283}};
  for (const Entry& e : entries) {
    auto it = values.find(std::string("keys.") + e.name);
    // Decodes straight into the target and then checks the length: a 32-byte entry needs exactly
    // 64 hex digits, and a 4-byte one needs 8.
    if (it == values.end() || !from_hex(it->second, *e.target) || e.target->size() != e.size) {
      set_error(error, secrets_path() + ": entry " + e.name + " missing or not " + std::to_string(e.size) +
                           " bytes in hex");
      out = SecretKeys{};
      return false;
    }
  }
  for (int k = 0; k < 2; ++k) {
    auto it = values.find("keys.privateblob" + std::to_string(k));
    if (it != values.end()) out.privateBlobFile[k] = it->second;
  }
  if (withPrivate) {
    // These are the lengths blobs_of produces with a 3-byte exponent: 24 + 3 + 256 + 128 + 128 =
    // 539 for 2048 bits, and 24 + 3 + 384 + 192 + 192 = 795 for 3072 bits.
    const size_t sizes[2] = {539, 795};
    for (int k = 0; k < 2; ++k) {
      auto it = values.find("keys.privateblob" + std::to_string(k));
      // A slash is refused so that the name cannot lead out of the config folder.
      if (it == values.end() || it->second.empty() || it->second.find('/') != std::string::npos) {
        set_error(error, secrets_path() + ": entry PrivateBlob" + std::to_string(k) + " missing or not a file name");
        out = SecretKeys{};
        return false;
      }
      SafeFile b = read_guarded(config + "/" + it->second, 077, rootStat.st_uid, 4096);
      if (!b.ok || b.data.size() != sizes[k]) {
        set_error(error, b.ok ? config + "/" + it->second + ": not a " + std::to_string(sizes[k]) + "-byte key blob"
                              : b.error);
        out = SecretKeys{};
        return false;
      }
      out.privateBlob[k].assign(b.data.begin(), b.data.end());
      OPENSSL_cleanse(b.data.data(), b.data.size());
    }
  }
  return true;
}

// Tries the text as a private key first and then as a public one. A public key is a success too,
// and leaves privateBlob empty.
bool rsa_blobs_from_pem(const std::string& pem, Bytes& publicBlob, Bytes& privateBlob, int& bits,
                        std::string* error) {
  std::unique_ptr<BIO, decltype(BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), BIO_free);
  EVP_PKEY* pkey = bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr;
  if (!pkey) {
    // The first attempt has consumed its reader, so the second needs a fresh one over the same
    // text.
    std::unique_ptr<BIO, decltype(BIO_free)> bio2(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), BIO_free);
    pkey = bio2 ? PEM_read_bio_PUBKEY(bio2.get(), nullptr, nullptr, nullptr) : nullptr;
  }
  if (!pkey || EVP_PKEY_get_base_id(pkey) != EVP_PKEY_RSA) {
    EVP_PKEY_free(pkey);
    set_error(error, "not a PEM RSA key");
    return false;
  }
  bool ok = blobs_of(pkey, publicBlob, privateBlob, bits);
  EVP_PKEY_free(pkey);
  if (!ok) set_error(error, "the key's numbers could not be read");
  return ok;
}

bool rsa_generate_blobs(int bits, Bytes& publicBlob, Bytes& privateBlob) {
  EVP_PKEY* pkey = EVP_RSA_gen(static_cast<unsigned>(bits));
  if (!pkey) return false;
  int got = 0;
  // The size is compared because the blobs must describe the key that was asked for, and blobs_of
  // would also succeed without primes.
  bool ok = blobs_of(pkey, publicBlob, privateBlob, got) && got == bits && !privateBlob.empty();
  EVP_PKEY_free(pkey);
  return ok;
}

namespace {
constexpr char kSealedMark[] = "sealed:";
// A sealed blob is laid out as nonce, tag, then ciphertext of the same length as the plain text. A
// 5-byte secret makes 12 + 16 + 5 = 33 bytes, which is 66 hex digits after the 7-character mark.
constexpr size_t kSealNonce = 12, kSealTag = 16;
// A sealed text longer than this is no secret of ours.
constexpr size_t kMaxSecretBytes = 4096;

// On success the caller owns a copy of the key and has to overwrite it after use, as both callers
// below do.
bool secret_key(Bytes& key, std::string* error) {
  SecretKeys keys;
  if (!load_secret_keys(keys, false, error)) return false;
  if (keys.dataKey.size() != 32) {
    if (error) *error = "the data key is not 32 bytes";
    return false;
  }
  key = keys.dataKey;
  OPENSSL_cleanse(keys.dataKey.data(), keys.dataKey.size());
  return true;
}

// The output needs room for n bytes, and the tag is written when sealing and read when opening. An
// empty text skips the update step but is still authenticated by its tag.
bool gcm(bool seal, const Bytes& key, const uint8_t* nonce, const uint8_t* in, size_t n, uint8_t* out, uint8_t* tag) {
  std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  int done = 0, last = 0;
  if (!ctx) return false;
  if (seal) {
    return EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) == 1 &&
           (n == 0 || EVP_EncryptUpdate(ctx.get(), out, &done, in, static_cast<int>(n)) == 1) &&
           EVP_EncryptFinal_ex(ctx.get(), out + done, &last) == 1 &&
           EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kSealTag, tag) == 1;
  }
  // The tag must be set before the final step, which fails if the key, nonce, tag or ciphertext
  // does not match. By then `out` already holds unverified bytes, so a caller must discard them on
  // false.
  return EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) == 1 &&
         (n == 0 || EVP_DecryptUpdate(ctx.get(), out, &done, in, static_cast<int>(n)) == 1) &&
         EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kSealTag, tag) == 1 &&
         EVP_DecryptFinal_ex(ctx.get(), out + done, &last) == 1;
}
}  // namespace

bool is_sealed_secret_text(const std::string& stored) {
  // The array's size counts its terminating zero, hence the - 1; a text shorter than the mark
  // compares unequal.
  return stored.compare(0, sizeof kSealedMark - 1, kSealedMark) == 0;
}

bool seal_secret_text(const std::string& plain, std::string* stored, std::string* error) {
  if (!stored) return false;
  if (plain.size() > kMaxSecretBytes) {
    if (error) *error = "the secret is too long";
    return false;
  }
  Bytes key;
  if (!secret_key(key, error)) return false;
  Bytes blob(kSealNonce + kSealTag + plain.size());
  // The nonce is drawn afresh for each sealing because GCM must not reuse one with the same key,
  // so the same secret gives a different text each time.
  const bool ok = BCryptGenRandom(nullptr, blob.data(), kSealNonce, BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0 &&
                  gcm(true, key, blob.data(), reinterpret_cast<const uint8_t*>(plain.data()), plain.size(),
                      blob.data() + kSealNonce + kSealTag, blob.data() + kSealNonce);
  OPENSSL_cleanse(key.data(), key.size());
  if (!ok) {
    if (error) *error = "the secret cannot be sealed";
    return false;
  }
  *stored = kSealedMark + to_hex(blob);
  return true;
}

// A text without the mark is handed back unchanged and needs no key, so plain stored values go on
// working. `plain` is written only on success.
bool open_secret_text(const std::string& stored, std::string* plain, std::string* error) {
  if (!plain) return false;
  if (!is_sealed_secret_text(stored)) {
    *plain = stored;
    return true;
  }
  Bytes blob;
  // The length is bounded before decoding. The longest text seal_secret_text makes is 7 + 2 * (12
  // + 16 + 4096) = 8255 characters, just under the limit of 8256, which counts the mark's
  // terminating zero.
  if (stored.size() > 2 * (kSealNonce + kSealTag + kMaxSecretBytes) + sizeof kSealedMark ||
      !from_hex(stored.substr(sizeof kSealedMark - 1), blob) || blob.size() < kSealNonce + kSealTag) {
    if (error) *error = "the sealed secret is damaged";
    return false;
  }
  Bytes key;
  if (!secret_key(key, error)) return false;
  std::string out(blob.size() - kSealNonce - kSealTag, '\0');
  const bool ok = gcm(false, key, blob.data(), blob.data() + kSealNonce + kSealTag, out.size(),
                      reinterpret_cast<uint8_t*>(out.data()), blob.data() + kSealNonce);
  OPENSSL_cleanse(key.data(), key.size());
  if (!ok) {
    OPENSSL_cleanse(out.data(), out.size());
    if (error) *error = "the sealed secret does not open with this machine's key";
    return false;
  }
  *plain = std::move(out);
  return true;
}

// A failure answers an empty vector, never a partial digest, so callers can test for empty.
Bytes sha256(const Bytes& data) {
  Bytes out(32);
  unsigned int n = 0;
  if (EVP_Digest(data.data(), data.size(), out.data(), &n, sha256_md(), nullptr) != 1 || n != 32) out.clear();
  return out;
}

}  // namespace pel
