/*
 * ANDs every sample of a line with one constant, for 8-bit and 16-bit samples. initiate narrows
 * the constant to the sample type and counts the samples of a line; process_line then uses both
 * for each line.
 */
#include "core/operation/cip_opconstengine.h"

#include <cstring>

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

template <class OPBin, class T>
bool CIP_OpConstEngine<OPBin, T>::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                           CIP_DstBuffer* dst_buffer, uint32_t constant) {
  static const char* const kWhere = "CIP_OpConstEngine::initiate()";
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_VERSION, kWhere, 52);
    return false;
  }
  if (!CIP_ProcessLineToLineEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  // The depth must match T exactly: 8 bits for unsigned char, 16 for unsigned short.
  if (!src_header->palette().empty() || src_header->data_type() != CIP_DataType_u_integer::instance() ||
      src_header->bits_per_sample != 8 * sizeof(T)) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_UNSUPPORTED, kWhere, 62);
    return false;
  }
  // Higher bits are dropped, so 0x1FF becomes 0xFF for 8-bit samples; CIP_OpConstLogical refuses
  // such constants beforehand.
  constant_ = static_cast<T>(constant);
  samples_ = src_header->width * src_header->samples_per_pixel;
  return dst_buffer->block_bytes(header_.line_bytes());
}

template <class OPBin, class T>
bool CIP_OpConstEngine<OPBin, T>::process_line(const uint8_t* input, uint8_t* output) {
  // Lines carry no alignment promise for T.
  T in[4], out[4];
  // The remainder goes first so that the main loop takes whole groups of four: 10 pixels of 3
  // samples are 30 samples, 2 single ones and 7 groups.
  const uint64_t head = samples_ % 4;
  for (uint64_t i = 0; i < head; ++i) {
    std::memcpy(in, input + i * sizeof(T), sizeof(T));
    out[0] = static_cast<T>(in[0] & constant_);
    std::memcpy(output + i * sizeof(T), out, sizeof(T));
  }
  for (uint64_t i = head; i < samples_; i += 4) {
    std::memcpy(in, input + i * sizeof(T), sizeof in);
    for (int k = 0; k < 4; ++k) out[k] = static_cast<T>(in[k] & constant_);
    std::memcpy(output + i * sizeof(T), out, sizeof out);
  }
  return true;
}

// Only And is instantiated, which matches the & written out in process_line.
template class CIP_OpConstEngine<CIP_PixelOperator::And, unsigned char>;
template class CIP_OpConstEngine<CIP_PixelOperator::And, unsigned short>;

}  // namespace cip
