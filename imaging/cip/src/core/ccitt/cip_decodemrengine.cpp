#include "core/ccitt/cip_decodemrengine.h"

#include "core/ccitt/cip_ccittdatainstream.h"
#include "core/ccitt/tzmrdecoder.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_DecodeMREngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                                 const CIP_CCITTMROption* option, const CIP_Vector<unsigned int>* strip_byte_counts,
                                 uint32_t rows_per_strip) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_DecodeMREngine::initiate()");
    return false;
  }
  if (!CIP_DecodeCCITTEngine::initiate(src_header, src_buffer, dst_buffer, strip_byte_counts, rows_per_strip))
    return false;
  if (src_header->encode_type() != CIP_EncodeType_mr::instance()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_DecodeMREngine::initiate()");
    return false;
  }
  TZMROption tz = cip_tz_option(option);
  return adopt(tzccitt_new<TZMRDecoder>(&allocator_, stream_, static_cast<uint32_t>(src_header->width),
                                          static_cast<uint32_t>(src_header->height), &tz, &allocator_, nullptr));
}

}  // namespace cip
