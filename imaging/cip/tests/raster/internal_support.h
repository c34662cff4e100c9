// Files of the library's own container ("CIPF"), written here field by field.
#pragma once
#include <cstdint>
#include <vector>

#include "framework/base/cip_colortype.h"
#include "framework/base/cip_datatype.h"
#include "framework/base/cip_encodetype.h"

namespace internal_support {

// Builds a container file in memory for the reader tests: the header fields go out in a fixed
// order, most significant byte first, followed by the palette and data just as given. A test
// changes single fields of the struct and then asks for the bytes, and nothing is checked, so
// contradictory headers can be written too.
inline void put_be(std::vector<uint8_t>& out, uint64_t v, int bytes) {
  for (int s = (bytes - 1) * 8; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

struct Internal {
  uint32_t magic = 0x43495046, version = 0x00010000;
  uint64_t width = 4, height = 2;
  uint16_t bits = 8, samples = 1;
  int32_t data_type = cip::CIP_DataType_u_integer::instance()->id();
  int32_t encode_type = cip::CIP_EncodeType_raw::instance()->id();
  int32_t colour_type = cip::CIP_ColorType_gray::instance()->id();
  uint16_t palette_bits = 0, palette_channels = 0;
  uint32_t palette_entries = 0;
  std::vector<uint8_t> palette;  // as stored
  std::vector<uint8_t> data;
  // The data byte count; the data's size when 0 is not meant.
  uint64_t data_bytes = ~uint64_t{0};

  std::vector<uint8_t> bytes() const {
    std::vector<uint8_t> out;
    put_be(out, magic, 4);
    put_be(out, version, 4);
    // All ones marks "not set" and stands for the real size of the data, so a test can still claim
    // a count of 0 or a wrong one.
    put_be(out, data_bytes == ~uint64_t{0} ? data.size() : data_bytes, 8);
    put_be(out, width, 8);
    put_be(out, height, 8);
    put_be(out, bits, 2);
    put_be(out, samples, 2);
    put_be(out, static_cast<uint32_t>(data_type), 4);
    put_be(out, static_cast<uint32_t>(encode_type), 4);
    put_be(out, static_cast<uint32_t>(colour_type), 4);
    put_be(out, palette_bits, 2);
    put_be(out, palette_channels, 2);
    put_be(out, palette_entries, 4);
    out.insert(out.end(), palette.begin(), palette.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
  }
};

}  // namespace internal_support
