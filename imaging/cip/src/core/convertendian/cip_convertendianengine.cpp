#include "core/convertendian/cip_convertendianengine.h"

#include <cstring>

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

template <class T>
bool CIP_ConvertEndianEngine<T>::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                          CIP_DstBuffer* dst_buffer, int endian_type) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ConvertEndianEngine::initiate()");
    return false;
  }
  if (!CIP_ProcessLineToLineEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  if (src_header->bits_per_sample != sizeof(T) * 8) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ConvertEndianEngine::initiate()");
    return false;
  }
  swapper_.reset(endian_type);
  return dst_buffer->block_bytes(header_.line_bytes());
}

template <class T>
bool CIP_ConvertEndianEngine<T>::process_line(const uint8_t* input, uint8_t* output) {
  // line_bytes held at initiate, so the sample count cannot overflow.
  const uint64_t n = uint64_t{header_.samples_per_pixel} * header_.width;
  for (uint64_t i = 0; i < n; ++i) {
    unsigned char sample[sizeof(T)];
    std::memcpy(sample, input + i * sizeof(T), sizeof(T));
    swapper_.apply(sample, sizeof(T));
    std::memcpy(output + i * sizeof(T), sample, sizeof(T));
  }
  return true;
}

template class CIP_ConvertEndianEngine<unsigned short>;
template class CIP_ConvertEndianEngine<unsigned int>;
template class CIP_ConvertEndianEngine<double>;

}  // namespace cip
