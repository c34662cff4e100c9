// Any bytes as nft's JSON ruleset: read and followed through its chains.
#include <cstddef>
#include <cstdint>
#include <string>

#include "install/firewall_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string why;
  const std::string json(reinterpret_cast<const char*>(data), size);
  probe::EvaluateNftRuleset(json, &why);
  probe::EvaluateNftDatagram(json, probe::DiscoveryDatagram::kSnmpAnswer, &why);
  return 0;
}
