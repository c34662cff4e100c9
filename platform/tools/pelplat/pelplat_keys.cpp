// pelplat keys init [--force]
//   Makes fresh random codec keys and two RSA key pairs (2048 and 3072 bits)
//   under <root>/config: secrets.ini (0640) and the private blob files (0600).
//   An existing secrets.ini is kept unless --force: replacing the keys makes
//   every stored secret text unreadable.
// pelplat keys import KIND FILE.pem
//   KIND 0 (2048-bit) or 1 (3072-bit). A private key replaces that kind's
//   private blob and identifier (kind 0 also the public blob); a public key
//   (kind 0 only) replaces the public blob and identifier.
// pelplat keys seal
//   Reads one secret text (an SNMP community, a pass phrase) from standard
//   input, never from the command line, and prints it sealed under this
//   machine's key, for a settings file such as pelmgmt.ini.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/bcrypt.h"
#include "platform/keys.h"
#include "platform/root.h"

namespace {

const char* const kBlobNames[2] = {"private-2048.blob", "private-3072.blob"};

int fail(const std::string& text) {
  std::fprintf(stderr, "pelplat keys: %s\n", text.c_str());
  return 1;
}

// Written beside the target, synced, then renamed over it.
bool write_file(const std::string& path, const std::string& data, mode_t mode, std::string& error) {
  std::string temp = path + ".new";
  ::unlink(temp.c_str());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
  if (fd < 0) {
    error = temp + ": " + std::strerror(errno);
    return false;
  }
  bool ok = ::fchmod(fd, mode) == 0;
  size_t done = 0;
  while (ok && done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
    error = path + ": " + std::strerror(errno);
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

bool make_config_folder(std::string& error) {
  std::string root = pel::root_folder();
  for (const std::string& dir : {root, root + "/config"}) {
    if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
      error = dir + ": " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

bool random_bytes(pel::Bytes& out, size_t n) {
  out.assign(n, 0);
  return BCRYPT_SUCCESS(BCryptGenRandom(nullptr, out.data(), static_cast<ULONG>(n), BCRYPT_USE_SYSTEM_PREFERRED_RNG));
}

// The file a kind's private blob lives in: the one named already, else the usual.
std::string blob_name(const pel::SecretKeys& k, int kind) {
  const std::string& named = k.privateBlobFile[kind];
  return named.empty() || named.find('/') != std::string::npos ? kBlobNames[kind] : named;
}

std::string secrets_text(const pel::SecretKeys& k) {
  std::ostringstream s;
  s << "; Codec keys of this machine. Keep it private; see pelplat keys.\n"
    << "[keys]\n"
    << "DataKey=" << pel::to_hex(k.dataKey) << "\n"
    << "Nonce=" << pel::to_hex(k.nonce) << "\n"
    << "LegacyKey=" << pel::to_hex(k.legacyKey) << "\n"
    << "KeyId0=" << pel::to_hex(k.keyId[0]) << "\n"
    << "KeyId1=" << pel::to_hex(k.keyId[1]) << "\n"
    << "PublicBlob=" << pel::to_hex(k.publicBlob) << "\n"
    << "PrivateBlob0=" << blob_name(k, 0) << "\n"
    << "PrivateBlob1=" << blob_name(k, 1) << "\n";
  return s.str();
}

std::string as_string(const pel::Bytes& b) { return std::string(b.begin(), b.end()); }

int keys_init(bool force) {
  std::string error;
  struct stat st;
  if (!force && ::lstat(pel::secrets_path().c_str(), &st) == 0)
    return fail(pel::secrets_path() + " exists; --force replaces it and loses what the old keys protect");
  if (!make_config_folder(error)) return fail(error);
  pel::SecretKeys k;
  pel::Bytes pub1;
  if (!random_bytes(k.dataKey, 32) || !random_bytes(k.nonce, 12) || !random_bytes(k.legacyKey, 4) ||
      !pel::rsa_generate_blobs(2048, k.publicBlob, k.privateBlob[0]) ||
      !pel::rsa_generate_blobs(3072, pub1, k.privateBlob[1]))
    return fail("key generation failed");
  k.keyId[0] = pel::sha256(k.publicBlob);
  k.keyId[1] = pel::sha256(pub1);
  std::string config = pel::root_folder() + "/config/";
  for (int i = 0; i < 2; ++i)
    if (!write_file(config + kBlobNames[i], as_string(k.privateBlob[i]), 0600, error)) return fail(error);
  if (!write_file(pel::secrets_path(), secrets_text(k), 0640, error)) return fail(error);
  std::printf("keys written to %s\n", pel::secrets_path().c_str());
  return 0;
}

int keys_import(const std::string& kindText, const std::string& pemPath) {
  if (kindText != "0" && kindText != "1") return fail("KIND is 0 (2048-bit) or 1 (3072-bit)");
  int kind = kindText[0] - '0';
  std::ifstream in(pemPath, std::ios::binary);
  if (!in) return fail(pemPath + ": cannot be read");
  std::string pem((std::istreambuf_iterator<char>(in)), {});
  pel::Bytes pub, priv;
  int bits = 0;
  std::string error;
  if (!pel::rsa_blobs_from_pem(pem, pub, priv, bits, &error)) return fail(pemPath + ": " + error);
  if (bits != (kind == 0 ? 2048 : 3072)) return fail("a kind " + kindText + " key has " + (kind ? "3072" : "2048") + " bits, not " + std::to_string(bits));
  if (!priv.empty() && priv.size() != (kind == 0 ? 539u : 795u)) return fail("the key's primes are not of half the modulus length");
  if (priv.empty() && kind == 1) return fail("kind 1 needs a private key");
  pel::SecretKeys k;
  if (!pel::load_secret_keys(k, false, &error)) return fail(error + " (run pelplat keys init first)");
  std::string config = pel::root_folder() + "/config/";
  if (!priv.empty() && !write_file(config + blob_name(k, kind), as_string(priv), 0600, error)) return fail(error);
  k.keyId[kind] = pel::sha256(pub);
  if (kind == 0) k.publicBlob = pub;
  if (!write_file(pel::secrets_path(), secrets_text(k), 0640, error)) return fail(error);
  std::printf("kind %d key imported\n", kind);
  return 0;
}

}  // namespace

static int keys_seal() {
  std::string secret;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0 && secret.size() <= 8192) secret.append(buffer, n);
  while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r')) secret.pop_back();
  explicit_bzero(buffer, sizeof buffer);
  std::string sealed, error;
  const bool ok = !secret.empty() && pel::seal_secret_text(secret, &sealed, &error);
  explicit_bzero(secret.data(), secret.size());
  if (!ok) return fail(error.empty() ? "no secret on standard input" : error);
  std::printf("%s\n", sealed.c_str());
  return 0;
}

int pelplat_keys(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "seal") return keys_seal();
  if (args.size() >= 1 && args[0] == "init" && (args.size() == 1 || (args.size() == 2 && args[1] == "--force")))
    return keys_init(args.size() == 2);
  if (args.size() == 3 && args[0] == "import") return keys_import(args[1], args[2]);
  std::fprintf(stderr, "usage: pelplat keys init [--force] | pelplat keys import KIND FILE.pem | pelplat keys seal\n");
  return 2;
}
