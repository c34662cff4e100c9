#include "core/not/cip_nottzrleengine.h"

#include "core/tzrle/cip_tzrleformat.h"
#include "framework/base/cip_limits.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_NotTZRLEEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                  CIP_DstBuffer* dst_buffer) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_NotTZRLEEngine::initiate()");
    return false;
  }
  if (!CIP_ProcessEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  // Output blocks hold the largest run line of the width.
  if (!cip_tzrle_engine_accepts(this, src_header) || src_header->width == 0 ||
      !cip_line_fits(cip_tzrle_line_bytes(src_header->width))) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_NotTZRLEEngine::initiate()");
    return false;
  }
  last_ = static_cast<uint32_t>(src_header->width - 1);
  store_ = manager_->create_initiated<CIP_TZRLEBuffer>(src_buffer, src_header);
  if (!store_) return false;
  return dst_buffer->block_bytes(cip_tzrle_line_bytes(src_header->width));
}

bool CIP_NotTZRLEEngine::terminate() {
  if (store_) {
    CIP_TZRLEBuffer* store = store_;
    store_ = nullptr;
    store->destroy();
  }
  return CIP_ProcessEngine::terminate();
}

bool CIP_NotTZRLEEngine::execute() {
  if (!store_ || lines_ >= store_->line_count()) return false;
  CIP_TZRLERunIterator in = store_->read_runs(lines_);
  // A store that could not read its input answers empty lines; they must not
  // come out as full ones.
  if (manager_->has_error()) return false;
  CIP_TZRLERunIterator out(manager_);
  bool ok = true;
  const uint64_t last = last_;
  uint64_t next = 0;  // first pixel not yet covered by a run or a gap
  for (; in.valid() && ok; in.advance()) {
    uint64_t start = in.run().first, end = in.run().second;
    // Touching runs leave no gap between them; a gap is written only when it
    // holds a pixel.
    if (start > next) ok = out.push_run(static_cast<unsigned>(next), static_cast<unsigned>(start - 1));
    if (end + 1 > next) next = end + 1;
  }
  if (ok && next <= last) ok = out.push_run(static_cast<unsigned>(next), static_cast<unsigned>(last));
  ++lines_;
  return ok && out.write_line(dst_);
}

}  // namespace cip
