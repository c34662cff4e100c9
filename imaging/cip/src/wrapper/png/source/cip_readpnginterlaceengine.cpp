#include "wrapper/png/source/cip_readpnginterlaceengine.h"

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_ReadPNGInterlaceEngine::initiate(CIP_InputStorage* storage, CIP_DstBuffer* dst, const CIP_PNGInfo& info) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ReadPNGInterlaceEngine::initiate()");
    return false;
  }
  if (!CIP_ReadPNGEngine::initiate(storage, dst, info)) return false;
  // plane_bytes answers 0 when the product does not fit 64 bits.
  image_bytes_ = header_.plane_bytes();
  if (image_bytes_ == 0 || image_bytes_ > kMaxImageBytes) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_MEMORY, "CIP_ReadPNGInterlaceEngine::initiate()");
    return false;
  }
  // Deflate expands a byte to at most 1032 and 2-bit samples widen to bytes:
  // a picture the rest of the file cannot hold is refused before its buffer
  // is asked for.
  uint64_t most = 0;
  if (!cip_mul(bytes_left(storage), 1032 * 4, &most)) most = UINT64_MAX;
  if (image_bytes_ > most) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_ReadPNGInterlaceEngine::initiate()");
    return false;
  }
  return dst->block_bytes(image_bytes_);
}

bool CIP_ReadPNGInterlaceEngine::execute() {
  if (rows_ >= header_.height) return false;
  uint8_t* image = dst_->get();
  if (!image) return false;
  if (!internal_->decode_process_interlace(image)) {
    dst_->release(0);
    return false;
  }
  rows_ += header_.height;
  internal_->decode_end();
  dst_->release(image_bytes_);
  return false;
}

}  // namespace cip
