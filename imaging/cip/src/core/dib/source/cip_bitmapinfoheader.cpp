/*
 * Reads a bitmap info header from storage and checks that its values fit together. read() collects
 * the bytes in a buffer laid out like the 124-byte header and then decodes the fields from fixed
 * offsets, so one set of decoding lines serves the long forms. is_valid() works on the decoded
 * fields and is meant to follow a successful read(). Both report failures with a line number of
 * their own.
 */
#include "core/dib/source/cip_bitmapinfoheader.h"

#include "framework/io/cip_inputstorage.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

constexpr const char* kRead = "CIP_BitmapInfoHeader::read()";
constexpr const char* kValid = "CIP_BitmapInfoHeader::is_valid()";

// The bytes are widened before the shift, so a top byte of 0x80 or more never reaches the sign bit
// of an int. The bytes 28 00 00 00 give 40.
uint32_t le32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// One field of the long layout: where it lies and the line a short read reports.
struct Field {
  uint8_t offset, width;
  uint16_t line;
};

// The offsets rise without gaps from 4 to 124, because read() takes the fields one after another
// without seeking. A gap or a swap would shift each later field.
constexpr Field kFields[] = {
    {4, 4, 143},   {8, 4, 148},   {12, 2, 154},  {14, 2, 159},  {16, 4, 170},  {20, 4, 175},  {24, 4, 180},
    {28, 4, 185},  {32, 4, 190},  {36, 4, 195},  {40, 4, 212},  {44, 4, 216},  {48, 4, 220},  {52, 4, 231},
    {56, 4, 242},  {60, 4, 253},  {64, 4, 257},  {68, 4, 261},  {72, 4, 266},  {76, 4, 270},  {80, 4, 274},
    {84, 4, 279},  {88, 4, 283},  {92, 4, 287},  {96, 4, 298},  {100, 4, 302}, {104, 4, 306}, {108, 4, 317},
    {112, 4, 328}, {116, 4, 333}, {120, 4, 344},
};

// A mask that is 0 or one unbroken run of set bits.
bool one_run(uint32_t mask) {
  if (mask == 0) return true;
  // This isolates the lowest set bit; adding it carries through the run above. For 0x07E0, low is
  // 0x20 and the sum 0x0800 shares no bit with the mask. For 0x0500 the sum is 0x0600, which
  // shares 0x0400, so the mask is refused.
  uint32_t low = mask & (~mask + 1);
  return ((mask + low) & mask) == 0;
}

}  // namespace

bool CIP_BitmapInfoHeader::accepted_size(uint32_t s) {
  switch (s) {
    case 12: case 40: case 52: case 56: case 60: case 96: case 108: case 112: case 120: case 124:
      return true;
    default:
      return false;
  }
}

// Headers of 52 bytes or more hold the masks inside, so only the 40-byte form has them behind it.
bool CIP_BitmapInfoHeader::masks_follow() const {
  return size == 40 && compression == 3 && (bit_count == 16 || bit_count == 32);
}

bool CIP_BitmapInfoHeader::read(CIP_InputStorage* storage) {
  if (!storage || storage->is_null()) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_ARGUMENT, kRead, 95);
    return false;
  }
  // Zeroed so that fields beyond the declared size decode as 0.
  uint8_t raw[124] = {};
  if (storage->read(raw, 4) != 4) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_READ, kRead, 108);
    return false;
  }
  const uint32_t s = le32(raw);
  // The four size bytes are already consumed here, but no member has changed.
  if (!accepted_size(s)) return false;
  size = s;
  if (s == 12) {
    const Field core[] = {{4, 2, 130}, {6, 2, 136}, {8, 2, 154}, {10, 2, 159}};
    for (const Field& f : core)
      if (storage->read(raw + f.offset, f.width) != f.width) {
        CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_READ, kRead, f.line);
        return false;
      }
    width = static_cast<int16_t>(le16(raw + 4));
    height = static_cast<int16_t>(le16(raw + 6));
    planes = le16(raw + 8);
    bit_count = le16(raw + 10);
    // The core layout has no compression field, so that member is not set here.
    return true;
  }
  for (const Field& f : kFields) {
    // A header of 52 bytes takes the field at 48, which ends at 52, and stops before the one at
    // 52.
    if (f.offset + f.width > s) break;
    if (storage->read(raw + f.offset, f.width) != f.width) {
      CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_READ, kRead, f.line);
      return false;
    }
  }
  width = static_cast<int32_t>(le32(raw + 4));
  height = static_cast<int32_t>(le32(raw + 8));
  planes = le16(raw + 12);
  bit_count = le16(raw + 14);
  compression = le32(raw + 16);
  image_size = le32(raw + 20);
  x_pels_per_meter = static_cast<int32_t>(le32(raw + 24));
  y_pels_per_meter = static_cast<int32_t>(le32(raw + 28));
  colours_used = le32(raw + 32);
  colours_important = le32(raw + 36);
  // The masks of the 40-byte BI_BITFIELDS form follow the header.
  if (masks_follow()) {
    // These land at the offsets where longer headers hold their masks, so the decoding below
    // covers both.
    for (const Field& f : {Field{40, 4, 212}, Field{44, 4, 216}, Field{48, 4, 220}})
      if (storage->read(raw + f.offset, f.width) != f.width) {
        CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_READ, kRead, f.line);
        return false;
      }
  }
  red_mask = le32(raw + 40);
  green_mask = le32(raw + 44);
  blue_mask = le32(raw + 48);
  alpha_mask = le32(raw + 52);
  colour_space_type = le32(raw + 56);
  for (int i = 0; i < 9; ++i) end_points[i] = static_cast<int32_t>(le32(raw + 60 + 4 * i));
  for (int i = 0; i < 3; ++i) gamma[i] = le32(raw + 96 + 4 * i);
  // The field ends at byte 112; shorter headers keep the member's earlier value, 4 by default.
  if (s >= 112) intent = le32(raw + 108);
  profile_data = le32(raw + 112);
  profile_size = le32(raw + 116);
  reserved = le32(raw + 120);
  return true;
}

bool CIP_BitmapInfoHeader::is_valid() const {
  // A header that was never read has size 0 and fails here without a report.
  if (!accepted_size(size)) return false;
  if (width <= 0) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_INVALID_DATA, kValid, 383);
    return false;
  }
  // A negative height passes; CIP_DIBInfo uses its magnitude as the image height.
  if (height == 0) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_INVALID_DATA, kValid, 388);
    return false;
  }
  // In a long header, bit count 0 with compression 4 or 5 gets past this test but ends at the
  // unsupported report below.
  if (bit_count == 0 && compression != 4 && compression != 5) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_INVALID_DATA, kValid, 405);
    return false;
  }
  switch (bit_count) {
    case 0: case 1: case 4: case 8: case 16: case 24: case 32:
      break;
    default:
      CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_INVALID_DATA, kValid, 410);
      return false;
  }
  // The remaining checks concern fields that the core layout lacks.
  if (size == 12) return true;
  if (compression == 4 || compression == 5) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_UNSUPPORTED, kValid, 470);
    return false;
  }
  if (compression > 5) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_INVALID_DATA, kValid, 473);
    return false;
  }
  if (compression == 3) {
    if (bit_count != 16 && bit_count != 32) {
      CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_INVALID_DATA, kValid, 429);
      return false;
    }
    const uint32_t masks[3] = {red_mask, green_mask, blue_mask};
    const int lines[3] = {438, 445, 452};
    for (int i = 0; i < 3; ++i)
      if (!one_run(masks[i])) {
        CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_INVALID_DATA, kValid, lines[i]);
        return false;
      }
    // A bit claimed by two masks would belong to two colours at once.
    if ((red_mask & green_mask) || (red_mask & blue_mask) || (green_mask & blue_mask)) {
      CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_INVALID_DATA, kValid, 460);
      return false;
    }
  }
  // The field starts at byte 56, so only larger headers carry it. An unknown value is a warning
  // and the header stays valid.
  if (size > 56) {
    switch (colour_space_type) {
      case 0: case 0x4C494E4Bu: case 0x4D424544u: case 0x57696E20u: case 0x73524742u:
        break;
      default:
        CIP_REPORT_LINE(manager_, CIP_STATUS_WARNING_SHORT_DATA, kValid, 493);
    }
  }
  return true;
}

}  // namespace cip
