#include "core/applypalette/cip_applypaletteengine.h"

#include <algorithm>
#include <cstring>

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_ApplyPaletteEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                      CIP_DstBuffer* dst_buffer) {
  static constexpr const char* kWhere = "CIP_ApplyPaletteEngine::initiate()";
  if (!CIP_ProcessLineToLineEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  const CIP_Header::CIP_Palette& palette = src_header->palette();
  // Indices wider than 16 bits would need a table beyond what a palette can hold.
  if (palette.empty() || src_header->bits_per_sample > 16) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, kWhere);
    return false;
  }
  if (!(palette_ = palette)) return false;
  channels_ = palette_.channels;
  const uint32_t full = 1u << src_header->bits_per_sample;
  if (palette_.entries != full) {
    // Indices without an entry give all-zero samples.
    const uint64_t bytes = static_cast<uint64_t>(full) * palette_.channels * palette_.bits / 8;
    auto* table = static_cast<uint8_t*>(manager_->callocate(bytes));
    if (!table) return false;
    memcpy(table, palette_.table(), std::min<uint64_t>(palette_.table_bytes(), bytes));
    palette_.entries = full;
    const bool ok = palette_.value(table, bytes);
    manager_->deallocate(table);
    if (!ok) return false;
  }
  header_.bits_per_sample = palette_.bits;
  header_.samples_per_pixel = palette_.channels;
  CIP_Header::CIP_Palette& out = header_.palette();
  out.bits = 0;
  out.channels = 0;
  out.entries = 0;
  if (!out.value(nullptr, 0)) return false;
  return dst_buffer->block_bytes(header_.line_bytes());
}

}  // namespace cip
