/*
 * Checks the CNG-style crypto calls against published vectors, Python's cryptography package and
 * the openssl tool, so that agreement does not rest on the code under test alone. Two helpers run
 * the whole call sequence for AES-GCM and for RSA with OAEP padding, and return the first failing
 * status, so the tests can also look at refusals. Other tests cover HMAC, malformed key blobs,
 * random numbers and the rules for handles. The last two run a child program, because the loading
 * and configuration of OpenSSL can only be seen in a fresh process.
 */
#include "platform/bcrypt.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "root_env.h"
#include "shell_run.h"
#include "temp_dir.h"

namespace {

using pel::Bytes;

// A bad digit is reported as a test failure but does not stop the caller, which goes on with
// whatever was decoded.
Bytes hex(const std::string& s) {
  Bytes b;
  EXPECT_TRUE(pel::from_hex(s, b)) << s;
  return b;
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Seals with the CNG calls in the order the codec makes them.
NTSTATUS gcm(bool encrypt, const Bytes& key, const Bytes& nonce, const Bytes& aad, const Bytes& in, Bytes& out,
             Bytes& tag) {
  // From here each step runs only if the one before succeeded, while the clean-up at the end runs
  // in either case. A provider that fails to open returns at once, with nothing to clean up.
  BCRYPT_ALG_HANDLE alg = nullptr;
  BCRYPT_KEY_HANDLE k = nullptr;
  NTSTATUS st = BCryptOpenAlgorithmProvider(&alg, BCRYPT_AES_ALGORITHM, nullptr, 0);
  if (!BCRYPT_SUCCESS(st)) return st;
  // The property is passed as bytes with its terminator: ChainingModeGCM has 15 characters, so (15
  // + 1) * 2 = 32.
  std::u16string mode = BCRYPT_CHAIN_MODE_GCM;
  st = BCryptSetProperty(alg, BCRYPT_CHAINING_MODE, reinterpret_cast<PUCHAR>(mode.data()),
                         static_cast<ULONG>((mode.size() + 1) * 2), 0);
  DWORD objectLength = 0;
  ULONG got = 0;
  if (BCRYPT_SUCCESS(st)) {
    st = BCryptGetProperty(alg, BCRYPT_OBJECT_LENGTH, reinterpret_cast<PUCHAR>(&objectLength), sizeof objectLength,
                           &got, 0);
  }
  // Working memory for the key, owned by the caller. It must outlive the key, which is destroyed
  // below before this vector goes.
  std::vector<UCHAR> object(objectLength);
  Bytes secret = key;
  if (BCRYPT_SUCCESS(st)) {
    st = BCryptGenerateSymmetricKey(alg, &k, object.data(), objectLength, secret.data(),
                                    static_cast<ULONG>(secret.size()), 0);
  }
  if (BCRYPT_SUCCESS(st)) {
    BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info;
    BCRYPT_INIT_AUTH_MODE_INFO(info);
    // Copies, because the calls take pointers to non-const data. They must live until the cipher
    // call, as `info` only points to them.
    Bytes n = nonce, a = aad, input = in;
    info.pbNonce = n.data();
    info.cbNonce = static_cast<ULONG>(n.size());
    info.pbAuthData = a.empty() ? nullptr : a.data();
    info.cbAuthData = static_cast<ULONG>(a.size());
    // When sealing, the 16 bytes are room for the result; when opening, the caller's tag is left
    // in place to be checked.
    if (encrypt) tag.assign(16, 0);
    info.pbTag = tag.data();
    info.cbTag = static_cast<ULONG>(tag.size());
    // Filled with a marker so that output the call did not touch can be told from output it
    // cleared.
    out.assign(in.size(), 0xEE);
    ULONG result = 0;
    // Both functions have the same signature. The separate IV arguments stay empty because the
    // nonce travels in `info`.
    st = (encrypt ? BCryptEncrypt : BCryptDecrypt)(k, input.data(), static_cast<ULONG>(input.size()), &info, nullptr,
                                                    0, out.data(), static_cast<ULONG>(out.size()), &result, 0);
    if (BCRYPT_SUCCESS(st)) {
      EXPECT_EQ(result, in.size());
    }
  }
  // The key goes before the provider it was made from.
  if (k) {
    EXPECT_EQ(BCryptDestroyKey(k), STATUS_SUCCESS);
  }
  EXPECT_EQ(BCryptCloseAlgorithmProvider(alg, 0), STATUS_SUCCESS);
  return st;
}

TEST(BCrypt, GcmMatchesPublishedVectorsAndOpensThem) {
  const std::string k15 = "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308";
  const std::string p15 =
      "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657"
      "ba637b391aafd255";
  const std::string c15 =
      "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0a"
      "bcc9f662898015ad";
  // All fields are hex, two digits a byte. The last case cuts the text to 120 digits, 60 bytes, so
  // it ends in a partial block of 12. GCM encrypts as a stream, so with the same key and nonce the
  // cipher text is simply cut as well; the tag is a different one.
  struct Case {
    std::string key, nonce, aad, plain, cipher, tag;
  } cases[] = {
      {std::string(64, '0'), std::string(24, '0'), "", "", "", "530f8afbc74536b9a963b4f1c4cb738b"},
      {std::string(64, '0'), std::string(24, '0'), "", std::string(32, '0'), "cea7403d4d606b6e074ec5d3baf39d18",
       "d0d1c8a799996bf0265b98b5d48ab919"},
      {k15, "cafebabefacedbaddecaf888", "", p15, c15, "b094dac5d93471bdec1a502270e3cc6c"},
      {k15, "cafebabefacedbaddecaf888", "feedfacedeadbeeffeedfacedeadbeefabaddad2", p15.substr(0, 120),
       c15.substr(0, 120), "76fc6ece0f4e1768cddf8853bb2d551b"},
  };
  for (const Case& c : cases) {
    Bytes out, tag;
    ASSERT_EQ(gcm(true, hex(c.key), hex(c.nonce), hex(c.aad), hex(c.plain), out, tag), STATUS_SUCCESS);
    EXPECT_EQ(pel::to_hex(out), c.cipher);
    EXPECT_EQ(pel::to_hex(tag), c.tag);
    // Opens what was just sealed, with the tag from the sealing call.
    Bytes back;
    ASSERT_EQ(gcm(false, hex(c.key), hex(c.nonce), hex(c.aad), out, back, tag), STATUS_SUCCESS);
    EXPECT_EQ(pel::to_hex(back), c.plain);
  }
}

TEST(BCrypt, GcmAgreesWithPythonCryptography) {
  // One python run checks every case: key, nonce and plain text per line.
  std::string args, expected;
  // Sizes below, at and just above the 16-byte block, and one of many blocks with a partial end
  // (1000 = 62 * 16 + 8).
  for (size_t size : {1u, 13u, 16u, 17u, 1000u}) {
    Bytes key(32), nonce(12), plain(size);
    ASSERT_EQ(BCryptGenRandom(nullptr, key.data(), 32, BCRYPT_USE_SYSTEM_PREFERRED_RNG), STATUS_SUCCESS);
    ASSERT_EQ(BCryptGenRandom(nullptr, nonce.data(), 12, BCRYPT_USE_SYSTEM_PREFERRED_RNG), STATUS_SUCCESS);
    ASSERT_EQ(BCryptGenRandom(nullptr, plain.data(), static_cast<ULONG>(size), BCRYPT_USE_SYSTEM_PREFERRED_RNG),
              STATUS_SUCCESS);
    Bytes out, tag;
    ASSERT_EQ(gcm(true, key, nonce, {}, plain, out, tag), STATUS_SUCCESS);
    // Three arguments per case, which is why the script steps through them by 3. Being hex, they
    // need no shell quoting.
    args.append(" ").append(pel::to_hex(key)).append(" ").append(pel::to_hex(nonce)).append(" ").append(pel::to_hex(plain));
    // Python's encrypt returns the cipher text with the tag behind it, so ours are joined in that
    // order, one line per case.
    expected += pel::to_hex(out) + pel::to_hex(tag) + "\n";
  }
  ToolResult py = run_tool(
      "/usr/bin/python3 -c 'import sys; from cryptography.hazmat.primitives.ciphers.aead import AESGCM as A; "
      "b=bytes.fromhex; a=sys.argv[1:]; "
      "[print(A(b(a[i])).encrypt(b(a[i+1]), b(a[i+2]), None).hex()) for i in range(0, len(a), 3)]'" + args);
  ASSERT_EQ(py.status, 0) << py.out;
  EXPECT_EQ(py.out, expected);
}

// Flips one bit in one part at a time. Beyond the mismatch status, the output must be all zeros:
// gcm filled it with 0xEE beforehand, so the call has to have cleared it and must not leave
// unverified plain text behind.
TEST(BCrypt, AnyAlteredByteFailsTheTagAndYieldsNothing) {
  Bytes key(32, 7), nonce(12, 9), plain = text("secret job key");
  Bytes cipher, tag;
  ASSERT_EQ(gcm(true, key, nonce, {}, plain, cipher, tag), STATUS_SUCCESS);
  enum Part { kTag, kCipher, kNonce, kKey };
  for (Part part : {kTag, kCipher, kNonce, kKey}) {
    // Fresh copies each round, so that exactly one part is wrong.
    Bytes k = key, n = nonce, c = cipher, t = tag, out;
    (part == kTag ? t : part == kCipher ? c : part == kNonce ? n : k)[3] ^= 0x01;
    EXPECT_EQ(gcm(false, k, n, {}, c, out, t), STATUS_AUTH_TAG_MISMATCH) << part;
    EXPECT_EQ(out, Bytes(plain.size(), 0)) << part;
  }
}

TEST(BCrypt, HmacSha256MatchesRfc4231) {
  struct Case {
    Bytes key, data;
    std::string mac;
  } cases[] = {
      {Bytes(20, 0x0b), text("Hi There"), "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {text("Jefe"), text("what do ya want for nothing?"),
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {Bytes(20, 0xaa), Bytes(50, 0xdd), "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
      {hex("0102030405060708090a0b0c0d0e0f10111213141516171819"), Bytes(50, 0xcd),
       "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
      {Bytes(131, 0xaa), text("Test Using Larger Than Block-Size Key - Hash Key First"),
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
      {Bytes(131, 0xaa),
       text("This is a test using a larger than block-size key and a larger than block-size data. The key needs to "
            "be hashed before being used by the HMAC algorithm."),
       "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
  };
  // The flag at opening turns the SHA-256 provider into an HMAC one; the key is then given to each
  // hash as it is created.
  BCRYPT_ALG_HANDLE alg;
  ASSERT_EQ(BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr, BCRYPT_ALG_HANDLE_HMAC_FLAG),
            STATUS_SUCCESS);
  DWORD digestLength = 0;
  ULONG got = 0;
  ASSERT_EQ(BCryptGetProperty(alg, BCRYPT_HASH_LENGTH, reinterpret_cast<PUCHAR>(&digestLength), 4, &got, 0),
            STATUS_SUCCESS);
  EXPECT_EQ(digestLength, 32u);
  // Not const, because the calls take pointers to non-const key and data.
  for (Case& c : cases) {
    BCRYPT_HASH_HANDLE h;
    ASSERT_EQ(BCryptCreateHash(alg, &h, nullptr, 0, c.key.data(), static_cast<ULONG>(c.key.size()), 0), STATUS_SUCCESS);
    // In two pieces: the digest must not depend on how the data arrives.
    size_t half = c.data.size() / 2;
    ASSERT_EQ(BCryptHashData(h, c.data.data(), static_cast<ULONG>(half), 0), STATUS_SUCCESS);
    ASSERT_EQ(BCryptHashData(h, c.data.data() + half, static_cast<ULONG>(c.data.size() - half), 0), STATUS_SUCCESS);
    Bytes mac(32);
    // A buffer one byte short is refused without using up the hash: the next call, with 32 bytes,
    // still gets the right value.
    EXPECT_EQ(BCryptFinishHash(h, mac.data(), 31, 0), STATUS_INVALID_PARAMETER);
    ASSERT_EQ(BCryptFinishHash(h, mac.data(), 32, 0), STATUS_SUCCESS);
    EXPECT_EQ(pel::to_hex(mac), c.mac);
    EXPECT_EQ(BCryptDestroyHash(h), STATUS_SUCCESS);
    // The handle is dead after the first destroy, and a second one is reported, not ignored.
    EXPECT_EQ(BCryptDestroyHash(h), STATUS_INVALID_HANDLE);
  }
  EXPECT_EQ(BCryptCloseAlgorithmProvider(alg, 0), STATUS_SUCCESS);
}

// Binary, so that no byte is changed. A file that cannot be opened gives an empty string.
std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Imports the blob as public or private to suit the direction, then runs one OAEP operation. `out`
// is written only if the size query succeeds.
NTSTATUS rsa(bool encrypt, const Bytes& blob, const Bytes& in, Bytes& out) {
  BCRYPT_ALG_HANDLE alg;
  BCRYPT_KEY_HANDLE key = nullptr;
  NTSTATUS st = BCryptOpenAlgorithmProvider(&alg, BCRYPT_RSA_ALGORITHM, nullptr, 0);
  if (!BCRYPT_SUCCESS(st)) return st;
  Bytes b = blob, input = in;
  st = BCryptImportKeyPair(alg, nullptr, encrypt ? BCRYPT_RSAPUBLIC_BLOB : BCRYPT_RSAPRIVATE_BLOB, &key, b.data(),
                           static_cast<ULONG>(b.size()), 0);
  if (BCRYPT_SUCCESS(st)) {
    // `pad` holds a bare pointer to this string, so it must live through both calls.
    std::u16string sha = BCRYPT_SHA256_ALGORITHM;
    BCRYPT_OAEP_PADDING_INFO pad{sha.c_str(), nullptr, 0};
    ULONG size = 0;
    auto call = encrypt ? BCryptEncrypt : BCryptDecrypt;
    // The first call has no output buffer and only asks for the size; the second does the work.
    st = call(key, input.data(), static_cast<ULONG>(input.size()), &pad, nullptr, 0, nullptr, 0, &size, BCRYPT_PAD_OAEP);
    if (BCRYPT_SUCCESS(st)) {
      out.assign(size, 0);
      st = call(key, input.data(), static_cast<ULONG>(input.size()), &pad, nullptr, 0, out.data(), size, &size,
                BCRYPT_PAD_OAEP);
      // Cut to the length the second call reports, which may be less than the room given.
      out.resize(size);
    }
    BCryptDestroyKey(key);
  }
  BCryptCloseAlgorithmProvider(alg, 0);
  return st;
}

TEST(BCrypt, OaepInteroperatesWithOpensslBothWays) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  // The digest and the mask function are both set to SHA-256 to match the padding used by rsa(); a
  // difference in either would make decryption fail.
  const std::string opts = " -pkeyopt rsa_padding_mode:oaep -pkeyopt rsa_oaep_md:sha256 -pkeyopt rsa_mgf1_md:sha256";
  // The public blob is a 24-byte header, a 3-byte exponent and the modulus: 24 + 3 + 256 = 283 for
  // 2048 bits. The private one adds two primes of half the modulus size: 283 + 2 * 128 = 539. For
  // 3072 bits this gives 411 and 795.
  struct Size {
    int bits;
    size_t publicSize, privateSize;
  } sizes[] = {{2048, 283, 539}, {3072, 411, 795}};
  for (const Size& s : sizes) {
    std::string pem = dir / std::string("k").append(std::to_string(s.bits)).append(".pem");
    ASSERT_EQ(run_tool("openssl genrsa -out " + pem + " " + std::to_string(s.bits) + " 2>/dev/null").status, 0);
    Bytes pub, priv;
    int bits = 0;
    ASSERT_TRUE(pel::rsa_blobs_from_pem(slurp(pem), pub, priv, bits, nullptr));
    EXPECT_EQ(bits, s.bits);
    ASSERT_EQ(pub.size(), s.publicSize);
    ASSERT_EQ(priv.size(), s.privateSize);
    // The blobs open with the letters RSA1 for public and RSA2 for private.
    EXPECT_EQ(pub[0], 'R');
    EXPECT_EQ(pub[3], '1');
    EXPECT_EQ(priv[3], '2');
    // The modulus follows the 24-byte header and the 3-byte exponent.
    ToolResult modulus = run_tool("openssl rsa -in " + pem + " -noout -modulus");
    ASSERT_EQ(modulus.status, 0);
    std::string ours = pel::to_hex(Bytes(pub.begin() + 27, pub.end()));
    // openssl prints the modulus in capitals.
    for (char& c : ours) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(modulus.out, "Modulus=" + ours + "\n");
    // Same exponent and modulus in both blobs.
    EXPECT_TRUE(std::equal(pub.begin() + 24, pub.end(), priv.begin() + 24));

    // Ours encrypts with the public blob, openssl decrypts.
    Bytes secret(32);
    ASSERT_EQ(BCryptGenRandom(nullptr, secret.data(), 32, BCRYPT_USE_SYSTEM_PREFERRED_RNG), STATUS_SUCCESS);
    Bytes wrapped;
    ASSERT_EQ(rsa(true, pub, secret, wrapped), STATUS_SUCCESS);
    // RSA output is as long as the modulus, 256 or 384 bytes, however short the secret.
    EXPECT_EQ(wrapped.size(), static_cast<size_t>(s.bits / 8));
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before openssl reads it.
    std::ofstream(dir / "wrapped", std::ios::binary).write(reinterpret_cast<char*>(wrapped.data()), wrapped.size());
    // od and tr turn the raw bytes into one unbroken run of hex that can be compared with to_hex.
    ToolResult dec = run_tool("openssl pkeyutl -decrypt -inkey " + pem + opts + " -in " + (dir / "wrapped") +
                              " | od -An -tx1 -v | tr -d ' \\n'");
    ASSERT_EQ(dec.status, 0);
    EXPECT_EQ(dec.out, pel::to_hex(secret));

    // openssl encrypts, ours decrypts with the private blob (d derived from p, q).
    std::ofstream(dir / "plain", std::ios::binary) << "job key for the printer";
    ASSERT_EQ(run_tool("openssl pkeyutl -encrypt -inkey " + pem + opts + " -in " + (dir / "plain") + " -out " +
                       (dir / "sealed"))
                  .status,
              0);
    std::string sealed = slurp(dir / "sealed");
    Bytes opened;
    ASSERT_EQ(rsa(false, priv, Bytes(sealed.begin(), sealed.end()), opened), STATUS_SUCCESS);
    EXPECT_EQ(std::string(opened.begin(), opened.end()), "job key for the printer");
    // A damaged cipher text is refused, not decrypted to garbage.
    sealed[10] ^= 0x40;
    EXPECT_FALSE(BCRYPT_SUCCESS(rsa(false, priv, Bytes(sealed.begin(), sealed.end()), opened)));
  }
}

TEST(BCrypt, MalformedKeyBlobsAreRefused) {
  Bytes pub, priv;
  ASSERT_TRUE(pel::rsa_generate_blobs(2048, pub, priv));
  // Works on a copy and uses xor, so the byte is sure to change whatever the fresh key holds
  // there.
  auto with = [](Bytes b, size_t at, uint8_t x) {
    b[at] ^= x;
    return b;
  };
  Bytes shortBlob(priv.begin(), priv.end() - 1);
  // Each blob has one fault. Xor with 0x03 turns the public magic's 1 into a 2. Byte 4 is the low
  // byte of the bit length, so 2048 becomes 2049. The last byte of the private blob belongs to the
  // second prime; xor with 0x02 keeps it odd, but it no longer divides the modulus.
  struct Case {
    const char* what;
    Bytes blob;
    bool isPrivate;
  } cases[] = {
      {"public magic", with(pub, 3, 0x03), false},
      {"private blob as public", priv, false},
      {"public blob as private", pub, true},
      {"bit length", with(pub, 4, 0x01), false},
      {"one byte short", shortBlob, true},
      {"prime not a factor", with(priv, priv.size() - 1, 0x02), true},
      {"header only", Bytes(pub.begin(), pub.begin() + 24), false},
  };
  BCRYPT_ALG_HANDLE alg;
  ASSERT_EQ(BCryptOpenAlgorithmProvider(&alg, BCRYPT_RSA_ALGORITHM, nullptr, 0), STATUS_SUCCESS);
  for (Case& c : cases) {
    // Starts as a non-null value, so the null check below shows that the refused import cleared
    // it.
    BCRYPT_KEY_HANDLE key = reinterpret_cast<BCRYPT_KEY_HANDLE>(1);
    EXPECT_EQ(BCryptImportKeyPair(alg, nullptr, c.isPrivate ? BCRYPT_RSAPRIVATE_BLOB : BCRYPT_RSAPUBLIC_BLOB, &key,
                                  c.blob.data(), static_cast<ULONG>(c.blob.size()), 0),
              STATUS_INVALID_PARAMETER)
        << c.what;
    EXPECT_EQ(key, nullptr) << c.what;
  }
  BCryptCloseAlgorithmProvider(alg, 0);
}

TEST(BCrypt, RandomAndProviderRules) {
  Bytes a(32), b(32);
  ASSERT_EQ(BCryptGenRandom(nullptr, a.data(), 32, BCRYPT_USE_SYSTEM_PREFERRED_RNG), STATUS_SUCCESS);
  ASSERT_EQ(BCryptGenRandom(nullptr, b.data(), 32, BCRYPT_USE_SYSTEM_PREFERRED_RNG), STATUS_SUCCESS);
  EXPECT_NE(a, b);
  // A null provider is accepted only together with the system-generator flag.
  EXPECT_EQ(BCryptGenRandom(nullptr, a.data(), 32, 0), STATUS_INVALID_HANDLE);
  BCRYPT_ALG_HANDLE alg;
  EXPECT_EQ(BCryptOpenAlgorithmProvider(&alg, u"MD5", nullptr, 0), STATUS_NOT_FOUND);
  ASSERT_EQ(BCryptOpenAlgorithmProvider(&alg, BCRYPT_AES_ALGORITHM, nullptr, 0), STATUS_SUCCESS);
  std::u16string cbc = u"ChainingModeCBC";
  // GCM is the mode the other tests choose; this one is refused outright, so the provider is left
  // without it for the key made below.
  EXPECT_EQ(BCryptSetProperty(alg, BCRYPT_CHAINING_MODE, reinterpret_cast<PUCHAR>(cbc.data()),
                              static_cast<ULONG>((cbc.size() + 1) * 2), 0),
            STATUS_NOT_SUPPORTED);
  // Without GCM chosen, a key does not encrypt.
  Bytes key(32, 1), in(16), out(16), nonce(12), tag(16);
  BCRYPT_KEY_HANDLE k;
  // Creating the key succeeds without a mode and with no working memory passed in; the refusal
  // comes only at encryption.
  ASSERT_EQ(BCryptGenerateSymmetricKey(alg, &k, nullptr, 0, key.data(), 32, 0), STATUS_SUCCESS);
  BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info;
  BCRYPT_INIT_AUTH_MODE_INFO(info);
  info.pbNonce = nonce.data();
  info.cbNonce = 12;
  info.pbTag = tag.data();
  info.cbTag = 16;
  ULONG n;
  EXPECT_EQ(BCryptEncrypt(k, in.data(), 16, &info, nullptr, 0, out.data(), 16, &n, 0), STATUS_INVALID_PARAMETER);
  BCryptDestroyKey(k);
  EXPECT_EQ(BCryptCloseAlgorithmProvider(alg, 0), STATUS_SUCCESS);
  // A closed provider handle is refused, as a destroyed hash handle is.
  EXPECT_EQ(BCryptCloseAlgorithmProvider(alg, 0), STATUS_INVALID_HANDLE);
}

// The machine's OpenSSL configuration does not reach the platform's hashes:
// one that asks for a provider that is not there, one that does not parse or
// none at all, SHA-256 through the CNG calls in a fresh process (the
// configuration is read at OpenSSL's start) is what openssl makes without it.
TEST(BCrypt, Sha256DoesNotDependOnTheMachinesOpensslConfiguration) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  struct Case {
    const char* what;
    const char* config;  // null: no file
  } cases[] = {{"a provider that is not there",
                "openssl_conf = init\n[init]\nproviders = list\n[list]\nnothere = nothere_sect\n"
                "[nothere_sect]\nactivate = 1\n"},
               {"a file that does not parse", "[init\n= = =\n"},
               {"no file", nullptr}};
  // The child program hashes its argument, in a process where OpenSSL has not started yet.
  const std::string child = program_folder() + "/platform_child";
  // The reference is made with the variable removed. printf %s adds no newline, which would change
  // the digest, and -r puts the digest first on the line.
  const ToolResult want = run_tool("printf %s 'setup disk' | env -u OPENSSL_CONF openssl dgst -sha256 -r");
  ASSERT_EQ(want.status, 0);
  ASSERT_GE(want.out.size(), 64u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string config = dir / "openssl.cnf";
    // Removes the file of the round before, so that the last case really points to a file that is
    // not there.
    std::remove(config.c_str());
    if (c.config) write_file(config, c.config);
    const ToolResult got = run_tool("OPENSSL_CONF='" + config + "' '" + child + "' sha256 'setup disk'");
    EXPECT_EQ(got.status, 0);
    // The first 64 characters of the openssl line are the digest in hex; the file name follows
    // them.
    EXPECT_EQ(got.out, "before 0 after 1 " + want.out.substr(0, 64) + "\n");
  }
}

}  // namespace

// A program is started without libcrypto and takes it at its first hash:
// the digest is the published one for "abc".
TEST(BCrypt, LibcryptoComesWithTheFirstCallNotTheStart) {
  const ToolResult r = run_tool("'" + program_folder() + "/platform_child' sha256 abc");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "before 0 after 1 ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\n");
}
