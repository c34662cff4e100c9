#include "core/convertdatatype/cip_convertdatatypeto1bitengine.h"

#include "core/convertdatatype/cip_sampletype.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

template <class Src>
bool CIP_ConvertDataTypeTo1bitEngine<Src>::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                                    CIP_DstBuffer* dst_buffer, const CIP_DataType* type, double scale,
                                                    double offset) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ConvertDataTypeTo1bitEngine::initiate()");
    return false;
  }
  if (!CIP_ProcessLineToLineEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  uint16_t bits = src_header->bits_per_sample;
  if (!src_header->palette().empty() || (bits != 8 && bits != 16 && bits != 32 && bits != 64)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ConvertDataTypeTo1bitEngine::initiate()");
    return false;
  }
  scale_ = scale;
  // The offset folds into the threshold: v * scale + offset >= 0.5.
  threshold_ = 0.5 - offset;
  uint64_t samples = 0;
  if (!cip_mul(src_header->samples_per_pixel, src_header->width, &samples)) return false;
  whole_groups_ = samples / 8;
  remaining_ = static_cast<uint8_t>(samples % 8);
  if (!header_.data_type(type)) return false;
  header_.bits_per_sample = 1;
  uint64_t line = header_.line_bytes();
  if (line == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ConvertDataTypeTo1bitEngine::initiate()");
    return false;
  }
  return dst_buffer->block_bytes(line);
}

template <class Src>
bool CIP_ConvertDataTypeTo1bitEngine<Src>::process_line(const uint8_t* input, uint8_t* output) {
  const double scale = scale_, threshold = threshold_;
  uint64_t i = 0;
  for (uint64_t g = 0; g < whole_groups_; ++g) {
    unsigned byte = 0;
    for (int j = 0; j < 8; ++j, ++i)
      if (static_cast<double>(CIP_SampleType::load<Src>(input, i)) * scale >= threshold) byte |= 0x80u >> j;
    output[g] = static_cast<uint8_t>(byte);
  }
  if (remaining_) {
    unsigned byte = 0;
    for (int j = 0; j < remaining_; ++j, ++i)
      if (static_cast<double>(CIP_SampleType::load<Src>(input, i)) * scale >= threshold) byte |= 0x80u >> j;
    output[whole_groups_] = static_cast<uint8_t>(byte);
  }
  return true;
}

template class CIP_ConvertDataTypeTo1bitEngine<signed char>;
template class CIP_ConvertDataTypeTo1bitEngine<unsigned char>;
template class CIP_ConvertDataTypeTo1bitEngine<short>;
template class CIP_ConvertDataTypeTo1bitEngine<unsigned short>;
template class CIP_ConvertDataTypeTo1bitEngine<int>;
template class CIP_ConvertDataTypeTo1bitEngine<unsigned int>;
template class CIP_ConvertDataTypeTo1bitEngine<float>;
template class CIP_ConvertDataTypeTo1bitEngine<double>;

}  // namespace cip
