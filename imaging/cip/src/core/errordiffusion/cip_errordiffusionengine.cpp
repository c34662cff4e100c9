/*
 * Checks the input and manages the weights, error lines and share table for the kernel engines. A
 * derived initiate calls the base check first, because allocate_lines needs width_, and then takes
 * any caller weights before the table is made from them. After each image line rotate_lines moves
 * the error lines on, and free_lines gives back all the memory at the end.
 */
#include "core/errordiffusion/cip_errordiffusionengine.h"

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_ErrorDiffusionEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                        CIP_DstBuffer* dst_buffer) {
  if (!CIP_ProcessLineToLineEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  uint16_t bits = src_header->bits_per_sample;
  if ((bits != 8 && bits != 16) || src_header->samples_per_pixel != 1 ||
      src_header->data_type() != CIP_DataType_u_integer::instance() || !src_header->palette().empty()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ErrorDiffusionEngine::initiate()");
    return false;
  }
  width_ = src_header->width;
  source_bits_ = bits;
  // Set before line_bytes is asked, so that the destination gets the size of a 1-bit line.
  header_.bits_per_sample = 1;
  uint64_t out_line = header_.line_bytes();
  return out_line != 0 && dst_buffer->block_bytes(out_line);
}

// Ignores the weights; an engine that uses them overrides this form.
bool CIP_ErrorDiffusionEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                        CIP_DstBuffer* dst_buffer, const CIP_Vector<unsigned char>&) {
  return initiate(src_header, src_buffer, dst_buffer);
}

// Keeps the weights in k_ as well, which has 12 slots, so count must not exceed 12.
bool CIP_ErrorDiffusionEngine::take_weights(const CIP_Vector<unsigned char>& weights, size_t count, const char* text) {
  if (weights.size() < count) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, text);
    return false;
  }
  uint32_t sum = 0;
  for (size_t i = 0; i < count; ++i) {
    if (!weights_.push_back(weights[i])) return false;
    k_[i] = weights[i];
    sum += weights[i];
  }
  // With a sum up to 256 the shares do not exceed the error, rounding aside. Weight 0 counts too,
  // although type 0 replaces its share with the remainder.
  if (sum > 256) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, text);
    return false;
  }
  return true;
}

bool CIP_ErrorDiffusionEngine::allocate_lines(int count, uint64_t margin) {
  uint64_t entries = 0, bytes = 0;
  if (!cip_add(width_, 2 * margin, &entries) || !cip_mul(entries, sizeof(int32_t), &bytes)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ErrorDiffusionEngine::initiate()");
    return false;
  }
  for (int i = 0; i < count; ++i) {
    // Lines obtained before a failure stay in lines_mem_, where free_lines finds them.
    lines_mem_[i] = static_cast<int32_t*>(manager_->callocate(bytes));
    if (!lines_mem_[i]) return false;
  }
  current_ = lines_mem_[0];
  next_ = lines_mem_[1];
  // Null when count is 2, which is how rotate_lines tells two lines from three.
  after_ = lines_mem_[2];
  return true;
}

void CIP_ErrorDiffusionEngine::free_lines() {
  // Frees through lines_mem_, since rotation reorders the other pointers; clearing each entry
  // makes a second call harmless.
  for (int32_t*& line : lines_mem_) {
    if (line) manager_->deallocate(line);
    line = nullptr;
  }
  current_ = next_ = after_ = nullptr;
  if (table_) manager_->deallocate(table_);
  table_ = nullptr;
}

void CIP_ErrorDiffusionEngine::rotate_lines() {
  int32_t* old = current_;
  if (after_) {
    current_ = next_;
    next_ = after_;
    // The used line still holds old errors here; diffuse_type1 overwrites them when it stores into
    // after.
    after_ = old;
  } else {
    current_ = next_;
    next_ = old;
  }
}

}  // namespace cip
