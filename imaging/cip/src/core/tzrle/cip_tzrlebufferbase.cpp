/*
 * Keeps what a later read of the run store needs: the source pointer, a private copy of the
 * header, and a holder that depends on the source.
 */
#include "core/tzrle/cip_tzrlebufferbase.h"

#include "framework/manager/cip_manager.h"

namespace cip {

CIP_TZRLEBufferBase::~CIP_TZRLEBufferBase() {
  if (block_) manager_->deallocate(block_);
}

bool CIP_TZRLEBufferBase::accepts(const CIP_Header* header) {
  return header->data_type() == CIP_DataType_u_integer::instance() && header->samples_per_pixel == 1 &&
         header->bits_per_sample == 1 && header->height <= 0xFFFFFFFFull && header->width <= 0xFFFFFFFFull &&
         header->encode_type() == CIP_EncodeType_tz_rle::instance();
}

// Clears the member before destroying the holder, so a repeated call does nothing.
void CIP_TZRLEBufferBase::drop_holder() {
  if (holder_) {
    SrcBufHolder* holder = holder_;
    holder_ = nullptr;
    holder->destroy();
  }
}

bool CIP_TZRLEBufferBase::terminate() {
  if (block_) manager_->deallocate(block_);
  // Cleared so that the destructor does not free the block a second time.
  block_ = nullptr;
  drop_holder();
  return true;
}

bool CIP_TZRLEBufferBase::initiate(CIP_SrcBuffer* src_buffer, const CIP_Header* header) {
  // Must come before accepts(), which dereferences the header.
  if (!src_buffer || !header) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_TZRLEBufferBase::initiate()");
    return false;
  }
  if (!accepts(header)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_TZRLEBufferBase::initiate()");
    return false;
  }
  // The copy can fail, so its result is tested before the source is taken.
  if (!(header_ = *header)) return false;
  src_ = src_buffer;
  holder_ = manager_->create_initiated<SrcBufHolder>(src_buffer);
  return holder_ != nullptr;
}

}  // namespace cip
