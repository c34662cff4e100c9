/*
 * Checks, copies and compares image headers and their palettes, works out line and plane sizes,
 * and converts resolutions between units. A palette owns its table, allocated from its manager,
 * and value() is the one way a table enters it. Set bits, channels and entries before calling
 * value(), since it measures the byte count against them. Copying a header duplicates the palette
 * table but shares the type descriptors.
 */
#include "framework/base/cip_header.h"

#include <cmath>
#include <cstring>

#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Header::CIP_Palette::~CIP_Palette() {
  if (table_ && manager_) manager_->deallocate(table_);
  table_ = nullptr;
}

bool CIP_Header::CIP_Palette::value(const uint8_t* table, uint64_t byte_count) {
  uint32_t count = static_cast<uint32_t>(byte_count);
  // An 8-bit table of 3 channels and 256 entries must come with 768 bytes. Comparing the narrowed
  // count with the original refuses sizes that do not fit 32 bits.
  if (count != byte_count || count != table_bytes() || (count == 0) != (table == nullptr)) {
    if (manager_) CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_Header::CIP_Palette::value()");
    return false;
  }
  // Passing the current table back keeps it; going on would free the very bytes about to be
  // copied.
  if (table == table_) return true;
  // The old table goes before the new one is allocated, so after a failed allocation the palette
  // has no table.
  if (table_) manager_->deallocate(table_);
  table_ = nullptr;
  if (!table) return true;
  auto* copy = static_cast<uint8_t*>(manager_->allocate(count));
  if (!copy) return false;
  memcpy(copy, table, count);
  table_ = copy;
  return true;
}

bool CIP_Header::CIP_Palette::is_valid() const {
  if (empty()) return true;
  return (bits == 8 || bits == 16) && channels != 0 && entries >= 1 && entries <= 65536 && table_ != nullptr;
}

bool CIP_Header::CIP_Palette::operator=(const CIP_Palette& other) {
  if (this == &other) return true;
  bits = other.bits;
  channels = other.channels;
  entries = other.entries;
  return value(other.table_, other.table_ ? other.table_bytes() : 0);
}

// The shape is compared first, so that one table_bytes() holds for both tables in memcmp.
bool CIP_Header::CIP_Palette::operator!=(const CIP_Palette& other) const {
  if (this == &other) return false;
  if (bits != other.bits || channels != other.channels || entries != other.entries) return true;
  if ((table_ == nullptr) != (other.table_ == nullptr)) return true;
  if (!table_) return false;
  return memcmp(table_, other.table_, table_bytes()) != 0;
}

// Like the other two type setters, refuses null and keeps the old descriptor, which lets
// is_valid() call through the pointer unchecked.
bool CIP_Header::data_type(const CIP_DataType* type) {
  if (!type) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_Header::data_type()");
    return false;
  }
  data_type_ = type;
  return true;
}

bool CIP_Header::encode_type(const CIP_EncodeType* type) {
  if (!type) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_Header::encode_type()");
    return false;
  }
  encode_type_ = type;
  return true;
}

bool CIP_Header::color_type(const CIP_ColorType* type) {
  if (!type) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_Header::color_type()");
    return false;
  }
  color_type_ = type;
  return true;
}

bool CIP_Header::is_valid() const {
  if (width == 0 || height == 0 || !palette_.is_valid()) return false;
  if (palette_.empty())
    return data_type_->check_bits(bits_per_sample) && color_type_->check_channels(samples_per_pixel);
  // With a palette a sample is an index, so a pixel has one unsigned sample and the colour type is
  // checked against the palette's channels instead.
  if (data_type_ != CIP_DataType_u_integer::instance() || samples_per_pixel != 1) return false;
  if (!color_type_->check_channels(palette_.channels)) return false;
  // The number of entries an index can reach: 4 bits allow 16, so 17 entries are refused while 10
  // pass.
  uint32_t most;
  switch (bits_per_sample) {
    case 1: most = 2; break;
    case 2: most = 4; break;
    case 4: most = 16; break;
    case 8: most = 256; break;
    case 16: most = 65536; break;
    default: return false;
  }
  return palette_.entries <= most;
}

bool CIP_Header::operator=(const CIP_Header& other) {
  if (this == &other) return true;
  // The palette goes first because its copy is the step that can fail; the header's sizes and
  // types are then still unchanged.
  if (!(palette_ = other.palette_)) return false;
  width = other.width;
  height = other.height;
  bits_per_sample = other.bits_per_sample;
  samples_per_pixel = other.samples_per_pixel;
  data_type_ = other.data_type_;
  encode_type_ = other.encode_type_;
  color_type_ = other.color_type_;
  return true;
}

bool CIP_Header::operator!=(const CIP_Header& other) const {
  if (this == &other) return false;
  return width != other.width || height != other.height || bits_per_sample != other.bits_per_sample ||
         samples_per_pixel != other.samples_per_pixel || data_type_ != other.data_type_ ||
         encode_type_ != other.encode_type_ || color_type_ != other.color_type_ || palette_ != other.palette_;
}

// Rounds up to whole bytes: 10 pixels of one 1-bit sample give (10 + 7) / 8 = 2.
uint64_t CIP_Header::line_bytes() const {
  uint64_t bits;
  if (!cip_mul(static_cast<uint64_t>(samples_per_pixel) * bits_per_sample, width, &bits)) return 0;
  if (!cip_add(bits, 7, &bits)) return 0;
  return bits / 8;
}

// An overflowed line size arrives as 0 and makes the product 0 too, so one test for 0 covers both
// overflows.
uint64_t CIP_Header::plane_bytes() const {
  uint64_t bytes;
  return cip_mul(line_bytes(), height, &bytes) ? bytes : 0;
}

double CIP_ResolutionInfo::factor(int32_t from, int32_t to) {
  // Dots per "from" unit times the factor gives dots per "to" unit.
  static const double table[4][4] = {
      // to: inch, millimetre, centimetre, metre
      {1.0, 0.03937007874015748, 0.39370078740157477, 39.37007874015748},  // from inch
      {25.4, 1.0, 10.0, 1000.0},                                           // from millimetre
      {2.54, 0.1, 1.0, 100.0},                                             // from centimetre
      {0.0254, 0.001, 0.01, 1.0},                                          // from metre
  };
  // Units count from 1, hence the - 1 below; a unit outside 1 to 4 leaves the value unscaled.
  if (from < 1 || from > 4 || to < 1 || to > 4) return 1.0;
  return table[from - 1][to - 1];
}

// 10 dots per millimetre asked for per inch give 10 * 25.4 = 254. An unknown resolution asked for
// per centimetre gives 300 * 0.3937, about 118.11.
double CIP_ResolutionInfo::convert(double value, int32_t unit) const {
  if (unit == 0) return 300.0;
  if (value == 0.0 || std::isnan(value) || unit_ == 0) return 300.0 * factor(1, unit);
  if (unit == unit_) return value;
  return value * factor(unit_, unit);
}

}  // namespace cip
