// Any bytes as the management library's settings file "<root>/pelmgmt.ini":
// the read community is the file's value when a port can take it whole, and
// the default "walnut" otherwise.
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "system/snmp_community.h"

namespace {

// The run's own root folder, never destroyed: the exit handler still reads it.
const std::string& root() {
  static const std::string* dir = [] {
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/snmp-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(root(), ec);
    });
    setenv("PEL_ROOT", pattern.c_str(), 1);
    return new std::string(pattern);
  }();
  return *dir;
}

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = root() + "/pelmgmt.ini";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  ::chmod(path.c_str(), 0644);
  const std::u16string community = setupcore::SnmpReadCommunity();
  check(!community.empty() && community.size() <= 32);
  check(community.find(u'\0') == std::u16string::npos);
  // Others may not write the file it trusts.
  ::chmod(path.c_str(), 0666);
  check(setupcore::SnmpReadCommunity() == u"walnut");
  return 0;
}
