#include "core/channel/cip_select1channel8xnbitsengine.h"

#include <cstring>

#include "core/channel/cip_selectchannelline.h"
#include "framework/manager/cip_manager.h"

namespace cip {

template <class T>
bool CIP_Select1Channel8xNBitsEngine<T>::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                                  CIP_DstBuffer* dst_buffer, uint16_t channel,
                                                  const CIP_ColorType* color_type) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_Select1Channel8xNBitsEngine::initiate()");
    return false;
  }
  if (!CIP_ProcessLineToLineEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  if (channel >= src_header->samples_per_pixel || !color_type || color_type->channels() != 1) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_Select1Channel8xNBitsEngine::initiate()");
    return false;
  }
  if (src_header->bits_per_sample != sizeof(T) * 8 || !src_header->palette().empty()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_Select1Channel8xNBitsEngine::initiate()");
    return false;
  }
  samples_ = src_header->samples_per_pixel;
  channel_ = channel;
  return cip_select_output(header_, *src_header, 1, false, color_type, src_buffer, dst_buffer);
}

template <class T>
bool CIP_Select1Channel8xNBitsEngine<T>::process_line(const uint8_t* input, uint8_t* output) {
  const uint64_t width = header_.width;
  const uint64_t step = static_cast<uint64_t>(samples_) * sizeof(T);
  const uint8_t* s = input + static_cast<uint64_t>(channel_) * sizeof(T);
  for (uint64_t x = 0; x < width; ++x, s += step, output += sizeof(T)) memcpy(output, s, sizeof(T));
  return true;
}

template class CIP_Select1Channel8xNBitsEngine<unsigned char>;
template class CIP_Select1Channel8xNBitsEngine<unsigned short>;
template class CIP_Select1Channel8xNBitsEngine<unsigned int>;
template class CIP_Select1Channel8xNBitsEngine<double>;

}  // namespace cip
