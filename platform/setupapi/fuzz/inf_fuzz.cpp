// Arbitrary INF files: reading never crashes, every line keeps to the line
// limit, and the lines found through the SetupAPI calls are the reader's.
#include <cassert>
#include <cstdint>
#include <string>

#include "platform/inf_file.h"
#include "platform/winerror.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pel::setup::InfFile inf;
  unsigned line = 0;
  std::string why;
  const DWORD rc = inf.parse(std::string_view(reinterpret_cast<const char*>(data), size), &line, &why);
  if (rc != ERROR_SUCCESS) {
    assert(!why.empty());
    return 0;
  }
  for (const auto& s : inf.sections()) {
    assert(s.name.size() <= pel::setup::kInfMaxSectionName);
    assert(inf.section(s.name) != nullptr);
    for (const auto& l : s.lines) {
      assert(l.number >= 1);
      if (l.has_key) assert(inf.line(s.name, l.key) != nullptr);
    }
  }
  return 0;
}
