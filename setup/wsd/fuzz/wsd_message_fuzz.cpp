// WS-Discovery datagrams as the client reads them: any bytes a peer sends.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "wsd/ws_discovery.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<wsd::Match> matches;
  wsd::ParseMatches(data, size, "", &matches);
  wsd::ParseMatches(data, size, "urn:uuid:11111111-2222-4333-8444-555555555555", &matches);
  return 0;
}
