/*
 * Does the part of initiate that the PP width engines share: once the base has accepted the
 * arguments, it matches the image's samples to T and sets the ratio and the signedness flag, so a
 * derived initiate has to call it before using either.
 */
#include "core/scale/source/cip_scalewidthppengine.h"

#include "core/scale/source/cip_israwinteger.h"
#include "framework/manager/cip_manager.h"

namespace cip {

template <class T, class R>
bool CIP_ScaleWidthPPEngine<T, R>::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                            CIP_DstBuffer* dst_buffer, uint64_t width) {
  if (!CIP_ScaleWidthEngine::initiate(src_header, src_buffer, dst_buffer, width)) return false;
  // Only the size of T is compared with the image; signedness comes from the header's data type
  // below, not from T.
  if (!(sizeof(T) == 1 ? is_raw_integer_8bit(src_header) : is_raw_integer_16bit(src_header))) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ScaleWidthPPEngine::initiate()");
    return false;
  }
  // Both widths are converted first, because integer division would turn 5 / 2 into 2 instead of
  // 2.5.
  ratio_ = static_cast<double>(old_width_) / static_cast<double>(new_width_);
  is_unsigned_ = src_header->data_type() == CIP_DataType_u_integer::instance();
  return true;
}

template class CIP_ScaleWidthPPEngine<unsigned char, double>;
template class CIP_ScaleWidthPPEngine<unsigned char, CIP_FixedRealImpl<long long, 24>>;
template class CIP_ScaleWidthPPEngine<unsigned short, double>;
template class CIP_ScaleWidthPPEngine<unsigned short, CIP_FixedRealImpl<long long, 24>>;
template class CIP_ScaleWidthPPEngine<char, double>;
template class CIP_ScaleWidthPPEngine<char, CIP_FixedRealImpl<long long, 24>>;
template class CIP_ScaleWidthPPEngine<short, double>;
template class CIP_ScaleWidthPPEngine<short, CIP_FixedRealImpl<long long, 24>>;

}  // namespace cip
