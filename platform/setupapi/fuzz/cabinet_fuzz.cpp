// Arbitrary cabinets: reading the directory and expanding every member never
// crashes, never passes the caps, and a member that expands has the
// size the directory gave.
#include <cassert>
#include <cstdint>
#include <string>

#include "platform/cabinet.h"
#include "platform/expand.h"
#include "platform/winerror.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  pel::setup::Cabinet cab;
  if (cab.open_bytes(bytes) != ERROR_SUCCESS) return 0;
  uint64_t total = 0;
  for (const auto& m : cab.members()) {
    assert(pel::setup::valid_member_name(m.name) && m.size <= pel::setup::kExpandMaxBytes);
    total += m.size;
  }
  assert(total <= uint64_t(size) * pel::setup::kExpandMaxRatio);
  for (const auto& m : cab.members()) {
    std::string out;
    if (cab.extract_bytes(m.name, &out) == ERROR_SUCCESS) assert(out.size() == m.size);
  }
  return 0;
}
