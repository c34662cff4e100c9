// Generator of an image of one colour: every line is the same pattern.
#pragma once
#include <cstring>

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/engine/cip_generateengine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

// T: type of one value in the pattern. Derived engines fill the pattern.
template <class T>
class CIP_ConstantColorRawEngine : public CIP_GenerateEngine {
 public:
  explicit CIP_ConstantColorRawEngine(CIP_Manager* manager) : CIP_GenerateEngine(manager) {}
  using CIP_GenerateEngine::initiate;
  bool terminate() override;
  bool execute() override;
  // The part every engine shares: output header, checks, pattern allocated.
  virtual bool initiate(const CIP_Header* header, CIP_DstBuffer* dst_buffer, const CIP_Vector<T>& values);

 protected:
  // One output line of line_bytes_ bytes, owned by this engine: allocated in initiate(), freed in
  // terminate().
  uint8_t* pattern_ = nullptr;
  uint64_t line_bytes_ = 0;
  // Lines handled so far; execute() stops when this reaches the header's height.
  uint64_t lines_ = 0;
};

template <class T>
bool CIP_ConstantColorRawEngine<T>::initiate(const CIP_Header* header, CIP_DstBuffer* dst_buffer,
                                             const CIP_Vector<T>& values) {
  static constexpr const char* kWhere = "CIP_ConstantColorRawEngine::initiate()";
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, kWhere);
    return false;
  }
  if (!CIP_GenerateEngine::initiate(header, dst_buffer)) return false;
  if (!header_.is_raw()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, kWhere);
    return false;
  }
  line_bytes_ = header_.line_bytes();
  // Derived engines read values[c] for each channel without another size test, so a short vector
  // has to fail here; extra values are allowed. A line length of 0 is refused before it reaches
  // the allocation.
  if (values.size() < header_.samples_per_pixel || line_bytes_ == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, kWhere);
    return false;
  }
  pattern_ = static_cast<uint8_t*>(manager_->allocate(line_bytes_));
  return pattern_ != nullptr;
}

template <class T>
bool CIP_ConstantColorRawEngine<T>::execute() {
  // One call writes one line. False means that the image is complete, but also that the buffer
  // could not be obtained or released, so the result alone does not tell these cases apart.
  if (lines_ >= header_.height) return false;
  uint8_t* block = dst_->get();
  if (!block) return false;
  memcpy(block, pattern_, line_bytes_);
  const bool ok = dst_->release(line_bytes_);
  // The line counts even if release() failed; a further call goes on with the next one.
  ++lines_;
  return ok;
}

template <class T>
bool CIP_ConstantColorRawEngine<T>::terminate() {
  if (pattern_) manager_->deallocate(pattern_);
  // Cleared so that a second terminate() does not free the pattern again.
  pattern_ = nullptr;
  return CIP_BufferOutputEngine::terminate();
}

}  // namespace cip
