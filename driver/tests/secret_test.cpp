/*
 * Checks the Base64 routines, both stored forms of a secret text, and the device blob with its job
 * keys, having outside tools (base64, Python's cryptography, openssl) reproduce or open what the
 * driver made. Where keys are needed, a test makes a TestRoot and calls WriteKeys before it
 * converts or seals; without a key file the calls must fail. tzLib_SetBlobCodec picks the stored
 * form and holds beyond one call, so each conversion test sets it first and leaves it FALSE at its
 * end. Strings from tzLib_ConvertSecretText are given back with psmem_memfree.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <string>

#include "BlobEncrypt.h"
#include "TzSecret.h"
#include <vector>
#include "platform/keys.h"
#include "test_keys.h"
#include "psmem.h"
#include "test_env.h"

namespace {

// 64 hex digits are a 32-byte AES-256 key. The Python peer gets these same strings on its command
// line.
const char kDataKey[] = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
const char kNonce[] = "a0a1a2a3a4a5a6a7a8a9aaab";

// The test key pair, made once by openssl; its PEM for the peer tools.
// Writes the machine's key file with test keys under the current root.
void WriteKeys(const TestRoot& root) { WriteKeys(root, kDataKey, kNonce); }

// Keeps the low byte of each unit, which loses nothing for Base64 text; `w` must not be null.
std::string Ansi(const WCHAR* w) {
  std::string s;
  for (; *w; ++w) s += static_cast<char>(*w);
  return s;
}

TEST(BlobBase64, MatchesBase64Tool) {
  TestRoot root;
  // Lengths 1, 2 and 3 take two, one and no padding characters. The text with a zero byte needs
  // its length given. Three 0xfb bytes encode as "+/v7", which reaches the last two characters of
  // the alphabet.
  for (std::string data : {std::string("a"), std::string("ab"), std::string("abc"), std::string("\xff\x00\x10 binary", 10),
                           std::string(100, '\xfb')}) {
    char tmp[] = "/tmp/pel-b64-XXXXXX";
    const int fd = mkstemp(tmp);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, data.data(), data.size()), static_cast<ssize_t>(data.size()));
    close(fd);
    // Without -w0 the tool would break the 136 characters of the longest case into lines.
    const std::string want = Shell(std::string("base64 -w0 ") + tmp);
    unlink(tmp);
    // Four characters for each started group of three bytes: 100 bytes give 34 * 4 = 136.
    std::string got((data.size() + 2) / 3 * 4, '\0');
    DWORD len = 0;
    ASSERT_EQ(BlobEncrypt_Base64Encode(reinterpret_cast<const BYTE*>(data.data()), static_cast<DWORD>(data.size()),
                                       got.data(), &len), 0);
    EXPECT_EQ(got, want);
    DWORD size = 0;
    // Without a buffer the call fails with 99 but still reports the size, which then goes in as
    // the room for the second call.
    EXPECT_EQ(BlobEncrypt_Base64Decode(want.c_str(), static_cast<DWORD>(want.size()), nullptr, &size), 99);
    EXPECT_EQ(size, data.size());
    std::string back(size, '\0');
    ASSERT_EQ(BlobEncrypt_Base64Decode(want.c_str(), static_cast<DWORD>(want.size()),
                                       reinterpret_cast<BYTE*>(back.data()), &size), 0);
    EXPECT_EQ(back, data);
  }
  BYTE out[8];
  DWORD size = sizeof out;
  EXPECT_EQ(BlobEncrypt_Base64Decode("YW*j", 4, out, &size), 99);
  EXPECT_EQ(BlobEncrypt_Base64Decode("YWJ", 3, out, &size), 99);
  int legacySize = 8;
  EXPECT_EQ(tzLib_LegacyBase64Decode("YW*j", 4, out, &legacySize), -2);
  // The sizes fit a 16-byte tag and an ending zero: 1 + 16 bytes make 24 characters, 25 with the
  // zero; 24 characters hold at most 18 bytes, less the tag 2, with the zero 3.
  EXPECT_EQ(BlobEncrypt_PlainSizeFor(24), 3);
  EXPECT_EQ(BlobEncrypt_TextSizeFor(1), 25);
  EXPECT_EQ(BlobEncrypt_PlainSizeFor(-1), 99);
}

TEST(SecretText, BlobFormOpensWithPeer) {
  TestRoot root;
  WriteKeys(root);
  tzLib_SetBlobCodec(TRUE);
  WCHAR* stored = nullptr;
  ASSERT_EQ(tzLib_ConvertSecretText(1, u"hold-1234", &stored), 1);
  const std::string text = Ansi(stored);
  EXPECT_EQ(text.size(), 36u);  // 16 + 9 bytes
  // The peer: tag in front here, behind the cipher text for AESGCM.
  const std::string script =
      "import base64,sys\n"
      "from cryptography.hazmat.primitives.ciphers.aead import AESGCM\n"
      "b=base64.b64decode(sys.argv[1])\n"
      "print(AESGCM(bytes.fromhex(sys.argv[2])).decrypt(bytes.fromhex(sys.argv[3]),b[16:]+b[:16],None).decode(),end='')\n";
  const std::string py = root.root() + "/open.py";
  // The stream is a temporary, so the script is written out and closed before Python starts.
  std::ofstream(py) << script;
  // decrypt raises an error when the tag does not match, so a wrong key, nonce or layout prints
  // nothing and the comparison fails.
  EXPECT_EQ(Shell("/usr/bin/python3 " + py + " '" + text + "' " + kDataKey + " " + kNonce), "hold-1234");
  WCHAR* plain = nullptr;
  ASSERT_EQ(tzLib_ConvertSecretText(0, stored, &plain), 1);
  EXPECT_EQ(std::u16string(plain), u"hold-1234");
  psmem_memfree(plain, __FILE__, __LINE__);
  // A changed character fails the tag; short and odd texts fail.
  std::u16string bad(stored);
  // Character 5 carries bits of bytes 3 and 4, inside the tag. Choosing between two letters makes
  // sure that it really changes.
  bad[5] = bad[5] == u'A' ? u'B' : u'A';
  for (const std::u16string& t : {bad, std::u16string(u"QUJD"), std::u16string(u"QUJDRA="), std::u16string(u"")})
    EXPECT_EQ(tzLib_ConvertSecretText(0, t.c_str(), &plain), 0);
  psmem_memfree(stored, __FILE__, __LINE__);
  tzLib_SetBlobCodec(FALSE);
}

TEST(SecretText, LegacyForm) {
  TestRoot root;
  WriteKeys(root);
  tzLib_SetBlobCodec(FALSE);
  WCHAR* stored = nullptr;
  ASSERT_EQ(tzLib_ConvertSecretText(1, u"abc", &stored), 1);
  const std::string text = Ansi(stored);
  ASSERT_EQ(text.size(), 4u);
  // The scramble is a 4-byte XOR under the configured key.
  const BYTE want[3] = {'a' ^ 0x5a, 'b' ^ 0x3c, 'c' ^ 0x0f};
  // No tag here: three bytes make just four characters. For the first one, 0x61 ^ 0x5a = 0x3b.
  std::string expect(4, '\0');
  DWORD len = 0;
  BlobEncrypt_Base64Encode(want, 3, expect.data(), &len);
  EXPECT_EQ(text, expect);
  // Spaces around a stored text must not keep it from being read.
  const std::u16string padded = u"  " + std::u16string(stored) + u"  ";
  WCHAR* plain = nullptr;
  ASSERT_EQ(tzLib_ConvertSecretText(0, padded.c_str(), &plain), 1);
  EXPECT_EQ(std::u16string(plain), u"abc");
  psmem_memfree(plain, __FILE__, __LINE__);
  psmem_memfree(stored, __FILE__, __LINE__);
}

TEST(SecretText, RefusedWithoutKeysOrExactText) {
  TestRoot root;
  WCHAR* out = nullptr;
  // This loop has to run before WriteKeys, while the root has no key file.
  for (BOOL blob : {FALSE, TRUE}) {
    tzLib_SetBlobCodec(blob);
    EXPECT_EQ(tzLib_ConvertSecretText(1, u"abc", &out), 0) << blob;  // no key file
  }
  WriteKeys(root);
  root.setAnsiCodePage(1252);
  for (BOOL blob : {FALSE, TRUE}) {
    tzLib_SetBlobCodec(blob);
    // A replacement character would store a secret other than the one given, so the conversion
    // must fail instead.
    EXPECT_EQ(tzLib_ConvertSecretText(1, u"\u5c71", &out), 0) << blob;  // not in the page
    EXPECT_EQ(tzLib_ConvertSecretText(1, nullptr, &out), 0);
    EXPECT_EQ(tzLib_ConvertSecretText(1, u"x", nullptr), 0);
  }
  tzLib_SetBlobCodec(FALSE);
}

// Lower-case digits, since the result is compared as text with openssl's output.
std::string Hex(const BYTE* p, size_t n) { return pel::to_hex(pel::Bytes(p, p + n)); }

void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Follows the peer's way to the text: the RSA key opens the wrapped SECRET, an HMAC of the salt
// under SECRET gives HASHKEY, and HASHKEY opens the cipher text.
TEST(SecretText, DeviceBlobOpensWithPeers) {
  TestRoot root;
  WriteKeys(root);
  ASSERT_EQ(tzLib_NewJobKeys(), 0);
  const BYTE* k = tzLib_GetJobKey("SECRET");
  const BYTE* s = tzLib_GetJobKey("SALT");
  const BYTE* d = tzLib_GetJobKey("HASHKEY");
  const BYTE* w = tzLib_GetJobKey("RSAENCRYPTEDKEY");
  ASSERT_TRUE(k && s && d && w && tzLib_GetJobKey("IV"));
  EXPECT_EQ(tzLib_GetJobKey("OTHER"), nullptr);
  std::vector<char> text(600, '\0');
  ASSERT_EQ(tzLib_EncryptForDevice("12345", text.data(), 600, s, tzLib_GetJobKey("IV"), d, w), 0);
  const std::string b64(text.data());
  // 369 bytes are 123 groups of three, so 492 characters. The layout is a 48-byte head, salt to
  // 80, wrapped key to 336, nonce to 348, tag to 364, then the 5 bytes of text.
  ASSERT_EQ(b64.size(), 492u);
  std::vector<BYTE> blob(369);
  DWORD size = 369;
  ASSERT_EQ(BlobEncrypt_Base64Decode(b64.c_str(), 492, blob.data(), &size), 0);
  ASSERT_EQ(size, 369u);
  DWORD n = 0, total = 0;
  // The counts at offsets 2 and 6 are not aligned for a DWORD, so they are copied out.
  std::memcpy(&n, &blob[2], 4);
  std::memcpy(&total, &blob[6], 4);
  EXPECT_EQ(blob[0], 8);
  EXPECT_EQ(blob[1], 1);
  EXPECT_EQ(n, 5u);
  EXPECT_EQ(total, 369u);
  EXPECT_EQ(0, std::memcmp(&blob[48], s, 32));
  EXPECT_EQ(0, std::memcmp(&blob[80], w, 256));

  const std::string dir = root.root();
  WriteFile(dir + "/key.pem", TestPem());
  WriteFile(dir + "/wrapped", std::string(reinterpret_cast<char*>(&blob[80]), 256));
  WriteFile(dir + "/salt", std::string(reinterpret_cast<const char*>(s), 32));
  // OAEP in openssl uses SHA-1 unless told otherwise. Errors are silenced, but a failed run leaves
  // no usable key file and the comparison below fails.
  Shell("openssl pkeyutl -decrypt -inkey " + dir + "/key.pem -pkeyopt rsa_padding_mode:oaep -pkeyopt rsa_oaep_md:sha256"
        " -pkeyopt rsa_mgf1_md:sha256 -in " + dir + "/wrapped -out " + dir + "/k 2>/dev/null");
  std::ifstream kf(dir + "/k", std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::string kOpened((std::istreambuf_iterator<char>(kf)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kOpened, std::string(reinterpret_cast<const char*>(k), 32));
  // With -r the digest comes first and the file name after it, so the first 64 characters are the
  // MAC.
  const std::string mac = Shell("openssl dgst -sha256 -mac HMAC -macopt hexkey:" + Hex(k, 32) + " -r " + dir + "/salt");
  EXPECT_EQ(mac.substr(0, 64), Hex(d, 32));
  const std::string py = dir + "/open.py";
  std::ofstream(py) << "import base64,sys\n"
                       "from cryptography.hazmat.primitives.ciphers.aead import AESGCM\n"
                       "b=base64.b64decode(sys.argv[1])\n"
                       "print(AESGCM(bytes.fromhex(sys.argv[2])).decrypt(b[336:348],b[364:]+b[348:364],None).decode(),end='')\n";
  EXPECT_EQ(Shell("/usr/bin/python3 " + py + " " + b64 + " " + Hex(d, 32)), "12345");

  // A second secret of the same job: same keys, its own nonce.
  std::vector<char> text2(600, '\0');
  ASSERT_EQ(tzLib_EncryptForDevice("12345", text2.data(), 600, s, tzLib_GetJobKey("IV"), d, w), 0);
  std::vector<BYTE> blob2(369);
  // The call before wrote its result here, so the room is set again.
  size = 369;
  ASSERT_EQ(BlobEncrypt_Base64Decode(text2.data(), 492, blob2.data(), &size), 0);
  // Key, text and IV argument are the same both times, yet the nonces must differ: GCM with a
  // repeated nonce reveals how two texts differ.
  EXPECT_NE(0, std::memcmp(&blob[336], &blob2[336], 12));
  // Empty text and a short buffer leave the buffer alone.
  std::vector<char> small(10, 'x');
  EXPECT_EQ(tzLib_EncryptForDevice("", small.data(), 10, s, nullptr, d, w), 0);
  EXPECT_NE(tzLib_EncryptForDevice("12345", small.data(), 10, s, nullptr, d, w), 0);
  EXPECT_EQ(std::string(small.data(), 10), std::string(10, 'x'));
  // Unsupported mode and key kind.
  BYTE out[400];
  DWORD len = 0;
  EXPECT_EQ(BlobEncrypt_SealJobBlob(1, 0, s, 32, s, 12, d, w, s, 1, 400, out, &len), 2);
  EXPECT_EQ(BlobEncrypt_SealJobBlob(0, 2, s, 32, s, 12, d, w, s, 1, 400, out, &len), 2);
}

TEST(SecretText, JobKeysNeedTheKeyFile) {
  TestRoot root;
  WriteKeys(root);
  ASSERT_EQ(tzLib_NewJobKeys(), 0);
  // A copy, because the pointer leads to the library's own storage. A failed renewal must leave
  // the earlier keys whole, not half replaced.
  const std::string before(reinterpret_cast<const char*>(tzLib_GetJobKey("SECRET")), 32);
  std::filesystem::remove(root.root() + "/config/secrets.ini");
  EXPECT_NE(tzLib_NewJobKeys(), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(tzLib_GetJobKey("SECRET")), 32), before);
}

}  // namespace
