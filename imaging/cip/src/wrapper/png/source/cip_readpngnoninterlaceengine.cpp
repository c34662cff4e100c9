/*
 * Decodes one row per execute() straight into the destination buffer, which initiate() has sized
 * to a single line. The shared row count picks the step: another row, the read after the last row,
 * or nothing.
 */
#include "wrapper/png/source/cip_readpngnoninterlaceengine.h"

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_ReadPNGNoninterlaceEngine::initiate(CIP_InputStorage* storage, CIP_DstBuffer* dst,
                                             const CIP_PNGInfo& info) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ReadPNGNoninterlaceEngine::initiate()");
    return false;
  }
  if (!CIP_ReadPNGEngine::initiate(storage, dst, info)) return false;
  return check_line(header_.line_bytes(), 0, "CIP_ReadPNGNoninterlaceEngine::initiate()") &&
         dst->block_bytes(header_.line_bytes());
}

bool CIP_ReadPNGNoninterlaceEngine::execute() {
  if (rows_ > header_.height) return false;
  if (rows_ == header_.height) {
    // The chunks after the image data are read once, at the end.
    internal_->decode_end();
    // Going one past height makes later calls stop at the first test: with height 2, rows_ runs 0,
    // 1, 2, 3.
    ++rows_;
    return false;
  }
  uint8_t* row = dst_->get();
  if (!row) return false;
  if (!internal_->decode_process(row)) {
    dst_->release(0);
    return false;
  }
  ++rows_;
  return dst_->release(header_.line_bytes());
}

}  // namespace cip
