#include "scalelightness/source/cip_scalelightness8xnrengine.h"

#include <cstring>

#include "core/scale/source/cip_scalewidthorengine.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_ScaleLightness8xNREngine::initiate(const CIP_Vector<const CIP_Header*>& src_headers,
                                            const CIP_Vector<CIP_SrcBuffer*>& src_buffers, CIP_DstBuffer* dst_buffer,
                                            uint64_t width, uint64_t height, uint8_t darkest) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ScaleLightness8xNREngine::initiate()");
    return false;
  }
  if (!CIP_MultiInputProcessEngine::initiate(src_headers, src_buffers, dst_buffer)) return false;
  // This engine only reduces.
  if (num_src_buffers() != 2 || src_headers.size() != 2 || width == 0 || height == 0 ||
      width > CIP_NBuffersInputEngine::header(0)->width || height > CIP_NBuffersInputEngine::header(0)->height) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleLightness8xNREngine::initiate()");
    return false;
  }
  const CIP_Header* colour = CIP_NBuffersInputEngine::header(0);
  const CIP_Header* light = CIP_NBuffersInputEngine::header(1);
  const CIP_DataType* u_integer = CIP_DataType_u_integer::instance();
  if (!colour->is_raw() || colour->data_type() != u_integer || colour->bits_per_sample != 8 || !light->is_raw() ||
      light->data_type() != u_integer || light->bits_per_sample != 8 || light->samples_per_pixel != 1 ||
      !light->palette().empty() || light->color_type() != CIP_ColorType_gray::instance() ||
      light->width != colour->width || light->height != colour->height) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ScaleLightness8xNREngine::initiate()");
    return false;
  }
  pixel_bytes_ = colour->samples_per_pixel;
  width_ = width;
  src_width_ = colour->width;
  src_height_ = colour->height;
  row_position_ = 0;
  row_step_ = static_cast<double>(colour->height) / static_cast<double>(height);
  darkest_ = darkest;
  if (!bounds_.resize(width + 1) || !extreme_.resize(width, 0)) return false;
  cip_scale_cell_bounds(bounds_.data(), src_width_, width);
  header_.width = width;
  header_.height = height;
  bool colour_ok = CIP_NBuffersInputEngine::src_buffer(0)->block_bytes(colour->line_bytes());
  bool light_ok = CIP_NBuffersInputEngine::src_buffer(1)->block_bytes(light->line_bytes());
  bool dst_ok = dst_buffer->block_bytes(header_.line_bytes());
  return colour_ok && light_ok && dst_ok;
}

void CIP_ScaleLightness8xNREngine::scan(const uint8_t* colour, const uint8_t* lightness, uint8_t* out, bool first) {
  for (uint64_t i = 0; i < width_; ++i) {
    uint64_t x = bounds_[i];
    const uint64_t end = bounds_[i + 1];
    uint8_t extreme = extreme_[i];
    bool won = false;
    uint64_t best = 0;
    if (first) {
      // Every column has its first pixel; a column pushed onto the edge by a
      // drifting sum takes the last one.
      best = x < src_width_ ? x : src_width_ - 1;
      extreme = lightness[best];
      won = true;
      ++x;
    }
    for (; x < end; ++x) {
      const uint8_t g = lightness[x];
      if (darkest_ ? g < extreme : g > extreme) {
        extreme = g;
        best = x;
        won = true;
      }
    }
    extreme_[i] = extreme;
    // Ties keep the earlier pixel: only a strictly more extreme one is copied.
    if (won) memcpy(out + i * pixel_bytes_, colour + best * pixel_bytes_, pixel_bytes_);
  }
}

bool CIP_ScaleLightness8xNREngine::execute() {
  if (rows_done_ >= header_.height) return false;
  CIP_SrcBuffer* colour_src = CIP_NBuffersInputEngine::src_buffer(0);
  CIP_SrcBuffer* light_src = CIP_NBuffersInputEngine::src_buffer(1);
  const uint8_t* colour = colour_src->get(nullptr);
  if (!colour) return false;
  const uint8_t* light = light_src->get(nullptr);
  if (!light) {
    colour_src->release();
    return false;
  }
  uint8_t* out = dst_->get();
  if (!out) {
    colour_src->release();
    light_src->release();
    return false;
  }
  scan(colour, light, out, true);
  // Rows tile the source: this row ends where the next begins.
  const uint64_t r0 = cip_scale_cell_bound(row_position_, src_height_);
  const uint64_t r1 = cip_scale_cell_bound(row_position_ + row_step_, src_height_);
  for (uint64_t j = r0 + 1; j < r1; ++j) {
    bool released = colour_src->release() && light_src->release();
    colour = released ? colour_src->get(nullptr) : nullptr;
    light = colour ? light_src->get(nullptr) : nullptr;
    if (!light) {
      // Give back whichever line was got, so nothing stays held.
      if (colour) colour_src->release();
      dst_->release(0);
      return false;
    }
    scan(colour, light, out, false);
  }
  row_position_ += row_step_;
  ++rows_done_;
  bool colour_ok = colour_src->release();
  bool light_ok = light_src->release();
  bool dst_ok = dst_->release(header_.line_bytes());
  return colour_ok && light_ok && dst_ok;
}

}  // namespace cip
