/*
 * Checks how the machine's keys are made, loaded and imported, and how secrets are sealed with
 * them. Each test points PEL_ROOT at a temporary root, fills it either through the pelplat tool or
 * with a hand-written key set, and then calls the library on the same files. Results are compared
 * with openssl where it can compute the same thing, so that a mistake shared by writer and reader
 * would still show. The root has to be set before a key is loaded or a tool is started, as child
 * processes inherit it from the environment.
 */
#include "platform/keys.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "platform/bcrypt.h"
#include "platform/port_community.h"
#include "platform/utf.h"
#include "platform/winmodule.h"
#include "shell_run.h"
#include "temp_dir.h"

namespace {

using pel::Bytes;

// Points PEL_ROOT at a test's own root for one scope and puts the former state back. `had` tells a
// variable that was unset from one that was set but empty. The tests declare it after their
// TempDir, so the environment is restored before the folder object is destroyed.
struct RootEnv {
  std::string saved;
  bool had;
  explicit RootEnv(const std::string& root) {
    const char* v = std::getenv("PEL_ROOT");
    had = v != nullptr;
    if (v) saved = v;
    ::setenv("PEL_ROOT", root.c_str(), 1);
  }
  ~RootEnv() {
    if (had)
      ::setenv("PEL_ROOT", saved.c_str(), 1);
    else
      ::unsetenv("PEL_ROOT");
  }
};

// The tool is expected in the same folder as the test program, so the path is the test's own with
// its last part replaced.
std::string pelplat() {
  char buf[4096];
  DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
  std::string exe(buf, n);
  return exe.substr(0, exe.find_last_of('/')) + "/pelplat";
}

// A file that cannot be opened reads as an empty string, not as an error.
std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Returns 0 when the file is missing, which no expected mode equals, so a missing file fails the
// comparison. The mask keeps the setuid, setgid and sticky bits, so a stray one would show too.
mode_t mode_of(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// One RSA-OAEP operation with SHA-256; the direction picks both the blob type and the function. A
// failed import returns its status and leaves `out` as it was.
NTSTATUS oaep(bool encrypt, const Bytes& blob, const Bytes& in, Bytes& out) {
  BCRYPT_ALG_HANDLE alg;
  BCRYPT_KEY_HANDLE key = nullptr;
  BCryptOpenAlgorithmProvider(&alg, BCRYPT_RSA_ALGORITHM, nullptr, 0);
  // Copies, because the API takes pointers to non-const bytes.
  Bytes b = blob, input = in;
  NTSTATUS st = BCryptImportKeyPair(alg, nullptr, encrypt ? BCRYPT_RSAPUBLIC_BLOB : BCRYPT_RSAPRIVATE_BLOB, &key,
                                    b.data(), static_cast<ULONG>(b.size()), 0);
  if (BCRYPT_SUCCESS(st)) {
    BCRYPT_OAEP_PADDING_INFO pad{BCRYPT_SHA256_ALGORITHM, nullptr, 0};
    // Room for a 4096-bit result; a 2048-bit key fills 256 bytes of it, and the resize below cuts
    // the rest off.
    out.assign(512, 0);
    ULONG n = 0;
    st = (encrypt ? BCryptEncrypt : BCryptDecrypt)(key, input.data(), static_cast<ULONG>(input.size()), &pad, nullptr,
                                                    0, out.data(), 512, &n, BCRYPT_PAD_OAEP);
    out.resize(n);
    BCryptDestroyKey(key);
  }
  BCryptCloseAlgorithmProvider(alg, 0);
  return st;
}

// Starts from a root that does not exist yet, so init has to create the folders as well. Beyond
// sizes and modes it checks that the parts belong together: the identifier matches the public
// blob, and the private blob opens what the public one wraps.
TEST(Keys, InitWritesGuardedKeysThatWorkTogether) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  RootEnv root(dir / "root");
  ASSERT_EQ(run_tool(pelplat() + " keys init >/dev/null 2>&1").status, 0);
  std::string config = dir / "root/config";
  EXPECT_EQ(mode_of(config + "/secrets.ini"), 0640u);
  EXPECT_EQ(mode_of(config + "/private-2048.blob"), 0600u);
  EXPECT_EQ(mode_of(config + "/private-3072.blob"), 0600u);
  pel::SecretKeys keys;
  std::string error;
  ASSERT_TRUE(pel::load_secret_keys(keys, true, &error)) << error;
  EXPECT_EQ(keys.dataKey.size(), 32u);
  // A 3072-bit private blob: 24 bytes of header, 3 of exponent, 384 of modulus and two primes of
  // 192 make 795.
  EXPECT_EQ(keys.privateBlob[1].size(), 795u);
  EXPECT_NE(keys.keyId[0], keys.keyId[1]);
  // The identifier is the public blob's SHA-256, as openssl computes it.
  std::ofstream(dir / "pub.blob", std::ios::binary)
      .write(reinterpret_cast<const char*>(keys.publicBlob.data()), keys.publicBlob.size());
  // With -r the digest comes first on the line, so its 64 hex digits can be cut off the front.
  ToolResult digest = run_tool("openssl dgst -sha256 -r " + (dir / "pub.blob"));
  ASSERT_EQ(digest.status, 0);
  EXPECT_EQ(digest.out.substr(0, 64), pel::to_hex(keys.keyId[0]));
  // What the public blob wraps, the first private blob opens.
  Bytes secret(32, 0x5A), wrapped, opened;
  ASSERT_EQ(oaep(true, keys.publicBlob, secret, wrapped), STATUS_SUCCESS);
  ASSERT_EQ(oaep(false, keys.privateBlob[0], wrapped, opened), STATUS_SUCCESS);
  EXPECT_EQ(opened, secret);
  // A second init keeps the keys unless forced.
  std::string before = slurp(config + "/secrets.ini");
  // The status alone would not show a half-done rewrite, hence the comparison of the file's bytes
  // as well.
  EXPECT_EQ(run_tool(pelplat() + " keys init >/dev/null 2>&1").status, 1);
  EXPECT_EQ(slurp(config + "/secrets.ini"), before);
}

// A hand-written key set: the loader checks sizes and permissions only.
void write_keys(const std::string& config, const std::string& dropLine = "") {
  ::mkdir(config.substr(0, config.size() - 7).c_str(), 0755);
  ::mkdir(config.c_str(), 0755);
  // Sizes are in hex digits, two to a byte: 64 give a 32-byte key, 24 a 12-byte nonce, and 566 the
  // 283 bytes of a 2048-bit public blob (24 header, 3 exponent, 256 modulus).
  std::string text = "[keys]\nDataKey=" + std::string(64, 'a') + "\nNonce=" + std::string(24, 'b') +
                     "\nLegacyKey=01020304\nKeyId0=" + std::string(64, 'c') + "\nKeyId1=" + std::string(64, 'd') +
                     "\nPublicBlob=" + std::string(566, 'e') + "\nPrivateBlob0=p0\nPrivateBlob1=p1\n";
  // Removes one whole entry with its newline: "DataKey=" takes out 8 + 64 + 1 = 73 characters. The
  // text must contain dropLine, as erase() throws when the position is npos.
  if (!dropLine.empty()) {
    size_t at = text.find(dropLine);
    text.erase(at, text.find('\n', at) - at + 1);
  }
  std::ofstream(config + "/secrets.ini") << text;
  // Filler of the right length: 539 bytes for 2048 bits (24 + 3 + 256 + 128 + 128) and 795 for
  // 3072. These blobs load but cannot decrypt anything.
  std::ofstream(config + "/p0", std::ios::binary) << std::string(539, 'x');
  std::ofstream(config + "/p1", std::ios::binary) << std::string(795, 'y');
  ::chmod((config + "/secrets.ini").c_str(), 0640);
  ::chmod((config + "/p0").c_str(), 0600);
  ::chmod((config + "/p1").c_str(), 0600);
}

// Each case makes one change to a key set that loads as written, so a refusal can be put down to
// that change. `withPrivate` matters to the result: a readable private blob is refused when it is
// asked for and ignored when it is not.
TEST(Keys, LooseOrIncompleteKeyFilesAreRefused) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> change;
    bool withPrivate;
    bool loads;
  } cases[] = {
      {"as written", [](const std::string&) {}, true, true},
      {"world-readable secrets", [](const std::string& c) { ::chmod((c + "/secrets.ini").c_str(), 0644); }, false, false},
      {"group-writable secrets", [](const std::string& c) { ::chmod((c + "/secrets.ini").c_str(), 0660); }, false, false},
      {"group-readable private blob", [](const std::string& c) { ::chmod((c + "/p1").c_str(), 0640); }, true, false},
      {"private blob not asked for", [](const std::string& c) { ::chmod((c + "/p1").c_str(), 0644); }, false, true},
      {"secrets as a link",
       [](const std::string& c) {
         ::rename((c + "/secrets.ini").c_str(), (c + "/real.ini").c_str());
         ::symlink("real.ini", (c + "/secrets.ini").c_str());
       },
       false, false},
      {"config writable by all", [](const std::string& c) { ::chmod(c.c_str(), 0777); }, false, false},
      {"short private blob", [](const std::string& c) { std::ofstream(c + "/p0") << "short"; }, true, false},
      {"no data key", [](const std::string& c) { write_keys(c, "DataKey="); }, false, false},
      {"short nonce",
       [](const std::string& c) {
         // Appended, so the file then holds this 2-byte nonce after the 12-byte one.
         std::ofstream(c + "/secrets.ini", std::ios::app) << "Nonce=0011\n";
       },
       false, false},
      {"missing file", [](const std::string& c) { ::unlink((c + "/secrets.ini").c_str()); }, false, false},
  };
  for (const Case& c : cases) {
    // A new folder for each case, since the changes to modes, links and files would otherwise
    // carry over into the next.
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    RootEnv root(dir / "root");
    std::string config = dir / "root/config";
    write_keys(config);
    c.change(config);
    pel::SecretKeys keys;
    std::string error;
    EXPECT_EQ(pel::load_secret_keys(keys, c.withPrivate, &error), c.loads) << c.what << ": " << error;
    // A refusal must give a reason and must not hand back a data key that was read before the
    // fault was found.
    if (!c.loads) {
      EXPECT_FALSE(error.empty()) << c.what;
      EXPECT_TRUE(keys.dataKey.empty()) << c.what;
    }
  }
  // Only root can give a file away, so this case stands outside the table. The mode stays 0640,
  // which leaves the foreign owner as the one thing to refuse. It also shows that the error
  // pointer may be null.
  if (::getuid() == 0) {
    TempDir dir;
    RootEnv root(dir / "root");
    write_keys(dir / "root/config");
    ASSERT_EQ(::chown((dir / "root/config/secrets.ini").c_str(), 65534, 65534), 0);
    pel::SecretKeys keys;
    EXPECT_FALSE(pel::load_secret_keys(keys, false, nullptr));
  }
}

// Imports into a set of filler keys, which makes it visible what the import replaces: the first
// private blob, the public blob and its identifier. The second slot keeps its filler and still
// loads, because its size is right.
TEST(Keys, ImportTurnsAPemKeyIntoBlobsWithOpensslsModulus) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  RootEnv root(dir / "root");
  std::string config = dir / "root/config";
  write_keys(config);
  std::string pem = dir / "k.pem";
  ASSERT_EQ(run_tool("openssl genrsa -out " + pem + " 2048 2>/dev/null").status, 0);
  // Slot 1 is for 3072 bits, so a 2048-bit key is turned down there before slot 0 accepts it.
  EXPECT_EQ(run_tool(pelplat() + " keys import 1 " + pem + " >/dev/null 2>&1").status, 1);  // wrong size
  ASSERT_EQ(run_tool(pelplat() + " keys import 0 " + pem + " >/dev/null 2>&1").status, 0);
  pel::SecretKeys keys;
  std::string error;
  ASSERT_TRUE(pel::load_secret_keys(keys, true, &error)) << error;
  EXPECT_EQ(keys.nonce, Bytes(12, 0xbb));  // other entries kept
  ToolResult modulus = run_tool("openssl rsa -in " + pem + " -noout -modulus");
  // Skips the 24-byte header and the 3-byte exponent (65537), which leaves the 256-byte modulus,
  // or 512 hex digits. openssl prints them in upper case, hence the conversion.
  std::string ours = pel::to_hex(Bytes(keys.publicBlob.begin() + 27, keys.publicBlob.end()));
  for (char& ch : ours) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_EQ(modulus.out, "Modulus=" + ours + "\n");
  EXPECT_EQ(keys.keyId[0], pel::sha256(keys.publicBlob));
  // The imported private blob opens what openssl wraps.
  std::ofstream(dir / "plain") << "wrapped job key";
  // The digests are spelled out because openssl pads with SHA-1 by default, and oaep() would then
  // fail to open the result.
  ASSERT_EQ(run_tool("openssl pkeyutl -encrypt -inkey " + pem +
                     " -pkeyopt rsa_padding_mode:oaep -pkeyopt rsa_oaep_md:sha256 -pkeyopt rsa_mgf1_md:sha256 -in " +
                     (dir / "plain") + " -out " + (dir / "sealed"))
                .status,
            0);
  std::string sealed = slurp(dir / "sealed");
  Bytes opened;
  ASSERT_EQ(oaep(false, keys.privateBlob[0], Bytes(sealed.begin(), sealed.end()), opened), STATUS_SUCCESS);
  EXPECT_EQ(std::string(opened.begin(), opened.end()), "wrapped job key");
}

}  // namespace

namespace {

// Secrets at rest: sealed under the machine's key with a nonce of their own,
// older clear values still read, nothing stored without keys.
TEST(Keys, SecretTextsAreSealedAndOpened) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  RootEnv root(dir / "root");
  std::string stored, plain, error;
  // There are no keys under the root yet; sealing must fail and store nothing rather than fall
  // back to the clear text.
  EXPECT_FALSE(pel::seal_secret_text("oak-community", &stored, &error));
  EXPECT_TRUE(stored.empty());
  write_keys(dir / "root/config");
  // Covers the edges: an empty secret, bytes outside ASCII, and a text longer than a usual
  // password.
  const std::string secrets[] = {"oak-community", "", "pass phrase \xE3\x81\x82", std::string(300, 'x')};
  for (const std::string& secret : secrets) {
    std::string first, second;
    ASSERT_TRUE(pel::seal_secret_text(secret, &first, &error)) << error;
    ASSERT_TRUE(pel::seal_secret_text(secret, &second, &error)) << error;
    EXPECT_TRUE(pel::is_sealed_secret_text(first));
    // An empty string is found at position 0 of any text, so this check would fail for it without
    // meaning anything.
    if (!secret.empty()) {
      EXPECT_EQ(first.find(secret), std::string::npos);
    }
    EXPECT_NE(first, second);  // a fresh nonce each time
    ASSERT_TRUE(pel::open_secret_text(first, &plain, &error)) << error;
    EXPECT_EQ(plain, secret);
    // One changed digit: refused, not opened to something else.
    std::string damaged = first;
    // Picks a digit that is sure to differ: '0' becomes '1' and anything else becomes '0'.
    damaged.back() = damaged.back() == '0' ? '1' : '0';
    EXPECT_FALSE(pel::open_secret_text(damaged, &plain, &error));
  }
  for (const char* bad : {"sealed:", "sealed:zz", "sealed:0011"})
    EXPECT_FALSE(pel::open_secret_text(bad, &plain, &error)) << bad;
  // An older installation's clear value reads as it is.
  ASSERT_TRUE(pel::open_secret_text("walnut", &plain, &error));
  EXPECT_EQ(plain, "walnut");
  // Length has a limit: 300 characters were sealed above, 5000 are refused.
  EXPECT_FALSE(pel::seal_secret_text(std::string(5000, 'x'), &stored, &error));
  // pelplat seals what standard input gives, for a settings file.
  const ToolResult sealed = run_tool("printf 'oak-community\\n' | " + pelplat() + " keys seal");
  ASSERT_EQ(sealed.status, 0);
  std::string line = sealed.out.substr(0, sealed.out.find('\n'));
  ASSERT_TRUE(pel::open_secret_text(line, &plain, &error)) << error;
  // The newline that ended the input is not part of the secret.
  EXPECT_EQ(plain, "oak-community");
  // No input at all is an error for the tool, although the library call seals an empty string.
  EXPECT_NE(run_tool(pelplat() + " keys seal < /dev/null 2>/dev/null").status, 0);
}

// A port's community at rest: sealed, or not kept at all without keys; the
// reader gets it in clear, an older clear value as it is.
TEST(Keys, APortsCommunityIsKeptSealedAndReadInClear) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  RootEnv root(dir / "root");
  // Without keys both the narrow and the wide form give an empty string, so the community is lost
  // rather than written in clear.
  EXPECT_EQ(pel::port_community_at_rest(std::string("oak-7Qx2m")), "");
  EXPECT_EQ(pel::port_community_at_rest(u"oak-7Qx2m"), u"");
  write_keys(dir / "root/config");
  struct Case {
    const char* what;
    std::u16string community;
  };
  // The last case is about length: 32 characters of 3 bytes each in UTF-8 make 96 bytes to seal,
  // and the result must still stay below 260 characters.
  const Case cases[] = {{"a community", u"oak-7Qx2m"},
                        {"the default one", u"walnut"},
                        {"32 characters outside ASCII", std::u16string(32, u'\u3042')}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string narrow;
    ASSERT_TRUE(pel::utf16_to_utf8(c.community, narrow));
    // The two forms are sealed separately, so they are not compared with each other; each is
    // opened and compared with the original.
    const std::u16string wide = pel::port_community_at_rest(c.community);
    const std::string stored = pel::port_community_at_rest(narrow);
    EXPECT_FALSE(pel::port_community_is_clear(stored));
    EXPECT_TRUE(pel::is_sealed_secret_text(stored));
    EXPECT_EQ(stored.find(narrow), std::string::npos);
    EXPECT_EQ(pel::port_community_in_clear(stored), narrow);
    EXPECT_EQ(pel::port_community_in_clear(wide), c.community);
    // An older installation's value, in clear.
    EXPECT_TRUE(pel::port_community_is_clear(narrow));
    EXPECT_EQ(pel::port_community_in_clear(narrow), narrow);
    EXPECT_EQ(pel::port_community_in_clear(c.community), c.community);
    // The seal fits the tools' 260-character buffers.
    EXPECT_LT(wide.size(), 260u);
  }
  // An empty community stays empty and is not sealed, and it does not count as a clear value
  // either.
  EXPECT_EQ(pel::port_community_at_rest(std::string()), "");
  EXPECT_FALSE(pel::port_community_is_clear(""));
  // A damaged seal reads as empty; the stored text is not passed on as if it were a community.
  EXPECT_EQ(pel::port_community_in_clear(std::string("sealed:0011")), "");
}

}  // namespace
