/*
 * Picks the interpolation engine by the input's sample depth and puts it behind the input, joined
 * by the input's source buffer and a new destination proxy. Both instances take the same
 * arguments, and their initiate() does the checking of table and channel counts.
 */
#include "core/dlut/cip_dluttetrahedron.h"

#include "core/dlut/cip_dluttetrahedronengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/engine/cip_engine.h"

namespace cip {

CIP_Engine* CIP_DLutTetrahedron::engine(CIP_Engine* input, uint16_t table_bits, uint16_t output_channels,
                                        uint16_t grid_points, bool first_axis_slowest, const void* table,
                                        const CIP_ColorType* color_type) {
  static constexpr const char* kWhere = "CIP_DLutTetrahedron::engine()";
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, kWhere);
    return nullptr;
  }
  const CIP_Header* header = input->header();
  CIP_SrcBuffer* src = input->src_buffer();
  // Without a source buffer no proxy is made, and the null engine still goes through
  // regist_engine() below, as it does when the depth is refused.
  CIP_DstBuffer* dst = src ? manager_->create_dst_buffer_proxy() : nullptr;
  CIP_Engine* e = nullptr;
  if (dst) {
    if (header->bits_per_sample == 8) {
      e = manager_->create_initiated<CIP_DLutTetrahedronEngine<uint8_t, uint32_t>>(
          header, src, dst, table_bits, output_channels, grid_points, first_axis_slowest, table, color_type);
    } else if (header->bits_per_sample == 16) {
      // With c = 2 one cell spans all 65535 steps of a 16-bit sample, finer than fractions of
      // 1/16384 could tell apart; double keeps them distinct.
      e = manager_->create_initiated<CIP_DLutTetrahedronEngine<uint16_t, double>>(
          header, src, dst, table_bits, output_channels, grid_points, first_axis_slowest, table, color_type);
    } else {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, kWhere);
    }
  }
  return regist_engine(e, src, dst);
}

}  // namespace cip
