#include "core/bmp/source/cip_bmpinfo.h"

#include "framework/io/cip_inputstorage.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_BMPInfo::load_format(CIP_InputStorage* storage) {
  const int64_t start = storage->position();
  if (!file_header_.read(storage) || !read_dib(storage)) return false;
  const uint64_t consumed = static_cast<uint64_t>(storage->position() - start);
  if (!file_header_.is_valid(consumed)) return false;
  data_offset_ = consumed;
  return true;
}

uint64_t CIP_BMPInfo::data_offset() const {
  if (file_header_.pixel_offset != 0) return file_header_.pixel_offset;
  const CIP_BitmapInfoHeader& h = info_header_;
  uint64_t entries = h.colours_used;
  if (entries == 0) entries = h.bit_count == 1 ? 2 : h.bit_count == 4 ? 16 : h.bit_count == 8 ? 256 : 0;
  const uint64_t entry_size = h.size == 12 ? 3 : 4;
  return 14 + uint64_t{h.size} + entries * entry_size + (h.masks_follow() ? 12 : 0);
}

}  // namespace cip
