/*
 * Runs the blob reader, the Base64 decoder and the exported text functions, in part against
 * results that do not come from the same code: blobs built by a Python script and stored secrets
 * decoded by short Python programs. Tests that need keys work in a TestRoot of their own, where
 * WriteKeys puts the key file first. The secret tests share a fixture with zeroed settings blocks.
 * Fixed byte offsets in the printer data let the tests look at a field without going through the
 * library.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BlobEncrypt.h"
#include "DmaBlob.h"
#include "TzSecret.h"
#include "peldma.h"
#include "platform/keys.h"
#include "psmem.h"
#include "test_env.h"

namespace {

const char kDataKey[] = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
const char kNonce[] = "a0a1a2a3a4a5a6a7a8a9aaab";
const char kLegacyKey[] = "5a3c0f99";
const std::string kHere = PELDMA_TEST_DIR;

// Gives the command's standard output. The exit status is not looked at: a command that fails
// shows up as an empty or wrong text in the caller's comparison.
std::string Shell(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

// Two key pairs from openssl, made once per test program.
struct KeyPair {
  std::string pem;
  pel::Bytes pub, priv;
};
// Loads a pair on first use and keeps it for the whole run; an empty pem marks a pair not loaded
// yet. Kind 0 is the 2048-bit key and kind 1 the 3072-bit one, the order KeyId0 and KeyId1 follow
// in the key file.
const KeyPair& Pair(int kind) {
  static KeyPair pairs[2];
  KeyPair& k = pairs[kind];
  if (k.pem.empty()) {
    std::ifstream in(std::string(PELDMA_KEY_DIR) + (kind == 0 ? "/rsa2048.pem" : "/rsa3072.pem"));
    k.pem.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    int bits = 0;
    std::string error;
    pel::rsa_blobs_from_pem(k.pem, k.pub, k.priv, bits, &error);
  }
  return k;
}

// The SHA-256 of the public blob, in hex; the key file and make_blob.py are given the same id for
// a pair.
std::string KeyId(int kind) { return pel::to_hex(pel::sha256(Pair(kind).pub)); }

// The machine key file of the test root, with or without the private keys.
void WriteKeys(const TestRoot& root, bool withPrivate) {
  const std::string config = root.root() + "/config";
  std::filesystem::create_directories(config);
  chmod(config.c_str(), 0700);
  std::ofstream ini(config + "/secrets.ini");
  ini << "[keys]\nDataKey=" << kDataKey << "\nNonce=" << kNonce << "\nLegacyKey=" << kLegacyKey
      << "\nKeyId0=" << KeyId(0) << "\nKeyId1=" << KeyId(1) << "\nPublicBlob=" << pel::to_hex(Pair(0).pub) << "\n";
  // Without this part the file names no private key, so secrets can be sealed but wrapped blobs
  // cannot be opened.
  if (withPrivate) {
    ini << "PrivateBlob0=key0.blob\nPrivateBlob1=key1.blob\n";
    for (int k = 0; k < 2; ++k) {
      const std::string path = config + "/key" + std::to_string(k) + ".blob";
      std::ofstream(path, std::ios::binary)
          .write(reinterpret_cast<const char*>(Pair(k).priv.data()), static_cast<std::streamsize>(Pair(k).priv.size()));
      chmod(path.c_str(), 0600);
    }
  }
  ini.close();
  chmod((config + "/secrets.ini").c_str(), 0600);
}

pel::Bytes PeerBlob(const TestRoot& root, int kind, const std::string& plain) {
  const std::string pem = root.root() + "/peer" + std::to_string(kind) + ".pem";
  std::ofstream(pem) << Pair(kind).pem;
  pel::Bytes plainBytes(plain.begin(), plain.end()), blob;
  // The plain text travels as hex, so none of its characters needs quoting in the shell.
  const std::string hex = Shell("/usr/bin/python3 " + kHere + "/make_blob.py " + pem + " " + KeyId(kind) + " " +
                                pel::to_hex(plainBytes));
  pel::from_hex(hex, blob);
  return blob;
}

int Open(const pel::Bytes& blob, std::string* plain) {
  // One byte more than the blob, which is longer than any text it can carry, so the room is never
  // the reason for a failure.
  std::vector<BYTE> out(blob.size() + 1);
  DWORD needed = 0;
  const int rc = DmaBlob_Open(blob.data(), static_cast<DWORD>(blob.size()), out.data(),
                              static_cast<DWORD>(out.size()), &needed);
  if (rc == 0 && plain) plain->assign(reinterpret_cast<char*>(out.data()), needed);
  return rc;
}

void PutU32(pel::Bytes& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

TEST(DmaBlob, PeerBlobsOfBothKeySizesOpen) {
  TestRoot root;
  WriteKeys(root, true);
  for (int kind : {0, 1}) {
    const pel::Bytes blob = PeerBlob(root, kind, "job password 42");
    // The parts are an 80-byte header, the wrapped secret (as long as the RSA modulus), a 12-byte
    // IV, a 16-byte tag and 15 bytes of text: 379 in all for kind 0, 507 for kind 1.
    ASSERT_EQ(blob.size(), 80u + (kind ? 384 : 256) + 12 + 16 + 15) << kind;
    std::string plain;
    EXPECT_EQ(Open(blob, &plain), 0) << kind;
    EXPECT_EQ(plain, "job password 42");
  }
}

TEST(DmaBlob, DriverWrittenBlobOpens) {
  TestRoot root;
  WriteKeys(root, true);
  ASSERT_EQ(tzLib_NewJobKeys(), 0);
  char text[1024] = {};
  ASSERT_EQ(tzLib_EncryptForDevice("hold 1234", text, sizeof text, tzLib_GetJobKey("SALT"), tzLib_GetJobKey("IV"),
                                   tzLib_GetJobKey("HASHKEY"), tzLib_GetJobKey("RSAENCRYPTEDKEY")),
            0);
  DWORD size = 0;
  const DWORD length = static_cast<DWORD>(std::strlen(text));
  DmaBlob_Base64Decode(text, length, nullptr, &size);
  pel::Bytes blob(size);
  ASSERT_EQ(DmaBlob_Base64Decode(text, length, blob.data(), &size), 0);
  std::string plain;
  EXPECT_EQ(Open(blob, &plain), 0);
  EXPECT_EQ(plain, "hold 1234");
}

TEST(DmaBlob, MalformedAndDamagedBlobs) {
  TestRoot root;
  WriteKeys(root, true);
  // Each case changes one thing in a blob that opens. Result 3 stands for a header or lengths that
  // do not hold together, 4 for a blob that is well formed but cannot be decrypted.
  const pel::Bytes good = PeerBlob(root, 0, "secret");
  struct {
    const char* name;
    size_t at;  // byte to change, or SIZE_MAX for special cases
    int value;
    int want;
  } cases[] = {
      {"marker 7", 0, 7, 3},        {"version 2", 1, 2, 3},         {"key kind 2", 11, 2, 3},
      {"cipher mode 1", 10, 1, 3},  // the sizes no longer add up
      {"cipher byte flipped", good.size() - 1, -1, 4}, {"tag byte flipped", 80 + 256 + 12, -1, 4},
      {"wrapped secret flipped", 100, -1, 4},
  };
  for (const auto& c : cases) {
    pel::Bytes b = good;
    // A negative value means: flip the lowest bit, so the byte changes whatever it was.
    if (c.value < 0) {
      b[c.at] ^= 0x01;
    } else {
      b[c.at] = static_cast<BYTE>(c.value);
    }
    EXPECT_EQ(Open(b, nullptr), c.want) << c.name;
  }
  pel::Bytes longer = good;
  longer.push_back(0);
  EXPECT_EQ(Open(longer, nullptr), 3) << "total length field differs";
  // With the total at offset 6 corrected, the extra byte is caught by the sum of the parts
  // instead.
  PutU32(longer, 6, static_cast<uint32_t>(longer.size()));
  EXPECT_EQ(Open(longer, nullptr), 3) << "parts do not add up";
  // A 400-byte blob of key kind 1 whose cipher-text length makes the 32-bit
  // sum of the parts come out at 400: the sum must not wrap.
  pel::Bytes wrapped(400, 0);
  wrapped[0] = 8;
  wrapped[1] = 1;
  wrapped[11] = 1;
  // The fixed parts are 80 + 384 + 12 + 16 = 492, so the length stored is 400 - 492, as 32 bits
  // 4294967204; adding 492 in 32 bits gives 400 again.
  PutU32(wrapped, 2, static_cast<uint32_t>(400u - (80u + 384u + 12u + 16u)));
  PutU32(wrapped, 6, 400);
  EXPECT_EQ(Open(wrapped, nullptr), 3) << "cipher length wraps";
  EXPECT_EQ(Open(pel::Bytes(16, 8), nullptr), 3) << "too short";
  // Mode 1 with sizes that add up: 16-byte IV, no tag.
  pel::Bytes mode1(good.begin(), good.begin() + 80 + 256);
  mode1.insert(mode1.end(), 16 + 6, 0);
  mode1[10] = 1;
  PutU32(mode1, 2, 6);
  PutU32(mode1, 6, static_cast<uint32_t>(mode1.size()));
  // 4 and not 3: the lengths pass, and the refusal comes after them.
  EXPECT_EQ(Open(mode1, nullptr), 4);
  // A short output buffer learns the size.
  DWORD needed = 0;
  BYTE small[2];
  EXPECT_EQ(DmaBlob_Open(good.data(), static_cast<DWORD>(good.size()), small, sizeof small, &needed), 99);
  EXPECT_EQ(needed, 6u);
}

TEST(DmaBlob, MissingPrivateKeyGives4) {
  TestRoot root;
  WriteKeys(root, false);
  EXPECT_EQ(Open(PeerBlob(root, 0, "secret"), nullptr), 4);
  WriteKeys(root, true);
  std::filesystem::remove(root.root() + "/config/key1.blob");
  EXPECT_EQ(Open(PeerBlob(root, 1, "secret"), nullptr), 4);
}

TEST(DmaBlob, StringFormReader) {
  TestRoot root;
  WriteKeys(root, false);
  BYTE sealed[64];
  DWORD length = 0;
  ASSERT_EQ(BlobEncrypt_SealFixedBlob(0, reinterpret_cast<const BYTE*>("abc"), 3, sizeof sealed, sealed, &length), 0);
  BYTE out[16];
  DWORD got = 0;
  EXPECT_EQ(DmaBlob_OpenStringForm(sealed, length, out, sizeof out, &got), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), got), "abc");
  // Sixteen bytes are just the tag, with no text behind it.
  EXPECT_EQ(DmaBlob_OpenStringForm(sealed, 16, out, sizeof out, &got), 3);
  sealed[length - 1] ^= 1;
  EXPECT_EQ(DmaBlob_OpenStringForm(sealed, length, out, sizeof out, &got), 4);
}

TEST(DmaBase64, Decoder) {
  struct {
    const char* text;
    int want;
    const char* bytes;
  } cases[] = {
      {"", 0, ""},         {"YQ==", 0, "a"},      {"YWI=", 0, "ab"},   {"YWJj", 0, "abc"},
      {"YWJjZA==", 0, "abcd"}, {"YWJ", 99, nullptr}, {"YW*j", 99, nullptr}, {"Y===", 99, nullptr},
      {"YQ=a", 99, nullptr}, {"YQ==YQ==", 99, nullptr},
  };
  for (const auto& c : cases) {
    BYTE out[16] = {};
    DWORD size = sizeof out;
    EXPECT_EQ(DmaBlob_Base64Decode(c.text, static_cast<DWORD>(std::strlen(c.text)), out, &size), c.want) << c.text;
    if (c.bytes) {
      EXPECT_EQ(std::string(reinterpret_cast<char*>(out), size), c.bytes) << c.text;
    }
  }
}

// The secret-text numbers, checked against independent decoders.
class DmaSecretText : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteKeys(root_, false);
    ctx_.jobSettings = js_.data();
    ctx_.printerData = pd_.data();
  }
  // Reads the stored text straight from the printer data, up to the first zero unit or 41 units,
  // low byte first.
  std::string Field(size_t offset) const {
    std::string s;
    for (size_t i = 0; i < 41; ++i) {
      const BYTE lo = pd_[offset + 2 * i], hi = pd_[offset + 2 * i + 1];
      if (!lo && !hi) break;
      s += static_cast<char>(lo | hi << 8);
    }
    return s;
  }
  std::string ReadBack(bool aes, const std::string& stored) {
    // The codec choice outlives the call, so it is set back to the legacy form below; otherwise
    // the next reader would inherit it.
    tzLib_SetBlobCodec(aes ? TRUE : FALSE);
    std::u16string wide(stored.begin(), stored.end());
    WCHAR* out = nullptr;
    std::string plain;
    if (tzLib_ConvertSecretText(0, wide.c_str(), &out) == 1) {
      for (const WCHAR* p = out; *p; ++p) plain += static_cast<char>(*p);
      // out comes from the library's own allocator and has to go back to it.
      psmem_memfree(out, __FILE__, __LINE__);
    }
    tzLib_SetBlobCodec(FALSE);
    return plain;
  }
  TestRoot root_;
  std::vector<BYTE> js_ = std::vector<BYTE>(5004), pd_ = std::vector<BYTE>(3652);
  DMACONTEXT ctx_{};
};

TEST_F(DmaSecretText, LegacyFormMatchesPeer) {
  ASSERT_EQ(DMA_SetStringData(&ctx_, 36866, "0123456789abc", 13), DMA_OK);
  const std::string stored = Field(3114);
  EXPECT_EQ(stored.size(), 20u);
  const std::string peer = Shell(
      "/usr/bin/python3 -c \"import base64,sys; k=bytes.fromhex('" + std::string(kLegacyKey) +
      "'); b=base64.b64decode(sys.argv[1]); print(bytes(x^k[i%4] for i,x in enumerate(b)).decode(),end='')\" " +
      stored);
  EXPECT_EQ(peer, "0123456789abc");
  EXPECT_EQ(ReadBack(false, stored), "0123456789abc");
}

TEST_F(DmaSecretText, AesFormFor7905MatchesPeer) {
  const WORD model = 7905;
  // The model code lies at 1188 of the printer data; left at 0 it would select the legacy form.
  std::memcpy(pd_.data() + 1188, &model, 2);
  ASSERT_EQ(DMA_SetStringData(&ctx_, 36866, "0123456789abc", 13), DMA_OK);
  const std::string stored = Field(3114);
  EXPECT_EQ(stored.size(), 40u);
  // The stored blob has the tag in front, while AESGCM expects it at the end, so the command moves
  // the first 16 bytes behind the rest.
  const std::string peer = Shell(
      "/usr/bin/python3 -c \"import base64,sys\nfrom cryptography.hazmat.primitives.ciphers.aead import AESGCM\n"
      "b=base64.b64decode(sys.argv[1])\nprint(AESGCM(bytes.fromhex('" + std::string(kDataKey) +
      "')).decrypt(bytes.fromhex('" + kNonce + "'),b[16:]+b[:16],None).decode(),end='')\" " + stored);
  EXPECT_EQ(peer, "0123456789abc");
  EXPECT_EQ(ReadBack(true, stored), "0123456789abc");
}

TEST_F(DmaSecretText, RefusedTextsLeaveTheField) {
  ASSERT_EQ(DMA_SetStringData(&ctx_, 36866, "abc", 3), DMA_OK);
  const std::string before = Field(3114);
  // First the stated length alone is too long, then the text's own length is, though 13 was
  // stated.
  EXPECT_EQ(DMA_SetStringData(&ctx_, 36866, "0123456789abc", 14), DMA_TOOLONG);
  EXPECT_EQ(DMA_SetStringData(&ctx_, 36866, "0123456789abcd", 13), DMA_TOOLONG);
  EXPECT_EQ(Field(3114), before);
  EXPECT_EQ(DMA_SetStringData(&ctx_, 36866, "", 0), DMA_OK);
  EXPECT_EQ(Field(3114), "");
  // Without a key file nothing can be encoded and nothing is written.
  ASSERT_EQ(DMA_SetStringData(&ctx_, 36866, "abc", 3), DMA_OK);
  std::filesystem::remove(root_.root() + "/config/secrets.ini");
  EXPECT_EQ(DMA_SetStringData(&ctx_, 36866, "xyz", 3), DMA_FAILED);
  // Still the text from before: the same input under the same key gives the same legacy text, and
  // the failed call wrote nothing.
  EXPECT_EQ(Field(3114), before);
}

}  // namespace

namespace {

// Texts of the device mode and printer data in a double-byte code page: a
// reader's room is counted in bytes, never written past.
TEST(DmaText, DoubleByteTextsKeepToTheCallersRoom) {
  TestRoot root;
  root.setAnsiCodePage(932);
  std::vector<BYTE> js(5004), pd(3652);
  DMACONTEXT ctx{};
  ctx.jobSettings = js.data();
  ctx.printerData = pd.data();
  // Library number 1045: item 4629, a 6-character field at 1208.
  const char16_t kana[] = u"\u3042\u3044\u3046\u3048\u304a";  // five characters, ten bytes in 932
  // Five characters and the terminator are 12 bytes and fill the field exactly.
  std::memcpy(pd.data() + 1208, kana, sizeof kana);
  // Six bytes are offered to the call; the 16 behind them keep the pattern unless something is
  // written past the room.
  std::vector<char> buffer(6 + 16, '\x55');
  uint32_t size = 6;
  EXPECT_EQ(DMA_GetStringData(&ctx, 1045, buffer.data(), &size), DMA_BUFFERSMALL);
  EXPECT_EQ(size, 11u);
  for (size_t i = 6; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], '\x55') << i;
  size = 11;
  ASSERT_EQ(DMA_GetStringData(&ctx, 1045, buffer.data(), &size), DMA_OK);
  EXPECT_EQ(std::string(buffer.data()), "\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8");
  // Written back: four bytes of text are two characters.
  EXPECT_EQ(DMA_SetStringData(&ctx, 1045, "\x82\xa6\x82\xa0", 4), DMA_OK);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(pd.data() + 1208)), u"\u3048\u3042");
  // A text longer than the length it came with must still fit the field.
  EXPECT_EQ(DMA_SetStringData(&ctx, 1045, "abcdefgh", 3), DMA_TOOLONG);
  // The refusal comes before the copy, so the earlier text is still whole.
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(pd.data() + 1208)), u"\u3048\u3042");
}

}  // namespace
