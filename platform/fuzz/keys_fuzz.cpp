// Arbitrary secrets files read as the machine's codec keys, in a private
// root folder of the run: a file either loads whole with every entry at its
// length, or is refused with a reason and nothing loaded.
#include <cstdint>
#include <string>

#include "pel_fuzz_folder.h"
#include "platform/keys.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string config = pel_fuzz::root() + "/config";
  // Blobs of the right and the wrong length for the names a file may give.
  const uint8_t blob[795] = {};
  pel_fuzz::put(config + "/a.blob", blob, 539);
  pel_fuzz::put(config + "/b.blob", blob, 795);
  pel_fuzz::put(config + "/c.blob", blob, 100);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pel_fuzz::put(pel::secrets_path(), data, size);
  for (bool withPrivate : {false, true}) {
    pel::SecretKeys keys;
    std::string error;
    const bool ok = pel::load_secret_keys(keys, withPrivate, &error);
    if (ok != error.empty() && ok) __builtin_trap();
    if (!ok && (!keys.dataKey.empty() || !keys.publicBlob.empty())) __builtin_trap();
    if (ok && (keys.dataKey.size() != 32 || keys.nonce.size() != 12 || keys.publicBlob.size() != 283)) __builtin_trap();
    if (ok && withPrivate && (keys.privateBlob[0].size() != 539 || keys.privateBlob[1].size() != 795)) __builtin_trap();
  }
  return 0;
}
