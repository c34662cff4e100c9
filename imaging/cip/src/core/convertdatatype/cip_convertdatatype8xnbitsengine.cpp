#include "core/convertdatatype/cip_convertdatatype8xnbitsengine.h"

#include "core/convertdatatype/cip_sampletype.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

template <class Src, class Dst>
bool CIP_ConvertDataType8xNbitsEngine<Src, Dst>::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                                          CIP_DstBuffer* dst_buffer, const CIP_DataType* type,
                                                          uint16_t bits, double scale, double offset) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ConvertDataType8xNbitsEngine::initiate()");
    return false;
  }
  if (!CIP_ProcessLineToLineEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  if (!src_header->palette().empty() || src_header->bits_per_sample != 8 * sizeof(Src)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ConvertDataType8xNbitsEngine::initiate()");
    return false;
  }
  if (bits != 8 * sizeof(Dst)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ConvertDataType8xNbitsEngine::initiate()");
    return false;
  }
  scale_ = scale;
  offset_ = offset;
  if (!cip_mul(src_header->samples_per_pixel, src_header->width, &samples_)) return false;
  if (!header_.data_type(type)) return false;
  header_.bits_per_sample = bits;
  uint64_t line = header_.line_bytes();
  if (line == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ConvertDataType8xNbitsEngine::initiate()");
    return false;
  }
  return dst_buffer->block_bytes(line);
}

template <class Src, class Dst>
bool CIP_ConvertDataType8xNbitsEngine<Src, Dst>::process_line(const uint8_t* input, uint8_t* output) {
  typedef CIP_SampleType S;
  const double scale = scale_, offset = offset_;
  if (cip_near(scale, 1.0)) {
    for (uint64_t i = 0; i < samples_; ++i)
      S::put<Dst>(output, i, S::store<Dst>(static_cast<double>(S::load<Src>(input, i)) + offset));
  } else if (std::fabs(offset) > 2.220446049250313e-16) {
    for (uint64_t i = 0; i < samples_; ++i)
      S::put<Dst>(output, i, S::store<Dst>(static_cast<double>(S::load<Src>(input, i)) * scale + offset));
  } else {
    for (uint64_t i = 0; i < samples_; ++i)
      S::put<Dst>(output, i, S::store<Dst>(static_cast<double>(S::load<Src>(input, i)) * scale));
  }
  return true;
}

#define CIP_CDT_PAIR(S, D) template class CIP_ConvertDataType8xNbitsEngine<S, D>;
#define CIP_CDT_ROW(S)                                                                                       \
  CIP_CDT_PAIR(S, signed char)                                                                               \
  CIP_CDT_PAIR(S, unsigned char) CIP_CDT_PAIR(S, short) CIP_CDT_PAIR(S, unsigned short) CIP_CDT_PAIR(S, int) \
      CIP_CDT_PAIR(S, unsigned int) CIP_CDT_PAIR(S, float) CIP_CDT_PAIR(S, double)
CIP_CDT_ROW(signed char)
CIP_CDT_ROW(unsigned char)
CIP_CDT_ROW(short)
CIP_CDT_ROW(unsigned short)
CIP_CDT_ROW(int)
CIP_CDT_ROW(unsigned int)
CIP_CDT_ROW(float)
CIP_CDT_ROW(double)
#undef CIP_CDT_ROW
#undef CIP_CDT_PAIR

}  // namespace cip
