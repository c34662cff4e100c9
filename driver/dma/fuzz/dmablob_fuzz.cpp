// The key-wrapped blob reader on arbitrary bytes, with both private keys in
// place so that wrapped secrets unwrap and payloads open: never a crash, only
// its documented results, and an opened payload opens the same way again
// into a buffer of exactly its size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DmaBlob.h"
#include "dmablob_fuzz_keys.h"
#include "pel_fuzz_folder.h"
#include "platform/keys.h"

namespace {

// A private root of this process whose key file names both key pairs.
void MakeRoot() {
  const std::string config = pel_fuzz::root() + "/config";
  pel::Bytes pub[2], priv[2];
  for (int k = 0; k < 2; ++k) {
    int bits = 0;
    std::string error;
    if (!pel::rsa_blobs_from_pem(kFuzzPem[k], pub[k], priv[k], bits, &error)) std::abort();
    pel_fuzz::put(config + "/key" + std::to_string(k) + ".blob", priv[k].data(), priv[k].size());
  }
  const std::string ini = "[keys]\nDataKey=000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f\n"
                          "Nonce=a0a1a2a3a4a5a6a7a8a9aaab\nLegacyKey=5a3c0f99\nKeyId0=" +
                          pel::to_hex(pel::sha256(pub[0])) + "\nKeyId1=" + pel::to_hex(pel::sha256(pub[1])) +
                          "\nPublicBlob=" + pel::to_hex(pub[0]) + "\nPrivateBlob0=key0.blob\nPrivateBlob1=key1.blob\n";
  pel_fuzz::put(config + "/secrets.ini", ini);
  pel::SecretKeys keys;
  std::string error;
  if (!pel::load_secret_keys(keys, true, &error)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  MakeRoot();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<BYTE> blob(data, data + size);  // exact bounds for the sanitizer
  std::vector<BYTE> out(size + 1);
  DWORD needed = 0;
  const int rc = DmaBlob_Open(blob.data(), static_cast<DWORD>(blob.size()), out.data(),
                              static_cast<DWORD>(out.size()), &needed);
  if (rc != 0 && rc != 3 && rc != 4 && rc != 99) std::abort();
  // GCM text is as long as its plain text.
  if (rc == 0 && needed > size) std::abort();
  if (rc == 0 && needed) {
    std::vector<BYTE> again(needed);
    DWORD second = 0;
    if (DmaBlob_Open(blob.data(), static_cast<DWORD>(blob.size()), again.data(), needed, &second) != 0 ||
        second != needed || std::memcmp(again.data(), out.data(), needed) != 0)
      std::abort();
    if (DmaBlob_Open(blob.data(), static_cast<DWORD>(blob.size()), again.data(), needed - 1, &second) != 99)
      std::abort();
  }
  return 0;
}
