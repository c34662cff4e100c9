/*
 * Checks a table request and turns it into the state a derived engine interpolates from: a private
 * grid copy at the input's depth, the axis strides and room for a cell index per sample value. The
 * cell table is only allocated here, so a derived initiate() must call this one first and then
 * fill it from max_ and scale_. The header is switched to the output's channels before the
 * destination line size is taken from it. Both allocations last until terminate().
 */
#include "core/dlut/cip_dlutengine.h"

#include <cstring>

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_DLutEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                              uint16_t table_bits, uint16_t output_channels, uint16_t grid_points,
                              bool first_axis_slowest, const void* table, const CIP_ColorType* color_type) {
  static constexpr const char* kWhere = "CIP_DLutEngine::initiate()";
  if (!CIP_ProcessLineToLineEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  const uint16_t bits = src_header->bits_per_sample;
  const uint16_t n = src_header->samples_per_pixel;
  if ((bits != 8 && bits != 16) || src_header->data_type() != CIP_DataType_u_integer::instance() ||
      !src_header->palette().empty() || n < 1 || n > kMaxChannels) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, kWhere);
    return false;
  }
  // Two points per axis are the least that form a cell; with fewer, the index of the last cell,
  // points_ - 2, would wrap.
  if (output_channels < 1 || output_channels > kMaxChannels || !table || grid_points < 2 || grid_points > 65 ||
      (table_bits != 8 && table_bits != 16)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, kWhere);
    return false;
  }
  header_.samples_per_pixel = output_channels;
  if (color_type && !header_.color_type(color_type)) return false;
  if (!header_.is_valid()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, kWhere);
    return false;
  }
  inputs_ = n;
  outputs_ = output_channels;
  points_ = grid_points;
  // The entry count must be describable in 32 bits; larger grids are refused
  // rather than wrapped into a shorter copy than the interpolation reads.
  uint64_t entries = outputs_;
  for (uint32_t j = 0; j < n; ++j) {
    if (!cip_mul(entries, points_, &entries) || entries > 0xFFFFFFFFu) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, kWhere);
      return false;
    }
  }
  const uint8_t* src = static_cast<const uint8_t*>(table);
  if (bits == 8) {
    auto* grid = static_cast<uint8_t*>(manager_->allocate(entries));
    if (!grid) return false;
    grid_ = grid;
    if (table_bits == 8) {
      memcpy(grid, src, entries);
    } else {
      // The entries are copied out bytewise, so the table needs no alignment. Dividing by 257 maps
      // 65535 to 255 and truncates, so 256 becomes 0.
      for (uint64_t k = 0; k < entries; ++k) {
        uint16_t e;
        memcpy(&e, src + 2 * k, 2);
        grid[k] = static_cast<uint8_t>(e / 257);
      }
    }
  } else {
    auto* grid = static_cast<uint16_t*>(manager_->allocate(entries * 2));
    if (!grid) return false;
    grid_ = grid;
    if (table_bits == 16) {
      memcpy(grid, src, entries * 2);
    } else {
      // Multiplying by 257 repeats the byte, 0x12 becoming 0x1212, so 255 reaches the full 65535.
      for (uint64_t k = 0; k < entries; ++k) grid[k] = static_cast<uint16_t>(src[k] * 257u);
    }
  }
  max_ = (1u << bits) - 1;
  scale_ = static_cast<double>(points_ - 1) / max_;
  cells_ = static_cast<uint64_t*>(manager_->allocate(sizeof(uint64_t) * (static_cast<uint64_t>(max_) + 1)));
  if (!cells_) {
    // The pointer is cleared along with the release, so a later terminate() does not free the grid
    // twice.
    manager_->deallocate(grid_);
    grid_ = nullptr;
    return false;
  }
  // With n = 3, m = 3 and c = 17 the strides are 867, 51, 3 when the first axis is slowest, else
  // 3, 51, 867.
  if (first_axis_slowest) {
    strides_[n - 1] = outputs_;
    for (uint32_t j = n - 1; j-- > 0;) strides_[j] = points_ * strides_[j + 1];
  } else {
    strides_[0] = outputs_;
    for (uint32_t j = 1; j < n; ++j) strides_[j] = points_ * strides_[j - 1];
  }
  strides_[n] = entries;
  if (!src_buffer->block_bytes(src_header->line_bytes())) return false;
  return dst_buffer->block_bytes(header_.line_bytes());
}

bool CIP_DLutEngine::terminate() {
  if (grid_) manager_->deallocate(grid_);
  grid_ = nullptr;
  if (cells_) manager_->deallocate(cells_);
  cells_ = nullptr;
  return CIP_ProcessEngine::terminate();
}

}  // namespace cip
