/*
 * Delivers an image's lines in reverse order by copying whole lines out of a plane that holds the
 * full input. initiate stores the height and line size that process_line turns into an offset.
 */
#include "core/mirror/source/cip_mirroryengine.h"

#include <cstring>

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_MirrorYEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src, CIP_DstBuffer* dst) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_MirrorYEngine::initiate()");
    return false;
  }
  if (!CIP_ProcessPlaneToLineEngine::initiate(src_header, src, dst)) return false;
  uint16_t bits = src_header->bits_per_sample;
  // Lines are copied whole, so packed 1-bit pixels need no shifting; they are accepted with one
  // sample per pixel only.
  bool one_bit = bits == 1 && src_header->samples_per_pixel == 1;
  if (!one_bit && bits != 8 && bits != 16 && bits != 32 && bits != 64) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_MirrorYEngine::initiate()");
    return false;
  }
  plane_lines_ = src_header->height;
  line_bytes_ = src_header->line_bytes();
  return dst->block_bytes(header_.line_bytes());
}

bool CIP_MirrorYEngine::process_line(const uint8_t* plane, uint8_t* output) {
  // The plane size was checked at initiate, so this offset lies inside it.
  memcpy(output, plane + (plane_lines_ - lines_ - 1) * line_bytes_, line_bytes_);
  return true;
}

}  // namespace cip
