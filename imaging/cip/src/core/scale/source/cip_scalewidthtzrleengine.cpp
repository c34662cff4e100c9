/*
 * Turns each line of a run-length image into one of a new width by moving the ends of its runs, so
 * the cost follows the number of runs. initiate stores the ratio and sets up a run store over the
 * source. Each scale_line then takes the next line's runs, maps them and writes one output line.
 * An enlargement is computed here, while a reduction asks the derived class through map_reduced.
 */
#include "core/scale/source/cip_scalewidthtzrleengine.h"

#include "core/scale/source/cip_scaletzrlemath.h"
#include "core/tzrle/cip_tzrleformat.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_ScaleWidthTZRLEEngine::terminate() {
  if (store_) {
    CIP_TZRLEBuffer* store = store_;
    store_ = nullptr;
    store->destroy();
  }
  return CIP_ProcessEngine::terminate();
}

bool CIP_ScaleWidthTZRLEEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                         CIP_DstBuffer* dst_buffer, uint64_t width) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ScaleWidthTZRLEEngine::initiate()");
    return false;
  }
  if (!CIP_ProcessEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  if (width == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleWidthTZRLEEngine::initiate()");
    return false;
  }
  // Runs hold their positions as uint32_t, which is why a wider source is refused.
  if (!is_tzrle_1bit_single_channel(this, src_header) || src_header->width > 0xFFFFFFFFull) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ScaleWidthTZRLEEngine::initiate()");
    return false;
  }
  header_.width = width;
  ratio_ = static_cast<double>(width) / static_cast<double>(src_header->width);
  lines_to_produce_ = src_header->height;
  bool sized = dst_buffer->block_bytes(cip_tzrle_line_bytes(src_header->width));
  store_ = manager_->create_initiated<CIP_TZRLEBuffer>(src_buffer, src_header);
  return sized && store_ != nullptr;
}

bool CIP_ScaleWidthTZRLEEngine::scale_line() {
  // Also ends the job: once every source line has been produced, further calls answer false.
  if (!store_ || lines_produced_ >= lines_to_produce_) return false;
  CIP_TZRLERunIterator in = store_->read_runs(lines_produced_);
  const CIP_TZRLERunIterator end = store_->append_runs(lines_produced_);
  // A store that could not read its input answers empty lines; its error ends
  // the job, so the engine stops instead of stepping through them.
  if (manager_->has_error()) return false;
  CIP_TZRLERunIterator out(manager_);
  bool ok = true;
  const double r = ratio_;
  if (r > 1.0) {
    // Enlargement: every run keeps at least one pixel and the gaps stay open.
    for (; ok && in != end && in.valid(); in.advance()) {
      uint32_t s = in.run().first, e = in.run().second;
      uint32_t a = scale_tzrle_round(s * r);
      // The end is mapped as the exclusive edge e + 1, added in double so that 0xFFFFFFFF does not
      // wrap. At ratio 2 the run 3..5 gives a = 6 and b = 12 and is pushed as 6..11.
      uint32_t b = scale_tzrle_round((static_cast<double>(e) + 1.0) * r);
      ok = out.push_run(a, b - 1);
    }
  } else {
    // Reduction or equal width: runs that meet or overlap are joined.
    bool open = false;
    uint64_t cur_start = 0, cur_end = 0;  // end exclusive
    for (; ok && in != end && in.valid(); in.advance()) {
      uint64_t a = 0, b = 0;
      if (!map_reduced(in.run().first, in.run().second, &a, &b)) continue;
      // The current run is held back until a later one starts beyond its end. [2, 5) followed by
      // [5, 8) touches and becomes [2, 8), pushed as 2..7.
      if (open && a <= cur_end) {
        // The end only ever grows, since a joined run may lie wholly inside the current one.
        if (b > cur_end) cur_end = b;
        continue;
      }
      if (open) ok = out.push_run(static_cast<unsigned>(cur_start), static_cast<unsigned>(cur_end - 1));
      cur_start = a;
      cur_end = b;
      open = true;
    }
    // The last run has no successor to push it out.
    if (ok && open) ok = out.push_run(static_cast<unsigned>(cur_start), static_cast<unsigned>(cur_end - 1));
  }
  ++lines_produced_;
  return ok && out.write_line(dst_);
}

}  // namespace cip
