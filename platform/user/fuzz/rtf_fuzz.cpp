// Rich text from outside bytes: the reader must stop inside the buffer and
// within its limits whatever the stream holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <cstring>
#include <string_view>

#include "../src/controls/rtf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of its own exact size, so a read past the end is seen.
  auto buffer = std::make_unique<char[]>(size ? size : 1);
  if (size) std::memcpy(buffer.get(), data, size);
  const auto doc = pel::user::rtf::read(std::string_view(buffer.get(), size));
  if (doc.runs.size() > pel::user::rtf::kMaxRuns) std::abort();
  size_t chars = 0;
  for (const auto& r : doc.runs) {
    if (r.text.empty()) std::abort();
    chars += r.text.size();
  }
  // No character comes from nothing: each costs at least one input byte.
  if (chars > size) std::abort();
  if (doc.status != pel::user::rtf::Status::ok && doc.offset > size) std::abort();
  return 0;
}
