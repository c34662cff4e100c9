/*
 * Converts secret texts between plain and stored form and seals secrets for the device. One switch
 * selects the form for the whole process: the sealed blob, or the legacy form, which is an XOR
 * with a four-byte key followed by Base64. The job keys live in one static set that must be
 * created before a job's secrets are sealed with it, and callers get pointers into that set.
 * Working buffers that held plain text are overwritten before they are freed.
 */
#include "TzSecret.h"

#include <cstring>
#include <string>

#include "BlobEncrypt.h"
#include "platform/codepage.h"
#include "platform/keys.h"
#include "psmem.h"

namespace {

// Must have the same setting when a text is read back as when it was stored, because the stored
// text is not examined to find out its form.
bool g_blobCodec = false;

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Value(char c) {
  // strchr also finds the terminating NUL of the alphabet, so without the test a NUL would count
  // as digit 64.
  const char* p = c ? std::strchr(kAlphabet, c) : nullptr;
  return p ? static_cast<int>(p - kAlphabet) : -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

bool LegacyKey(BYTE key[4]) {
  pel::SecretKeys keys;
  std::string error;
  // The scramble indexes the key modulo 4, so a key of another length is refused here.
  if (!pel::load_secret_keys(keys, false, &error) || keys.legacyKey.size() != 4) return false;
  std::memcpy(key, keys.legacyKey.data(), 4);
  return true;
}

void Wipe(void* p, size_t n) {
  // Writing through a volatile pointer keeps the compiler from dropping the stores just because
  // the memory is freed or goes out of scope next.
  volatile BYTE* b = static_cast<volatile BYTE*>(p);
  while (n--) *b++ = 0;
}

}  // namespace

void tzLib_SetBlobCodec(BOOL on) { g_blobCodec = on != FALSE; }
BOOL tzLib_IsBlobCodecOn() { return g_blobCodec ? TRUE : FALSE; }

char* tzLib_WideToAnsi(const WCHAR* text, int* bytes) {
  if (!text) return nullptr;
  const int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return nullptr;
  char* out = static_cast<char*>(psmem_memalloc(static_cast<size_t>(n) + 1, __FILE__, __LINE__));
  if (!out) return nullptr;
  BOOL usedDefault = FALSE;
  // A character that had to be replaced by the default one fails the whole conversion, since a
  // secret with a changed character would be a different secret. The half-converted copy is wiped
  // first.
  if (WideCharToMultiByte(CP_ACP, 0, text, -1, out, n, nullptr, &usedDefault) != n || usedDefault) {
    Wipe(out, static_cast<size_t>(n));
    psmem_memfree(out, __FILE__, __LINE__);
    return nullptr;
  }
  // n counts the terminator, the reported length does not.
  if (bytes) *bytes = n - 1;
  return out;
}

WCHAR* tzLib_AnsiToWide(const char* text) {
  if (!text) return nullptr;
  const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (n <= 0) return nullptr;
  WCHAR* out = static_cast<WCHAR*>(psmem_memalloc((static_cast<size_t>(n) + 1) * sizeof(WCHAR), __FILE__, __LINE__));
  if (out && MultiByteToWideChar(CP_ACP, 0, text, -1, out, n) != n) {
    psmem_memfree(out, __FILE__, __LINE__);
    return nullptr;
  }
  return out;
}

// XOR is its own inverse, so the same call scrambles and unscrambles. When out is too small it is
// filled as far as it goes, *done tells how far, and the result is -3.
int tzLib_LegacyScramble(const BYTE* in, int length, BYTE* out, int outSize, int* done) {
  if (!in || !out) return -1;
  if (length <= 0) return -2;
  BYTE key[4];
  if (!LegacyKey(key)) return -1;
  int i = 0;
  for (; i < length && i < outSize; ++i) out[i] = in[i] ^ key[i % 4];
  if (done) *done = i;
  return i < length ? -3 : 0;
}

int tzLib_LegacyBase64Encode(const BYTE* in, int length, char* out, int* outSize) {
  if (!in || !out || !outSize) return -1;
  if (length <= 0) return -2;
  // Every started group of 3 bytes takes 4 characters: 5 bytes need (5 + 2) / 3 * 4 = 8. The
  // terminator is not included, so callers add a byte for it.
  const int need = (length + 2) / 3 * 4;
  if (*outSize < need) {
    *outSize = need;
    return -3;
  }
  DWORD written = 0;
  BlobEncrypt_Base64Encode(in, static_cast<DWORD>(length), out, &written);
  *outSize = static_cast<int>(written);
  return 0;
}

int tzLib_LegacyBase64Decode(const char* text, int length, BYTE* out, int* outSize) {
  if (!text || !out || !outSize) return -1;
  if (length <= 0 || length % 4) return -2;
  // Padding lowers the need by one byte per sign: "QUI=" has 4 / 4 * 3 - 1 = 2 bytes. Blanks
  // inside the text are counted here although they yield nothing, so this can be more than is
  // written.
  int need = length / 4 * 3;
  if (text[length - 1] == '=') --need;
  if (length >= 2 && text[length - 2] == '=') --need;
  if (*outSize < need) {
    *outSize = need;
    return -3;
  }
  int o = 0, i = 0;
  bool end = false;
  while (!end && i < length && text[i]) {
    int v[4] = {0, 0, 0, 0}, got = 0;
    while (got < 4 && i < length && text[i]) {
      const char c = text[i++];
      if (IsBlank(c)) continue;
      // Padding is accepted only after two digits of a group; earlier it falls through to the
      // alphabet test and is rejected.
      if (c == '=' && got >= 2) {
        end = true;
        break;
      }
      v[got] = Value(c);
      if (v[got] < 0) return -2;  // outside the alphabet
      ++got;
    }
    // A single digit carries 6 bits, too few for a byte, so it ends the decoding.
    if (got < 2) break;
    const uint32_t w = static_cast<uint32_t>(v[0] << 18 | v[1] << 12 | v[2] << 6 | v[3]);
    // A group of got digits yields got - 1 bytes. For "QUI=" the digits 16, 20 and 8 make w =
    // 0x414200, which gives 0x41 and 0x42.
    for (int j = 0; j < got - 1 && o < *outSize; ++j) out[o++] = static_cast<BYTE>(w >> (16 - 8 * j));
  }
  *outSize = o;
  return 0;
}

// Each of the four branches fills buffer with the converted ANSI text and sets ok. Failures inside
// a branch do not return, so that all paths reach the common wiping and freeing at the end. *out
// is written only on success.
int tzLib_ConvertSecretText(int mode, const WCHAR* text, WCHAR** out) {
  if (!text || !*text || !out) return 0;
  int n = 0;
  char* ansi = tzLib_WideToAnsi(text, &n);
  if (!ansi) return 0;  // not exactly representable: refused, never stored altered
  BYTE* buffer = nullptr;
  size_t bufferSize = 0;
  bool ok = false;
  if (g_blobCodec && mode == 1) {
    bufferSize = static_cast<size_t>(BlobEncrypt_TextSizeFor(n));
    BYTE* sealed = static_cast<BYTE*>(psmem_memalloc(static_cast<size_t>(n) + 16, __FILE__, __LINE__));
    buffer = static_cast<BYTE*>(psmem_memalloc(bufferSize, __FILE__, __LINE__));
    DWORD sealedLength = 0, textLength = 0;
    ok = sealed && buffer &&
         BlobEncrypt_SealFixedBlob(0, reinterpret_cast<BYTE*>(ansi), static_cast<DWORD>(n),
                                   static_cast<DWORD>(n) + 16, sealed, &sealedLength) == BLOB_OK &&
         BlobEncrypt_Base64Encode(sealed, sealedLength, reinterpret_cast<char*>(buffer), &textLength) == BLOB_OK;
    if (sealed) psmem_memfree(sealed, __FILE__, __LINE__);
  } else if (g_blobCodec) {
    const int plainSize = BlobEncrypt_PlainSizeFor(n);
    DWORD decodedSize = 0;
    if (plainSize > 0 && n % 4 == 0) {
      // Without an output buffer the decoder is called just for the decoded size.
      BlobEncrypt_Base64Decode(ansi, static_cast<DWORD>(n), nullptr, &decodedSize);
      bufferSize = static_cast<size_t>(plainSize);
      BYTE* decoded = static_cast<BYTE*>(psmem_memalloc(decodedSize + 1, __FILE__, __LINE__));
      buffer = static_cast<BYTE*>(psmem_memalloc(bufferSize, __FILE__, __LINE__));
      DWORD got = decodedSize, plainLength = 0;
      ok = decoded && buffer && BlobEncrypt_Base64Decode(ansi, static_cast<DWORD>(n), decoded, &got) == BLOB_OK &&
           BlobEncrypt_OpenFixedBlob(decoded, got, static_cast<DWORD>(bufferSize) - 1, buffer, &plainLength) ==
               BLOB_OK;
      if (decoded) {
        Wipe(decoded, decodedSize);
        psmem_memfree(decoded, __FILE__, __LINE__);
      }
    }
  } else if (mode == 1) {
    bufferSize = static_cast<size_t>((n + 2) / 3 * 4 + 1);
    buffer = static_cast<BYTE*>(psmem_memalloc(bufferSize, __FILE__, __LINE__));
    BYTE* work = static_cast<BYTE*>(psmem_memalloc(static_cast<size_t>(n) + 1, __FILE__, __LINE__));
    // One byte of the buffer is kept out of the size passed on, as room for the terminator: n = 5
    // allocates 9 and offers 8.
    int done = 0, textSize = static_cast<int>(bufferSize) - 1;
    ok = buffer && work && tzLib_LegacyScramble(reinterpret_cast<BYTE*>(ansi), n, work, n + 1, &done) == 0 &&
         tzLib_LegacyBase64Encode(work, n, reinterpret_cast<char*>(buffer), &textSize) == 0;
    if (work) {
      Wipe(work, static_cast<size_t>(n) + 1);
      psmem_memfree(work, __FILE__, __LINE__);
    }
  } else {
    bufferSize = static_cast<size_t>(n / 4 * 3 + 1);
    buffer = static_cast<BYTE*>(psmem_memalloc(bufferSize, __FILE__, __LINE__));
    BYTE* work = static_cast<BYTE*>(psmem_memalloc(bufferSize, __FILE__, __LINE__));
    int got = static_cast<int>(bufferSize) - 1, done = 0;
    // The reverse order of storing: Base64 comes off first, then the XOR. A text that decodes to
    // nothing is refused.
    ok = buffer && work && tzLib_LegacyBase64Decode(ansi, n, work, &got) == 0 && got > 0 &&
         tzLib_LegacyScramble(work, got, buffer, static_cast<int>(bufferSize) - 1, &done) == 0;
    if (work) {
      Wipe(work, bufferSize);
      psmem_memfree(work, __FILE__, __LINE__);
    }
  }
  // The result has to be made before the wiping below, as it is converted from buffer.
  WCHAR* result = ok ? tzLib_AnsiToWide(reinterpret_cast<char*>(buffer)) : nullptr;
  Wipe(ansi, static_cast<size_t>(n));
  psmem_memfree(ansi, __FILE__, __LINE__);
  if (buffer) {
    Wipe(buffer, bufferSize);
    psmem_memfree(buffer, __FILE__, __LINE__);
  }
  if (!result) return 0;
  *out = result;
  return 1;
}

namespace {
struct JobKeys {
  BYTE secret[32];
  BYTE salt[32];
  BYTE iv[12];
  BYTE hashKey[32];
  BYTE wrapped[256];
};
// All zero until the first successful tzLib_NewJobKeys.
JobKeys g_keys{};
}  // namespace

// Works on a local set, so a failure leaves the keys of the current job in force. The local copy
// is wiped either way.
int tzLib_NewJobKeys() {
  JobKeys fresh{};
  const int rc = BlobEncrypt_MakeJobKeys(fresh.secret, 32, fresh.salt, 32, fresh.iv, 12, fresh.hashKey, fresh.wrapped);
  if (rc == BLOB_OK) {
    Wipe(&g_keys, sizeof g_keys);  // the old job's keys do not linger
    g_keys = fresh;
  }
  Wipe(&fresh, sizeof fresh);
  return rc;
}

// The pointer leads into the shared set: the next successful tzLib_NewJobKeys changes the bytes
// behind it. The lengths are not returned; they are those of the JobKeys arrays.
const BYTE* tzLib_GetJobKey(const char* name) {
  if (!name) return nullptr;
  if (!std::strcmp(name, "SECRET")) return g_keys.secret;
  if (!std::strcmp(name, "SALT")) return g_keys.salt;
  if (!std::strcmp(name, "IV")) return g_keys.iv;
  if (!std::strcmp(name, "HASHKEY")) return g_keys.hashKey;
  if (!std::strcmp(name, "RSAENCRYPTEDKEY")) return g_keys.wrapped;
  return nullptr;
}

int tzLib_EncryptForDevice(const char* plain, char* out, DWORD outSize, const BYTE* salt, const BYTE* nonceSlot,
                           const BYTE* dataKey, const BYTE* wrappedKey) {
  if (!plain || !out || !salt || !dataKey || !wrappedKey) return BLOB_FAILED;
  const size_t n = std::strlen(plain);
  // An empty text counts as success but leaves out untouched, so BLOB_OK alone does not prove that
  // out was filled.
  if (n == 0) return BLOB_OK;
  if (n > BLOB_PLAIN_LIMIT) return BLOB_UNSUPPORTED;
  // A fresh nonce per blob: one nonce for every secret of a job would reuse
  // it under the same data key. It travels in the blob.
  BYTE nonce[12];
  if (BlobEncrypt_Random(12, nonce)) return BLOB_FAILED;
  // The blob takes 364 bytes besides the text. If the seal reports that full length, a text of 10
  // makes 374 bytes, (374 + 2) / 3 * 4 = 500 characters, and outSize must be at least 501.
  const DWORD total = static_cast<DWORD>(364 + n);
  std::string blob(total, '\0');
  DWORD length = 0;
  int rc = BlobEncrypt_SealJobBlob(0, 0, salt, 32, nonce, 12, dataKey, wrappedKey,
                                   reinterpret_cast<const BYTE*>(plain), static_cast<DWORD>(n), total,
                                   reinterpret_cast<BYTE*>(blob.data()), &length);
  if (rc) return rc;
  const DWORD textLength = (length + 2) / 3 * 4;
  // Checked before anything is copied, which keeps the caller's buffer unchanged on failure.
  if (textLength + 1 > outSize) return BLOB_FAILED;
  std::string text(textLength, '\0');
  BlobEncrypt_Base64Encode(reinterpret_cast<const BYTE*>(blob.data()), length, text.data(), nullptr);
  std::memcpy(out, text.c_str(), textLength + 1);
  return BLOB_OK;
}
