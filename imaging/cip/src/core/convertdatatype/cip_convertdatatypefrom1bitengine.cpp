#include "core/convertdatatype/cip_convertdatatypefrom1bitengine.h"

#include "core/convertdatatype/cip_sampletype.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

template <class Dst>
bool CIP_ConvertDataTypeFrom1bitEngine<Dst>::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                                      CIP_DstBuffer* dst_buffer, const CIP_DataType* type,
                                                      uint16_t bits, double scale, double offset) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ConvertDataTypeFrom1bitEngine::initiate()");
    return false;
  }
  if (!CIP_ProcessLineToLineEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  if (!src_header->palette().empty() || src_header->bits_per_sample != 1) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ConvertDataTypeFrom1bitEngine::initiate()");
    return false;
  }
  if (bits != 8 * sizeof(Dst)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ConvertDataTypeFrom1bitEngine::initiate()");
    return false;
  }
  one_ = CIP_SampleType::store<Dst>(scale + offset);
  zero_ = CIP_SampleType::store<Dst>(offset);
  uint64_t samples = 0;
  if (!cip_mul(src_header->samples_per_pixel, src_header->width, &samples)) return false;
  whole_bytes_ = samples / 8;
  remaining_ = static_cast<uint8_t>(samples % 8);
  if (!header_.data_type(type)) return false;
  header_.bits_per_sample = bits;
  uint64_t line = header_.line_bytes();
  if (line == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ConvertDataTypeFrom1bitEngine::initiate()");
    return false;
  }
  return dst_buffer->block_bytes(line);
}

template <class Dst>
bool CIP_ConvertDataTypeFrom1bitEngine<Dst>::process_line(const uint8_t* input, uint8_t* output) {
  uint64_t o = 0;
  for (uint64_t i = 0; i < whole_bytes_; ++i) {
    const uint8_t byte = input[i];
    for (int bit = 7; bit >= 0; --bit) CIP_SampleType::put<Dst>(output, o++, (byte >> bit) & 1 ? one_ : zero_);
  }
  for (int j = 0; j < remaining_; ++j)
    CIP_SampleType::put<Dst>(output, o++, (input[whole_bytes_] >> (7 - j)) & 1 ? one_ : zero_);
  return true;
}

template class CIP_ConvertDataTypeFrom1bitEngine<signed char>;
template class CIP_ConvertDataTypeFrom1bitEngine<unsigned char>;
template class CIP_ConvertDataTypeFrom1bitEngine<short>;
template class CIP_ConvertDataTypeFrom1bitEngine<unsigned short>;
template class CIP_ConvertDataTypeFrom1bitEngine<int>;
template class CIP_ConvertDataTypeFrom1bitEngine<unsigned int>;
template class CIP_ConvertDataTypeFrom1bitEngine<float>;
template class CIP_ConvertDataTypeFrom1bitEngine<double>;

}  // namespace cip
