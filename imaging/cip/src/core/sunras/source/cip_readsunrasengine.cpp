/*
 * Copies one stored line to the output for each execute() and steps over the pad byte that follows
 * lines of odd length. Reading starts wherever the storage stands when the first execute() comes,
 * so the header and colour map must already have been passed. After height lines it returns false.
 */
#include "core/sunras/source/cip_readsunrasengine.h"

#include "core/sunras/source/cip_sunrasinfo.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/io/cip_inputstorage.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_ReadSunrasEngine::initiate(CIP_InputStorage* storage, CIP_DstBuffer* dst, const CIP_SunrasInfo& info) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ReadSunrasEngine::initiate()");
    return false;
  }
  if (!CIP_ReadEngine::initiate(storage, &info.header(), dst)) return false;
  line_bytes_ = header_.line_bytes();
  // Stored lines fill whole 16-bit units: a 5-byte line takes 6 bytes in the file, so pad_ is 1,
  // while the output still gets 5.
  pad_ = line_bytes_ & 1;
  return check_line(line_bytes_, line_bytes_, "CIP_ReadSunrasEngine::initiate()") && dst->block_bytes(line_bytes_);
}

bool CIP_ReadSunrasEngine::execute() {
  if (lines_ >= header_.height) return false;
  uint8_t* line = dst_->get();
  if (!line) return false;
  // A negative result from read() becomes a huge unsigned number, so this one comparison catches
  // failures as well as short reads.
  if (static_cast<uint64_t>(storage_->read(line, static_cast<int64_t>(line_bytes_))) != line_bytes_) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_ReadSunrasEngine::execute()");
    dst_->release(0);
    return false;
  }
  if (pad_ && storage_->move(1) != 1) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_ReadSunrasEngine::execute()");
    dst_->release(0);
    return false;
  }
  ++lines_;
  return dst_->release(line_bytes_);
}

}  // namespace cip
