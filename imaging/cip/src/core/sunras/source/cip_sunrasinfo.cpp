/*
 * Parses the 32-byte header of a Sun raster file into the image description and leaves the storage
 * at the first image line. The magic number is checked on its own first, so another format is
 * turned down quietly, while a damaged Sun file is reported. The colour map after the header is
 * either turned into a palette, for 8-bit images with map type 1, or skipped.
 */
#include "core/sunras/source/cip_sunrasinfo.h"

#include "framework/io/cip_inputstorage.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

// Builds the value from single bytes, so it does not depend on the machine's byte order: 59 A6 6A
// 95 gives 0x59A66A95. The bytes are widened before shifting, which keeps a set top bit out of
// signed arithmetic.
uint32_t big_u32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

}  // namespace

bool CIP_SunrasInfo::load_format(CIP_InputStorage* storage) {
  uint8_t head[32];
  if (storage->read(head, 4) != 4) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_SunrasInfo::load()");
    return false;
  }
  if (big_u32(head) != kMagic) return false;
  if (storage->read(head + 4, 28) != 28) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_SunrasInfo::load()");
    return false;
  }
  // Header words are 4 bytes each, after the magic number; the one at byte 16 is not used.
  const uint32_t w = big_u32(head + 4), h = big_u32(head + 8), depth = big_u32(head + 12);
  const uint32_t type = big_u32(head + 20), map_type = big_u32(head + 24), map_length = big_u32(head + 28);
  if (w == 0 || h == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_INVALID_DATA, "CIP_SunrasInfo::load()");
    return false;
  }
  width = w;
  height = h;
  switch (depth) {
    case 1:
      bits_per_sample = 1;
      samples_per_pixel = 1;
      color_type(CIP_ColorType_gray_reverse::instance());
      break;
    case 8:
      bits_per_sample = 8;
      samples_per_pixel = 1;
      // With a map, the samples are indexes and the colour type describes the palette entries,
      // which is why one sample per pixel goes with RGB.
      color_type(map_type == 1 && map_length != 0 ? CIP_ColorType_s_rgb::instance()
                                                  : CIP_ColorType_gray::instance());
      break;
    case 24:
    case 32:
      bits_per_sample = 8;
      samples_per_pixel = depth == 24 ? 3 : 4;
      color_type(depth == 24 ? CIP_ColorType_s_rgb::instance() : CIP_ColorType_cmyk::instance());
      break;
    default:
      CIP_REPORT(manager_, CIP_STATUS_ERROR_INVALID_DATA, "CIP_SunrasInfo::load()");
      return false;
  }
  if (type > 3) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_INVALID_DATA, "CIP_SunrasInfo::load()");
    return false;
  }
  // Types 0, 1 and 3 all hold raw lines; they differ in channel order, which the reader derives
  // from type().
  encode_type(type == 2 ? static_cast<const CIP_EncodeType*>(CIP_EncodeType_byte_encode::instance())
                        : CIP_EncodeType_raw::instance());
  type_ = type;
  if (map_type == 1 && depth == 8) {
    if (!read_colour_map(storage, map_length)) return false;
  } else if (map_type == 0 || map_type == 1) {
    // Even a map that is not used must be passed, or its bytes would be read as the first image
    // lines.
    if (map_length != 0 && storage->move(map_length) != int64_t(map_length)) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_SunrasInfo::load()");
      return false;
    }
  } else {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_INVALID_DATA, "CIP_SunrasInfo::load()");
    return false;
  }
  colour_map_type_ = map_type;
  data_type(CIP_DataType_u_integer::instance());
  return true;
}

// The map is stored as planes (all red, all green, all blue); the palette
// wants whole entries.
bool CIP_SunrasInfo::read_colour_map(CIP_InputStorage* storage, uint32_t length) {
  // The three planes must be of equal size: 768 bytes make 256 entries, while 0 or 500 bytes are
  // refused.
  if (length == 0 || length % 3 != 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_INVALID_DATA, "CIP_SunrasInfo::load()");
    return false;
  }
  // A map the data cannot hold is a short read: say so before asking for
  // memory the header alone names (up to 8 GB).
  const int64_t size = storage->size();
  // The check is left out when the storage gives a negative size; the read below still catches a
  // short map.
  if (size >= 0 && size - storage->position() < int64_t(length)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_SunrasInfo::load()");
    return false;
  }
  // One allocation serves both layouts: the planes as read in the first half, the reordered table
  // in the second. The 64-bit product keeps a large length from wrapping.
  const uint64_t bytes = uint64_t(length) * 2;
  auto* buffer = static_cast<uint8_t*>(manager_->allocate(bytes));
  if (!buffer) return false;
  if (storage->read(buffer, length) != int64_t(length)) {
    manager_->deallocate(buffer);
    CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_SunrasInfo::load()");
    return false;
  }
  const uint32_t entries = length / 3;
  uint8_t* table = buffer + length;
  // With two entries, the planes R0 R1 G0 G1 B0 B1 become R0 G0 B0 R1 G1 B1.
  for (uint32_t i = 0; i < entries; ++i) {
    table[3 * i] = buffer[i];
    table[3 * i + 1] = buffer[entries + i];
    table[3 * i + 2] = buffer[2 * entries + i];
  }
  palette().bits = 8;
  palette().channels = 3;
  palette().entries = entries;
  palette().value(table, length);
  manager_->deallocate(buffer);
  return true;
}

}  // namespace cip
