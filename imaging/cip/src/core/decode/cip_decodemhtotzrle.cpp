/*
 * Puts an engine that decodes MH data to tz_rle lines behind an input. The engine method supplies
 * the default flags and no strip layout, and build does the work through build_ccitt.
 */
#include "core/decode/cip_decodemhtotzrle.h"

#include "core/ccitt/cip_decodemhtotzrleengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_DecodeMHToTZRLE::engine(CIP_Engine* input) {
  return build(input, option_, nullptr, 0, "CIP_DecodeMHToTZRLE::engine()");
}

const CIP_EncodeType* CIP_DecodeMHToTZRLE::encode_type() const { return CIP_EncodeType_mh::instance(); }

// Flags come in as a parameter, so a subclass can pass its own instead of option_.
CIP_Engine* CIP_DecodeMHToTZRLE::build(CIP_Engine* input, const CIP_DecodeMHOption& option,
                                       const CIP_Vector<unsigned int>* strip_byte_counts, uint32_t rows_per_strip,
                                       const char* text) {
  // Input that is already tz_rle comes back unchanged.
  return build_ccitt<CIP_DecodeMHToTZRLEEngine>(input, static_cast<const CIP_CCITTMHOption*>(&option), strip_byte_counts, rows_per_strip,
                      CIP_EncodeType_tz_rle::instance(), text);
}

}  // namespace cip
