/*
 * Puts an engine that decodes MMR data to raw lines behind an input; raw input is returned
 * unchanged.
 */
#include "core/decode/cip_decodemmr.h"

#include "core/ccitt/cip_decodemmrengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_DecodeMMR::engine(CIP_Engine* input) {
  // No strip counts and 0 rows per strip mean one coded stream.
  return build(input, option_, nullptr, 0, "CIP_DecodeMMR::engine()");
}

const CIP_EncodeType* CIP_DecodeMMR::encode_type() const { return CIP_EncodeType_mmr::instance(); }

CIP_Engine* CIP_DecodeMMR::build(CIP_Engine* input, const CIP_DecodeMMROption& option,
                                const CIP_Vector<unsigned int>* strip_byte_counts, uint32_t rows_per_strip,
                                const char* text) {
  // The option has two bases; the cast picks the one with the coding flags, which also fixes the
  // template's CodecOption.
  return build_ccitt<CIP_DecodeMMREngine>(input, static_cast<const CIP_CCITTMMROption*>(&option), strip_byte_counts, rows_per_strip,
                      CIP_EncodeType_raw::instance(), text);
}

}  // namespace cip
