/*
 * Puts an engine that turns MR data into tz_rle lines behind an input. engine() and derived
 * classes share build(), which leaves the work to the CCITT template.
 */
#include "core/decode/cip_decodemrtotzrle.h"

#include "core/ccitt/cip_decodemrtotzrleengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_DecodeMRToTZRLE::engine(CIP_Engine* input) {
  // Null strip counts and 0 rows per strip mean one coded stream.
  return build(input, option_, nullptr, 0, "CIP_DecodeMRToTZRLE::engine()");
}

const CIP_EncodeType* CIP_DecodeMRToTZRLE::encode_type() const { return CIP_EncodeType_mr::instance(); }

CIP_Engine* CIP_DecodeMRToTZRLE::build(CIP_Engine* input, const CIP_DecodeMROption& option,
                                       const CIP_Vector<unsigned int>* strip_byte_counts, uint32_t rows_per_strip,
                                       const char* text) {
  // The option has two bases; the cast hands on only its coder flags.
  return build_ccitt<CIP_DecodeMRToTZRLEEngine>(input, static_cast<const CIP_CCITTMROption*>(&option), strip_byte_counts, rows_per_strip,
                      CIP_EncodeType_tz_rle::instance(), text);
}

}  // namespace cip
