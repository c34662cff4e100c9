// Arbitrary secrets files read as the machine's codec keys, in a private
// root folder of the run: a file either loads whole with every entry at its
// length, or is refused with a reason and nothing loaded.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/keys.h"

namespace {

std::string g_root;

void remove_root() { std::filesystem::remove_all(g_root); }

void write_file(const std::string& path, const uint8_t* data, size_t size, mode_t mode) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
  if (fd < 0) std::abort();
  if (size && ::write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
  ::fchmod(fd, mode);
  ::close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* tmp = std::getenv("TMPDIR");
  g_root = std::string(tmp && *tmp ? tmp : "/tmp") + "/pel-keys-fuzz-XXXXXX";
  if (!mkdtemp(g_root.data())) std::abort();
  std::atexit(remove_root);
  ::chmod(g_root.c_str(), 0700);
  if (::mkdir((g_root + "/config").c_str(), 0700) != 0) std::abort();
  setenv("PEL_ROOT", g_root.c_str(), 1);
  // Blobs of the right and the wrong length for the names a file may give.
  const uint8_t blob[795] = {};
  write_file(g_root + "/config/a.blob", blob, 539, 0600);
  write_file(g_root + "/config/b.blob", blob, 795, 0600);
  write_file(g_root + "/config/c.blob", blob, 100, 0600);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  write_file(pel::secrets_path(), data, size, 0600);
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
