/*
 * Sets up MMR coding of raw lines; the inherited execute() then drives the TZMMREncoder adopted
 * here.
 */
#include "core/ccitt/cip_encodemmrengine.h"

#include "core/ccitt/cip_ccittdataoutstream.h"
#include "core/ccitt/tzmmrencoder.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_EncodeMMREngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                   CIP_DstBuffer* dst_buffer, const CIP_CCITTMMROption* option) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_EncodeMMREngine::initiate()");
    return false;
  }
  if (!CIP_EncodeCCITTEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  TZMMROption tz;
  // A null option leaves the defaults of TZMMROption in place.
  if (option) {
    tz.rtc = option->rtc;
    tz.uncompressed = option->uncompressed;
    tz.byte_align = option->byte_align;
  }
  if (!header_.encode_type(CIP_EncodeType_mmr::instance())) return false;
  // Must follow the base initiate(), which creates stream_ and bounds width and height so that
  // neither cast loses bits.
  return adopt(tzccitt_new<TZMMREncoder>(&allocator_, stream_, static_cast<uint32_t>(src_header->width),
                                         static_cast<uint32_t>(src_header->height), &tz, &allocator_, nullptr));
}

}  // namespace cip
