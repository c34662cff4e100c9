// Arbitrary SZDD and KWAJ files (and anything else, copied): expansion never
// crashes and never writes past the caps.
#include <cassert>
#include <cstdint>
#include <string>

#include "platform/expand.h"
#include "platform/winerror.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::string out, why;
  const DWORD rc = pel::setup::expand_bytes(bytes, &out, &why);
  const auto packing = pel::setup::packing_of(bytes.data(), bytes.size());
  if (rc != ERROR_SUCCESS) {
    assert(out.empty() && !why.empty());
  } else if (packing == pel::setup::Packing::szdd || packing == pel::setup::Packing::kwaj) {
    assert(out.size() <= pel::setup::expand_limit(size));
  } else {
    assert(out == bytes);
  }
  return 0;
}
