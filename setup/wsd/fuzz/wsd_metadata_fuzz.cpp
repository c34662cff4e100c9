// A device's WS-Transfer GetResponse as the client reads it.
#include <cstddef>
#include <cstdint>

#include "wsd/ws_discovery.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  wsd::DeviceMetadata metadata;
  if (wsd::ParseMetadata(data, size, &metadata)) (void)wsd::HardwareId(metadata);
  return 0;
}
