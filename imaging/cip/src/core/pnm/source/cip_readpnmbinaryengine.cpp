/*
 * Copies binary PNM lines from the storage straight into the destination buffer, one per execute()
 * call. initiate() fixes the line size that each read must then fill.
 */
#include "core/pnm/source/cip_readpnmbinaryengine.h"

#include "core/pnm/source/cip_pnminfo.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/io/cip_inputstorage.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_ReadPNMBinaryEngine::initiate(CIP_InputStorage* storage, CIP_DstBuffer* dst, const CIP_PNMInfo& info) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ReadPNMBinaryEngine::initiate()");
    return false;
  }
  if (!CIP_ReadEngine::initiate(storage, &info.header(), dst)) return false;
  line_bytes_ = header_.line_bytes();
  // The stored line and the delivered line have the same size, so one number serves for both.
  return check_line(line_bytes_, line_bytes_, "CIP_ReadPNMBinaryEngine::initiate()") &&
         dst->block_bytes(line_bytes_);
}

bool CIP_ReadPNMBinaryEngine::execute() {
  if (lines_ >= header_.height) return false;
  uint8_t* line = dst_->get();
  if (!line) return false;
  // A short read fails the whole line, and a negative result becomes a huge unsigned number that
  // fails too.
  if (static_cast<uint64_t>(storage_->read(line, static_cast<int64_t>(line_bytes_))) != line_bytes_) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_ReadPNMBinaryEngine::execute()");
    dst_->release(0);
    return false;
  }
  ++lines_;
  return dst_->release(line_bytes_);
}

}  // namespace cip
