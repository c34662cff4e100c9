/*
 * Crops lines of 8-, 16-, 32- or 64-bit samples. The base initiate clips the window and works out
 * the byte offset and length, and process_line copies that range from each line it is given.
 */
#include "core/crop/source/cip_cropwidth8xnbitsengine.h"

#include <cstring>

#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_CropWidth8xNBitsEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src, CIP_DstBuffer* dst,
                                          uint64_t x, uint64_t width) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_CropWidth8xNBitsEngine::initiate()");
    return false;
  }
  if (!CIP_CropWidthEngine::initiate(src_header, src, dst, x, width)) return false;
  const CIP_DataType* type = src_header->data_type();
  uint16_t bits = src_header->bits_per_sample;
  bool typed = type == CIP_DataType_u_integer::instance() || type == CIP_DataType_s_integer::instance() ||
               type == CIP_DataType_floating::instance();
  // These depths make the base's division by 8 exact: x = 10 with 3 samples of 16 bits gives
  // offset 60.
  if (!typed || !(bits == 8 || bits == 16 || bits == 32 || bits == 64)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_CropWidth8xNBitsEngine::initiate()");
    return false;
  }
  return true;
}

bool CIP_CropWidth8xNBitsEngine::process_line(const uint8_t* input, uint8_t* output) {
  // Pixels end on byte boundaries, so no mask is needed.
  memcpy(output, input + src_offset_, dst_line_bytes_);
  return true;
}

}  // namespace cip
