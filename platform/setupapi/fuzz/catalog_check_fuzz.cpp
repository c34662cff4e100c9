// Any bytes as a driver package's catalog: the check passes only when every
// line names one of the package's files with that file's digest, as
// sha256sum gives them, and otherwise says why.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "../src/catalog_check.h"
#include "pel_fuzz_folder.h"
#include "platform/winerror.h"

namespace {

// The package's files and the digests sha256sum gives them; "a.txt" is
// staged anew, so its staged copy is the one that counts.
const std::map<std::string, std::string> kDigests = {
    {"a.txt", "9ac007af3de930baf647288da0c843b26a5f046a3fe1351f1bb039b242d22cdf"},
    {"sub/b.dat", "3e23e8160039594a33894f6564e1b1348bbd7a0088d42c4acb73eeaed59c009d"},
};

using pel_fuzz::put;

// The run's folder with the package's files and the staged copy.
const std::string& folder() {
  static const std::string& dir = []() -> const std::string& {
    const std::string& d = pel_fuzz::folder();
    put(d + "/package/a.txt", "old\n");
    put(d + "/package/sub/b.dat", "b");
    put(d + "/staged/a.txt", "staged\n");
    return d;
  }();
  return dir;
}

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string package = folder() + "/package", staged = folder() + "/staged";
  const std::string text(reinterpret_cast<const char*>(data), size);
  put(package + "/pel.cat", text);
  std::string why;
  const DWORD rc = pel::setup::check_catalog(staged, package, "pel.cat", &why);
  if (rc != ERROR_SUCCESS) {
    check((rc == ERROR_INVALID_DATA || rc == ERROR_FILE_NOT_FOUND) && !why.empty());
    return 0;
  }
  // Passed: each non-empty line is a known file's digest and its name.
  size_t start = 0, lines = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    check(line.size() > 66);
    const auto known = kDigests.find(line.substr(66));
    check(known != kDigests.end() && known->second == line.substr(0, 64));
    ++lines;
  }
  check(lines > 0);
  return 0;
}
