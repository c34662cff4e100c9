/*
 * Checks once that the image has 8-bit unsigned samples, then turns each line of differences into
 * sample values through cip_horizontal_sum8().
 */
#include "core/lzw/cip_recoverhorizontaldifferenceengine8.h"

#include "core/lzw/cip_horizontalsum8.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_RecoverHorizontalDifferenceEngine8::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                                      CIP_DstBuffer* dst_buffer) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_RecoverHorizontalDifferenceEngine8::initiate()");
    return false;
  }
  // The base class goes first; the header is read only once it has accepted the arguments.
  if (!CIP_ProcessLineToLineEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  if (src_header->bits_per_sample != 8 || src_header->data_type() != CIP_DataType_u_integer::instance()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_RecoverHorizontalDifferenceEngine8::initiate()");
    return false;
  }
  // process_line() gets only two pointers, so the row length and sample count it needs are stored
  // here.
  samples_ = src_header->samples_per_pixel;
  row_bytes_ = src_header->line_bytes();
  // Summing does not change the size of a line, so the output block equals the input line.
  return dst_buffer->block_bytes(row_bytes_);
}

bool CIP_RecoverHorizontalDifferenceEngine8::process_line(const uint8_t* input, uint8_t* output) {
  cip_horizontal_sum8(input, output, row_bytes_, samples_);
  return true;
}

}  // namespace cip
