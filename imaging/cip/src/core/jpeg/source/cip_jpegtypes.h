// Records shared by the JPEG-family readers.
#pragma once
#include <cstdint>

namespace cip {

struct CIP_JPEGTypes {
  // One APP segment of a stream: marker 0xE0..0xEF, data bytes (the length
  // field less 2), and the codec context's own copy of the data.
  struct APPSegment {
    uint32_t marker;
    uint16_t length;
    const uint8_t* data;
  };
};

}  // namespace cip
