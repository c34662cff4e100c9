/*
 * Turns a DIB's info header and colour table into the general image description: size, samples,
 * colour type, palette, resolution and encode type. load_format() drives it: read_dib() reads and
 * checks the header, then read_attributes() takes the table and derives the rest. These steps
 * share the storage position, which must stand at the first pixel byte when they finish, so the
 * order of reads matters. A colour profile is fetched by a side trip that restores the position.
 */
#include "core/dib/source/cip_dibinfo.h"

#include "framework/io/cip_inputstorage.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

constexpr const char* kPalette = "CIP_DIBInfo::read_palette()";
constexpr const char* kProfile = "CIP_DIBInfo::read_profile()";

// The lowest set bit of mask at or above from and below limit, or limit.
uint32_t next_set(uint32_t mask, uint32_t from, uint32_t limit) {
  while (from < limit && !((mask >> from) & 1u)) ++from;
  return from;
}

// The first clear bit of mask at or above from and below limit, or limit.
uint32_t past_run(uint32_t mask, uint32_t from, uint32_t limit) {
  while (from < limit && ((mask >> from) & 1u)) ++from;
  return from;
}

}  // namespace

CIP_DIBInfo::~CIP_DIBInfo() {
  // The profile came from the manager's allocator and goes back to it.
  if (profile_) manager_->deallocate(profile_);
}

uint16_t CIP_DIBInfo::mask_sample_bits(uint32_t red, uint32_t green, uint32_t blue, uint32_t n) {
  uint32_t index = 0, widest = 0;
  const uint32_t masks[3] = {red, green, blue};
  for (int i = 0; i < 3; ++i) {
    index = next_set(masks[i], index, n);
    if (index >= n) break;
    const uint32_t start = index;
    index = past_run(masks[i], index, i == 0 ? 32 : n);
    if (index - start > widest) widest = index - start;
  }
  // The widest run found is rounded up to a sample size: 10 bits give 16. With no run found the
  // result is 8.
  return widest <= 8 ? 8 : widest <= 16 ? 16 : 32;
}

bool CIP_DIBInfo::load_format(CIP_InputStorage* storage) {
  const int64_t start = storage->position();
  if (!read_dib(storage)) return false;
  // Taken as a difference, so the DIB may start anywhere in the storage. A 40-byte header with 256
  // table entries of 4 bytes gives 1064.
  data_offset_ = static_cast<uint64_t>(storage->position() - start);
  return true;
}

bool CIP_DIBInfo::read_dib(CIP_InputStorage* storage) {
  if (!info_header_.read(storage) || !info_header_.is_valid()) return false;
  return read_attributes(storage);
}

bool CIP_DIBInfo::read_attributes(CIP_InputStorage* storage) {
  const CIP_BitmapInfoHeader& h = info_header_;
  width = static_cast<uint64_t>(h.width);
  // Widened before the sign change: the lowest 32-bit value, -2147483648, has no positive
  // counterpart in 32 bits.
  height = static_cast<uint64_t>(h.height < 0 ? -int64_t{h.height} : int64_t{h.height});
  CIP_Palette table(manager_);
  // The table follows the header in the storage, so it is read before anything else.
  if (!read_palette(storage, table)) return false;
  const CIP_ColorType* colour = CIP_ColorType_s_rgb::instance();
  bool keep_table = true;
  switch (h.bit_count) {
    case 1: {
      bits_per_sample = 1;
      samples_per_pixel = 1;
      // Two entries of black and white make a plain gray image; a one-entry
      // table stays a palette.
      const uint8_t* t = table.table();
      // A missing table or another entry count keeps the sRGB type and the table as read.
      if (t && table.entries == 2) {
        static const uint8_t black_white[6] = {0, 0, 0, 255, 255, 255};
        static const uint8_t white_black[6] = {255, 255, 255, 0, 0, 0};
        bool bw = true, wb = true;
        for (int i = 0; i < 6; ++i) {
          bw = bw && t[i] == black_white[i];
          wb = wb && t[i] == white_black[i];
        }
        if (bw) colour = CIP_ColorType_gray::instance();
        if (wb) colour = CIP_ColorType_gray_reverse::instance();
        // A gray type already says what 0 and 1 mean, so the table is dropped; other colour pairs
        // need it.
        keep_table = !bw && !wb;
      }
      break;
    }
    case 4:
    case 8:
      // 4-bit images are described with 8-bit samples as well; bit_count() still tells the two
      // apart.
      bits_per_sample = 8;
      samples_per_pixel = 1;
      break;
    case 16:
    case 32:
      // Masks count only with compression 3. The size is tested too because a core header does not
      // set compression.
      bits_per_sample = h.compression == 3 && h.size != 12
                            ? mask_sample_bits(h.red_mask, h.green_mask, h.blue_mask, h.bit_count)
                            : 8;
      samples_per_pixel = 3;
      keep_table = false;
      break;
    case 24:
      bits_per_sample = 8;
      samples_per_pixel = 3;
      keep_table = false;
      break;
    default:
      return false;
  }
  if (!color_type(colour) || !data_type(CIP_DataType_u_integer::instance())) return false;
  if (keep_table) {
    if (!palette(table)) return false;
  } else {
    CIP_Palette none(manager_);
    if (!palette(none)) return false;
  }
  resolution_.set(double(h.x_pels_per_meter), double(h.y_pels_per_meter), 4);
  // Core headers stop here, since the compression member says nothing about them.
  if (h.size == 12) return encode_type(CIP_EncodeType_raw::instance());
  switch (h.compression) {
    case 0:
    case 3:
      if (!encode_type(CIP_EncodeType_raw::instance())) return false;
      break;
    case 1:
      if (!encode_type(CIP_EncodeType_win_rle8::instance())) return false;
      break;
    case 2:
      if (!encode_type(CIP_EncodeType_win_rle4::instance())) return false;
      break;
    default:
      return false;
  }
  // The profile offset and size occupy bytes 112 to 119, so a header must have at least 120 bytes
  // to hold them.
  if (h.size >= 120 && (h.colour_space_type == 0x4C494E4Bu || h.colour_space_type == 0x4D424544u)) {
    const int64_t back = storage->position();
    read_profile(storage);
    // Without this, data_offset_ would be computed from the profile's end and the pixels would be
    // read from there.
    storage->seek(back);
  }
  return true;
}

bool CIP_DIBInfo::read_palette(CIP_InputStorage* storage, CIP_Palette& table) {
  const CIP_BitmapInfoHeader& h = info_header_;
  uint64_t limit;
  switch (h.bit_count) {
    case 1: limit = 2; break;
    case 4: limit = 16; break;
    case 8: limit = 256; break;
    case 16: limit = 65536; break;
    case 24:
    case 32: limit = uint64_t{1} << 24; break;
    default: return false;
  }
  // Only the low 16 bits of the colour count are used: 0x10002 counts as 2.
  const uint64_t requested = h.colours_used & 0xFFFFu;
  const bool true_colour = h.bit_count >= 16;
  table_bytes_ = 0;
  if (true_colour && requested == 0) return true;
  // For 4-bit images the limit is 16: a count of 0 gives 16 entries, 10 gives 10, and 20 gives 16
  // with the other four skipped below.
  const uint64_t entries = requested >= 1 && requested < limit ? requested : limit;
  const uint64_t entry_size = h.size == 12 ? 3 : 4;
  table_bytes_ = entries * entry_size;
  // True-colour pixels do not index a table, so it is only stepped over to reach the pixels.
  if (true_colour) {
    if (storage->move(static_cast<int64_t>(table_bytes_)) != static_cast<int64_t>(table_bytes_)) {
      CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_READ, kPalette, 589);
      return false;
    }
    return true;
  }
  // At most 256 entries of 4 bytes: the stack holds both forms.
  uint8_t stored[256 * 4];
  if (storage->read(stored, static_cast<int64_t>(table_bytes_)) != static_cast<int64_t>(table_bytes_)) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_READ, kPalette, 604);
    return false;
  }
  // Surplus entries still lie before the pixels. With 20 entries for a 4-bit image and 4 bytes
  // each, 16 bytes are skipped; table_bytes_ counts only the 64 that were kept.
  if (requested > limit) {
    const int64_t extra = static_cast<int64_t>((requested - limit) * entry_size);
    if (storage->move(extra) != extra) {
      CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_READ, kPalette, 612);
      return false;
    }
  }
  uint8_t rgb[256 * 3];
  for (uint64_t i = 0; i < entries; ++i) {
    // Entries are stored blue, green, red, so the order is turned round; a fourth byte is dropped.
    // The bytes 10 20 30 00 become 30 20 10.
    rgb[3 * i] = stored[entry_size * i + 2];
    rgb[3 * i + 1] = stored[entry_size * i + 1];
    rgb[3 * i + 2] = stored[entry_size * i];
  }
  table.bits = 8;
  table.channels = 3;
  table.entries = static_cast<uint32_t>(entries);
  return table.value(rgb, entries * 3);
}

// The profile is kept for callers that want it; it never fails the load.
void CIP_DIBInfo::read_profile(CIP_InputStorage* storage) {
  const CIP_BitmapInfoHeader& h = info_header_;
  if (!storage->seek(h.profile_data) || storage->position() != int64_t{h.profile_data}) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_WARNING_SHORT_DATA, kProfile, 495);
    return;
  }
  // An earlier profile is released and both members are cleared, so the returns below leave no
  // profile behind.
  if (profile_) manager_->deallocate(profile_);
  profile_ = nullptr;
  profile_bytes_ = 0;
  // A size the data cannot hold is a short read: no memory is asked for it.
  const int64_t left = storage->size() - storage->position();
  if (left < int64_t{h.profile_size}) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_WARNING_SHORT_DATA, kProfile, 664);
    return;
  }
  if (h.profile_size == 0) return;
  profile_ = static_cast<uint8_t*>(manager_->callocate(h.profile_size));
  // Failing to get memory only loses the profile; the image still loads.
  if (!profile_) return;
  profile_bytes_ = h.profile_size;
  // A short read warns but keeps the buffer and its full size.
  if (storage->read(profile_, h.profile_size) != int64_t{h.profile_size})
    CIP_REPORT_LINE(manager_, CIP_STATUS_WARNING_SHORT_DATA, kProfile, 664);
}

}  // namespace cip
