// Arbitrary hive files: never a crash, and what is accepted writes back to a
// text that reads as the same hive.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/winreg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string once, twice;
  if (!pel::registry_check_text(std::string_view(reinterpret_cast<const char*>(data), size), once)) return 0;
  if (!pel::registry_check_text(once, twice) || once != twice) std::abort();
  return 0;
}
