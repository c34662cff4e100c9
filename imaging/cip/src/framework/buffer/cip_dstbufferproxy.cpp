/*
 * Forwards the calls of writer and readers to a real buffer that is attached later. Until attach()
 * only the write block size is kept, in pending_block_bytes_, while reads and writes give null,
 * zero or false. Afterwards the real buffer holds the state, and its owner pointer leads back here
 * so that a read can run the engine behind this proxy. The proxy destroys the real buffer when it
 * terminates.
 */
#include "framework/buffer/cip_dstbufferproxy.h"

#include "framework/buffer/cip_dstbufferbase.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_DstBufferProxy::destroy() {
  // No further writes; readers can still read what is stored.
  if (real_) real_->detach();
  return CIP_Object::destroy();
}

bool CIP_DstBufferProxy::terminate() {
  if (!real_) return true;
  CIP_DstBufferBase* real = real_;
  // Cleared before the destroy, so a call that comes back through the proxy meanwhile finds
  // nothing attached.
  real_ = nullptr;
  return real->destroy();
}

bool CIP_DstBufferProxy::attach(CIP_DstBufferBase* real) {
  if (!real) return false;
  // Comes before the assignments, so a refusal leaves both objects unlinked. A pending size still
  // at 0 is refused here too.
  if (!real->block_bytes(pending_block_bytes_)) return false;
  real->owner(this);
  real_ = real;
  return true;
}

uint64_t CIP_DstBufferProxy::block_bytes() const { return real_ ? real_->block_bytes() : pending_block_bytes_; }

bool CIP_DstBufferProxy::block_bytes(uint64_t n) {
  if (real_) return real_->block_bytes(n);
  // Only zero can be refused now; the check against the capacity waits for attach().
  if (n == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_DstBufferProxy::block_bytes()");
    return false;
  }
  pending_block_bytes_ = n;
  return true;
}

uint8_t* CIP_DstBufferProxy::get() { return real_ ? real_->get() : nullptr; }
uint64_t CIP_DstBufferProxy::lent_room() const { return real_ ? real_->lent_room() : 0; }
bool CIP_DstBufferProxy::release(uint64_t n) { return real_ && real_->release(n); }
uint64_t CIP_DstBufferProxy::src_block_bytes() const { return real_ ? real_->src_block_bytes() : 0; }
bool CIP_DstBufferProxy::src_block_bytes(uint64_t n) { return real_ && real_->src_block_bytes(n); }
uint64_t CIP_DstBufferProxy::reserved_query() const { return real_ ? real_->reserved_query() : 0; }

bool CIP_DstBufferProxy::src_get(uint8_t* dest, uint64_t pos, uint64_t* length) {
  if (length) *length = 0;
  return real_ && real_->src_get(dest, pos, length);
}

bool CIP_DstBufferProxy::src_get_lent(uint8_t* dest, uint64_t room, uint64_t pos, uint64_t* length) {
  if (length) *length = 0;
  return real_ && real_->src_get_lent(dest, room, pos, length);
}

const uint8_t* CIP_DstBufferProxy::src_get(uint64_t pos, uint64_t* length) {
  if (length) *length = 0;
  return real_ ? real_->src_get(pos, length) : nullptr;
}

bool CIP_DstBufferProxy::reserved_test() const { return real_ && real_->reserved_test(); }

bool CIP_DstBufferProxy::src_skip_block(CIP_SrcBuffer* reader, uint64_t pos, uint64_t* length) {
  if (length) *length = 0;
  return real_ && real_->src_skip_block(reader, pos, length);
}

bool CIP_DstBufferProxy::src_release(CIP_SrcBuffer* reader, uint64_t pos) {
  return real_ && real_->src_release(reader, pos);
}

// True without a real buffer, so a reader can still terminate once the buffer is gone.
bool CIP_DstBufferProxy::src_end(CIP_SrcBuffer* reader) { return real_ ? real_->src_end(reader) : true; }

void CIP_DstBufferProxy::dst_end() {
  if (real_) real_->dst_end();
}

bool CIP_DstBufferProxy::src_buffers(CIP_Vector<CIP_SrcBuffer*>& out, uint64_t n) {
  if (!real_) {
    out.clear();
    return false;
  }
  // Passing this makes the readers call the proxy instead of the real buffer.
  return real_->create_src_buffer(out, this, n);
}

CIP_SrcBuffer* CIP_DstBufferProxy::src_buffer() { return real_ ? real_->create_src_buffer(this) : nullptr; }

}  // namespace cip
