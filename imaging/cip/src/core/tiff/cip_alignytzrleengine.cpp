/*
 * Joins compatible tz_rle streams by copying their blocks unchanged, one input after another.
 * initiate() checks that the images can be stacked, adds up their heights and gives all inputs a
 * common block size. Each execute() then either passes on one block or closes the current input
 * with an empty output block.
 */
#include "core/tiff/cip_alignytzrleengine.h"

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_AlignYTZRLEEngine::initiate(const CIP_Vector<const CIP_Header*>& src_headers,
                                     const CIP_Vector<CIP_SrcBuffer*>& src_buffers, CIP_DstBuffer* dst_buffer) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_AlignYTZRLEEngine::initiate()");
    return false;
  }
  if (!CIP_MultiInputProcessEngine::initiate(src_headers, src_buffers, dst_buffer)) return false;
  size_t count = num_src_buffers();
  uint64_t height = 0;
  // The count is kept in 32 bits, so a larger one is refused before the cast below.
  bool ok = count <= 0xFFFFFFFFu;
  for (size_t i = 0; ok && i < count; ++i) {
    const CIP_Header* h = CIP_NBuffersInputEngine::header(i);
    ok = h->encode_type() == CIP_EncodeType_tz_rle::instance() &&
         h->data_type() == CIP_DataType_u_integer::instance() && h->bits_per_sample == 1 &&
         cip_add(height, h->height, &height);
    // Comparing each input with the one before it is enough to make all widths and palettes equal.
    // Heights may differ: 100 and 50 lines give an output of 150.
    if (ok && i > 0) ok = h->width == CIP_NBuffersInputEngine::header(i - 1)->width && h->palette() == CIP_NBuffersInputEngine::header(i - 1)->palette();
  }
  if (!ok) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_AlignYTZRLEEngine::initiate()");
    return false;
  }
  count_ = static_cast<uint32_t>(count);
  header_.height = height;
  // If the first input has no block size yet, the manager's default is used.
  uint64_t block = CIP_NBuffersInputEngine::src_buffer(0)->block_bytes();
  if (block == 0) block = manager_->block_bytes();
  // Every input gets the first one's block size, so no block outgrows the output's.
  for (size_t i = 1; i < count; ++i)
    if (CIP_NBuffersInputEngine::src_buffer(i)->block_bytes() != block && !CIP_NBuffersInputEngine::src_buffer(i)->block_bytes(block)) return false;
  return dst_buffer->block_bytes(block);
}

bool CIP_AlignYTZRLEEngine::execute() {
  if (current_ >= count_) return false;
  uint8_t* out = dst_->get();
  if (!out) return false;
  CIP_SrcBuffer* src = CIP_NBuffersInputEngine::src_buffer(current_);
  uint64_t length = 0;
  if (src->get(out, &length)) {
    bool released_in = src->release();
    // The input is released before the output, and a failure of the first does not keep the second
    // from being released.
    return dst_->release(length) && released_in;
  }
  // This input is done; the next step reads the next one.
  bool released = dst_->release(0);
  // The step between inputs returns true with no data, so an empty block does not mean the end.
  // Inputs of two and one blocks take five calls: block, block, empty, block, then empty with
  // false.
  return ++current_ < count_ && released;
}

}  // namespace cip
