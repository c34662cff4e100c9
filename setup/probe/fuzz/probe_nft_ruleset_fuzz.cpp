// Any bytes as nft's JSON ruleset: read and followed through its chains.
#include <cstddef>
#include <cstdint>
#include <string>

#include "install/firewall_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string why;
  probe::EvaluateNftRuleset(std::string(reinterpret_cast<const char*>(data), size), &why);
  return 0;
}
