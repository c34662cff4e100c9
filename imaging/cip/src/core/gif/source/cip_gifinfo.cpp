/*
 * Walks a GIF from its signature over the extensions to the first image descriptor, filling in
 * size, palette and LZW code size on the way. The small readers share buffer_ and each read starts
 * at its first byte, so a value has to be copied out before the next read. A failed load puts the
 * storage back where it started, and a successful one leaves it just after the code size byte.
 */
#include "core/gif/source/cip_gifinfo.h"

#include <cstring>

#include "framework/io/cip_inputstorage.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_GIFInfo::~CIP_GIFInfo() {
  if (buffer_) manager_->deallocate(buffer_);
}

// A short read counts as failure. The largest request here is a 256-entry color table, 768 bytes,
// which fits the buffer.
bool CIP_GIFInfo::get_bytes(CIP_InputStorage* storage, uint64_t n) {
  if (n > kBufferBytes || storage->read(buffer_, static_cast<int64_t>(n)) != static_cast<int64_t>(n)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_GIFInfo::get_bytes()");
    return false;
  }
  return true;
}

bool CIP_GIFInfo::pass_bytes(CIP_InputStorage* storage, uint64_t n) {
  if (storage->move(static_cast<int64_t>(n)) != static_cast<int64_t>(n)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_GIFInfo::pass_bytes()");
    return false;
  }
  return true;
}

bool CIP_GIFInfo::read_color_table(CIP_InputStorage* storage, uint8_t packed) {
  // Without a table the palette stays as it is, so an image with no table of its own keeps the
  // global one, and one with its own replaces it.
  if (!(packed & 0x80)) return true;
  // The low three bits hold the exponent less one: 7 gives 256 entries, 0 gives 2.
  const uint32_t entries = 1u << ((packed & 7) + 1);
  if (!get_bytes(storage, uint64_t{3} * entries)) return false;
  palette().bits = 8;
  palette().channels = 3;
  palette().entries = entries;
  return palette().value(buffer_, uint64_t{3} * entries) && palette().is_valid();
}

// Each sub-block is a length byte and that many data bytes; a length of zero ends the chain.
bool CIP_GIFInfo::skip_sub_blocks(CIP_InputStorage* storage) {
  for (;;) {
    if (!get_bytes(storage, 1)) return false;
    if (buffer_[0] == 0) return true;
    if (!pass_bytes(storage, buffer_[0])) return false;
  }
}

bool CIP_GIFInfo::read_image_descriptor(CIP_InputStorage* storage) {
  // The image's left and top offsets are passed over. Width and height are little-endian, so bytes
  // 0x40 0x01 make 320.
  if (!pass_bytes(storage, 4) || !get_bytes(storage, 4)) return false;
  width = uint64_t{buffer_[0]} | uint64_t{buffer_[1]} << 8;
  height = uint64_t{buffer_[2]} | uint64_t{buffer_[3]} << 8;
  if (!get_bytes(storage, 1)) return false;
  // Kept in a local because reading the color table overwrites the buffer.
  const uint8_t packed = buffer_[0];
  interlaced_ = (packed & 0x40) ? 1 : 0;
  if (!read_color_table(storage, packed) || !get_bytes(storage, 1)) return false;
  lzw_code_size_ = buffer_[0];
  return true;
}

void CIP_GIFInfo::set_pixel_format() {
  bits_per_sample = 8;
  samples_per_pixel = 1;
  color_type(CIP_ColorType_s_rgb::instance());
  data_type(CIP_DataType_u_integer::instance());
  encode_type(CIP_EncodeType_lzw::instance());
}

bool CIP_GIFInfo::load_info(CIP_InputStorage* storage) {
  loaded_ = 0;
  if (!storage || storage->is_null()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_GIFInfo::load_info()");
    return false;
  }
  const int64_t start = storage->position();
  if (!buffer_) {
    buffer_ = static_cast<uint8_t*>(manager_->callocate(kBufferBytes));
    if (!buffer_) return false;
  }
  if (!get_bytes(storage, 6)) {
    storage->seek(start);
    return false;
  }
  // A different signature returns without a report, whereas a GIF of an unknown version is
  // reported as unsupported.
  if (memcmp(buffer_, "GIF", 3) != 0) {
    storage->seek(start);
    return false;
  }
  if (memcmp(buffer_ + 3, "87a", 3) == 0) {
    version_ = 0;
  } else if (memcmp(buffer_ + 3, "89a", 3) == 0) {
    version_ = 1;
  } else {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_GIFInfo::load_info()");
    storage->seek(start);
    return false;
  }
  if (!load_blocks(storage)) {
    storage->seek(start);
    return false;
  }
  loaded_ = 1;
  return true;
}

bool CIP_GIFInfo::load_blocks(CIP_InputStorage* storage) {
  auto bad = [&] {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_GIFInfo::load_info()");
    return false;
  };
  // A reload starts from an empty palette.
  palette().bits = 0;
  palette().channels = 0;
  palette().entries = 0;
  palette().value(nullptr, 0);
  // The logical screen's size is skipped, since the image descriptor gives the size used; the two
  // bytes after the packed one are the background index and aspect ratio.
  if (!pass_bytes(storage, 4) || !get_bytes(storage, 1)) return bad();
  const uint8_t packed = buffer_[0];
  if (!pass_bytes(storage, 2) || !read_color_table(storage, packed)) return bad();
  for (;;) {
    if (!get_bytes(storage, 1)) return bad();
    const uint8_t block = buffer_[0];
    if (block == 0x21) {
      if (!get_bytes(storage, 1)) return bad();
      const uint8_t label = buffer_[0];
      if (label == 0x01 || label == 0xFE || label == 0xFF) {
        if (!skip_sub_blocks(storage)) return bad();
      } else if (label == 0xF9) {
        // A graphic control extension has a fixed form: length byte, four data bytes and
        // terminator.
        if (!pass_bytes(storage, 6)) return bad();
      } else {
        return bad();
      }
    } else if (block == 0x2C) {
      if (!read_image_descriptor(storage)) return bad();
      set_pixel_format();
      // Codes start one bit wider than this size and GIF codes stop at 12 bits, so 11 is the
      // largest size taken.
      if (!is_valid() || lzw_code_size_ >= 12) {
        CIP_REPORT(manager_, CIP_STATUS_ERROR_INVALID_DATA, "CIP_GIFInfo::load_info()");
        return false;
      }
      return true;
    } else {
      return bad();
    }
  }
}

}  // namespace cip
