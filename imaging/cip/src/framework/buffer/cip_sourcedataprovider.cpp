/*
 * Copies source blocks into its own area and hands them out byte by byte, fetching the next block
 * when the present one is used up.
 */
#include "framework/buffer/cip_sourcedataprovider.h"

#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_SourceDataProvider::initiate(CIP_SrcBuffer* src) {
  if (!src) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_SourceDataProvider::initiate()");
    return false;
  }
  src_ = src;
  // The area keeps this size, so the source's block size must not grow afterwards.
  area_size_ = src->block_bytes();
  area_ = area_size_ ? static_cast<uint8_t*>(manager_->allocate(area_size_)) : nullptr;
  if (!area_) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_MEMORY, "CIP_SourceDataProvider::initiate()");
    return false;
  }
  return true;
}

bool CIP_SourceDataProvider::terminate() {
  if (area_) manager_->deallocate(area_);
  area_ = nullptr;
  return true;
}

bool CIP_SourceDataProvider::next(uint8_t* byte) {
  // index_ is 0 after a failed fetch, so the next call fetches again instead of handing out old
  // bytes.
  if (!(index_ != 0 && index_ < filled_)) {
    index_ = 0;
    filled_ = 0;
    if (!src_ || !area_ || !src_->get(area_, &filled_) || !src_->release() || filled_ == 0) return false;
  }
  *byte = area_[index_++];
  return true;
}

}  // namespace cip
