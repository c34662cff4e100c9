/*
 * Prepares what the enlargement and reduction engines share: a format matching T, a ring buffer
 * over the source, the sample count of a line and the signedness. initiate runs the base first,
 * because line_bytes_ is needed from it; terminate removes the ring before the base shuts down.
 */
#include "core/scale/source/cip_scaleheightppengine.h"

#include "core/scale/source/cip_israwinteger.h"
#include "framework/buffer/cip_ringbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

template <class T, class R>
bool CIP_ScaleHeightPPEngine<T, R>::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                             CIP_DstBuffer* dst_buffer, uint64_t height) {
  if (!CIP_ScaleHeightEngine::initiate(src_header, src_buffer, dst_buffer, height)) return false;
  // T fixes the sample size, so an engine built for one-byte samples refuses 16-bit input.
  if (!(sizeof(T) == 1 ? is_raw_integer_8bit(src_header) : is_raw_integer_16bit(src_header))) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ScaleHeightPPEngine::initiate()");
    return false;
  }
  // Whole samples of a size the line bytes already hold.
  line_values_ = line_bytes_ / sizeof(T);
  ring_buffer_ =
      manager_->create_initiated<CIP_RingBufferOutlineCopy>(src_buffer, src_header, CIP_KernelAttr(1, 1, 0, 0));
  if (!ring_buffer_) return false;
  // Taken from the header, since the signedness of plain char depends on the platform and cannot
  // tell.
  is_unsigned_ = src_header->data_type() == CIP_DataType_u_integer::instance();
  return true;
}

template <class T, class R>
bool CIP_ScaleHeightPPEngine<T, R>::terminate() {
  bool ring_ok = cip_destroy(ring_buffer_);
  ring_buffer_ = nullptr;
  bool ok = CIP_ScaleHeightEngine::terminate();
  // Both results are taken first, so a failed ring does not keep the base from terminating.
  return ring_ok && ok;
}

template class CIP_ScaleHeightPPEngine<unsigned char, double>;
template class CIP_ScaleHeightPPEngine<unsigned char, CIP_FixedRealImpl<long long, 24>>;
template class CIP_ScaleHeightPPEngine<unsigned short, double>;
template class CIP_ScaleHeightPPEngine<unsigned short, CIP_FixedRealImpl<long long, 24>>;
template class CIP_ScaleHeightPPEngine<char, double>;
template class CIP_ScaleHeightPPEngine<char, CIP_FixedRealImpl<long long, 24>>;
template class CIP_ScaleHeightPPEngine<short, double>;
template class CIP_ScaleHeightPPEngine<short, CIP_FixedRealImpl<long long, 24>>;

}  // namespace cip
