#include "core/scale/source/cip_scaleheighttzrleengine.h"

#include "core/scale/source/cip_scaletzrlemath.h"
#include "core/tzrle/cip_tzrleformat.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_ScaleHeightTZRLEEngine::terminate() {
  if (store_) {
    CIP_TZRLEBuffer* store = store_;
    store_ = nullptr;
    store->destroy();
  }
  return CIP_ProcessEngine::terminate();
}

bool CIP_ScaleHeightTZRLEEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                          CIP_DstBuffer* dst_buffer, uint64_t height) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ScaleHeightTZRLEEngine::initiate()");
    return false;
  }
  if (!CIP_ProcessEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  if (height == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleHeightTZRLEEngine::initiate()");
    return false;
  }
  // The width limit is left to the run store.
  if (!is_tzrle_1bit_single_channel(this, src_header)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ScaleHeightTZRLEEngine::initiate()");
    return false;
  }
  new_height_ = height;
  header_.height = height;
  step_ = static_cast<double>(src_header->height) / static_cast<double>(height);
  // The store first: for a width of 2^32 or more it is the one that reports.
  store_ = manager_->create_initiated<CIP_TZRLEBuffer>(src_buffer, src_header);
  if (!store_) return false;
  return dst_buffer->block_bytes(cip_tzrle_line_bytes(src_header->width));
}

bool CIP_ScaleHeightTZRLEEngine::initiate_method(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                                 CIP_DstBuffer* dst_buffer, uint64_t height, Method method) {
  if (!CIP_ScaleHeightTZRLEEngine::initiate(src_header, src_buffer, dst_buffer, height)) return false;
  // NN samples the middle of each output line's share of the source; OR and
  // AND do so only when enlarging and otherwise start at line 0.
  if (method == Method::kNN || !(step_ > 1.0)) position_ = step_ * 0.5;
  return true;
}

bool CIP_ScaleHeightTZRLEEngine::scale_line(Method method, uint64_t* repeated_line) {
  if (!store_ || lines_produced_ >= new_height_) return false;
  ++lines_produced_;
  const uint32_t p = scale_tzrle_trunc(position_);
  CIP_TZRLERunIterator out(manager_);
  bool ok = true;
  if (!(step_ > 1.0)) {
    // Enlargement or equal height: each source line is read once and repeated
    // while the next output lines map to it.
    if (p < next_line_) {
      out = store_->read_runs(*repeated_line);
    } else {
      next_line_ = p;
      out = store_->read_runs(p);
      next_line_ = static_cast<uint64_t>(p) + 1;
      if (scale_tzrle_trunc(position_ + step_) < next_line_) *repeated_line = p;
    }
  } else if (method == Method::kNN) {
    next_line_ = p;
    out = store_->read_runs(p);
    next_line_ = static_cast<uint64_t>(p) + 1;
  } else {
    // OR and AND combine the source lines a .. b - 1 of this output line.
    const uint32_t a = scale_tzrle_round(position_);
    const uint32_t b = scale_tzrle_round(position_ + step_);
    out = store_->read_runs(a);
    for (uint64_t line = static_cast<uint64_t>(a) + 1; ok && line < b; ++line) {
      CIP_TZRLERunIterator next = store_->read_runs(line);
      ok = method == Method::kOR ? out.unite(out, next) : out.intersect(out, next);
    }
    next_line_ = b;
  }
  // A store that could not read its input answers empty lines; its error ends
  // the job, so the engine stops instead of stepping through them.
  if (manager_->has_error()) return false;
  position_ += step_;
  return ok && out.write_line(dst_);
}

}  // namespace cip
